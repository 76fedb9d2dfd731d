/*
 * Tests the two drawing entry points by filling the screen with a marker pattern, drawing a record
 * and reading the cells back. DrawDialogFrame fits the record to the screen, writing the new
 * position and size into it, and draws the title bar, borders, shadow and labels. DrawDialogItems
 * draws check boxes, radio buttons and input lines, reduces the radio buttons to one selection and
 * rebuilds the hotkey tables. Apart from the shadow and scan code tests, they start from
 * SmallDialog at column 10, row 5, so an expected cell is that origin plus an offset.
 */
#include "dialog/dialog_drawing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t untouchedCharacter = '.';
constexpr TextAttribute untouchedAttribute = 0x5D;

void FillScreen() {
    for (ScreenCell& cell : ScreenCells) {
        cell = {untouchedCharacter, untouchedAttribute};
    }
}

bool Untouched(int column, int row) {
    const ScreenCell& cell = CellAt(column, row);
    return cell.character == untouchedCharacter && cell.attribute == untouchedAttribute;
}

// Blue dialog with yellow lines at (10, 5), 30 wide and 8 high.
DialogRecord SmallDialog() {
    DialogRecord record;
    ResetDialog(record);
    record.x = 10;
    record.y = 5;
    // The border columns are 10 and 10 + 30 = 40, so width is one less than the columns covered;
    // the rows are 5 to 5 + 8 - 1 = 12, so height counts them exactly.
    record.width = 30;
    record.height = 8;
    // Background 1 and foreground 14 make the attribute 0x1E; the title swaps them to 0xE1.
    record.background = 1;
    record.foreground = 14;
    return record;
}

// After the group come the current check box, radio button and input line, in the order the focus
// tests below fill them.
constexpr DialogFocus noFocus{0, 1, 1, 1};

// ---- Fitting and the title bar ------------------------------------------

struct FitCase {
    const char* note;
    std::string title;
    int x, y, width, height;
    int fittedX, fittedY, fittedWidth, fittedHeight;
    int titleStart;  // column of the first title character, from the fitted x
    int titleLength;
};

// GoogleTest calls this overload to name a failing case by its note rather than dump its bytes;
// the other parameter types below have one too.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.note;
}

class DialogFitting : public testing::TestWithParam<FitCase> {};

TEST_P(DialogFitting, FitsAndDrawsTheTitleBar) {
    const FitCase& c = GetParam();
    SCOPED_TRACE(c.note);
    FillScreen();
    DialogRecord record = SmallDialog();
    record.title.Assign(c.title);
    record.x = static_cast<std::uint8_t>(c.x);
    record.y = static_cast<std::uint8_t>(c.y);
    record.width = static_cast<std::uint8_t>(c.width);
    record.height = static_cast<std::uint8_t>(c.height);

    DrawDialogFrame(record, 80, 25);

    // Assertions, because the loop below takes its cells from the fitted geometry and would look
    // in the wrong place if it were off.
    ASSERT_EQ(record.x, c.fittedX);
    ASSERT_EQ(record.y, c.fittedY);
    ASSERT_EQ(record.width, c.fittedWidth);
    ASSERT_EQ(record.height, c.fittedHeight);
    for (int offset = 0; offset <= record.width; ++offset) {
        const ScreenCell& cell = CellAt(record.x + offset, record.y);
        int k = offset - c.titleStart;
        // k is the position in the title: with titleStart 19 and length 7, offsets 19 to 25 are
        // title cells and the rest are blocks.
        if (k >= 0 && k < c.titleLength) {
            EXPECT_EQ(cell.character, static_cast<std::uint8_t>(c.title[k])) << "offset " << offset;
            EXPECT_EQ(cell.attribute, 0xE1) << "offset " << offset;
        } else {
            EXPECT_EQ(cell.character, 0xDB) << "offset " << offset;
            EXPECT_EQ(cell.attribute, 0x1E) << "offset " << offset;
        }
    }
    if (record.x + record.width < 80) {
        EXPECT_TRUE(Untouched(record.x + record.width + 1, record.y)) << "the bar has no shadow";
    }
}

