// Running code on the headless console, in this process or in a child.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/input_event.h"
#include "tests/support/headless_device.h"

// What a run in a child process left behind.
struct ChildRun {
    bool returned = false;          // the body returned instead of ending the program
    int exitCode = -1;              // the program's exit code, or -1 when it returned
    std::vector<ScreenCell> cells;  // the final 80x25 screen
    int cursorColumn = 0;
    int cursorRow = 0;
    std::string printed;  // what stayed on the normal screen
    std::string output;   // every byte sent to the terminal
};

// Forks; the child switches to the headless device with options, runs script
// (which pushes the input events), then body. The parent waits for the child
// and returns what its run left behind. Files the body writes are on disk for
// the parent to look at.
ChildRun RunInChild(const HeadlessOptions& options, const std::function<void()>& script,
                    const std::function<void()>& body);

// Input events as a terminal reports them.
InputEvent KeyPress(std::uint32_t key, std::uint8_t modifiers = 0, std::uint32_t text = 0);
InputEvent KeyRelease(std::uint32_t key, std::uint8_t modifiers = 0);
// A key from a terminal that reports presses only.
InputEvent KeyTap(std::uint32_t key, std::uint8_t modifiers = 0, std::uint32_t text = 0);
InputEvent MouseReport(int column, int row, std::uint8_t buttons);

// Pushes a press and a release of key (with its text for a text key).
void PushKeyStroke(std::uint32_t key, std::uint8_t modifiers = 0);
// Pushes a press-only tap of key, with the text it types.
void PushKeyTap(std::uint32_t key, std::uint8_t modifiers = 0);
// Pushes the characters of text as keys: strokes, or taps when tapped is set.
void PushTyping(const std::string& text, bool tapped = false);

// The characters of a row of cells, as bytes, trailing blanks kept.
std::string RowText(const ScreenCell* cells, int row);
// What each cell of a row shows, as UTF-8, trailing blanks kept; the glyphs
// are those loaded in this process, whatever a child run had loaded.
std::string RowDisplay(const ScreenCell* cells, int row);
