/*
 * Tests what toggling, selecting and editing do to a dialog record and to the screen. The check
 * box and radio button tests run in this process: they fill the screen with a known pattern,
 * change a control and read the cells back. The editor tests run in a child process fed with
 * scripted key events; each case names a script and the value, field cells and cursor position it
 * must leave. Both kinds start from ControlsDialog, so expected coordinates are its origin plus an
 * item's offsets.
 */
#include "dialog/dialog_controls.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/console.h"
#include "dialog/key_state_table.h"
#include "tests/dialog/dialog_child_run.h"

namespace {

void FillScreen() {
    for (ScreenCell& cell : ScreenCells) {
        cell = {'.', 0x5D};
    }
}

// A dialog at (10, 5) with its items' colours set apart from the defaults.
DialogRecord ControlsDialog() {
    DialogRecord record;
    ResetDialog(record);
    record.x = 10;
    record.y = 5;
    record.width = 40;
    record.height = 10;
    for (int i = 1; i <= checkBoxCount; ++i) {
        record.checkBoxes[i].x = 2;
        // Rows repeat every eight items: item 1 gets offset 2, item 8 offset 1 and item 9 offset 2
        // again, so items 1 and 9 share a screen row.
        record.checkBoxes[i].y = static_cast<std::uint8_t>(i % 8 + 1);
        record.checkBoxes[i].background = 1;
        record.checkBoxes[i].foreground = 7;
        record.checkBoxes[i].focusColour = 14;
    }
    for (int i = 1; i <= radioButtonCount; ++i) {
        record.radioButtons[i].x = 20;
        record.radioButtons[i].y = static_cast<std::uint8_t>(i % 8 + 1);
        record.radioButtons[i].background = 3;
        record.radioButtons[i].foreground = 15;
    }
    return record;
}

TEST(ToggleCheckBox, InvertsAPresentBoxAndPaintsItsMark) {
    FillScreen();
    DialogRecord record = ControlsDialog();
    record.checkBoxes[1].text.Assign("~Accept");
    ToggleCheckBox(record, 1);
    EXPECT_EQ(record.checkBoxes[1].checked, 1);
    // Column 14 is dialog x 10 plus box x 2 plus 2 for the blank and the bracket before the mark;
    // row 7 is 5 plus offset 2.
    EXPECT_EQ(CellAt(14, 7).character, 'X');
    // Background 1 and foreground 7 make 0x17; the focus colour 14 would make 0x1E.
    EXPECT_EQ(CellAt(14, 7).attribute, 0x17) << "the foreground, focused or not";
    ToggleCheckBox(record, 1);
    EXPECT_EQ(record.checkBoxes[1].checked, 0);
    EXPECT_EQ(CellAt(14, 7).character, ' ');
}

TEST(ToggleCheckBox, LeavesAnAbsentBoxAlone) {
    FillScreen();
    DialogRecord record = ControlsDialog();
    // Box 2 has no text, which is what makes an item absent; its mark would land in row 8.
    ToggleCheckBox(record, 2);
    EXPECT_EQ(record.checkBoxes[2].checked, 0);
    EXPECT_EQ(CellAt(14, 8).character, '.');
}

TEST(ToggleCheckBox, PaintsTheMarkAtTheItemsOwnOffsets) {
    FillScreen();
    DialogRecord record = ControlsDialog();
    record.checkBoxes[1].x = 38;  // the drawing moves this one inside
    record.checkBoxes[1].text.Assign("~Far right");
    ToggleCheckBox(record, 1);
    // Offset 38 puts the mark in column 50, on the dialog's right border (10 + 40): the toggle
    // doesn't repeat the shift that drawing applies.
    EXPECT_EQ(CellAt(10 + 38 + 2, 7).character, 'X');
}

TEST(SelectRadioButton, LeavesExactlyTheChosenButtonSelected) {
    struct Case {
        const char* note;
        std::vector<int> selectedBefore;
        int chosen;
    };
    const Case cases[] = {
        {"another button selected: cleared", {1}, 3},
        {"the selected one again: stays selected", {2}, 2},
        {"several selected, absent ones too: all cleared", {1, 4, 9}, 2},
        {"an absent button can be selected by number", {1}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        FillScreen();
        DialogRecord record = ControlsDialog();
        // Only buttons 1 to 4 get a text, so 7 and 9 in the cases are absent ones.
        for (int i = 1; i <= 4; ++i) {
            record.radioButtons[i].text.Assign("~" + std::to_string(i));
        }
        // Each case starts from its own list, whatever ResetDialog left selected.
        record.radioButtons[1].selected = 0;
        for (int i : c.selectedBefore) {
            record.radioButtons[i].selected = 1;
        }
        SelectRadioButton(record, c.chosen);
        for (int i = 1; i <= radioButtonCount; ++i) {
            EXPECT_EQ(record.radioButtons[i].selected, i == c.chosen ? 1 : 0) << "button " << i;
        }
        for (int i : c.selectedBefore) {
            if (i != c.chosen) {
                EXPECT_EQ(CellAt(32, 5 + i % 8 + 1).character, ' ') << "mark of button " << i;
            }
        }
        // Mark column 32 is 10 + 20 + 2. An absent button is marked as well: button 7 has offset 7
        // % 8 + 1 = 8, so its mark is in row 13.
        const ScreenCell& mark = CellAt(32, 5 + c.chosen % 8 + 1);
        EXPECT_EQ(mark.character, 0x07);
        EXPECT_EQ(mark.attribute, 0x3F);
    }
}

// ---- The input-line editor --------------------------------------------------

// Input line 1's field starts at column 20 of row 8 and takes 5 characters.
DialogRecord EditorDialog() {
    DialogRecord record = ControlsDialog();
    DialogInputLine& line = record.inputLines[1];
    line.labelText.Assign("~Name");
    line.fieldX = 10;
    line.fieldY = 3;
    line.fieldBackground = 0;
    line.fieldForeground = 15;
    line.maxLength = 5;
    // The old value tells a kept value (Esc) from one typed anew (Enter).
    line.value.Assign("old");
    return record;
}

void PushStroke(std::uint32_t key) {
    PushKeyStroke(key);
}

void PushText(std::uint32_t character) {
    HeadlessPushEvent(KeyPress(character, 0, character));
    HeadlessPushEvent(KeyRelease(character));
}

struct EditCase {
    const char* note;
    bool tapped;
    std::function<void()> script;
    std::string value;
    std::string field;  // what the field shows afterwards
    int typed;          // characters in the buffer at the end
};

// GoogleTest picks this up by argument-dependent lookup and prints the note instead of the bytes
// of the case.
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.note;
}

class EditInputLineTest : public testing::TestWithParam<EditCase> {};

TEST_P(EditInputLineTest, TypesAValueAnew) {
    const EditCase& c = GetParam();
    SCOPED_TRACE(c.note);
    DialogChildRun run = RunDialogCodeInChild(c.tapped ? PressOnlyTerminal() : KittyTerminal(),
                                              c.script, EditorDialog(), [](DialogRecord& record) {
                                                  InstallKeyHook();
                                                  EditInputLine(record, 1);
                                              });
    ASSERT_TRUE(run.reported) << "exit code " << run.child.exitCode;
    EXPECT_EQ(run.record.inputLines[1].value.View(), c.value);
    for (std::size_t k = 0; k < c.field.size(); ++k) {
        // The cells form a flat, zero-based array of 80-column rows: column 20 of row 8 is 7 * 80
        // + 19 = 579.
        const ScreenCell& cell = run.child.cells[7 * 80 + 19 + k];
        EXPECT_EQ(cell.character, static_cast<std::uint8_t>(c.field[k])) << "field cell " << k;
        EXPECT_EQ(cell.attribute, 0x0F) << "field cell " << k;
    }
    // The cursor rests one cell after the last typed character; five characters in a full field
    // put it in column 25, just outside the field.
    EXPECT_EQ(run.child.cursorColumn, 20 + c.typed);
    EXPECT_EQ(run.child.cursorRow, 8);
    EXPECT_FALSE(run.cursorVisible);
    EXPECT_FALSE(run.keyboardUnhooked) << "the key hook is in again";
    // No key may stay marked as down once the editor returns; entry 0 isn't checked.
    for (int scanCode = 1; scanCode < keyStateCount; ++scanCode) {
        EXPECT_EQ(run.keyStates[scanCode], 0) << "entry " << scanCode;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditInputLineTest,
    testing::Values(
        EditCase{"typed, then Enter", false, [] { PushTyping("ab\r"); }, "ab", "ab   ", 2},
        EditCase{"typed on a terminal without releases", true, [] { PushTyping("Ab\r", true); },
                 "Ab", "Ab   ", 2},
        EditCase{"typing past maxLength changes nothing", false, [] { PushTyping("abcdefg\r"); },
                 "abcde", "abcde", 5},
        EditCase{"Backspace: none in an empty buffer, then the last character", false,
                 [] {
                     PushStroke(KeyBackspace);
                     PushTyping("xy");
                     PushStroke(KeyBackspace);
                     PushTyping("\r");
                 },
                 "x", "x    ", 1},
        EditCase{"Enter at once empties the value", false, [] { PushTyping("\r"); }, "", "     ",
                 0},
        EditCase{"Esc keeps the value; the field shows what was typed", false,
                 [] {
                     PushTyping("zz");
                     PushStroke(KeyEscape);
                 },
                 "old", "zz   ", 2},
        EditCase{"arrows, Home, End, Delete and Tab type nothing", false,
                 [] {
                     // The cast gives the braced list a single element type, without which the
                     // loop can't deduce its initializer_list.
                     for (std::uint32_t key : {KeyLeft, KeyRight, KeyUp, KeyDown, KeyHome, KeyEnd,
                                               KeyDelete, static_cast<TerminalKey>(KeyTab)}) {
                         PushStroke(key);
                     }
                     PushTyping("q\r");
                 },
                 "q", "q    ", 1},
        EditCase{"characters beyond ASCII are typed as their code page 437 codes", false,
                 [] {
                     // In code page 437, U+00E9 is 0x82 and U+00FC is 0x81, the two bytes expected
                     // below.
                     PushText(U'\u00e9');
                     PushText(U'\u00fc');
                     PushTyping("\r");
                 },
                 "\x82\x81", "\x82\x81   ", 2}));

}  // namespace
