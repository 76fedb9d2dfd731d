// The highlight, the prompt rows and the screen snapshots, checked on the
// screen cells themselves.
#include "selector/screen_snapshot.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/input_pump.h"
#include "selector/screen_region.h"
#include "tests/support/headless_device.h"
#include "tests/support/headless_run.h"

namespace {

constexpr TextAttribute listingAttribute = 0x1E;  // yellow on blue

// A flat copy, row after row from the top left: column c of row r, both counted from 1, is at (r -
// 1) * screenColumnCount + c - 1.
std::vector<ScreenCell> CopyOfScreen() {
    return {std::begin(ScreenCells), std::end(ScreenCells)};
}

// Every cell different from its neighbours, so that a write to the wrong cell
// or a scroll shows.
void FillWithPattern() {
    // The steps do not line up with the row length, so a scroll shows in both parts of a cell. One
    // row is 80 cells: the letter moves on by 80 % 26 = 2 and the attribute by 560 % 256 = 48. As
    // 7 and 256 have no common factor, an attribute comes back only after 256 cells.
    for (int index = 0; index < screenCellCount; ++index) {
        ScreenCells[index] = {static_cast<std::uint8_t>('A' + index % 26),
                              static_cast<TextAttribute>(index * 7 % 256)};
    }
}

// The first of the first count cells in which the screen differs from cells,
// or -1.
int FirstDifference(const std::vector<ScreenCell>& cells, int count = screenCellCount) {
    // A result is an index into the flat screen, so 165 means row 3, column 6. A smaller count
    // limits the check to the top rows; cells must hold at least count entries.
    for (int index = 0; index < count; ++index) {
        if (ScreenCells[index].character != cells[index].character ||
            ScreenCells[index].attribute != cells[index].attribute) {
            return index;
        }
    }
    return -1;
}

// The listing's 22 rows come first in the screen array, so passing this as the count leaves the
// prompt rows 23 to 25 out of a comparison.
constexpr int listingCellCount = 22 * screenColumnCount;

// Both ends belong to the rectangle, so equal ends cover one column or row, and reversed ends
// cover nothing.
bool Inside(int column, int row, int left, int right, int top, int bottom) {
    return column >= left && column <= right && row >= top && row <= bottom;
}

// Takes off trailing blanks only; a text of blanks alone becomes empty.
std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

// The first frame goes out, and the terminal's answer comes in.
void TakeTerminalAnswer() {
    // A test calls this before the prompt to get the wording for the terminal's real abilities, or
    // after it to see the wording change. It needs the headless device to be set up first.
    PumpInput(true);
    PumpInput(true);
}

class ScreenSnapshotTest : public ::testing::Test {
  protected:
    // MousePresent is global and several tests set it, so it is cleared here along with the
    // device; otherwise the prompt's wording would depend on which test ran before.
    void SetUp() override {
        UseHeadlessDevice({});
        MousePresent = false;
    }
};

struct ToggleCase {
    const char* note;
    int left, right, top, bottom;
    std::uint8_t mask;
    // Worked out by hand as width times height, so it checks the rectangle independently of
    // Inside. Columns 20 to 31 and rows 5 to 9 give 12 * 5 = 60. It counts on a mask that is not
    // zero, since a zero mask changes no attribute.
    int changedCells;
};

void PrintTo(const ToggleCase& c, std::ostream* out) {
    *out << c.note;
}

class ToggleHighlightCase : public ScreenSnapshotTest,
                            public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(ToggleHighlightCase, ChangesExactlyTheCoveredAttributesAndUndoesItself) {
    const ToggleCase& c = GetParam();
    SCOPED_TRACE(c.note);
    FillWithPattern();
    const std::vector<ScreenCell> before = CopyOfScreen();

    // The bounds are ints in the table for easy arithmetic and are narrowed here; the screen's 80
    // columns and 25 rows fit in a byte.
    ToggleHighlight(static_cast<std::uint8_t>(c.left), static_cast<std::uint8_t>(c.right),
                    static_cast<std::uint8_t>(c.top), static_cast<std::uint8_t>(c.bottom), c.mask,
                    true);

    int changed = 0;
    // Walks the whole screen and not just the rectangle, so a write outside it is caught too.
    for (int row = 1; row <= screenRowCount; ++row) {
        for (int column = 1; column <= screenColumnCount; ++column) {
            const ScreenCell& was = before[(row - 1) * screenColumnCount + column - 1];
            const ScreenCell& now = CellAt(column, row);
            const bool covered = Inside(column, row, c.left, c.right, c.top, c.bottom);
            EXPECT_EQ(now.character, was.character) << column << "," << row;
            EXPECT_EQ(now.attribute, covered ? was.attribute ^ c.mask : was.attribute)
                << column << "," << row;
            changed += now.attribute != was.attribute ? 1 : 0;
        }
    }
    EXPECT_EQ(changed, c.changedCells);

    // The last argument differs from the first call and the cells must still come back: the same
    // mask applied twice by exclusive or cancels itself.
    ToggleHighlight(static_cast<std::uint8_t>(c.left), static_cast<std::uint8_t>(c.right),
                    static_cast<std::uint8_t>(c.top), static_cast<std::uint8_t>(c.bottom), c.mask,
                    false);
    EXPECT_EQ(FirstDifference(before), -1);
}

// The cases sit on the borders: a single cell, ranges with their ends reversed, which must not run
// on over the whole screen, the very last cell, and a full row that must stop at column 80.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, ToggleHighlightCase,
    ::testing::Values(ToggleCase{"a block in the middle", 20, 31, 5, 9, 0x60, 12 * 5},
                      ToggleCase{"one cell", 7, 7, 3, 3, 0x40, 1},
                      ToggleCase{"top below bottom covers nothing", 1, 80, 10, 9, 0x60, 0},
                      ToggleCase{"left right of right covers nothing", 12, 11, 1, 22, 0x60, 0},
                      ToggleCase{"the last column and row of the screen", 80, 80, 25, 25, 0x70, 1},
                      ToggleCase{"whole rows, wrap to the next row not crossed", 1, 80, 22, 22,
                                 0x10, 80},
                      ToggleCase{"the whole listing", 1, 80, 1, 22, 0x30, 80 * 22}));

