// The console's run in the terminal. One function enters the terminal and
// sets every mode, one function leaves it and resets them, and every way out
// (the end of the program, a run-time error, Ctrl+C, an ending signal, a
// terminal that closes) goes through EndProgram and so through the latter.
#include "console/session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "console/capabilities.h"
#include "console/codepage.h"
#include "console/console.h"
#include "console/frame_output.h"
#include "console/input_decode.h"
#include "console/mouse.h"
#include "console/pc_keyboard.h"
#include "console/screen.h"
#include "console/session_control.h"
#include "console/signals.h"
#include "console/terminal_device.h"

namespace {

using Clock = std::chrono::steady_clock;

// A wait for input sleeps until input or a signal comes, or the wait for
// the rest of a sequence is over: an idle program never wakes up.
constexpr int untilInput = -1;
// How long a lone ESC waits for the rest of a sequence.
constexpr auto escapeWait = std::chrono::milliseconds(30);
constexpr auto refreshInterval = std::chrono::milliseconds(16);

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

constexpr char legacyKeysHint[] =
    "Shift+arrow=RightShift+arrow  Ctrl/Alt+arrow=LeftShift+arrow  Alt+ESC=Shift+ESC";

struct Session {
    bool entered = false;
    TerminalCapabilities capabilities;
    InputDecoder decoder;
    std::string pendingBytes;
    std::deque<InputEvent> pendingEvents;
    FrameState frame;
    int terminalColumns = 80;
    int terminalRows = 25;
    bool brightBackground = false;
    Clock::time_point lastFrame{};
    int emptyLooks = 0;                // looks at the terminal in a row that found nothing
    Clock::time_point tailDeadline{};  // until when pendingBytes may still grow
    // Long work: the program works without reading keys, so the keys that
    // end or stop it must raise their signals. The terminal is quiet while
    // they do: the kitty keyboard flags popped, so that Ctrl+C is its byte.
    bool longWork = false;
    bool quiet = false;
    std::string interruptLine;  // left at the cursor when an interrupt ends the run
    // The screen an interrupt leaves, with its cursor.
    bool interruptScreenKept = false;
    ScreenCell interruptScreen[screenCellCount];
    int interruptColumn = 1;
    int interruptRow = 1;
};

Session session;

std::string ResetSequence() {
    std::string bytes = resetModes;
    if (session.capabilities.mouse) {
        bytes += mouseOff;
    }
    if (session.capabilities.kittyKeyboard && !session.quiet) {
        bytes += popKittyFlags;
    }
    if (session.capabilities.xtermKeys) {
        bytes += modifyOtherKeysOff;
        bytes +=
            session.capabilities.metaSendsEscapeWasSet ? metaSendsEscapeOn : metaSendsEscapeOff;
    }
    bytes += leaveAlternateScreen;
    return bytes;
}

bool RowIsBlank(int row) {
    for (int column = 1; column <= screenColumnCount; ++column) {
        if (!ShowsBlank(CellAt(column, row))) {
            return false;
        }
    }
    return true;
}

// The rows down to the cursor row, without the blank ones at the end.
int LastWrittenRow() {
    int row = CursorRow();
    while (row > 0 && RowIsBlank(row)) {
        --row;
    }
    return row;
}

void Send(const std::string& bytes) {
    device->write(bytes.data(), bytes.size());
}

// The terminal as the long work wants it (quiet), or as a wait for keys does.
// Quiet, modifyOtherKeys is off too: it would send Ctrl+C as CSI 27;5;99~.
void SetQuiet(bool quiet) {
    if (!session.entered || session.quiet == quiet) {
        return;
    }
    if (session.capabilities.kittyKeyboard) {
        Send(quiet ? popKittyFlags : pushKittyFlags);
    }
    if (session.capabilities.xtermKeys) {
        Send(quiet ? modifyOtherKeysOff : modifyOtherKeysOn);
    }
    session.quiet = quiet;
    device->letKeysSignal(quiet);
    RememberResetSequence(ResetSequence());
}

void SetModes() {
    std::string bytes = enterAlternateScreen;
    if (session.capabilities.kittyKeyboard) {
        bytes += pushKittyFlags;
    }
    if (session.capabilities.xtermKeys) {
        bytes += modifyOtherKeysOn;
        bytes += metaSendsEscapeOn;
    }
    if (session.capabilities.mouse) {
        bytes += mouseOn;
    }
    Send(bytes);
    RememberResetSequence(ResetSequence());
    InvalidateFrame(session.frame);
}

[[noreturn]] void ExitProcess(int exitCode) {
    device->exit(exitCode);
    std::_Exit(exitCode);  // a device's exit does not come back
}

// On standard error: with output redirected to a file the user sees it.
[[noreturn]] void NoTerminal() {
    device->printError(
        "coltag: this needs a terminal: standard input and output must be one, and TERM not "
        "dumb.\n");
    ExitProcess(1);
}

void EnterTerminal() {
    if (!device->isTerminal() || !device->enterRawMode()) {
        NoTerminal();
    }
    InstallSignalHandlers();
    session.capabilities =
        QueryCapabilities(session.decoder, session.pendingBytes, session.pendingEvents);
    session.decoder.kittyActive = session.capabilities.kittyKeyboard;
    session.tailDeadline = Clock::now() + escapeWait;  // for keys typed during the query
    device->size(session.terminalColumns, session.terminalRows);
    SetModes();
    session.entered = true;
}

void LeaveTerminal() {
    if (!session.entered) {
        return;
    }
    Send(ResetSequence());
    device->leaveRawMode();
    RemoveSignalHandlers();
    session.entered = false;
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
                   session.capabilities.colourMode,
                   session.terminalColumns,
                   session.terminalRows,
                   session.capabilities.kittyKeyboard ? nullptr : legacyKeysHint};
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
    session.lastFrame = Clock::now();
}

