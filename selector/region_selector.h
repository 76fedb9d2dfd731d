// Marking one rectangle of the listing (rows 1 to 22) with the keyboard or
// the mouse.
#pragma once

#include <cstdint>

#include "selector/screen_region.h"

// The region whose rows are the reference rows (the Filename rows); the
// driver points it at its Filename region before the first selection.
extern const ScreenRegion* referenceRegion;

// Edits region in place until the user accepts (Enter or the right button:
// active 1, highlight left, LastKey 13) or cancels (ESC: active 0, highlight
// removed, LastKey 27). Shift+ESC puts the start screen back, writes
// "Interrupted by user..." and ends the program with exit code 0. F1 shows
// the keys until the next key or click, which does nothing else.
void SelectRegion(ScreenRegion& region, std::uint8_t mask, std::uint8_t widthLimit,
                  SelectionMode mode);