// Column 12 belongs to both blocks, so it carries 0x60 ^ 0x40 = 0x20. Highlights can therefore be
// taken off in a different order from the one they were put on in, with no record of the colours
// below.
TEST_F(ScreenSnapshotTest, OverlappingHighlightsAddUpAndComeOffSeparately) {
    for (ScreenCell& cell : ScreenCells) {
        cell = {'x', listingAttribute};
    }
    ToggleHighlight(1, 12, 1, 22, 0x60, false);
    ToggleHighlight(12, 20, 1, 22, 0x40, false);
    EXPECT_EQ(CellAt(12, 5).attribute, listingAttribute ^ 0x20) << "shared column";
    EXPECT_EQ(CellAt(11, 5).attribute, listingAttribute ^ 0x60);
    EXPECT_EQ(CellAt(13, 5).attribute, listingAttribute ^ 0x40);

    // Taking the first block off leaves 0x20 ^ 0x60 = 0x40 in column 12, as if the second block
    // had been drawn alone.
    ToggleHighlight(1, 12, 1, 22, 0x60, true);
    for (int column = 1; column <= 20; ++column) {
        EXPECT_EQ(CellAt(column, 5).attribute,
                  column >= 12 ? listingAttribute ^ 0x40 : listingAttribute)
            << column;
    }
}

// The background is the high half of 0x1E ^ mask: 0x60 gives 0x7E, so 7, and 0x10 gives 0x0E, so
// 0.
struct MaskColour {
    std::uint8_t mask;
    int background;
    const char* note;
};

void PrintTo(const MaskColour& c, std::ostream* out) {
    *out << c.note;
}

class HighlightColour : public ScreenSnapshotTest,
                        public ::testing::WithParamInterface<MaskColour> {};

