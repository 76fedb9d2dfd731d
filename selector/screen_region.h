// The records and globals that the region selector shares with the converter.
#pragma once

#include <cstdint>

// A marked rectangle of the description: its rows are line numbers (from 1)
// and its columns character columns (1 to 255) of the list, wherever the
// listing's window stands. A region whose topRow is greater than its
// bottomRow covers no cell.
struct ScreenRegion {
    int leftColumn = 0;
    int rightColumn = 0;
    int topRow = 0;
    int bottomRow = 0;
    int anchorRow = 0;  // the row a FilenameRows rectangle collapses to
    int active = 0;     // 1 accepted, 0 cancelled
};

enum SelectionMode : std::uint8_t {
    SingleRow = 1,
    FilenameRows = 2,
    FreeRectangle = 3,
};

// The last key taken by the selector or the affix editor: the character, or
// the scan code after a 0 for an extended key.
extern std::uint8_t LastKey;
// Set at start-up when the mouse answers.
extern bool MousePresent;
