// The emulated 80x25 text screen and its teletype output, and the lines that
// output wrote.
#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "console/codepage.h"
#include "console/console.h"
#include "console/glyphs.h"
#include "console/screen.h"

// Keeps a text screen in memory: a grid of cells, a cursor, a current colour attribute and a count
// of bells still to sound. WriteText and WriteLine go through PutCharacter, which obeys control
// codes, while WriteCharacters and WriteUtf8 go straight to PutCell; both paths wrap and scroll
// through LineFeed. Alongside the cells it records which rows wrapped and the text of rows
// scrolled away, so that AppendWrittenLines can rebuild whole lines. All of this is shared
// file-level state, which ResetScreen returns to its starting values.
ScreenCell ScreenCells[screenCellCount];

namespace {

constexpr TextAttribute initialAttribute = 0x07;

int cursorColumn = 1;
int cursorRow = 1;
bool cursorVisible = true;
TextAttribute currentAttribute = initialAttribute;
int pendingBells = 0;

// The rows that the output wrapped into the next one, and the lines that
// scrolled off the top, kept as text: the run's report must reach the normal
// screen whole, however little of it the 25 rows still hold.
bool rowContinues[screenRowCount] = {};
std::string scrolledLines;

// Rows count from 1 as in CellAt, while the array counts from 0.
bool& Continues(int row) {
    return rowContinues[row - 1];
}

// A row that goes on in the next one is whole, blanks at its end included.
void AppendRow(int row, bool continues, std::string& out) {
    const ScreenCell* cells = &CellAt(1, row);
    int length = screenColumnCount;
    // ShowsBlank decides what counts as trailing: "AB" and 78 blanks gives length 2, an empty row
    // gives 0 and adds just the newline.
    while (!continues && length > 0 && ShowsBlank(cells[length - 1])) {
        --length;
    }
    for (int column = 0; column < length; ++column) {
        AppendUtf8(out, DisplayedCharacter(cells[column]));
    }
    if (!continues) {
        out += '\n';
    }
}

void BlankRow(int row) {
    for (int column = 1; column <= screenColumnCount; ++column) {
        // Blanks take the attribute in force now, so a cleared or scrolled-in row shows the
        // current background.
        CellAt(column, row) = {' ', currentAttribute};
    }
    Continues(row) = false;
}

void ScrollUp() {
    // Row 1 must be saved before the move below overwrites its cells and flag.
    AppendRow(1, Continues(1), scrolledLines);
    // Source and destination overlap, which memmove allows and memcpy does not.
    std::memmove(&ScreenCells[0], &ScreenCells[screenColumnCount],
                 sizeof(ScreenCell) * (screenCellCount - screenColumnCount));
    std::copy(rowContinues + 1, rowContinues + screenRowCount, rowContinues);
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
        // Set before LineFeed, because a scroll carries the flag along with its row: after a wrap
        // on row 25 the flag ends up on row 24, and the new row 25 starts with false.
        Continues(cursorRow) = true;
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
            // An explicit line feed ends the line even if this row had wrapped earlier. The column
            // stays, so WriteLine sends "\r" as well.
            Continues(cursorRow) = false;
            LineFeed();
            break;
        case '\b':
            // Backspace only moves the cursor: it erases nothing and stops at column 1.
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
    // Mask 0x8F keeps bit 7 and the foreground, and only three bits of colour are used: 0x07 with
    // colour 1 gives 0x17, and colour 9 gives the same.
    currentAttribute = static_cast<TextAttribute>((currentAttribute & 0x8F) | ((colour & 7) << 4));
}

TextAttribute CurrentAttribute() {
    return currentAttribute;
}

void ClearScreen() {
    scrolledLines.clear();
    for (int row = 1; row <= screenRowCount; ++row) {
        BlankRow(row);
    }
    cursorColumn = 1;
    cursorRow = 1;
}

void MoveCursor(int column, int row) {
    // One coordinate out of range rejects the whole move.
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
        // Control codes are not obeyed here: "\n" also fills a cell.
        PutCell(UnicodeCell(character, currentAttribute));
    }
}

void WriteUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto length = static_cast<std::int32_t>(text.size());
    std::int32_t index = 0;
    while (index < length) {
        UChar32 character;
        // U8_NEXT advances index past what it read and yields a negative value for ill-formed
        // bytes, so bad input still moves the loop on and shows a placeholder.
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
    // Must come before ClearScreen, which fills the cells with the current attribute.
    currentAttribute = initialAttribute;
    ClearScreen();
    cursorVisible = true;
    pendingBells = 0;
}

namespace {

bool RowIsBlank(int row) {
    for (int column = 1; column <= screenColumnCount; ++column) {
        if (!ShowsBlank(CellAt(column, row))) {
            return false;
        }
    }
    return true;
}

}  // namespace

int LastWrittenRow() {
    int row = CursorRow();
    // Rows below the cursor are not looked at; the result is 0 when all rows down to the cursor
    // are blank.
    while (row > 0 && RowIsBlank(row)) {
        --row;
    }
    return row;
}

void AppendWrittenLines(int lastRow, std::string& out) {
    std::size_t start = out.size();
    out += scrolledLines;
    lastRow = std::min(lastRow, screenRowCount);
    for (int row = 1; row <= lastRow; ++row) {
        // The last row is closed with a newline even if it wrapped, since its continuation is not
        // written.
        AppendRow(row, row < lastRow && Continues(row), out);
    }
    if (out.size() > start && out.back() != '\n') {
        out += '\n';  // the last line scrolled off on its way into a blank row
    }
}

LineMark MarkLines() {
    LineMark mark;
    mark.scrolledLength = scrolledLines.size();
    std::copy(std::begin(rowContinues), std::end(rowContinues), mark.rowContinues);
    return mark;
}

void ReturnToMark(const LineMark& mark) {
    // The minimum matters after a ClearScreen since the mark: resize would otherwise pad the
    // shorter text with null characters.
    scrolledLines.resize(std::min(scrolledLines.size(), mark.scrolledLength));
    std::copy(std::begin(mark.rowContinues), std::end(mark.rowContinues), rowContinues);
}
