// The headless device: a scripted terminal for tests. The script gives the
// program its input as a user types: one item (an event, a burst of events
// typed at once, or a chunk of terminal bytes) each time the program waits
// for the terminal, never while it is still taking in the last one.
// Everything the console sends is recorded. When the program waits for
// input and the script is exhausted, the run ends with exit code
// headlessScriptExhausted, so a test that forgot a key fails instead of
// hanging.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/input_event.h"
#include "terminal/terminfo.h"

struct HeadlessOptions {
    int columns = 80;
    int rows = 25;
    bool kittyKeyboard = true;            // answers the keyboard query and reports releases
    bool mouse = true;                    // TERM is xterm-256color; without, linux
    const char* term = nullptr;           // TERM instead, where given
    const char* tmux = nullptr;           // TMUX, the multiplexers' own variables; nullptr unset
    const char* sty = nullptr;            // STY (GNU screen)
    const char* colorTerm = "truecolor";  // COLORTERM; nullptr unset
    // What terminfo says of TERM, fixed here rather than read from the
    // machine's database: by default what it says of xterm-256color.
    TerminfoColours terminfo = {true, 256, false};
    // The text of the answer to XTVERSION ("XTerm(379)"), and the parameters
    // of the one to DA2 ("41;379;0"); empty gives none.
    std::string terminalVersion;
    std::string secondaryAttributes;
    // The answer to DECRQM for xterm's metaSendsEscape (mode 1036): 1 set,
    // 2 reset; 0 gives none, as a terminal that does not know DECRQM.
    int metaSendsEscapeState = 0;
};

inline constexpr int headlessScriptExhausted = 99;

// Switches the console to the headless device with a fresh console state
// (screen, keyboard, mouse, font, terminal not yet entered). A test calls it
// before anything that shows the screen or reads input (WaitForRetrace,
// KeyWaiting, GetKey, ReadMouse, PollKeyboard); without it the console looks
// for the user's terminal.
void UseHeadlessDevice(const HeadlessOptions& options);

void HeadlessPushEvent(const InputEvent& event);
// Events that arrive together, as keys typed ahead while the program is busy.
void HeadlessPushBurst(const std::vector<InputEvent>& events);
void HeadlessPushBytes(std::string_view bytes);  // decoded like a terminal's input
void HeadlessPushResize(int columns, int rows);
// Something another program does while this one waits, at that point of the
// script: changes a file, sends a signal. It runs when the program takes it,
// as a wait that brought no input.
using HeadlessAction = void (*)();
void HeadlessPushAction(HeadlessAction action);
int HeadlessPendingInput();
// From now on every write to the terminal fails, as to a window closed
// without a SIGHUP; reads go on with the script.
void HeadlessLoseTerminal();

// Everything sent to the terminal so far, and a way to start afresh.
const std::string& HeadlessOutput();
void HeadlessClearOutput();
// What the run left printed on the normal screen after it ended.
const std::string& HeadlessPrinted();

// Called at the end of the run with the exit code instead of ending the
// process; it must not return (a test harness ends the child process).
using HeadlessExitHandler = void (*)(int exitCode);
void HeadlessOnExit(HeadlessExitHandler handler);