// Three characters longer than the 75 that are kept, so the cut shows in titleLength.
const std::string longTitle(78, 'T');

// A title shorter than the width is centred: the indent is (width - length - 1) / 2 with halves
// rounded up, and the title starts one cell later. Width 44 and length 7 give 18, so offset 19;
// width 53 and length 15 give 18.5, rounded to 19, so offset 20. A title at least as long as the
// width makes the width length + 4 and starts at offset 2. With width 44, x 50 would end in column
// 94, so x becomes 80 - 44 = 36.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogFitting,
    testing::Values(
        FitCase{"indent 18 rounds nothing", "Confirm", 18, 9, 44, 7, 18, 9, 44, 7, 19, 7},
        FitCase{"18.5 rounds to 19", "Expand filename", 13, 10, 53, 4, 13, 10, 53, 4, 20, 15},
        FitCase{"title wider than the dialog widens it", "ABCDEFGHIJ", 10, 5, 6, 5, 10, 5, 14, 5, 2,
                10},
        FitCase{"title as wide as the dialog widens it too", "ABCDEF", 10, 5, 6, 5, 10, 5, 10, 5, 2,
                6},
        FitCase{"title one shorter than the width: indent 0", "ABCDE", 10, 5, 6, 5, 10, 5, 6, 5, 1,
                5},
        FitCase{"78 characters cut to 75, width 80 and height 25 cut", longTitle, 1, 1, 80, 25, 1,
                1, 79, 23, 3, 75},
        FitCase{"past the right edge: x moves left", "Confirm", 50, 9, 44, 7, 36, 9, 44, 7, 19, 7},
        FitCase{"past the bottom: y moves up", "Confirm", 18, 20, 44, 7, 18, 18, 44, 7, 19, 7},
        FitCase{"empty title: blocks only", "", 10, 5, 30, 8, 10, 5, 30, 8, 0, 0}));

TEST(DialogFrame, DrawsBordersInsideAndBottomEdgeAndNothingElse) {
    FillScreen();
    DialogRecord record = SmallDialog();
    DrawDialogFrame(record, 80, 25);

    for (int row = 6; row <= 11; ++row) {
        EXPECT_EQ(CellAt(10, row).character, 0xD1) << "row " << row;
        EXPECT_EQ(CellAt(40, row).character, 0xD6) << "row " << row;
        for (int column = 11; column <= 39; ++column) {
            EXPECT_EQ(CellAt(column, row).character, ' ') << column << "," << row;
        }
        for (int column = 10; column <= 40; ++column) {
            EXPECT_EQ(CellAt(column, row).attribute, 0x1E) << column << "," << row;
        }
    }
    EXPECT_EQ(CellAt(10, 12).character, 0xD4);
    EXPECT_EQ(CellAt(40, 12).character, 0xD3);
    for (int column = 11; column <= 39; ++column) {
        EXPECT_EQ(CellAt(column, 12).character, 0xD8) << column;
        EXPECT_EQ(CellAt(column, 12).attribute, 0x1E) << column;
    }
    // Outside the dialog and its shadow nothing changes.
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            bool dialog = column >= 10 && column <= 40 && row >= 5 && row <= 12;
            // The right shadow is two columns wide and starts one row below the title bar; the
            // bottom shadow is one row high and starts two columns in. Both meet at columns 41 and
            // 42 of row 13.
            bool rightShadow = column >= 41 && column <= 42 && row >= 6 && row <= 13;
            bool bottomShadow = row == 13 && column >= 12 && column <= 42;
            if (!dialog && !rightShadow && !bottomShadow) {
                EXPECT_TRUE(Untouched(column, row)) << column << "," << row;
            }
        }
    }
}

// ---- The shadow ------------------------------------------------------------

struct ShadowCase {
    const char* note;
    int x, y;
    int rightColumns;  // shadow columns to the right that lie on the screen
    bool bottomRow;
};

void PrintTo(const ShadowCase& c, std::ostream* os) {
    *os << c.note;
}

