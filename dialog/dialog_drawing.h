// Putting a dialog record on the text screen: the frame once a run, the items
// on every pass of the dialog loop. Everything is written as cells straight
// into ScreenCells; nothing is erased.
#pragma once

#include <array>
#include <cstdint>

#include "console/console.h"
#include "dialog/dialog_record.h"

// Which group the arrow keys and Space act on (a DialogGroup, any other value
// none) and the focused item of each group; each group keeps its own.
struct DialogFocus {
    std::uint8_t currentGroup;
    std::uint8_t focusedCheckBox;
    std::uint8_t focusedRadioButton;
    std::uint8_t focusedInputLine;
};

// The scan code of each item's hotkey, 0 for none; indexed from 1 like the
// items.
struct DialogHotkeys {
    std::uint8_t checkBoxHotkeys[checkBoxCount + 1];
    std::uint8_t radioButtonHotkeys[radioButtonCount + 1];
    std::uint8_t inputLineHotkeys[inputLineCount + 1];
};

// Set 1 make code of the US-layout key for "0"-"9" and "A"-"Z"; 0 for every
// other character, lower-case letters included.
extern const std::array<std::uint8_t, 256> letterScanCodes;

// Fits x, y, width and height to a screen of columns x rows and writes them
// back into record, then draws the title bar, the frame, the drop shadow and
// the labels.
void DrawDialogFrame(DialogRecord& record, int columns, int rows);

// Draws every check box, radio button and input line in its state and focus,
// fills hotkeys, and clears selected on every radio button after the first
// selected one. Cells beyond the screen's columns are left out.
void DrawDialogItems(DialogRecord& record, int columns, const DialogFocus& focus,
                     DialogHotkeys& hotkeys);

// One cell of a dialog; a cell off the screen is left out.
void PutDialogCell(int column, int row, std::uint8_t character, TextAttribute attribute);

inline TextAttribute ColourPair(std::uint8_t background, std::uint8_t foreground) {
    return static_cast<TextAttribute>(background * 16 + foreground);
}
