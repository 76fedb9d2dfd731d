// The records and globals that the region selector shares with the converter.
#pragma once

#include <cstdint>

// A marked rectangle of the listing. Columns 1-80, rows 1-22; a region whose
// topRow is greater than its bottomRow covers no cell.
struct ScreenRegion {
    std::int8_t leftColumn = 0;
    std::int8_t rightColumn = 0;
    std::int8_t topRow = 0;
    std::int8_t bottomRow = 0;
    std::int8_t anchorRow = 0;  // the row a FilenameRows rectangle collapses to
    std::int8_t active = 0;     // 1 accepted, 0 cancelled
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