class DialogShadow : public testing::TestWithParam<ShadowCase> {};

TEST_P(DialogShadow, DarkensOnlyTheCellsOnTheScreen) {
    const ShadowCase& c = GetParam();
    SCOPED_TRACE(c.note);
    FillScreen();
    DialogRecord record;
    ResetDialog(record);
    record.x = static_cast<std::uint8_t>(c.x);
    record.y = static_cast<std::uint8_t>(c.y);
    record.width = 44;
    record.height = 7;
    DrawDialogFrame(record, 80, 25);
    ASSERT_EQ(record.x, c.x);
    ASSERT_EQ(record.y, c.y);

    int right = c.x + 44;
    int bottom = c.y + 6;
    // A shadow changes only the attribute, to 8; the character beneath must survive.
    auto shaded = [](int column, int row) {
        const ScreenCell& cell = CellAt(column, row);
        return cell.attribute == 8 && cell.character == untouchedCharacter;
    };
    for (int k = 1; k <= 2; ++k) {
        // Columns past 80 don't exist; a dialog ending in column 80 skips both passes.
        if (right + k > 80) {
            continue;
        }
        EXPECT_TRUE(Untouched(right + k, c.y)) << "title bar row, column " << right + k;
        for (int row = c.y + 1; row <= bottom; ++row) {
            EXPECT_EQ(shaded(right + k, row), k <= c.rightColumns) << right + k << "," << row;
        }
    }
    int shadowRow = bottom + 1;
    EXPECT_TRUE(Untouched(c.x, shadowRow));
    EXPECT_TRUE(Untouched(c.x + 1, shadowRow));
    for (int column = c.x + 2; column <= right + 2 && column <= 80; ++column) {
        EXPECT_EQ(shaded(column, shadowRow), c.bottomRow) << column << "," << shadowRow;
        // Not shaded isn't enough here: a cell with some other change would pass the line above as
        // well.
        if (!c.bottomRow) {
            EXPECT_TRUE(Untouched(column, shadowRow)) << column;
        }
    }
}

// With width 44, x 36 ends in column 80, 35 in 79 and 34 in 78, leaving 0, 1 and 2 columns for the
// shadow. With height 7, y 18 ends in row 24 and y 17 in row 23: a bottom shadow is expected in
// row 24 but not in the screen's last row, 25.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogShadow,
    testing::Values(ShadowCase{"right edge in column 80: no right shadow", 36, 9, 0, true},
                    ShadowCase{"right edge in column 79: one column", 35, 9, 1, true},
                    ShadowCase{"right edge in column 78: two columns", 34, 9, 2, true},
                    ShadowCase{"bottom edge in row 24: no bottom shadow", 18, 18, 2, false},
                    ShadowCase{"bottom edge in row 23: bottom shadow in row 24", 18, 17, 2, true}));

// ---- Labels ---------------------------------------------------------------

struct LabelCase {
    const char* note;
    int x, y;
    std::string text;
    int column, row;  // offsets where the text is drawn
};

void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << c.note;
}

class DialogLabels : public testing::TestWithParam<LabelCase> {};

TEST_P(DialogLabels, AreMovedInsideAndDrawnAsTheyAre) {
    const LabelCase& c = GetParam();
    SCOPED_TRACE(c.note);
    FillScreen();
    DialogRecord record = SmallDialog();
    DialogLabel& label = record.labels[1];
    label.x = static_cast<std::uint8_t>(c.x);
    label.y = static_cast<std::uint8_t>(c.y);
    label.background = 4;
    label.foreground = 12;
    label.text.Assign(c.text);
    DrawDialogFrame(record, 80, 25);

    for (std::size_t k = 0; k < c.text.size(); ++k) {
        const ScreenCell& cell = CellAt(10 + c.column + static_cast<int>(k), 5 + c.row);
        EXPECT_EQ(cell.character, static_cast<std::uint8_t>(c.text[k])) << "character " << k;
        EXPECT_EQ(cell.attribute, 0x4C) << "character " << k;
    }
    // The move is applied while drawing only, unlike the dialog's own x and y, which are fitted in
    // the record.
    EXPECT_EQ(record.labels[1].x, c.x) << "the record keeps its offsets";
    EXPECT_EQ(record.labels[1].y, c.y);
}