TEST_P(HighlightColour, KeepsTheYellowForegroundOfTheListing) {
    CellAt(1, 1) = {'a', listingAttribute};
    ToggleHighlight(1, 1, 1, 1, GetParam().mask, false);
    EXPECT_EQ(CellAt(1, 1).attribute >> 4, GetParam().background) << GetParam().note;
    // The masks have a zero low half, so the foreground 14 passes through. A mask with low bits
    // set would change the text's colour as well.
    EXPECT_EQ(CellAt(1, 1).attribute & 0x0F, 14) << GetParam().note;
    EXPECT_EQ(CellAt(1, 1).character, 'a');
}

INSTANTIATE_TEST_SUITE_P(DriverMasks, HighlightColour,
                         ::testing::Values(MaskColour{0x60, 7, "Filename light grey"},
                                           MaskColour{0x40, 5, "Artist magenta"},
                                           MaskColour{0x30, 2, "Title green"},
                                           MaskColour{0x20, 3, "Album cyan"},
                                           MaskColour{0x10, 0, "Comment black"},
                                           MaskColour{0x70, 6, "Year brown"}));

TEST_F(ScreenSnapshotTest, ClearPromptRowsBlanksTheLastThreeRowsWithoutScrolling) {
    FillWithPattern();
    const std::vector<ScreenCell> before = CopyOfScreen();
    // Colours and cursor are set to something else first, so that the values checked at the end
    // can only come from ClearPromptRows.
    SetBackground(1);
    SetForeground(14);
    MoveCursor(40, 12);

    ClearPromptRows();

    // A scroll would have moved the pattern up a row and shown here.
    EXPECT_EQ(FirstDifference(before, listingCellCount), -1) << "the listing rows are untouched";
    for (int row = 23; row <= 25; ++row) {
        for (int column = 1; column <= screenColumnCount; ++column) {
            // The last cell has checks of its own below. Writing a character there would scroll
            // the screen, so it is made invisible through its attribute and is not blanked.
            if (column == 80 && row == 25) {
                continue;
            }
            EXPECT_EQ(CellAt(column, row).character, ' ') << column << "," << row;
            EXPECT_EQ(CellAt(column, row).attribute, 15) << column << "," << row;
        }
    }
    EXPECT_EQ(CellAt(80, 25).attribute, 0) << "black on black";
    EXPECT_EQ(CellAt(80, 25).character, before[screenCellCount - 1].character)
        << "the last cell keeps its character";
    // Callers can write the first prompt row straight away: the cursor is at its start and the
    // colour is white on black.
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CursorRow(), 23);
    EXPECT_EQ(CurrentAttribute(), 15);
}

// The two flags choose the wording; the other strings are the field's name and the expected text
// of rows 24 and 25 without the padding blanks.
struct PromptCase {
    const char* note;
    bool mouse;
    bool releases;  // the terminal tells left from right Shift
    const char* fieldName;
    const char* keysLine;
    const char* acceptLine;
};

void PrintTo(const PromptCase& c, std::ostream* out) {
    *out << c.note;
}

class SelectionPrompt : public ScreenSnapshotTest,
                        public ::testing::WithParamInterface<PromptCase> {};

