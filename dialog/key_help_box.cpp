// The key help box: its size from its lines, its frame and text as cells,
// and the wait for the key or click that takes it away.
#include "dialog/key_help_box.h"

#include <algorithm>

#include "console/console.h"

namespace {

constexpr TextAttribute boxAttribute = 0x70;   // black on light grey
constexpr TextAttribute keysAttribute = 0x71;  // blue on light grey
constexpr int margin = 2;                      // blanks inside the frame, left and right
constexpr int keysGap = 3;
// The frame, the blank row under it, the blank row and the closing line
// after the key lines, and the frame again.
constexpr int rowsBesideLines = 5;

constexpr std::string_view keyClosing = "Any key closes this box.";
constexpr std::string_view keyOrClickClosing = "Any key or click closes this box.";

ScreenCell savedScreen[screenCellCount];

struct BoxPlace {
    int left;  // the frame's columns and rows
    int right;
    int top;
    int bottom;
    int keysWidth;
};

int Length(std::string_view text) {
    return static_cast<int>(text.size());
}

std::string_view ClosingLine(const KeyHelp& help) {
    return help.mouse ? keyOrClickClosing : keyClosing;
}

// Centred on the screen, as wide as its longest line and no wider than the
// screen.
BoxPlace PlaceBox(const KeyHelp& help) {
    int keysWidth = 0;
    int actionWidth = 0;
    for (const KeyHelpLine& line : help.lines) {
        keysWidth = std::max(keysWidth, Length(line.keys));
        actionWidth = std::max(actionWidth, Length(line.action));
    }
    int inside = std::max({keysWidth + keysGap + actionWidth, Length(help.title) + 2,
                           Length(ClosingLine(help))}) +
                 2 * margin;
    int width = std::min(inside + 2, screenColumnCount);
    int height = std::min(static_cast<int>(help.lines.size()) + rowsBesideLines, screenRowCount);
    int left = (screenColumnCount - width) / 2 + 1;
    int top = (screenRowCount - height) / 2 + 1;
    return {left, left + width - 1, top, top + height - 1, keysWidth};
}

void PutFrameCell(int column, int row, char32_t piece) {
    CellAt(column, row) = UnicodeCell(piece, boxAttribute);
}

// Text from column on, cut before the right side of the frame.
void PutText(const BoxPlace& box, int column, int row, std::string_view text,
             TextAttribute attribute) {
    for (char character : text) {
        if (column >= box.right) {
            return;
        }
        CellAt(column++, row) = {static_cast<std::uint8_t>(character), attribute};
    }
}

void DrawFrame(const BoxPlace& box) {
    for (int row = box.top; row <= box.bottom; ++row) {
        for (int column = box.left; column <= box.right; ++column) {
            CellAt(column, row) = {' ', boxAttribute};
        }
        PutFrameCell(box.left, row, U'║');
        PutFrameCell(box.right, row, U'║');
    }
    for (int column = box.left + 1; column < box.right; ++column) {
        PutFrameCell(column, box.top, U'═');
        PutFrameCell(column, box.bottom, U'═');
    }
    PutFrameCell(box.left, box.top, U'╔');
    PutFrameCell(box.right, box.top, U'╗');
    PutFrameCell(box.left, box.bottom, U'╚');
    PutFrameCell(box.right, box.bottom, U'╝');
}

int CentredColumn(const BoxPlace& box, std::string_view text) {
    return box.left + std::max(1, (box.right - box.left + 1 - Length(text)) / 2);
}

void DrawTitle(const BoxPlace& box, std::string_view title) {
    int column = CentredColumn(box, title) - 1;
    PutText(box, column, box.top, " ", boxAttribute);
    PutText(box, column + 1, box.top, title, boxAttribute);
    PutText(box, column + 1 + Length(title), box.top, " ", boxAttribute);
}

void DrawLines(const BoxPlace& box, const KeyHelp& help) {
    int keysColumn = box.left + 1 + margin;
    int actionColumn = keysColumn + box.keysWidth + keysGap;
    int row = box.top + 2;
    for (const KeyHelpLine& line : help.lines) {
        if (row > box.bottom - 3) {
            return;
        }
        PutText(box, keysColumn, row, line.keys, keysAttribute);
        PutText(box, actionColumn, row, line.action, boxAttribute);
        ++row;
    }
}

// The cursor waits behind the closing line, where it shows if it is on.
void DrawClosingLine(const BoxPlace& box, const KeyHelp& help) {
    std::string_view closing = ClosingLine(help);
    int column = CentredColumn(box, closing);
    PutText(box, column, box.bottom - 1, closing, boxAttribute);
    MoveCursor(std::min(column + Length(closing), box.right - 1), box.bottom - 1);
}

void TakeKey() {
    if (GetKey() == 0) {
        GetKey();
    }
}

// Buttons held when the box came count only once they have been let go; a
// press closes the box once every button is up again, so that no step sees
// the click.
void AwaitButtonsUp() {
    while (ReadMouse().buttons != 0) {
        AwaitInput();
    }
}

void AwaitKeyOrClick() {
    std::uint8_t held = LastMouseState().buttons;
    for (;;) {
        std::uint8_t buttons = ReadMouse().buttons;
        if (KeyWaiting()) {
            TakeKey();
            return;
        }
        if ((buttons & ~held) != 0) {
            AwaitButtonsUp();
            return;
        }
        held &= buttons;
        AwaitInput();
    }
}

}  // namespace

void ShowKeyHelp(const KeyHelp& help) {
    std::copy(ScreenCells, ScreenCells + screenCellCount, savedScreen);
    int cursorColumn = CursorColumn();
    int cursorRow = CursorRow();
    BoxPlace box = PlaceBox(help);
    DrawFrame(box);
    DrawTitle(box, help.title);
    DrawLines(box, help);
    DrawClosingLine(box, help);
    AwaitKeyOrClick();
    std::copy(savedScreen, savedScreen + screenCellCount, ScreenCells);
    MoveCursor(cursorColumn, cursorRow);
}