// A label must end left of the right border at offset 30. "Hello" at 25 takes offsets 25 to 29 and
// stays; at 28 it would reach 32, so it moves to 30 - 5 = 25. Downwards the bottom edge is offset
// 7, so 6 is the last row allowed, and offset 0 becomes 1 in both directions.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogLabels,
    testing::Values(
        LabelCase{"inside as given", 3, 2, "Hello", 3, 2},
        LabelCase{"ending at the border's left: stays", 25, 2, "Hello", 25, 2},
        LabelCase{"past the right border: moved left by its length", 28, 2, "Hello", 25, 2},
        LabelCase{"on the bottom edge: moved up", 3, 7, "Hello", 3, 6},
        LabelCase{"on the title bar and the left border: moved in", 0, 0, "Hello", 1, 1},
        LabelCase{"a tilde is drawn like any character", 3, 2, "~x", 3, 2}));

// ---- Check boxes and radio buttons ---------------------------------------

// The cells expected from a column on: characters, and for each cell 'i' for
// the item attribute, 'h' for the hotkey attribute or 'u' for a cell left as
// it was.
void ExpectCells(int column, int row, const std::string& characters, const std::string& kinds,
                 TextAttribute item, TextAttribute hotkey) {
    // kinds must be at least as long as characters, since both are indexed by k.
    for (std::size_t k = 0; k < characters.size(); ++k) {
        const ScreenCell& cell = CellAt(column + static_cast<int>(k), row);
        EXPECT_EQ(cell.character, static_cast<std::uint8_t>(characters[k])) << "cell " << k;
        TextAttribute expected = kinds[k] == 'h' ? hotkey : item;
        EXPECT_EQ(cell.attribute, kinds[k] == 'u' ? untouchedAttribute : expected) << "cell " << k;
    }
}

struct ChoiceCase {
    const char* note;
    int x;
    std::string text;
    bool marked;
    bool focused;
    int column;         // offset of the box's first cell
    std::string cells;  // after the three cells blank, opening bracket, mark
    std::string kinds;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.note;
}

class DialogCheckBoxes : public testing::TestWithParam<ChoiceCase> {};

TEST_P(DialogCheckBoxes, DrawBoxTextFocusAndHotkey) {
    const ChoiceCase& c = GetParam();
    SCOPED_TRACE(c.note);
    FillScreen();
    DialogRecord record = SmallDialog();
    DialogCheckBox& box = record.checkBoxes[1];
    box.x = static_cast<std::uint8_t>(c.x);
    box.y = 2;
    box.background = 1;
    box.foreground = 7;
    box.hotkeyColour = 15;
    box.focusColour = 14;
    box.text.Assign(c.text);
    box.checked = c.marked ? 1 : 0;
    DialogHotkeys hotkeys{};
    // Focus is in the check box group either way; only the item number decides, so the case
    // without focus has it on box 2.
    DialogFocus focus{CheckBoxGroup, static_cast<std::uint8_t>(c.focused ? 1 : 2), 1, 1};
    DrawDialogItems(record, 80, focus, hotkeys);

    std::string cells = std::string(" [") + (c.marked ? 'X' : ' ') + c.cells;
    ExpectCells(10 + c.column, 7, cells, "iii" + c.kinds, c.focused ? 0x1E : 0x17, 0x1F);
}

