// The console's run in the terminal. One function enters the terminal and
// sets every mode, one function leaves it and resets them, and every way out
// (the end of the program, a run-time error, Ctrl+C, an ending signal, a
// terminal that closes) goes through EndProgram and so through the latter.
// One file: the way in and the way out share the one record of what the
// terminal was set to, and splitting them would let the two drift apart.
#include "terminal/session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "console/codepage.h"
#include "console/console.h"
#include "console/console_device.h"
#include "console/input_queue.h"
#include "console/screen.h"
#include "console/session_control.h"
#include "console/signals.h"
#include "terminal/capabilities.h"
#include "terminal/frame_output.h"
#include "terminal/input_decode.h"
#include "terminal/terminal_device.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long a lone ESC waits for the rest of a sequence.
constexpr auto escapeWait = std::chrono::milliseconds(30);
constexpr auto refreshInterval = std::chrono::milliseconds(16);
// How long the terminal may take to answer what it can do. The run does not
// wait for it; until the answer comes, keys are read as the terminal sends
// them without the modes the answer would choose.
constexpr auto answerWait = std::chrono::milliseconds(1000);

constexpr char enterAlternateScreen[] = "\x1b[?1049h\x1b[?7l";
constexpr char pushKittyFlags[] = "\x1b[>31u";  // disambiguate, events, alternates, all, text
constexpr char mouseOn[] = "\x1b[?1002h\x1b[?1006h";
constexpr char mouseOff[] = "\x1b[?1006l\x1b[?1002l";
constexpr char popKittyFlags[] = "\x1b[<1u";
// xterm's keys without the kitty protocol: modifyOtherKeys level 2 and
// metaSendsEscape on; at the end modifyOtherKeys back to the terminal's
// default and metaSendsEscape as it was.
constexpr char modifyOtherKeysOn[] = "\x1b[>4;2m";
constexpr char modifyOtherKeysOff[] = "\x1b[>4m";
constexpr char metaSendsEscapeOn[] = "\x1b[?1036h";
constexpr char metaSendsEscapeOff[] = "\x1b[?1036l";
// The screen is cleared before it is left: a terminal without an alternate
// screen (the Linux console) would otherwise keep the last frame above the
// lines that the run leaves behind.
constexpr char resetModes[] = "\x1b[?7h\x1b[0m\x1b[0 q\x1b[?25h\x1b[H\x1b[2J";
constexpr char leaveAlternateScreen[] = "\x1b[?1049l";

constexpr char kittyKeysHint[] = "F1/?=keys";
constexpr char legacyKeysHint[] =
    "F1/?=keys  Shift+arrow=RightShift  Ctrl/Alt+arrow=LeftShift  Alt+ESC=Shift+ESC";
// Inside tmux or screen Alt+ESC cannot be told from two quick ESCs: F10 quits.
constexpr char multiplexerKeysHint[] =
    "F1/?=keys  Shift+arrow=RightShift  Ctrl/Alt+arrow=LeftShift  F10=quit";

struct Session {
    bool entered = false;
    TerminalCapabilities capabilities;
    TerminalReplies replies;  // the terminal's answer, as far as it came
    bool answerPending = false;
    Clock::time_point answerDeadline{};
    bool keyModesSet = false;  // the modes the answer chose are sent
    InputDecoder decoder;
    std::string pendingBytes;
    std::deque<InputEvent> pendingEvents;  // decoded, not yet queued for the program
    FrameState frame;
    int terminalColumns = 80;
    int terminalRows = 25;
    bool brightBackground = false;
    int colourCount = 0;  // the colours the program chose, 0: the deepest the terminal has
    Clock::time_point lastFrame{};
    Clock::time_point tailDeadline{};  // until when pendingBytes may still grow
    // Long work: the program works without reading keys, so the keys that
    // end or stop it must raise their signals. The terminal is quiet while
    // they do: the kitty keyboard flags popped, so that Ctrl+C is its byte.
    bool longWork = false;
    bool quiet = false;
    std::string interruptLine;  // left at the cursor when an interrupt ends the run
    // The screen an interrupt leaves, with its cursor and the lines written
    // so far.
    bool interruptScreenKept = false;
    ScreenCell interruptScreen[screenCellCount];
    int interruptColumn = 1;
    int interruptRow = 1;
    LineMark interruptLines;
};

