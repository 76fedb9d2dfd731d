// The emulated 80x25 text screen and its teletype output.
#include <unicode/utf8.h>

#include <cstring>

#include "console/codepage.h"
#include "console/console.h"
#include "console/screen.h"

ScreenCell ScreenCells[screenCellCount];

namespace {

constexpr TextAttribute initialAttribute = 0x07;

int cursorColumn = 1;
int cursorRow = 1;
bool cursorVisible = true;
TextAttribute currentAttribute = initialAttribute;
int pendingBells = 0;

void BlankRow(int row) {
    for (int column = 1; column <= screenColumnCount; ++column) {
        CellAt(column, row) = {' ', currentAttribute};
    }
}

void ScrollUp() {
    std::memmove(&ScreenCells[0], &ScreenCells[screenColumnCount],
                 sizeof(ScreenCell) * (screenCellCount - screenColumnCount));
    BlankRow(screenRowCount);
}

void LineFeed() {
    if (cursorRow == screenRowCount) {
        ScrollUp();
    } else {
        ++cursorRow;
    }
}

void PutCell(const ScreenCell& cell) {
    CellAt(cursorColumn, cursorRow) = cell;
    if (++cursorColumn > screenColumnCount) {
        cursorColumn = 1;
        LineFeed();
    }
}

void PutCharacter(std::uint8_t character) {
    switch (character) {
        case '\r':
            cursorColumn = 1;
            break;
        case '\n':
            LineFeed();
            break;
        case '\b':
            if (cursorColumn > 1) {
                --cursorColumn;
            }
            break;
        case '\a':
            ++pendingBells;
            break;
        default:
            PutCell({character, currentAttribute});
    }
}

}  // namespace

void SetForeground(int colour) {
    currentAttribute = static_cast<TextAttribute>((currentAttribute & 0xF0) | (colour & 0x0F));
}

void SetBackground(int colour) {
    currentAttribute = static_cast<TextAttribute>((currentAttribute & 0x8F) | ((colour & 7) << 4));
}

TextAttribute CurrentAttribute() {
    return currentAttribute;
}

void ClearScreen() {
    for (int row = 1; row <= screenRowCount; ++row) {
        BlankRow(row);
    }
    cursorColumn = 1;
    cursorRow = 1;
}

void MoveCursor(int column, int row) {
    if (column < 1 || column > screenColumnCount || row < 1 || row > screenRowCount) {
        return;
    }
    cursorColumn = column;
    cursorRow = row;
}

int CursorColumn() {
    return cursorColumn;
}
int CursorRow() {
    return cursorRow;
}

void WriteText(std::string_view text) {
    for (char c : text) {
        PutCharacter(static_cast<std::uint8_t>(c));
    }
}

void WriteLine(std::string_view text) {
    WriteText(text);
    WriteText("\r\n");
}

void WriteCharacters(std::u32string_view text) {
    for (char32_t character : text) {
        PutCell(UnicodeCell(character, currentAttribute));
    }
}

void WriteUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto length = static_cast<std::int32_t>(text.size());
    std::int32_t index = 0;
    while (index < length) {
        UChar32 character;
        U8_NEXT(bytes, index, length, character);
        PutCell(UnicodeCell(character < 0 ? placeholderCharacter : static_cast<char32_t>(character),
                            currentAttribute));
    }
}

void ShowCursor() {
    cursorVisible = true;
}
void HideCursor() {
    cursorVisible = false;
}
bool CursorVisible() {
    return cursorVisible;
}

int ScreenColumns() {
    return screenColumnCount;
}
int ScreenRows() {
    return screenRowCount;
}

int TakeBells() {
    int bells = pendingBells;
    pendingBells = 0;
    return bells;
}

void ResetScreen() {
    currentAttribute = initialAttribute;
    ClearScreen();
    cursorVisible = true;
    pendingBells = 0;
}