// After the bracket and a blank, the box draws one cell less than its text is long, as if there
// were exactly one marker. "~Accept" has 7 characters and shows 6 letters; "Accept" has 6 and
// loses its t; "~A~Bc" has 5 and fills 4 cells: A, B, c and a blank. The move inside counts the
// text only: 28 + 7 passes the border at 30, so the box goes to 30 - 7 = 23, and its 11 cells
// cover screen columns 33 to 43, past the border in column 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogCheckBoxes,
    testing::Values(
        ChoiceCase{"clear, not focused", 2, "~Accept", false, false, 2, "] Accept", "iihiiiii"},
        ChoiceCase{"checked and focused: hotkey keeps its colour", 2, "~Accept", true, true, 2,
                   "] Accept", "iihiiiii"},
        ChoiceCase{"lower-case hotkey", 2, "~accept", false, false, 2, "] accept", "iihiiiii"},
        ChoiceCase{"hotkey inside the text", 2, "Ac~cept", false, false, 2, "] Accept", "iiiihiii"},
        ChoiceCase{"marker and one letter: one cell after the box", 2, "~A", false, false, 2,
                   "] A.", "iihu"},
        ChoiceCase{"no marker: one cell less than the text, its last character left out", 2,
                   "Accept", false, false, 2, "] Accep.", "iiiiiiiu"},
        ChoiceCase{"two markers: still one cell less than the text, the last past its end", 2,
                   "~A~Bc", false, false, 2, "] ABc .", "iihhiiu"},
        ChoiceCase{"past the border: moved by its text length only, over border and shadow", 28,
                   "~Abcdef", false, false, 23, "] Abcdef", "iihiiiii"}));

class DialogRadioButtons : public testing::TestWithParam<ChoiceCase> {};

TEST_P(DialogRadioButtons, DrawBoxTextFocusAndHotkey) {
    const ChoiceCase& c = GetParam();
    SCOPED_TRACE(c.note);
    FillScreen();
    DialogRecord record = SmallDialog();
    DialogRadioButton& button = record.radioButtons[1];
    button.x = static_cast<std::uint8_t>(c.x);
    button.y = 2;
    button.background = 1;
    button.foreground = 7;
    button.hotkeyColour = 15;
    button.focusColour = 14;
    button.text.Assign(c.text);
    button.selected = c.marked ? 1 : 0;
    DialogHotkeys hotkeys{};
    DialogFocus focus{RadioButtonGroup, 1, static_cast<std::uint8_t>(c.focused ? 1 : 2), 1};
    DrawDialogItems(record, 80, focus, hotkeys);

    std::string cells = std::string(" (") + static_cast<char>(c.marked ? 0x07 : ' ') + c.cells;
    ExpectCells(10 + c.column, 7, cells, "iii" + c.kinds, c.focused ? 0x1E : 0x17, 0x1F);
}

// A radio button is moved by one less than a check box with the same text: "~Abcdef" has 7
// characters, so it goes to 30 - (7 - 1) = 24 instead of 23.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogRadioButtons,
    testing::Values(ChoiceCase{"not selected, not focused", 2, "~Yes", false, false, 2, ") Yes",
                               "iihii"},
                    ChoiceCase{"selected and focused", 2, "~Yes", true, true, 2, ") Yes", "iihii"},
                    ChoiceCase{"no marker: its last character left out", 2, "Yes", false, false, 2,
                               ") Ye.", "iiiiu"},
                    ChoiceCase{"past the border: moved by one less than its length", 28, "~Abcdef",
                               false, false, 24, ") Abcdef", "iihiiiii"}));

