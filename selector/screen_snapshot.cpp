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

constexpr int keysRow = 24;
constexpr int acceptRow = 25;

ScreenSnapshot startSnapshot;
std::uint8_t startCursorColumn = 0;
std::uint8_t startCursorRow = 0;
// Rows 24 and 25 name the keys as the terminal was known when they were
// written.
bool keysRowShown = false;
bool keysRowForReleases = false;
int promptLength = 0;
constexpr std::string_view promptStart = "Select the block of ";

// A terminal that cannot tell left from right Shift takes stand-ins: plain
// Shift for the right one, Ctrl (or Alt) for the left one.
std::string_view KeysRowText(bool releases) {
    if (releases) {
        return MousePresent ? "Use RightShift+Cursor, LeftShift+Cursor, Cursor keys or mouse!"
                            : "Use  RightShift+Cursor, LeftShift+Cursor, Cursor  keys!";
    }
    return MousePresent ? "Use Shift+Cursor, Ctrl+Cursor, Cursor keys or mouse!"
                        : "Use  Shift+Cursor, Ctrl+Cursor, Cursor  keys!";
}

// Without releases the terminal cannot send Shift+ESC: F10 quits there.
std::string_view AcceptRowText(bool releases) {
    if (releases) {
        return MousePresent ? "Press Enter or right mouse button to accept,ESC to cancel or "
                              "Shift+ESC to quit!"
                            : "Press Enter to accept, ESC to cancel or Shift+ESC to quit!";
    }
    return MousePresent
               ? "Press Enter or right mouse button to accept,ESC to cancel or F10 to quit!"
               : "Press Enter to accept, ESC to cancel or F10 to quit!";
}

// Written into the cells up to lastColumn, in the row's own colours: the
// cursor and the current colours stay as the selection left them.
void RewriteRow(int row, int lastColumn, std::string_view text) {
    TextAttribute attribute = CellAt(1, row).attribute;
    for (int column = 1; column <= lastColumn; ++column) {
        std::size_t index = static_cast<std::size_t>(column - 1);
        char character = index < text.size() ? text[index] : ' ';
        CellAt(column, row) = {static_cast<std::uint8_t>(character), attribute};
    }
}

void RewriteKeysRows() {
    keysRowForReleases = TerminalReportsReleases();
    RewriteRow(keysRow, screenColumnCount, KeysRowText(keysRowForReleases));
    RewriteRow(acceptRow, screenColumnCount - 1, AcceptRowText(keysRowForReleases));
}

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

int SelectionPromptLength() {
    return promptLength;
}

void ClearPromptRows() {
    keysRowShown = false;
    promptLength = 0;
    SetBackground(8);
    SetForeground(15);
    MoveCursor(1, promptTopRow);
    CellAt(screenColumnCount, screenRowCount).attribute = 0;
    WriteText(std::string_view(promptBlanks.data(), promptBlanks.size()));
    MoveCursor(1, promptTopRow);
}

void ShowSelectionPrompt(BoundedText<255> fieldName) {
    ClearPromptRows();
    WriteText(promptStart);
    SetForeground(10);
    WriteText(fieldName.View());
    SetForeground(15);
    WriteLine("!");
    promptLength = static_cast<int>(promptStart.size()) + fieldName.Length() + 1;
    keysRowForReleases = TerminalReportsReleases();
    WriteLine(KeysRowText(keysRowForReleases));
    WriteText(AcceptRowText(keysRowForReleases));
    keysRowShown = true;
}

void RefreshSelectionPrompt() {
    if (keysRowShown && keysRowForReleases != TerminalReportsReleases()) {
        RewriteKeysRows();
    }
}

void SaveScreen() {
    startCursorColumn = static_cast<std::uint8_t>(CursorColumn());
    startCursorRow = static_cast<std::uint8_t>(CursorRow());
    WaitForRetrace();
    TakeSnapshot(startSnapshot);
}

void RestoreScreen() {
    keysRowShown = false;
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