TEST_P(SelectionPrompt, WritesThreeRowsOnBlackAndLeavesTheListing) {
    const PromptCase& c = GetParam();
    SCOPED_TRACE(c.note);
    HeadlessOptions options;
    // The device from SetUp is replaced, because the answer that the prompt depends on comes from
    // these options. The answer must be in before ShowSelectionPrompt, or row 24 would name the
    // press-only keys in every case.
    options.kittyKeyboard = c.releases;
    UseHeadlessDevice(options);
    TakeTerminalAnswer();
    MousePresent = c.mouse;
    FillWithPattern();
    const std::vector<ScreenCell> before = CopyOfScreen();

    ShowSelectionPrompt(BoundedText<255>(c.fieldName));

    const std::string name = c.fieldName;
    const std::string title = "Select the block of " + name + "!";
    const std::string keys = c.keysLine;
    const std::string accept = c.acceptLine;
    // The padding is part of the check: the pattern filled these rows, so a letter left over
    // behind a short text would show.
    EXPECT_EQ(RowText(ScreenCells, 23), title + std::string(80 - title.size(), ' '));
    // Row 25 is compared up to column 79 only, since column 80 keeps its old character.
    EXPECT_EQ(RowText(ScreenCells, 24), keys + std::string(80 - keys.size(), ' '));
    EXPECT_EQ(RowText(ScreenCells, 25).substr(0, 79),
              accept + std::string(79 - accept.size(), ' '));
    for (int column = 1; column <= 80; ++column) {
        // "Select the block of " is 20 characters long, so the name starts at column 21; "Year"
        // takes columns 21 to 24 in light green, 10, and the rest of the row is white, 15.
        const bool fieldNameCell = column > 20 && column <= 20 + static_cast<int>(name.size());
        EXPECT_EQ(CellAt(column, 23).attribute, fieldNameCell ? 10 : 15) << column;
        EXPECT_EQ(CellAt(column, 24).attribute, 15) << column;
    }
    // The cursor waits right behind the text. The longest text has 79 characters and leaves it at
    // column 80, still on row 25.
    EXPECT_EQ(CursorColumn(), static_cast<int>(accept.size()) + 1);
    EXPECT_EQ(CursorRow(), 25);
    EXPECT_EQ(FirstDifference(before, listingCellCount), -1) << "the listing rows are untouched";
}

INSTANTIATE_TEST_SUITE_P(
    MouseAndKeyboard, SelectionPrompt,
    ::testing::Values(
        PromptCase{"keyboard only: two blanks after Use and Cursor", false, true, "Year",
                   "Use  RightShift+Cursor, LeftShift+Cursor, Cursor  keys!",
                   "Press Enter to accept, ESC to cancel or Shift+ESC to quit!"},
        PromptCase{"with a mouse: 79 characters on the last row, no scroll", true, true, "Filename",
                   "Use RightShift+Cursor, LeftShift+Cursor, Cursor keys or mouse!",
                   "Press Enter or right mouse button to accept,ESC to cancel or Shift+ESC to "
                   "quit!"},
        PromptCase{"press-only, keyboard only: the stand-ins, F10 to quit", false, false, "Year",
                   "Use  Shift+Cursor, Ctrl+Cursor, Cursor  keys!",
                   "Press Enter to accept, ESC to cancel or F10 to quit!"},
        PromptCase{"press-only, with a mouse: the stand-ins, F10 to quit", true, false, "Title",
                   "Use Shift+Cursor, Ctrl+Cursor, Cursor keys or mouse!",
                   "Press Enter or right mouse button to accept,ESC to cancel or F10 to quit!"}));

// The prompt may be shown before the terminal says what it can do; once its
// answer tells left from right Shift, row 24 names them and row 25 Shift+ESC,
// in their own colours, and nothing else on the screen changes.
TEST_F(ScreenSnapshotTest, TheKeysRowFollowsTheTerminalsAnswer) {
    MousePresent = true;
    FillWithPattern();
    ShowSelectionPrompt(BoundedText<255>("Artist"));
    EXPECT_EQ(Trimmed(RowText(ScreenCells, 24)),
              "Use Shift+Cursor, Ctrl+Cursor, Cursor keys or mouse!")
        << "before the answer, keys come as a press-only terminal sends them";
    // Taken after the first prompt and before the answer, so the comparison below shows what the
    // refresh alone changed.
    const std::vector<ScreenCell> before = CopyOfScreen();
    // The F10 line has 73 characters, so this is column 74. The refreshed line is six characters
    // longer, yet the cursor has to stay where it was.
    const int column = CursorColumn();
    EXPECT_EQ(Trimmed(RowText(ScreenCells, 25).substr(0, 79)),
              "Press Enter or right mouse button to accept,ESC to cancel or F10 to quit!")
        << "before the answer, no Shift+ESC";
    TakeTerminalAnswer();
    // The refresh follows the answer; made earlier, it would have no new abilities to show.
    RefreshSelectionPrompt();
    EXPECT_EQ(Trimmed(RowText(ScreenCells, 24)),
              "Use RightShift+Cursor, LeftShift+Cursor, Cursor keys or mouse!");
    // No trimming here: the longer line fills the 79 columns exactly.
    EXPECT_EQ(RowText(ScreenCells, 25).substr(0, 79),
              "Press Enter or right mouse button to accept,ESC to cancel or Shift+ESC to quit!");
    EXPECT_EQ(CellAt(80, 25), before[screenCellCount - 1]) << "the last cell is left out";
    for (int index = 0; index < screenCellCount - 1; ++index) {
        // Index / screenColumnCount counts rows from 0, so below 23 means rows 1 to 23, the
        // listing and the title, which must be unchanged. In rows 24 and 25 the text has been
        // checked above, which leaves the colour; the last cell is outside the loop.
        if (index / screenColumnCount < 23) {
            ASSERT_EQ(ScreenCells[index], before[index]) << index;
        } else {
            ASSERT_EQ(ScreenCells[index].attribute, 15) << index;
        }
    }
    EXPECT_EQ(CursorColumn(), column);
    EXPECT_EQ(CursorRow(), 25);
}

