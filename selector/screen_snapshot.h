// The highlight of a rectangle, the prompt rows 23 to 25, and copies of the
// whole screen.
#pragma once

#include <cstdint>

#include "console/bounded_text.h"
#include "console/console.h"

struct ScreenSnapshot {
    ScreenCell cells[screenCellCount];
};

// Exclusive-or of mask into the attribute of every cell of the rectangle,
// rows outer and columns inner; an empty rectangle changes nothing.
void ToggleHighlight(std::uint8_t leftColumn, std::uint8_t rightColumn, std::uint8_t topRow,
                     std::uint8_t bottomRow, std::uint8_t mask, bool waitForRetrace);
// Rows 23 to 25 blank in white on black, cursor at column 1, row 23.
void ClearPromptRows();
// "Select the block of " fieldName "!" and the keys to use, in rows 23-25:
// row 24 names the keys that this terminal sends, the stand-ins for left and
// right Shift where it cannot tell them apart.
void ShowSelectionPrompt(BoundedText<255> fieldName);
// The columns of row 23 that the prompt's text takes; 0 when none shows.
int SelectionPromptLength();
// Row 24 of the prompt shown last, named anew when the terminal's answer has
// since told that it reports left and right Shift (or no longer does).
void RefreshSelectionPrompt();

// The start snapshot, with the cursor position at the time it was taken.
void SaveScreen();
void RestoreScreen();

void TakeSnapshot(ScreenSnapshot& snapshot);
void PutBackSnapshot(const ScreenSnapshot& snapshot);