TEST(DialogRadioButtons, KeepOnlyTheFirstSelectedButton) {
    struct Case {
        const char* note;
        std::vector<int> selectedBefore;
        int kept;
    };
    const Case cases[] = {
        {"1 and 3 selected: 1 kept", {1, 3}, 1},
        {"2 and an absent 7 selected: 2 kept", {2, 7}, 2},
        {"an absent 5 before 6: 5 kept, nothing shown", {5, 6}, 5},
        {"none selected: none", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        FillScreen();
        DialogRecord record = SmallDialog();
        // Starts from no selection, so that the last case really has none.
        record.radioButtons[1].selected = 0;
        // Buttons 5 and 7 get no text and so stay absent.
        for (int i : {1, 2, 3, 6}) {
            record.radioButtons[i].text.Assign("~" + std::to_string(i) + " choice");
            record.radioButtons[i].x = 2;
            record.radioButtons[i].y = static_cast<std::uint8_t>(i);
        }
        for (int i : c.selectedBefore) {
            record.radioButtons[i].selected = 1;
        }
        DialogHotkeys hotkeys{};
        // Drawing changes the record here: the lowest selected number stays and the others are
        // cleared, whether or not those buttons have a text. With 5 and 6 selected, 5 stays though
        // it's absent, so no drawn button carries a mark.
        DrawDialogItems(record, 80, noFocus, hotkeys);
        for (int i = 1; i <= radioButtonCount; ++i) {
            EXPECT_EQ(record.radioButtons[i].selected, i == c.kept ? 1 : 0) << "button " << i;
        }
        for (int i : {1, 2, 3, 6}) {
            // Button i is at offsets 2 and i, and its mark two cells further on: column 14, row 5
            // + i.
            EXPECT_EQ(CellAt(10 + 2 + 2, 5 + i).character, i == c.kept ? 0x07 : ' ')
                << "mark of button " << i;
        }
    }
}

// ---- Input lines ------------------------------------------------------------

TEST(DialogInputLines, DrawLabelAndFieldPaddedOrCut) {
    struct Case {
        const char* note;
        std::string label;
        std::string labelCells;  // as ExpectCells takes them, from column 12
        std::string labelKinds;
        std::string value;
        int maxLength;
        bool focused;
        std::string field;  // the field's cells and the one after it
    };
    const Case cases[] = {
        {"three characters in five cells: two blanks", "~Name:", "Name:", "hiiii", "abc", 5, false,
         "abc  ."},
        {"longer value: only the first maxLength characters", "~Name:", "Name:", "hiiii", "abcdefg",
         5, false, "abcde."},
        {"empty value: blanks", "~Name:", "Name:", "hiiii", "", 3, true, "   ."},
        {"label without marker: its last character (a blank here) left out", "Name: ", "Name:.",
         "iiiiiu", "", 3, false, "   ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        FillScreen();
        DialogRecord record = SmallDialog();
        DialogInputLine& line = record.inputLines[1];
        line.labelText.Assign(c.label);
        line.labelX = 2;
        line.labelY = 3;
        line.fieldX = 10;
        line.fieldY = 3;
        line.background = 1;
        line.foreground = 14;
        line.hotkeyColour = 15;
        line.fieldBackground = 0;
        line.fieldForeground = 15;
        line.focusColour = 7;
        line.value.Assign(c.value);
        line.maxLength = static_cast<std::uint8_t>(c.maxLength);
        DialogHotkeys hotkeys{};
        DialogFocus focus{InputLineGroup, 1, 1, static_cast<std::uint8_t>(c.focused ? 1 : 2)};
        DrawDialogItems(record, 80, focus, hotkeys);

        // The label starts in column 10 + 2 = 12 of row 8. Focus changes only the label: colour 7
        // gives 0x17, foreground 14 gives 0x1E, while the field stays 0x0F.
        ExpectCells(12, 8, c.labelCells, c.labelKinds, c.focused ? 0x17 : 0x1E, 0x1F);
        // The last character of field stands for the cell after the field, which the check below
        // the loop covers; for "abc  ." that is column 20 + 6 - 1 = 25.
        for (std::size_t k = 0; k + 1 < c.field.size(); ++k) {
            const ScreenCell& cell = CellAt(20 + static_cast<int>(k), 8);
            EXPECT_EQ(cell.character, static_cast<std::uint8_t>(c.field[k])) << "field cell " << k;
            EXPECT_EQ(cell.attribute, 0x0F) << "field cell " << k;
        }
        EXPECT_TRUE(Untouched(20 + static_cast<int>(c.field.size()) - 1, 8));
    }
}

TEST(DialogInputLines, WithoutLabelDrawNothingAtAll) {
    FillScreen();
    DialogRecord record = SmallDialog();
    DialogInputLine& line = record.inputLines[1];
    line.fieldX = 10;
    line.fieldY = 3;
    // A value and a length alone don't make the line present; the missing labelText decides, so
    // row 8 must stay untouched.
    line.value.Assign("abc");
    line.maxLength = 5;
    DialogHotkeys hotkeys{};
    DrawDialogItems(record, 80, noFocus, hotkeys);
    for (int column = 1; column <= 80; ++column) {
        EXPECT_TRUE(Untouched(column, 8)) << column;
    }
}

// ---- Hotkeys --------------------------------------------------------------

TEST(DialogHotkeyTables, TakeTheCharacterAfterTheLastMarker) {
    struct Case {
        const char* text;
        std::uint8_t scanCode;
        const char* note;
    };
    // Codes are those of the upper-case letter, so "~accept" and "~Accept" both give 0x1E. The
    // last marker wins: "~Q and ~Z" ends with Z's 0x2C, not Q's 0x10.
    const Case cases[] = {
        {"~Accept choice for all files ", 0x1E, "upper-case letter"},
        {"~accept", 0x1E, "lower-case letter gives the same key"},
        {"Ye~s", 0x1F, "marker inside the text"},
        {"~9 lives", 0x0A, "digit"},
        {"~.dot", 0, "punctuation gives none"},
        {"end~", 0, "marker as the last character gives none"},
        {"plain", 0, "no marker"},
        {"~Q and ~Z", 0x2C, "a later marker overwrites an earlier one"},
        {"~\x82t\x82", 0, "a character beyond ASCII gives none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        DialogRecord record = SmallDialog();
        // Different numbers in the three groups, so a code stored in the wrong table or entry
        // shows up.
        record.checkBoxes[3].text.Assign(c.text);
        record.radioButtons[4].text.Assign(c.text);
        record.inputLines[5].labelText.Assign(c.text);
        DialogHotkeys hotkeys{};
        DrawDialogItems(record, 80, noFocus, hotkeys);
        EXPECT_EQ(hotkeys.checkBoxHotkeys[3], c.scanCode);
        EXPECT_EQ(hotkeys.radioButtonHotkeys[4], c.scanCode);
        EXPECT_EQ(hotkeys.inputLineHotkeys[5], c.scanCode);
    }
}

TEST(DialogHotkeyTables, AreRebuiltWithNoneForAbsentItems) {
    DialogRecord record = SmallDialog();
    DialogHotkeys hotkeys;
    // Stale bytes in the tables: an absent item's entry reads 0 only if drawing has written it.
    std::memset(&hotkeys, 0x77, sizeof hotkeys);
    record.checkBoxes[2].text.Assign("~Box");
    DrawDialogItems(record, 80, noFocus, hotkeys);
    for (int i = 1; i <= checkBoxCount; ++i) {
        // Scan code 0x30 is the B of "~Box".
        EXPECT_EQ(hotkeys.checkBoxHotkeys[i], i == 2 ? 0x30 : 0) << "check box " << i;
    }
    for (int i = 1; i <= radioButtonCount; ++i) {
        EXPECT_EQ(hotkeys.radioButtonHotkeys[i], 0) << "radio button " << i;
    }
    for (int i = 1; i <= inputLineCount; ++i) {
        EXPECT_EQ(hotkeys.inputLineHotkeys[i], 0) << "input line " << i;
    }
}

TEST(LetterScanCodes, HoldTheUsMakeCodesOfDigitsAndCapitalsOnly) {
    const std::pair<char, std::uint8_t> known[] = {{'A', 0x1E}, {'Q', 0x10}, {'Z', 0x2C},
                                                   {'M', 0x32}, {'L', 0x26}, {'P', 0x19},
                                                   {'1', 0x02}, {'9', 0x0A}, {'0', 0x0B}};
    for (auto [character, scanCode] : known) {
        EXPECT_EQ(letterScanCodes[static_cast<std::uint8_t>(character)], scanCode) << character;
    }
    for (int code = 0; code < 256; ++code) {
        // Lower-case letters have no entry, so a hotkey must be turned to upper case before the
        // lookup. Codes from 128 up have none either, which fits a character beyond ASCII giving
        // no hotkey.
        bool keyed = (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z');
        EXPECT_EQ(letterScanCodes[code] != 0, keyed) << "code " << code;
    }
}

}  // namespace
