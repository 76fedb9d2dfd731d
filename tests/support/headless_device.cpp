// The headless device: a scripted terminal for tests.
#include "tests/support/headless_device.h"

#include <cstdlib>
#include <deque>
#include <string>

#include "terminal/session.h"
#include "terminal/terminal_device.h"

namespace {

// After this many reads that found the script exhausted the program is taken
// to wait for input that will never come.
constexpr int exhaustedReadLimit = 500;

// What one waiting Read delivers. An item with an action delivers nothing else: Read runs the
// action and leaves events and bytes alone.
struct ScriptItem {
    std::vector<InputEvent> events;
    std::string bytes;
    HeadlessAction action = nullptr;
};

// All the device's state sits in one object, so UseHeadlessDevice can reset it with a single
// assignment.
struct Headless {
    HeadlessOptions options;
    std::deque<ScriptItem> script;
    std::string output;
    std::string printed;
    std::string answer;  // to the capability query: there at the next read, whatever it waits
    int exhaustedReads = 0;
    bool gone = false;  // writes fail from now on, as to a closed window
    HeadlessExitHandler exitHandler = nullptr;
};

Headless headless;

bool IsTerminal() {
    return true;
}
bool EnterRawMode() {
    return true;
}
void LeaveRawMode() {}
void LetKeysSignal(bool) {}

// Answers the capability query as the configured terminal would.
bool Write(const char* bytes, std::size_t length) {
    // A lost terminal records nothing and answers no query.
    if (headless.gone) {
        return false;
    }
    std::string_view sent(bytes, length);
    headless.output.append(sent);
    // The primary device attributes request triggers the whole reply. The other queries are
    // answered only when they stand in the same write.
    if (sent.find("\x1b[c") != std::string_view::npos) {
        std::string reply = headless.options.kittyKeyboard ? "\x1b[?0u" : "";
        // State 1 gives "\x1b[?1036;1$y", but only if that mode was asked for.
        if (headless.options.metaSendsEscapeState != 0 &&
            sent.find("\x1b[?1036$p") != std::string_view::npos) {
            reply += "\x1b[?1036;" + std::to_string(headless.options.metaSendsEscapeState) + "$y";
        }
        if (!headless.options.terminalVersion.empty() &&
            sent.find("\x1b[>0q") != std::string_view::npos) {
            reply += "\x1bP>|" + headless.options.terminalVersion + "\x1b\\";
        }
        if (!headless.options.secondaryAttributes.empty() &&
            sent.find("\x1b[>c") != std::string_view::npos) {
            reply += "\x1b[>" + headless.options.secondaryAttributes + "c";
        }
        // Comes last, so a reader can take it as the end of the answers.
        reply += "\x1b[?62;22c";
        // Appended, so that a second query sent before the next read does not wipe out the first
        // reply.
        headless.answer += reply;
    }
    return true;
}

[[noreturn]] void Exit(int exitCode) {
    if (headless.exitHandler != nullptr) {
        headless.exitHandler(exitCode);
    }
    std::_Exit(exitCode);
}

// Returns true when an answer or an input item was taken, and false for a poll, an action or an
// empty script.
bool Read(std::string& bytes, std::deque<InputEvent>& events, int timeoutMs, bool&) {
    if (!headless.answer.empty()) {
        bytes += headless.answer;
        headless.answer.clear();
        return true;
    }
    // Polls stop here, so they neither use up the script nor count as exhausted reads.
    if (timeoutMs == 0) {
        return false;  // the user types only once the program waits
    }
    if (headless.script.empty()) {
        // Counts waits in a row with nothing left: 500 return false and the 501st ends the run
        // with headlessScriptExhausted.
        if (++headless.exhaustedReads > exhaustedReadLimit) {
            Exit(headlessScriptExhausted);
        }
        return false;
    }
    headless.exhaustedReads = 0;
    // Copied and removed before it is used, so an action may push further items without disturbing
    // this one.
    ScriptItem item = headless.script.front();
    headless.script.pop_front();
    if (item.action != nullptr) {
        item.action();
        return false;
    }
    for (const InputEvent& event : item.events) {
        // The size changes when the event is delivered, not when it is pushed, so Size agrees with
        // what the program has been told.
        if (event.kind == InputEvent::Kind::Resize) {
            headless.options.columns = event.columns;
            headless.options.rows = event.rows;
        }
        events.push_back(event);
    }
    bytes += item.bytes;
    return true;
}

void Size(int& columns, int& rows) {
    columns = headless.options.columns;
    rows = headless.options.rows;
}

const char* Environment(const char* name) {
    std::string_view variable(name);
    if (variable == "COLORTERM") {
        return headless.options.colorTerm;
    }
    // An explicit term wins over the name chosen by the mouse option.
    if (variable == "TERM") {
        if (headless.options.term != nullptr) {
            return headless.options.term;
        }
        return headless.options.mouse ? "xterm-256color" : "linux";
    }
    if (variable == "TMUX") {
        return headless.options.tmux;
    }
    if (variable == "STY") {
        return headless.options.sty;
    }
    // Any other variable reads as unset, which keeps the tester's own environment out of the run.
    return nullptr;
}

TerminfoColours Terminfo(const char*) {
    return headless.options.terminfo;
}

void Print(const std::string& text) {
    headless.printed += text;
}
void Suspend() {}

// Messages for standard error join the printed text, in order.
const TerminalDevice headlessTerminal = {
    IsTerminal,  EnterRawMode, LeaveRawMode, LetKeysSignal, Write,   Read, Size,
    Environment, Terminfo,     Print,        Print,         Suspend, Exit, nullptr};

}  // namespace

void UseHeadlessDevice(const HeadlessOptions& options) {
    // The exit handler outlives the reset; the script does not, so input has to be pushed after
    // this call.
    HeadlessExitHandler handler = headless.exitHandler;
    headless = Headless{};
    headless.options = options;
    headless.exitHandler = handler;
    UseTerminalDevice(headlessTerminal);
}

void HeadlessLoseTerminal() {
    headless.gone = true;
}

void HeadlessPushEvent(const InputEvent& event) {
    headless.script.push_back({{event}, {}});
}

void HeadlessPushBurst(const std::vector<InputEvent>& events) {
    headless.script.push_back({events, {}});
}

void HeadlessPushBytes(std::string_view bytes) {
    // The item owns a copy, so the caller's buffer may go away before the script is read.
    headless.script.push_back({{}, std::string(bytes)});
}

void HeadlessPushAction(HeadlessAction action) {
    headless.script.push_back({{}, {}, action});
}

void HeadlessPushResize(int columns, int rows) {
    InputEvent event;
    event.kind = InputEvent::Kind::Resize;
    event.columns = columns;
    event.rows = rows;
    HeadlessPushEvent(event);
}

int HeadlessPendingInput() {
    // Counts items, not events: a burst of three keys is one, a pressed and released key is two.
    return static_cast<int>(headless.script.size());
}

// A reference to the live record: later writes and HeadlessClearOutput change what the caller
// holds, so copy it to compare two moments.
const std::string& HeadlessOutput() {
    return headless.output;
}
void HeadlessClearOutput() {
    headless.output.clear();
}
const std::string& HeadlessPrinted() {
    return headless.printed;
}

void HeadlessOnExit(HeadlessExitHandler handler) {
    // Passing nullptr brings back the plain _Exit.
    headless.exitHandler = handler;
}
