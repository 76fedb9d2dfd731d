// The highlight of a rectangle, the prompt rows and the start snapshot.
#include "selector/screen_snapshot.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "selector/screen_region.h"

namespace {

constexpr int promptTopRow = 23;
// Rows 23 and 24 and columns 1 to 79 of row 25: the last cell of the screen is
// left out because writing it through the text output scrolls the screen.
constexpr int promptBlankCount = 3 * screenColumnCount - 1;
constexpr auto promptBlanks = [] {
    std::array<char, promptBlankCount> blanks{};
    blanks.fill(' ');
    return blanks;
}();

ScreenSnapshot startSnapshot;
std::uint8_t startCursorColumn = 0;
std::uint8_t startCursorRow = 0;

}  // namespace

void ToggleHighlight(std::uint8_t leftColumn, std::uint8_t rightColumn, std::uint8_t topRow,
                     std::uint8_t bottomRow, std::uint8_t mask, bool waitForRetrace) {
    if (waitForRetrace) {
        WaitForRetrace();
    }
    for (int row = topRow; row <= bottomRow; ++row) {
        for (int column = leftColumn; column <= rightColumn; ++column) {
            TextAttribute& attribute = CellAt(column, row).attribute;
            attribute = static_cast<TextAttribute>(attribute ^ mask);
        }
    }
}

void ClearPromptRows() {
    SetBackground(8);
    SetForeground(15);
    MoveCursor(1, promptTopRow);
    CellAt(screenColumnCount, screenRowCount).attribute = 0;
    WriteText(std::string_view(promptBlanks.data(), promptBlanks.size()));
    MoveCursor(1, promptTopRow);
}

void ShowSelectionPrompt(BoundedText<255> fieldName) {
    ClearPromptRows();
    WriteText("Select the block of ");
    SetForeground(10);
    WriteText(fieldName.View());
    SetForeground(15);
    WriteLine("!");
    if (MousePresent) {
        WriteLine("Use RightShift+Cursor, LeftShift+Cursor, Cursor keys or mouse!");
        WriteText(
            "Press Enter or right mouse button to accept,ESC to cancel or Shift+ESC to quit!");
    } else {
        WriteLine("Use  RightShift+Cursor, LeftShift+Cursor, Cursor  keys!");
        WriteText("Press Enter to accept, ESC to cancel or Shift+ESC to quit!");
    }
}

void SaveScreen() {
    startCursorColumn = static_cast<std::uint8_t>(CursorColumn());
    startCursorRow = static_cast<std::uint8_t>(CursorRow());
    WaitForRetrace();
    TakeSnapshot(startSnapshot);
}

void RestoreScreen() {
    WaitForRetrace();
    PutBackSnapshot(startSnapshot);
    MoveCursor(startCursorColumn, startCursorRow);
}

void TakeSnapshot(ScreenSnapshot& snapshot) {
    std::copy(std::begin(ScreenCells), std::end(ScreenCells), std::begin(snapshot.cells));
}

void PutBackSnapshot(const ScreenSnapshot& snapshot) {
    std::copy(std::begin(snapshot.cells), std::end(snapshot.cells), std::begin(ScreenCells));
}