TEST_F(ScreenSnapshotTest, TheMouseAcceptLineFillsRow25UpToTheLastCell) {
    MousePresent = true;
    TakeTerminalAnswer();  // a terminal that sends Shift+ESC: the longest line
    ShowSelectionPrompt(BoundedText<255>("Comment"));
    // The text ends in column 79, with its exclamation mark, and must neither spill into the last
    // cell nor wrap: either would scroll the listing away.
    EXPECT_NE(CellAt(79, 25).character, ' ');
    EXPECT_EQ(CellAt(80, 25).attribute, 0) << "the last cell stays black on black";
    EXPECT_EQ(CursorColumn(), 80);
}

TEST_F(ScreenSnapshotTest, RestoreScreenBringsBackEveryCellAndTheCursor) {
    FillWithPattern();
    MoveCursor(1, 3);
    const std::vector<ScreenCell> saved = CopyOfScreen();
    // The cursor has to be in place before the save, because RestoreScreen brings back its
    // position as well as the cells.
    SaveScreen();

    // Colours, cells, highlight and prompt are all disturbed here, including the last cell that
    // the prompt blackens, so the restore has to cover the full screen.
    SetBackground(1);
    ClearScreen();
    WriteText("the listing");
    ToggleHighlight(1, 12, 1, 22, 0x60, false);
    ShowSelectionPrompt(BoundedText<255>("Artist"));

    RestoreScreen();
    EXPECT_EQ(FirstDifference(saved), -1);
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CursorRow(), 3);

    // The save is not used up by a restore: text written in between disappears again, and no
    // second SaveScreen is needed.
    WriteText("Interrupted by user...");
    RestoreScreen();
    EXPECT_EQ(FirstDifference(saved), -1) << "a second restore puts back the same start screen";
}

TEST_F(ScreenSnapshotTest, AnOwnSnapshotLeavesTheStartSnapshotAlone) {
    FillWithPattern();
    MoveCursor(5, 4);
    const std::vector<ScreenCell> start = CopyOfScreen();
    SaveScreen();

    ClearScreen();
    WriteText("listing");
    const std::vector<ScreenCell> listing = CopyOfScreen();
    ScreenSnapshot own;
    // Goes into the caller's own snapshot. The start screen kept by SaveScreen is separate, which
    // the last RestoreScreen below proves.
    TakeSnapshot(own);
    // Brings back the same pattern as the start screen, so a PutBackSnapshot that did nothing, or
    // put back the wrong snapshot, would not match the listing.
    FillWithPattern();
    MoveCursor(9, 9);

    PutBackSnapshot(own);
    EXPECT_EQ(FirstDifference(listing), -1);
    EXPECT_EQ(CursorColumn(), 9) << "a snapshot of its own does not move the cursor";
    EXPECT_EQ(CursorRow(), 9);

    // The screen holds the listing at this point, so both the start pattern and the cursor at
    // column 5, row 4 must come from SaveScreen's copy.
    RestoreScreen();
    EXPECT_EQ(FirstDifference(start), -1);
    EXPECT_EQ(CursorColumn(), 5);
    EXPECT_EQ(CursorRow(), 4);
}

}  // namespace
