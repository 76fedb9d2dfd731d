// The emulated screen's state beyond the cells, for the rest of the console.
#pragma once

#include <cstddef>
#include <string>

#include "console/console.h"

bool CursorVisible();
// Blank screen, cursor at (1, 1) and visible, light grey on black, no lines
// written.
void ResetScreen();
// Bells written since the last call.
int TakeBells();

// Every line the teletype output wrote, for the normal screen once the
// terminal is left, as UTF-8 text of what the cells showed: the rows that
// scrolled off the top since the screen was last cleared, then rows 1 to
// lastRow. Trailing blanks are trimmed and every line ends in "\n"; a row
// that the output wrapped into the next one goes on in the same line.
void AppendWrittenLines(int lastRow, std::string& out);
// The rows down to the cursor row, without the blank ones at the end: what
// the run leaves on the screen for AppendWrittenLines.
int LastWrittenRow();

// The written lines beyond the cells at one moment: how much had scrolled
// off, and which rows go on in the next.
struct LineMark {
    std::size_t scrolledLength = 0;
    bool rowContinues[screenRowCount] = {};
};
LineMark MarkLines();
// The written lines as at mark: whatever scrolled off since is dropped. The
// cells are the caller's to put back.
void ReturnToMark(const LineMark& mark);
