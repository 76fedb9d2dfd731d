// The device the console shows its screen on and reads its input from: the
// user's terminal, or the headless device of the tests.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "console/input_event.h"
#include "terminal/terminfo.h"

struct FrameView;

struct TerminalDevice {
    // Whether there is a terminal to draw on.
    bool (*isTerminal)();
    // Raw input and output while the program runs, and back as it was.
    bool (*enterRawMode)();
    void (*leaveRawMode)();
    // In raw mode: whether Ctrl+C, Ctrl+\ and Ctrl+Z raise their signals, as
    // in a shell, instead of arriving as bytes.
    void (*letKeysSignal)(bool on);
    // False when the terminal has gone (its window closed without a SIGHUP):
    // nothing written to it will be seen any more.
    bool (*write)(const char* bytes, std::size_t length);
    // Waits up to timeoutMs for input and appends what came: terminal bytes
    // to bytes, or ready-made events to events. False when nothing came; sets
    // closed when the terminal has gone.
    bool (*read)(std::string& bytes, std::deque<InputEvent>& events, int timeoutMs, bool& closed);
    void (*size)(int& columns, int& rows);
    const char* (*environment)(const char* name);
    // What terminfo says of the colours of the terminal named term (the
    // user's TERM), never printing anything.
    TerminfoColours (*terminfoColours)(const char* term);
    // Prints the lines the run leaves, after the terminal is left: on the
    // normal screen, or wherever standard output goes.
    void (*print)(const std::string& text);
    // Prints a message on standard error, for a run that cannot start.
    void (*printError)(const std::string& text);
    // Stops the program until it is continued (Ctrl+Z).
    void (*suspend)();
    // Ends the process (or, headless, the test's run); never returns.
    void (*exit)(int exitCode);
    // A device with a display of its own shows the screen's cells itself;
    // nullptr for a terminal, which is sent frames of bytes.
    void (*showScreen)(const FrameView& view);
    // The key strings terminfo names for the terminal named term, never
    // printing anything; nullptr for a device that names none.
    std::vector<TerminfoKey> (*terminfoKeys)(const char* term) = nullptr;
    // What terminfo says of how the terminal named term erases; nullptr: a
    // device whose terminal is taken to erase in its default colours.
    TerminfoErasing (*terminfoErasing)(const char* term) = nullptr;
};

// The screen on standard output and the keys from standard input where they
// are terminals, else both on the controlling terminal (/dev/tty); print
// writes to standard output whatever it is.
extern const TerminalDevice userTerminal;
extern const TerminalDevice* device;