Session session;

int MillisecondsUntil(Clock::time_point moment) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(moment - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

std::string ResetSequence() {
    std::string bytes = resetModes;
    if (session.capabilities.mouse) {
        bytes += mouseOff;
    }
    if (session.keyModesSet && session.capabilities.kittyKeyboard && !session.quiet) {
        bytes += popKittyFlags;
    }
    if (session.keyModesSet && session.capabilities.xtermKeys) {
        bytes += modifyOtherKeysOff;
        bytes +=
            session.capabilities.metaSendsEscapeWasSet ? metaSendsEscapeOn : metaSendsEscapeOff;
    }
    bytes += leaveAlternateScreen;
    return bytes;
}

// A terminal whose writes fail has gone as surely as one that hung up: the
// run ends as on SIGHUP, after the file in hand.
void Send(const std::string& bytes) {
    if (!device->write(bytes.data(), bytes.size())) {
        NoteTerminalGone();
    }
}

// The terminal as the long work wants it (quiet), or as a wait for keys does.
// Quiet, modifyOtherKeys is off too: it would send Ctrl+C as CSI 27;5;99~.
void SetQuiet(bool quiet) {
    if (!session.entered || session.quiet == quiet) {
        return;
    }
    std::string bytes;
    if (session.keyModesSet && session.capabilities.kittyKeyboard) {
        bytes += quiet ? popKittyFlags : pushKittyFlags;
    }
    if (session.keyModesSet && session.capabilities.xtermKeys) {
        bytes += quiet ? modifyOtherKeysOff : modifyOtherKeysOn;
    }
    // A crash in between finds a reset that covers the modes as they are.
    if (!quiet) {
        session.quiet = false;
        RememberResetSequence(ResetSequence());
    }
    Send(bytes);
    session.quiet = quiet;
    device->letKeysSignal(quiet);
    RememberResetSequence(ResetSequence());
}

// The key modes that the terminal's answer chose; quiet, those that would
// turn Ctrl+C into a sequence wait for the end of the quiet.
std::string KeyModes() {
    std::string bytes;
    if (session.capabilities.kittyKeyboard && !session.quiet) {
        bytes += pushKittyFlags;
    }
    if (session.capabilities.xtermKeys) {
        if (!session.quiet) {
            bytes += modifyOtherKeysOn;
        }
        bytes += metaSendsEscapeOn;
    }
    session.keyModesSet = true;
    return bytes;
}

void SetModes() {
    std::string bytes = enterAlternateScreen;
    if (!session.answerPending) {
        bytes += KeyModes();
    }
    if (session.capabilities.mouse) {
        bytes += mouseOn;
    }
    RememberResetSequence(ResetSequence());  // before the modes: a crash may come between
    Send(bytes);
    InvalidateFrame(session.frame);
}

// The answer, or the end of the wait for it: the key modes it chose go out
// at once, and keys from now on are read as those modes send them.
void ActOnAnswer(bool sendModes) {
    session.answerPending = false;
    TakeUpAnswer(session.capabilities, session.replies);
    session.decoder.kittyActive = session.capabilities.kittyKeyboard;
    if (sendModes) {
        std::string bytes = KeyModes();
        RememberResetSequence(ResetSequence());  // before the modes: a crash may come between
        Send(bytes);
    }
}

[[noreturn]] void ExitProcess(int exitCode) {
    device->exit(exitCode);
    std::_Exit(exitCode);  // a device's exit does not come back
}

// On standard error: with output redirected to a file the user sees it.
[[noreturn]] void NoTerminal() {
    device->printError(
        "coltag: this needs a terminal: standard input and output, or a controlling terminal, "
        "and TERM not dumb.\n");
    ExitProcess(1);
}

void EnterTerminal() {
    if (!device->isTerminal() || !device->enterRawMode()) {
        NoTerminal();
    }
    InstallSignalHandlers();
    session.capabilities = AskCapabilities();
    session.decoder.terminfoKeys = session.capabilities.terminfoKeys;
    session.decoder.escapePairIsTwoKeys = InsideMultiplexer();
    session.answerPending = true;
    session.answerDeadline = Clock::now() + answerWait;
    device->size(session.terminalColumns, session.terminalRows);
    SetModes();
    session.entered = true;
}

// An answer still to come is read before the terminal is left, so that it
// does not reach the shell as typed text. Keys typed meanwhile are dropped:
// the run is ending or stopping.
void CollectAnswer() {
    while (!session.replies.primaryAttributes) {
        int left = MillisecondsUntil(session.answerDeadline);
        bool closed = false;
        std::deque<InputEvent> deviceEvents;
        if (left == 0 || !device->read(session.pendingBytes, deviceEvents, left, closed)) {
            break;
        }
        std::vector<InputEvent> events;
        session.pendingBytes.erase(
            0, DecodeInput(session.decoder, session.pendingBytes, false, events, session.replies));
    }
    session.pendingBytes.clear();
    ActOnAnswer(false);
}

void LeaveTerminal() {
    if (!session.entered) {
        return;
    }
    if (session.answerPending) {
        CollectAnswer();
    }
    Send(ResetSequence());
    session.keyModesSet = false;
    device->leaveRawMode();
    RemoveSignalHandlers();
    session.entered = false;
}

// The stand-ins are named only once the terminal's answer says they are
// needed.
const char* KeysHint() {
    bool pressOnly = !session.answerPending && !session.capabilities.kittyKeyboard;
    if (!pressOnly) {
        return kittyKeysHint;
    }
    return session.decoder.escapePairIsTwoKeys ? multiplexerKeysHint : legacyKeysHint;
}

void ShowScreen() {
    if (!session.entered) {
        EnterTerminal();
    }
    FrameView view{ScreenCells,
                   CursorColumn(),
                   CursorRow(),
                   CursorVisible(),
                   session.brightBackground,
                   ColourModeOfCount(session.colourCount, session.capabilities.colourMode),
                   session.terminalColumns,
                   session.terminalRows,
                   KeysHint(),
                   session.capabilities.erasing};
    session.lastFrame = Clock::now();
    if (device->showScreen != nullptr) {
        TakeBells();
        device->showScreen(view);
        return;
    }
    std::string bytes(static_cast<std::size_t>(TakeBells()), '\a');
    BuildFrame(view, session.frame, bytes);
    if (!bytes.empty()) {
        Send(bytes);
    }
}

bool ScreenHidden() {
    return session.terminalColumns < screenColumnCount || session.terminalRows < screenRowCount;
}

// Keys and mouse reports wait while the size notice hides the screen: nobody
// steers a selection that cannot be seen.
void QueueHeldInput() {
    if (ScreenHidden()) {
        return;
    }
    for (const InputEvent& event : session.pendingEvents) {
        QueueInput(event);
    }
    session.pendingEvents.clear();
}

void TakeNewSize() {
    device->size(session.terminalColumns, session.terminalRows);
    InvalidateFrame(session.frame);
    QueueHeldInput();
}

void Resume() {
    session.quiet = false;
    device->enterRawMode();
    InstallSignalHandlers();
    SetModes();
    TakeNewSize();
    ShowScreen();
}

void LookAtSignals() {
    if (!session.entered) {
        return;
    }
    if (int signal = TakeEndingSignal(); signal != 0) {
        EndInterrupted(128 + signal);
    }
    if (TakeStopRequest()) {
        SuspendRun();
    }
    if (TakeContinued()) {
        // Stopped and continued by someone else: the shell may have changed
        // the terminal meanwhile.
        device->enterRawMode();
        device->letKeysSignal(session.quiet);
        InvalidateFrame(session.frame);
    }
    if (TakeResized()) {
        TakeNewSize();
    }
}

// The letter a control character is named by, as terminals choose it: the
// key's own when it is Latin, else the one at its place on a US keyboard
// (Ctrl and the Cyrillic key at C is still Ctrl+C).
std::uint32_t ControlLetter(const KeyEvent& event) {
    return event.key < 0x80 ? event.key : event.baseKey;
}

// Ctrl+C and Ctrl+Z belong to the run, not to the program: they act as soon
// as they come, as the terminal's own signals would, ahead of the keys that
// wait.
void Route(const InputEvent& event) {
    if (event.kind == InputEvent::Kind::Resize) {
        TakeNewSize();
    } else if (event.kind == InputEvent::Kind::Key && IsJobControlKey(event.key)) {
        if (event.key.action != KeyAction::Press) {
            return;
        }
        if (ControlLetter(event.key) == 'c') {
            InterruptRun();
        }
        SuspendRun();
    } else {
        session.pendingEvents.push_back(event);
    }
}

void RouteEvents(const std::vector<InputEvent>& events) {
    for (const InputEvent& event : events) {
        Route(event);
    }
    QueueHeldInput();
}

void Decode(bool final) {
    std::vector<InputEvent> events;
    std::size_t used =
        DecodeInput(session.decoder, session.pendingBytes, final, events, session.replies);
    session.pendingBytes.erase(0, used);
    if (session.answerPending && session.replies.primaryAttributes) {
        ActOnAnswer(true);
    }
    RouteEvents(events);
}

int Shortened(int timeoutMs, Clock::time_point deadline) {
    int left = MillisecondsUntil(deadline);
    return timeoutMs < 0 ? left : std::min(timeoutMs, left);
}

// A tail that may still grow (a lone ESC, a sequence cut in two) gets a
// moment for the rest from the time its last bytes came, however many looks
// that takes; once the moment has passed in silence it is taken as it stands.
// Until the answer comes, a wait ends when the time for it is up too.
void ReadTerminal(int timeoutMs) {
    bool tailWaiting = !session.pendingBytes.empty();
    if (tailWaiting) {
        timeoutMs = Shortened(timeoutMs, session.tailDeadline);
    }
    if (session.answerPending) {
        timeoutMs = Shortened(timeoutMs, session.answerDeadline);
    }
    bool closed = false;
    std::deque<InputEvent> deviceEvents;  // from a device that decodes its own input
    if (device->read(session.pendingBytes, deviceEvents, timeoutMs, closed)) {
        session.tailDeadline = Clock::now() + escapeWait;
        RouteEvents({deviceEvents.begin(), deviceEvents.end()});
        Decode(false);
    } else if (closed) {
        EndProgram(128 + SIGHUP);
    } else if (tailWaiting && (timeoutMs > 0 || Clock::now() >= session.tailDeadline)) {
        Decode(true);
    }
    if (session.answerPending && Clock::now() >= session.answerDeadline) {
        ActOnAnswer(true);
    }
}

void TerminalPrepareForInput(bool showFrame) {
    SetQuiet(false);
    LookAtSignals();
    if (showFrame || !session.entered) {
        ShowScreen();
    }
}

void TerminalReadInput(int timeoutMs) {
    ReadTerminal(timeoutMs);
    LookAtSignals();
}

void TerminalBeginLongWork() {
    session.longWork = true;
    SetQuiet(true);
}

void TerminalEndLongWork() {
    session.longWork = false;
    SetQuiet(false);
}

void TerminalCheckIn() {
    if (!session.entered) {
        return;  // the signals' own actions still hold
    }
    SetQuiet(session.longWork);
    WaitForRetrace();
}

void TerminalSetInterruptLine(std::string_view line) {
    session.interruptLine = line;
}

void TerminalKeepScreenForInterrupt() {
    std::copy(ScreenCells, ScreenCells + screenCellCount, session.interruptScreen);
    session.interruptColumn = CursorColumn();
    session.interruptRow = CursorRow();
    session.interruptLines = MarkLines();
    session.interruptScreenKept = true;
}

// The first one enters the terminal but shows nothing: the screen then is
// the banner, which the program replaces at once, and its first frame would
// only be sent to be painted over. The next frame comes at the first wait
// for input, or once the frame pace allows.
void TerminalWaitForRetrace() {
    LookAtSignals();
    if (!session.entered) {
        EnterTerminal();
        session.lastFrame = Clock::now();
    } else if (Clock::now() - session.lastFrame >= refreshInterval) {
        ShowScreen();
    }
}

void TerminalPrepareDisplay() {
    session.brightBackground = true;
}

void TerminalChooseColourCount(int count) {
    session.colourCount = count;
}

bool TerminalHasMouse() {
    return session.entered && session.capabilities.mouse;
}

bool TerminalReportsKeyReleases() {
    return session.capabilities.kittyKeyboard;
}

bool TerminalAltLettersMayArrivePlain() {
    return InsideMultiplexer();
}

void TerminalEndProgram(int exitCode) {
    if (session.entered) {
        ShowScreen();
    }
    LeaveTerminal();
    std::string lines;
    AppendWrittenLines(LastWrittenRow(), lines);
    device->print(lines);
    ExitProcess(exitCode);
}

void TerminalPrintAndEnd(std::string_view text, int exitCode) {
    LeaveTerminal();
    device->print(std::string(text));
    ExitProcess(exitCode);
}

void TerminalComplainAndEnd(std::string_view text, int exitCode) {
    LeaveTerminal();
    // A library that cannot be loaded while the terminal is being entered
    // ends the run with raw mode on and the modes not yet set.
    device->leaveRawMode();
    device->printError(std::string(text));
    ExitProcess(exitCode);
}

}  // namespace