void TakeNewSize() {
    device->size(session.terminalColumns, session.terminalRows);
    InvalidateFrame(session.frame);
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

void Decode(bool final) {
    std::vector<InputEvent> events;
    TerminalReplies replies;
    std::size_t used = DecodeInput(session.decoder, session.pendingBytes, final, events, replies);
    session.pendingBytes.erase(0, used);
    session.pendingEvents.insert(session.pendingEvents.end(), events.begin(), events.end());
}

int MillisecondsUntil(Clock::time_point moment) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(moment - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// A tail that may still grow (a lone ESC, a sequence cut in two) gets a
// moment for the rest from the time its last bytes came, however many looks
// that takes; once the moment has passed in silence it is taken as it stands.
void ReadTerminal(int timeoutMs) {
    bool tailWaiting = !session.pendingBytes.empty();
    if (tailWaiting) {
        int tailLeft = MillisecondsUntil(session.tailDeadline);
        timeoutMs = timeoutMs < 0 ? tailLeft : std::min(timeoutMs, tailLeft);
    }
    bool closed = false;
    if (device->read(session.pendingBytes, session.pendingEvents, timeoutMs, closed)) {
        session.tailDeadline = Clock::now() + escapeWait;
        Decode(false);
    } else if (closed) {
        EndProgram(128 + SIGHUP);
    } else if (tailWaiting && (timeoutMs > 0 || Clock::now() >= session.tailDeadline)) {
        Decode(true);
    }
}

bool ScreenHidden() {
    return session.terminalColumns < screenColumnCount || session.terminalRows < screenRowCount;
}

// While a key from a press-only terminal waits to be read, the keys behind
// it wait too; mouse reports and sizes go on, so that a program following
// the mouse (a drag) is not held up by a key it reads only afterwards, and
// so do Ctrl+C and Ctrl+Z, which the program never reads. While the size
// notice hides the screen, keys and mouse reports wait for it to show again:
// nobody steers a selection that cannot be seen.
bool Deliverable(const InputEvent& event, bool keysWait) {
    if (event.kind == InputEvent::Kind::Resize ||
        (event.kind == InputEvent::Kind::Key && IsJobControlKey(event.key))) {
        return true;
    }
    if (ScreenHidden()) {
        return false;
    }
    return !keysWait || event.kind != InputEvent::Kind::Key;
}

std::deque<InputEvent>::iterator NextDeliverable(bool keysWait) {
    return std::find_if(
        session.pendingEvents.begin(), session.pendingEvents.end(),
        [keysWait](const InputEvent& event) { return Deliverable(event, keysWait); });
}

bool NextEvent(InputEvent& event, int timeoutMs, bool keysWait) {
    if (NextDeliverable(keysWait) == session.pendingEvents.end()) {
        ReadTerminal(timeoutMs);
        LookAtSignals();
    }
    auto next = NextDeliverable(keysWait);
    if (next == session.pendingEvents.end()) {
        return false;
    }
    event = *next;
    session.pendingEvents.erase(next);
    return true;
}

void Deliver(const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::Key:
            DeliverKeyEvent(event.key);
            break;
        case InputEvent::Kind::Mouse:
            DeliverMouseEvent(event.mouse);
            break;
        case InputEvent::Kind::Resize:
            TakeNewSize();
            break;
    }
}

}  // namespace

