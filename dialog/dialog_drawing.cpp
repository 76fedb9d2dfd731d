// Drawing a dialog: fitting it to the screen, its frame and labels, and its
// items with their focus, marks and hotkeys.
#include "dialog/dialog_drawing.h"

#include <algorithm>
#include <string_view>

namespace {

// Turns a dialog record into character and attribute cells on the text screen, in two stages.
// DrawDialogFrame comes first: FitToScreen writes the final geometry into the record, and the
// title bar, frame, shadow and labels read it from there. DrawDialogItems then paints the items
// over the finished frame, with ItemPosition turning their offsets into screen places, and refills
// the hotkey table that the dialog loop matches against the held keys in the same pass. Columns
// and rows count from 1, and a dialog covers width + 1 columns but height rows.
constexpr std::uint8_t fullBlock = 0xDB;
constexpr std::uint8_t leftBorder = 0xD1;
constexpr std::uint8_t rightBorder = 0xD6;
constexpr std::uint8_t bottomLeftCorner = 0xD4;
constexpr std::uint8_t bottomEdge = 0xD8;
constexpr std::uint8_t bottomRightCorner = 0xD3;
constexpr std::uint8_t bullet = 0x07;
constexpr TextAttribute shadowAttribute = 8;
constexpr std::uint8_t hotkeyMarker = '~';

constexpr std::array<std::uint8_t, 256> BuildLetterScanCodes() {
    // Zeroed first, so a character outside the key rows keeps 0, which means no hotkey.
    std::array<std::uint8_t, 256> codes{};
    // The key rows of the US layout, each with the make code of its first key.
    constexpr std::string_view keyRows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    constexpr std::uint8_t firstCodes[] = {0x02, 0x10, 0x1E, 0x2C};
    for (int row = 0; row < 4; ++row) {
        for (std::size_t key = 0; key < keyRows[row].size(); ++key) {
            // Make codes rise by one along a key row: 'S' is key 1 of the third row, so 0x1E + 1 =
            // 0x1F.
            codes[static_cast<std::uint8_t>(keyRows[row][key])] =
                static_cast<std::uint8_t>(firstCodes[row] + key);
        }
    }
    return codes;
}

struct CellPosition {
    int column;
    int row;
};

// Halves n, rounding halves away from zero.
int HalfRounded(int n) {
    // Integer division truncates toward zero, hence the added 1: 29 gives 15, and -3 gives -2.
    return n >= 0 ? (n + 1) / 2 : -((1 - n) / 2);
}

// Where the title stands in the bar of the fitted dialog.
struct TitlePlacement {
    int indent;
    int length;
};

TitlePlacement FitToScreen(DialogRecord& record, int columns, int rows) {
    // The 5 leaves room for the widening below: on 80 columns a title is cut to 75, and 75 + 4 =
    // 79 is still the largest width allowed.
    int titleLength = std::min(record.title.Length(), columns - 5);
    int width = record.width;
    if (width >= columns) {
        width = columns - 1;
    }
    int height = record.height;
    if (height >= 24) {
        height = 23;
    }
    // Width 40 and a title of 10 give HalfRounded(29) = 15, which leaves 16 bar cells before the
    // title and 15 after it.
    int indent = HalfRounded(width - titleLength - 1);
    // A title as long as the width or longer widens the dialog around it.
    if (titleLength >= width) {
        indent = 1;
        width = titleLength + 4;
    }
    int x = record.x;
    // The right edge stands in column x + width itself, so it may reach the last column. As width
    // is at most columns - 1 here, the moved x is at least 1.
    if (x + width > columns) {
        x = columns - width;
    }
    int y = record.y;
    // The last row is y + height - 1, so a dialog moved up ends one row above the bottom of the
    // screen: 25 rows and height 23 give y = 2 and a last row of 24.
    if (y + height > rows) {
        y = rows - height;
    }
    record.x = static_cast<std::uint8_t>(x);
    record.y = static_cast<std::uint8_t>(y);
    record.width = static_cast<std::uint8_t>(width);
    record.height = static_cast<std::uint8_t>(height);
    return {indent, titleLength};
}

TextAttribute FrameAttribute(const DialogRecord& record) {
    return ColourPair(record.background, record.foreground);
}

void DrawTitleBar(const DialogRecord& record, TitlePlacement title) {
    for (int column = record.x; column <= record.x + record.width; ++column) {
        PutDialogCell(column, record.y, fullBlock, FrameAttribute(record));
    }
    // The colours are swapped because the bar is made of full blocks, which show the foreground
    // colour; the title cells need that colour as their background to blend in.
    TextAttribute titleAttribute = ColourPair(record.foreground, record.background);
    int first = record.x + 1 + title.indent;
    for (int k = 0; k < title.length; ++k) {
        PutDialogCell(first + k, record.y, record.title.At(k), titleAttribute);
    }
}

void DrawRow(const DialogRecord& record, int row, std::uint8_t left, std::uint8_t inside,
             std::uint8_t right) {
    TextAttribute attribute = FrameAttribute(record);
    PutDialogCell(record.x, row, left, attribute);
    for (int column = record.x + 1; column < record.x + record.width; ++column) {
        PutDialogCell(column, row, inside, attribute);
    }
    PutDialogCell(record.x + record.width, row, right, attribute);
}

// Changes the attribute alone, so the character under the shadow stays readable. The column is
// held to the running screen's width as well as to the cell array's bounds.
void ShadeCell(int column, int row, int columns) {
    if (column <= columns && column >= 1 && column <= screenColumnCount && row >= 1 &&
        row <= screenRowCount) {
        CellAt(column, row).attribute = shadowAttribute;
    }
}

void DrawShadow(const DialogRecord& record, int columns, int rows) {
    int right = record.x + record.width;
    int bottom = record.y + record.height - 1;
    // The shadow starts one row below the title bar and, underneath, two columns in from the left
    // edge, which makes it look cast down and to the right.
    for (int row = record.y + 1; row <= bottom; ++row) {
        ShadeCell(right + 1, row, columns);
        ShadeCell(right + 2, row, columns);
    }
    // The screen's last row is never shaded: with 25 rows, a dialog ending in row 24 gets no
    // shadow below it.
    if (bottom + 1 < rows) {
        for (int column = record.x + 2; column <= right + 2; ++column) {
            ShadeCell(column, bottom + 1, columns);
        }
    }
}

void DrawFrame(const DialogRecord& record, int columns, int rows) {
    int bottom = record.y + record.height - 1;
    for (int row = record.y + 1; row < bottom; ++row) {
        // The blanks wipe whatever stood inside the frame, so labels and items have to be drawn
        // after this.
        DrawRow(record, row, leftBorder, ' ', rightBorder);
    }
    DrawRow(record, bottom, bottomLeftCorner, bottomEdge, bottomRightCorner);
    DrawShadow(record, columns, rows);
}

// An item's place, moved inside the dialog when its offsets or its length
// would put it on or past the frame. The record is not changed.
CellPosition ItemPosition(const DialogRecord& record, int offsetX, int offsetY, int length) {
    int cx = offsetX;
    int cy = offsetY;
    // Width 40, offset 35 and length 10 give 30: the text fills offsets 30 to 39, just inside the
    // right edge at 40.
    if (cx + length > record.width) {
        cx = record.width - length;
    }
    if (cy >= record.height - 1) {
        cy = record.height - 2;
    }
    if (cy < 1) {
        cy = 1;
    }
    // The lower limits come last and so win: a text too long for the dialog starts at offset 1 and
    // runs over the right edge.
    if (cx < 1) {
        cx = 1;
    }
    return {record.x + cx, record.y + cy};
}

void DrawCharacterLabel(const DialogRecord& record, const DialogLabel& label) {
    CellPosition at = ItemPosition(record, label.x, label.y, label.characters.Length());
    TextAttribute attribute = ColourPair(label.background, label.foreground);
    for (int k = 0; k < label.characters.Length(); ++k) {
        int column = at.column + k;
        // UnicodeCell builds the whole cell, so this writes past PutDialogCell and has to repeat
        // its bounds check.
        if (column >= 1 && column <= screenColumnCount && at.row >= 1 && at.row <= screenRowCount) {
            CellAt(column, at.row) = UnicodeCell(label.characters.At(k), attribute);
        }
    }
}

void DrawLabels(const DialogRecord& record) {
    for (int i = 1; i <= labelCount; ++i) {
        const DialogLabel& label = record.labels[i];
        if (!label.characters.Empty()) {
            DrawCharacterLabel(record, label);
            continue;
        }
        if (label.text.Empty()) {
            continue;
        }
        CellPosition at = ItemPosition(record, label.x, label.y, label.text.Length());
        TextAttribute attribute = ColourPair(label.background, label.foreground);
        for (int k = 0; k < label.text.Length(); ++k) {
            PutDialogCell(at.column + k, at.row, label.text.At(k), attribute);
        }
    }
}

std::uint8_t UpperCase(std::uint8_t c) {
    return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

// The scan code for the character behind the text's last marker.
std::uint8_t HotkeyOf(const DialogText& text) {
    std::uint8_t scanCode = 0;
    // Stops one short of the end, so a marker that is the last character has nothing behind it to
    // read and is ignored.
    for (int k = 0; k + 1 < text.Length(); ++k) {
        if (text.At(k) == hotkeyMarker) {
            scanCode = letterScanCodes[UpperCase(text.At(k + 1))];
        }
    }
    return scanCode;
}

// Cells of the items, which may reach past the frame, stop at the screen's
// last column.
void PutItemCell(int columns, int column, int row, std::uint8_t character,
                 TextAttribute attribute) {
    if (column <= columns) {
        PutDialogCell(column, row, character, attribute);
    }
}

// A walk past the end of a text reads blanks.
std::uint8_t CharacterAt(const DialogText& text, int k) {
    return k < text.Length() ? text.At(k) : ' ';
}

// The text without its marker, the character behind the marker in the hotkey
// attribute, in one cell less than the text's length: made for texts with one
// marker, a text without one loses its last character.
void DrawMarkedText(int columns, CellPosition at, const DialogText& text, TextAttribute item,
                    TextAttribute hotkey) {
    // k reads the text while cell counts what is painted, and k gains one at each marker. "~Save"
    // has length 5 and fills 4 cells; "~A~B" fills 3 with A, B and a blank, since k has run past
    // the end by then.
    int k = 0;
    for (int cell = 0; cell < text.Length() - 1; ++cell) {
        if (CharacterAt(text, k) == hotkeyMarker) {
            PutItemCell(columns, at.column + cell, at.row, CharacterAt(text, k + 1), hotkey);
            k += 2;
        } else {
            PutItemCell(columns, at.column + cell, at.row, CharacterAt(text, k), item);
            k += 1;
        }
    }
}

// The five cells in front of a check box or radio button text: blank, the
// mark between its brackets, blank.
void DrawBox(int columns, CellPosition at, char open, std::uint8_t mark, char close,
             TextAttribute attribute) {
    const std::uint8_t cells[5] = {' ', static_cast<std::uint8_t>(open), mark,
                                   static_cast<std::uint8_t>(close), ' '};
    for (int k = 0; k < 5; ++k) {
        PutItemCell(columns, at.column + k, at.row, cells[k], attribute);
    }
}

template <typename Item>
TextAttribute ItemAttribute(const Item& item, bool focused) {
    // Focus changes the foreground alone; the hotkey character keeps its own colour either way.
    return ColourPair(item.background, focused ? item.focusColour : item.foreground);
}

template <typename Item>
TextAttribute HotkeyAttribute(const Item& item) {
    return ColourPair(item.background, item.hotkeyColour);
}

void DrawCheckBoxes(const DialogRecord& record, int columns, const DialogFocus& focus,
                    DialogHotkeys& hotkeys) {
    // Absent boxes are skipped below, so without this an item emptied since the last pass would
    // keep a live hotkey.
    std::fill(std::begin(hotkeys.checkBoxHotkeys), std::end(hotkeys.checkBoxHotkeys), 0);
    for (int i = 1; i <= checkBoxCount; ++i) {
        const DialogCheckBox& box = record.checkBoxes[i];
        if (box.text.Empty()) {
            continue;
        }
        hotkeys.checkBoxHotkeys[i] = HotkeyOf(box.text);
        // Each group remembers its own focused item, so the current group must match too, or
        // several items would look focused at once.
        bool focused = focus.currentGroup == CheckBoxGroup && focus.focusedCheckBox == i;
        TextAttribute attribute = ItemAttribute(box, focused);
        CellPosition at = ItemPosition(record, box.x, box.y, box.text.Length());
        DrawBox(columns, at, '[', box.checked ? 'X' : ' ', ']', attribute);
        DrawMarkedText(columns, {at.column + 5, at.row}, box.text, attribute, HotkeyAttribute(box));
    }
}

void DrawRadioButtons(DialogRecord& record, int columns, const DialogFocus& focus,
                      DialogHotkeys& hotkeys) {
    std::fill(std::begin(hotkeys.radioButtonHotkeys), std::end(hotkeys.radioButtonHotkeys), 0);
    bool selectionTaken = false;
    for (int i = 1; i <= radioButtonCount; ++i) {
        DialogRadioButton& button = record.radioButtons[i];
        std::uint8_t mark = ' ';
        // Done before the test for an empty text, so an absent button can hold the selection. With
        // 2 and 5 selected, 2 keeps it and 5 is cleared in the record.
        if (!selectionTaken && button.selected) {
            selectionTaken = true;
            mark = bullet;
        } else {
            button.selected = 0;
        }
        if (button.text.Empty()) {
            continue;
        }
        hotkeys.radioButtonHotkeys[i] = HotkeyOf(button.text);
        bool focused = focus.currentGroup == RadioButtonGroup && focus.focusedRadioButton == i;
        TextAttribute attribute = ItemAttribute(button, focused);
        CellPosition at = ItemPosition(record, button.x, button.y, button.text.Length() - 1);
        DrawBox(columns, at, '(', mark, ')', attribute);
        DrawMarkedText(columns, {at.column + 5, at.row}, button.text, attribute,
                       HotkeyAttribute(button));
    }
}

void DrawInputField(const DialogRecord& record, int columns, const DialogInputLine& line) {
    TextAttribute attribute = ColourPair(line.fieldBackground, line.fieldForeground);
    // The field stands at its offsets as given; unlike the label, it is not moved inside the
    // dialog.
    int column = record.x + line.fieldX;
    int row = record.y + line.fieldY;
    for (int k = 0; k < line.maxLength; ++k) {
        // Blanks fill the field up to maxLength, so a shorter value leaves nothing of a longer one
        // behind; a value beyond maxLength is cut off on screen.
        std::uint8_t character = k < line.value.Length() ? line.value.At(k) : ' ';
        PutItemCell(columns, column + k, row, character, attribute);
    }
}

void DrawInputLines(const DialogRecord& record, int columns, const DialogFocus& focus,
                    DialogHotkeys& hotkeys) {
    std::fill(std::begin(hotkeys.inputLineHotkeys), std::end(hotkeys.inputLineHotkeys), 0);
    for (int i = 1; i <= inputLineCount; ++i) {
        const DialogInputLine& line = record.inputLines[i];
        if (line.labelText.Empty()) {
            continue;
        }
        hotkeys.inputLineHotkeys[i] = HotkeyOf(line.labelText);
        bool focused = focus.currentGroup == InputLineGroup && focus.focusedInputLine == i;
        CellPosition at = ItemPosition(record, line.labelX, line.labelY, line.labelText.Length());
        DrawMarkedText(columns, at, line.labelText, ItemAttribute(line, focused),
                       HotkeyAttribute(line));
        DrawInputField(record, columns, line);
    }
}

}  // namespace

// The extern declaration in the header gives this const external linkage, and HotkeyOf above
// relies on that declaration too.
const std::array<std::uint8_t, 256> letterScanCodes = BuildLetterScanCodes();

void PutDialogCell(int column, int row, std::uint8_t character, TextAttribute attribute) {
    // Guards the cell array's fixed bounds, not the running screen's width; PutItemCell adds that
    // limit for items.
    if (column >= 1 && column <= screenColumnCount && row >= 1 && row <= screenRowCount) {
        CellAt(column, row) = {character, attribute};
    }
}

void DrawDialogFrame(DialogRecord& record, int columns, int rows) {
    // Must come first, since the steps after it read the fitted geometry from the record.
    TitlePlacement title = FitToScreen(record, columns, rows);
    DrawTitleBar(record, title);
    DrawFrame(record, columns, rows);
    DrawLabels(record);
}

void DrawDialogItems(DialogRecord& record, int columns, const DialogFocus& focus,
                     DialogHotkeys& hotkeys) {
    // The groups are painted in this order, so where items overlap, input lines end up on top.
    DrawCheckBoxes(record, columns, focus, hotkeys);
    DrawRadioButtons(record, columns, focus, hotkeys);
    DrawInputLines(record, columns, focus, hotkeys);
}