bool IsJobControlKey(const KeyEvent& event) {
    std::uint32_t letter = ControlLetter(event);
    return (event.modifiers & ModifierControl) != 0 && (letter == 'c' || letter == 'z');
}

[[noreturn]] void EndInterrupted(int exitCode) {
    if (session.interruptScreenKept) {
        std::copy(std::begin(session.interruptScreen), std::end(session.interruptScreen),
                  ScreenCells);
        MoveCursor(session.interruptColumn, session.interruptRow);
        ReturnToMark(session.interruptLines);
    }
    if (!session.interruptLine.empty()) {
        WriteUtf8(session.interruptLine);
        WriteLine("");
    }
    EndProgram(exitCode);
}

void InterruptRun() {
    EndInterrupted(130);
}

void SuspendRun() {
    if (!session.entered) {
        return;
    }
    LeaveTerminal();
    device->suspend();
    // Here again after SIGCONT.
    session.entered = true;
    Resume();
}

namespace {

void ResetTerminalSession() {
    session = Session{};
}

// clang-format off
const ConsoleDevice terminalConsole = {
    TerminalPrepareForInput,
    TerminalReadInput,
    TerminalHasMouse,
    TerminalReportsKeyReleases,
    TerminalAltLettersMayArrivePlain,
    TerminalWaitForRetrace,
    TerminalPrepareDisplay,
    TerminalChooseColourCount,
    TerminalBeginLongWork,
    TerminalEndLongWork,
    TerminalCheckIn,
    TerminalSetInterruptLine,
    TerminalKeepScreenForInterrupt,
    TerminalEndProgram,
    TerminalPrintAndEnd,
    TerminalComplainAndEnd,
    ResetTerminalSession,
};
// clang-format on

}  // namespace

void UseTerminalDevice(const TerminalDevice& terminal) {
    device = &terminal;
    UseConsoleDevice(terminalConsole);
    ResetSession();
}
