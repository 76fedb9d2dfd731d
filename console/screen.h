// The emulated screen's state beyond the cells, for the rest of the console.
#pragma once

bool CursorVisible();
// Blank screen, cursor at (1, 1) and visible, light grey on black.
void ResetScreen();
// Bells written since the last call.
int TakeBells();