// A frame goes out only from a look that may wait, never from one that only
// checks for keys: the selector drops the keys typed ahead with the latter,
// so a key sent once the screen shows a step always comes after the drop.
bool PumpInput(bool mayWait) {
    SetQuiet(false);
    LookAtSignals();
    if (mayWait || !session.entered) {
        ShowScreen();
    }
    bool delivered = ReleaseTappedKeys();
    if (!delivered) {
        InputEvent event;
        bool idle = session.emptyLooks >= 2;
        delivered = NextEvent(event, mayWait && idle ? untilInput : 0, TapAwaitingRead());
        if (delivered) {
            Deliver(event);
        }
    }
    session.emptyLooks = delivered ? 0 : session.emptyLooks + 1;
    return delivered;
}

[[noreturn]] void EndInterrupted(int exitCode) {
    if (session.interruptScreenKept) {
        std::copy(std::begin(session.interruptScreen), std::end(session.interruptScreen),
                  ScreenCells);
        MoveCursor(session.interruptColumn, session.interruptRow);
    }
    if (!session.interruptLine.empty()) {
        WriteLine(session.interruptLine);
    }
    EndProgram(exitCode);
}

void BeginLongWork() {
    session.longWork = true;
    SetQuiet(true);
}

void EndLongWork() {
    session.longWork = false;
    SetQuiet(false);
}

void CheckIn() {
    if (!session.entered) {
        return;  // the signals' own actions still hold
    }
    SetQuiet(session.longWork);
    WaitForRetrace();
}

void SetInterruptLine(std::string_view line) {
    session.interruptLine = line;
}

void KeepScreenForInterrupt() {
    std::copy(ScreenCells, ScreenCells + screenCellCount, session.interruptScreen);
    session.interruptColumn = CursorColumn();
    session.interruptRow = CursorRow();
    session.interruptScreenKept = true;
}

// The first one enters the terminal but shows nothing: the screen then is
// the banner, which the program replaces at once, and its first frame would
// only be sent to be painted over. The next frame comes at the first wait
// for input, or once the frame pace allows.
void WaitForRetrace() {
    LookAtSignals();
    if (!session.entered) {
        EnterTerminal();
        session.lastFrame = Clock::now();
    } else if (Clock::now() - session.lastFrame >= refreshInterval) {
        ShowScreen();
    }
}

void PrepareDisplay() {
    session.brightBackground = true;
}

bool TerminalHasMouse() {
    return session.entered && session.capabilities.mouse;
}

void EndProgram(int exitCode) {
    if (session.entered) {
        ShowScreen();
    }
    LeaveTerminal();
    std::string lines;
    AppendPlainLines(ScreenCells, LastWrittenRow(), lines);
    device->print(lines);
    ExitProcess(exitCode);
}

void PrintAndEnd(std::string_view text, int exitCode) {
    LeaveTerminal();
    device->print(std::string(text));
    ExitProcess(exitCode);
}

void ComplainAndEnd(std::string_view text, int exitCode) {
    LeaveTerminal();
    device->printError(std::string(text));
    ExitProcess(exitCode);
}

void StopWithRunTimeError(int errorNumber, std::string_view place) {
    char number[8];
    std::snprintf(number, sizeof number, "%03d", errorNumber % 1000);
    WriteText("Runtime error ");
    WriteText(number);
    WriteText(" at ");
    WriteText(place);
    WriteLine(".");
    EndProgram(errorNumber);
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

void ResetSession() {
    session = Session{};
    ResetScreen();
    ResetKeyboard();
    ResetMouseState();
    RestoreFont();
}
