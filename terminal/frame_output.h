// Frames: what the terminal must be sent so that it shows the emulated
// screen. Only what changed since the last frame is sent, in screen order or
// colour by colour (each colour set once), whichever is shorter, with the
// cheapest cursor movement (CR, LF and BS among it), the colour state
// tracked and, where the terminal erases in the background colour (bce), a
// row's trailing blanks as one erase, in one buffer wrapped in synchronized
// output (mode 2026) so that no terminal shows half a frame.
#pragma once

#include <string>

#include "console/console.h"
#include "console/palette.h"
#include "terminal/terminfo.h"

struct FrameView {
    const ScreenCell* cells;  // the 80x25 screen
    int cursorColumn;         // 1-based
    int cursorRow;
    bool cursorVisible;
    bool brightBackground;  // attribute bit 7: bright background, else blink
    ColourMode colourMode;  // how the terminal is given the colours
    int terminalColumns;    // the terminal's size now
    int terminalRows;
    const char* hint;  // a line for row 26 when the terminal has one, or nullptr
    // Where the terminal erases in the background colour in force, a row's
    // trailing blanks are one erase: to the right margin of a terminal of
    // the screen's width, or of so many cells in a wider one that has ECH.
    TerminfoErasing erasing = {};
};

// What the terminal shows, as far as the frames have told it.
struct FrameState {
    bool valid = false;  // false: the next frame repaints everything
    char32_t glyphs[screenCellCount];
    TextAttribute attributes[screenCellCount];
    bool hintShown = false;
    bool sizeNoticeShown = false;
    // The terminal's own cursor and colours after the last frame. A column
    // past the terminal's width is the cursor waiting at the margin to wrap.
    int cursorColumn = 1;
    int cursorRow = 1;
    bool cursorVisible = false;
    int sgrAttribute = -1;  // the attribute whose colours are in force; -1 unknown
    // The view the last frame was built for; a change of any repaints it all.
    int terminalColumns = 0;
    int terminalRows = 0;
    bool brightBackground = false;
    ColourMode colourMode = ColourMode::Ansi16;
    std::string hintText;  // what row 26 shows
};

// Appends to out the bytes of the next frame, nothing at all when the terminal
// already shows the view, and updates state. A terminal smaller than 80x25
// gets a short notice instead: the size needed, the size now, and the key F1.
void BuildFrame(const FrameView& view, FrameState& state, std::string& out);

// Forgets what the terminal shows, so that the next frame repaints it all
// (after a resize, a resume, or anything else that may have spoilt it).
void InvalidateFrame(FrameState& state);
