/*
 * Runs RunDialog against scripted key events and checks what it leaves behind: the record, the key
 * states, the screen, the cursor and the keyboard hook. Small builders make the records, key
 * helpers push the events, and the table-driven suites pair the two with an expected outcome.
 * Interactive runs happen in a child whose record and key states come back in the result, so a
 * test first asserts that the child reported and only then reads them. The run with interactive
 * false works in the test process itself and has to undo its own hook.
 */
#include "dialog/dialog_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <string>

#include "console/console.h"
#include "console/screen.h"
#include "dialog/key_help_box.h"
#include "dialog/key_state_table.h"
#include "tests/dialog/dialog_child_run.h"

namespace {

// One-shot switch: the test that needs the failure sets it, and the allocation that fails clears
// it.
bool failNextNothrowArray = false;

}  // namespace

// The screen copy is the dialog's one nothrow array allocation; a test can
// make the next one fail.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    // This replaces the nothrow array form for the whole test program, so the flag is cleared
    // before the null return. Otherwise later nothrow arrays would fail too.
    if (failNextNothrowArray) {
        failNextNothrowArray = false;
        return nullptr;
    }
    // The memory comes from the ordinary array new, so the ordinary delete[] can release it.
    return ::operator new[](size);
}

namespace {

// The overwrite question: one check box, focused from the start.
DialogRecord ConfirmDialog() {
    // ResetDialog leaves focusGroup alone, so a builder has to set that field itself, besides the
    // geometry and colours it wants to differ from the defaults.
    DialogRecord record;
    ResetDialog(record);
    record.title.Assign("Confirm");
    record.x = 18;
    record.y = 9;
    record.width = 44;
    record.height = 7;
    record.background = 1;
    record.foreground = 14;
    record.focusGroup = CheckBoxGroup;
    // Items are numbered from 1, so the first label and the first check box sit at index 1.
    record.labels[1] = {2, 2, 1, 12, DialogText("song.mp3 file is already TAGged!"), {}};
    DialogCheckBox& box = record.checkBoxes[1];
    box.x = 5;
    // Item positions count from the dialog's own corner: with the dialog at row 9, this box is
    // drawn on row 9 + 5 = 14.
    box.y = 5;
    box.background = 1;
    box.foreground = 7;
    box.hotkeyColour = 15;
    box.focusColour = 14;
    // The tilde stands before the hotkey letter. The scripts press a lower-case 'a' for it, so the
    // match must not depend on case.
    box.text.Assign("~Accept choice for all files ");
    return record;
}

// A dialog of width 60 and height 12 with only the items a test adds.
DialogRecord EmptyDialog(std::uint8_t focusGroup) {
    DialogRecord record;
    ResetDialog(record);
    record.x = 5;
    record.y = 3;
    record.width = 60;
    record.height = 12;
    record.background = 1;
    record.foreground = 14;
    // Set after the reset, which would otherwise leave the field with whatever it held before. The
    // loop may still start in another group when this one has no items.
    record.focusGroup = focusGroup;
    return record;
}

// Boxes go in column 2, radio buttons in column 20 and input lines from column 35, with the item
// number as the row. Items of different groups can share a number without overlapping. A number
// that is never added keeps its reset state, and the loop treats it as absent.
void AddCheckBox(DialogRecord& record, int i, const std::string& text) {
    record.checkBoxes[i].x = 2;
    record.checkBoxes[i].y = static_cast<std::uint8_t>(i);
    record.checkBoxes[i].text.Assign(text);
}

void AddRadioButton(DialogRecord& record, int i, const std::string& text) {
    record.radioButtons[i].x = 20;
    record.radioButtons[i].y = static_cast<std::uint8_t>(i);
    record.radioButtons[i].text.Assign(text);
}

void AddInputLine(DialogRecord& record, int i, const std::string& label) {
    DialogInputLine& line = record.inputLines[i];
    line.labelText.Assign(label);
    line.labelX = 35;
    line.labelY = static_cast<std::uint8_t>(i);
    line.fieldX = 45;
    line.fieldY = static_cast<std::uint8_t>(i);
    // The reset leaves a maximum length of 1, too short for the two-character values the scripts
    // type.
    line.maxLength = 10;
}

void Stroke(std::uint32_t key) {
    PushKeyStroke(key);
}
// Only Space carries text. A letter pressed this way has text 0, so its hotkey has to be
// recognised from the key code.
void Press(std::uint32_t key, std::uint8_t modifiers = 0) {
    std::uint32_t text = key == KeySpace ? ' ' : 0;
    HeadlessPushEvent(KeyPress(key, modifiers, text));
}
void Release(std::uint32_t key) {
    HeadlessPushEvent(KeyRelease(key));
}
void Repeat(std::uint32_t key) {
    // Built as a press and then changed, so a repeat differs from the press before it in nothing
    // but the action.
    InputEvent event = KeyPress(key, 0, key == KeySpace ? ' ' : 0);
    event.key.action = KeyAction::Repeat;
    HeadlessPushEvent(event);
}
void Tap(std::uint32_t key, std::uint8_t modifiers = 0) {
    PushKeyTap(key, modifiers);
}

// ---- The confirmation dialog on both kinds of terminal -----------------

struct ConfirmCase {
    const char* note;
    // Picks the terminal only. The script must match it: a press-only terminal is driven with Tap,
    // since it reports no releases.
    bool tapped;
    std::function<void()> script;
    // Expected state of check box 1 after the run, followed by the key states of Enter and ESC,
    // which tell a caller how the dialog was closed.
    bool checked;
    bool enter;
    bool escape;
    // The default lets most rows leave the record out. It is a function, so each case builds a
    // fresh record when it runs.
    DialogRecord (*dialog)() = ConfirmDialog;
};

// Where Alt may not come through: the hotkeys work without it too.
DialogRecord ConfirmWithPlainHotkeys() {
    DialogRecord record = ConfirmDialog();
    record.plainHotkeys = true;
    return record;
}

// Letters are typed into an input line, so the hotkeys keep Alt.
DialogRecord ConfirmWithPlainHotkeysAndAnInputLine() {
    // plainHotkeys stays set here; the input line alone has to make the loop ask for Alt again.
    DialogRecord record = ConfirmWithPlainHotkeys();
    AddInputLine(record, 1, "~Name");
    return record;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ConfirmCase. Without it a failing case would be printed as raw bytes instead of its note.
void PrintTo(const ConfirmCase& c, std::ostream* os) {
    *os << c.note;
}

// One fixture serves three instantiations, which differ in terminal and in record but share the
// same test body.
class ConfirmRun : public testing::TestWithParam<ConfirmCase> {};

TEST_P(ConfirmRun, EndsWithTheKeyAndTheBoxAsTheUserLeftThem) {
    const ConfirmCase& c = GetParam();
    SCOPED_TRACE(c.note);
    DialogChildRun run = RunInteractiveDialog(c.tapped ? PressOnlyTerminal() : KittyTerminal(),
                                              c.script, c.dialog());
    // A child that ended early has no record or key states to compare, so the test stops here and
    // shows the exit code instead.
    ASSERT_TRUE(run.reported) << "exit code " << run.child.exitCode;
    // The record stores the check mark as a number, hence the 1 and 0 in place of the bool.
    EXPECT_EQ(run.record.checkBoxes[1].checked, c.checked ? 1 : 0);
    EXPECT_EQ(run.keyStates[scanEnter], c.enter ? 1 : 0);
    EXPECT_EQ(run.keyStates[scanEscape], c.escape ? 1 : 0);
}

// The terminal here reports releases, so these cases can tell a key that is held from one pressed
// again. The box starts unchecked: an odd number of toggles leaves it checked and an even number
// leaves it clear.
INSTANTIATE_TEST_SUITE_P(
    Kitty, ConfirmRun,
    testing::Values(ConfirmCase{"Enter", false, [] { Stroke(KeyEnter); }, false, true, false},
                    ConfirmCase{"ESC", false, [] { Stroke(KeyEscape); }, false, false, true},
                    ConfirmCase{"Alt+A then Enter", false,
                                [] {
                                    PushAltStroke('a');
                                    Stroke(KeyEnter);
                                },
                                true, true, false},
                    ConfirmCase{"a toggle before ESC stays", false,
                                [] {
                                    // ESC does not roll the record back: the box was toggled from
                                    // 0 to 1 before it, and 1 is what the caller gets.
                                    PushAltStroke('a');
                                    Stroke(KeyEscape);
                                },
                                true, false, true},
                    ConfirmCase{"Space twice toggles twice", false,
                                [] {
                                    // Each stroke counts on its own: 0 to 1, then back to 0.
                                    Stroke(KeySpace);
                                    Stroke(KeySpace);
                                    Stroke(KeyEnter);
                                },
                                false, true, false},
                    ConfirmCase{"Space held with repeats toggles once", false,
                                [] {
                                    Press(KeySpace);
                                    Repeat(KeySpace);
                                    Repeat(KeySpace);
                                    Release(KeySpace);
                                    Stroke(KeyEnter);
                                },
                                true, true, false},
                    ConfirmCase{"the hotkey twice with Alt held toggles once", false,
                                [] {
                                    // Alt stays down across both presses of the letter. Only the
                                    // first one toggles, giving 0 to 1; releasing the letter is
                                    // not enough to make the hotkey work again, because a second
                                    // toggle would have left 0.
                                    Press(KeyLeftAlt, ModifierAlt);
                                    Press('a', ModifierAlt);
                                    Release('a');
                                    Press('a', ModifierAlt);
                                    Release('a');
                                    Release(KeyLeftAlt);
                                    Stroke(KeyEnter);
                                },
                                true, true, false},
                    ConfirmCase{"the hotkey twice with Alt released between toggles twice", false,
                                [] {
                                    // Each Alt stroke lets go of Alt, so the second one counts as
                                    // well: 0 to 1 to 0.
                                    PushAltStroke('a');
                                    PushAltStroke('a');
                                    Stroke(KeyEnter);
                                },
                                false, true, false},
                    ConfirmCase{"the letter without Alt does nothing", false,
                                [] {
                                    // Same script as the first PlainHotkeys case, with the
                                    // opposite result, because this record does not set
                                    // plainHotkeys.
                                    Stroke('a');
                                    Stroke(KeyEnter);
                                },
                                false, true, false},
                    ConfirmCase{"all four arrows keep the focus on the only box", false,
                                [] {
                                    // With a single box every step has to come back to it. If any
                                    // arrow moved the focus elsewhere, the Space that follows
                                    // would not check the box.
                                    for (std::uint32_t key : {KeyRight, KeyDown, KeyLeft, KeyUp}) {
                                        Stroke(key);
                                    }
                                    Stroke(KeySpace);
                                    Stroke(KeyEnter);
                                },
                                true, true, false},
                    ConfirmCase{"Enter ends the run while Space is still held", false,
                                [] {
                                    // Neither key is ever released, so the loop must not wait for
                                    // Space to go up before it accepts Enter.
                                    Press(KeySpace);
                                    Press(KeyEnter);
                                },
                                true, true, false},
                    // A held letter and a tap of Alt with Enter or ESC meet in one pass.
                    ConfirmCase{"Enter seen with a hotkey: the box toggles, then the run ends",
                                false,
                                [] {
                                    // The letter alone is no hotkey in this record. It becomes one
                                    // when the Enter tap brings Alt along, so the toggle and the
                                    // end of the run fall together and the toggle has to be
                                    // handled first.
                                    Press('a');
                                    Tap(KeyEnter, ModifierAlt);
                                },
                                true, true, false},
                    ConfirmCase{"ESC while Alt and the hotkey are still held: the toggle stays",
                                false,
                                [] {
                                    // Neither press carries the Alt modifier, so the hotkey has to
                                    // be recognised from the Alt key itself being down. The toggle
                                    // takes effect although ESC follows while both are held.
                                    Press(KeyLeftAlt);
                                    Press('a');
                                    Press(KeyEscape);
                                },
                                true, false, true},
                    ConfirmCase{"Enter ends the run while an arrow blocks further actions", false,
                                [] {
                                    // While Down is held the loop takes no further action, so
                                    // Space leaves the box at 0. Enter is exempt from that block
                                    // and still ends the run.
                                    Press(KeyDown);
                                    Press(KeySpace);
                                    Press(KeyEnter);
                                },
                                false, true, false}));

// These records set plainHotkeys, so the letter works with or without Alt. The first cases use the
// terminal with releases and the later ones the press-only terminal, since the setting has to work
// on both.
INSTANTIATE_TEST_SUITE_P(
    PlainHotkeys, ConfirmRun,
    testing::Values(ConfirmCase{"the letter alone toggles", false,
                                [] {
                                    Stroke('a');
                                    Stroke(KeyEnter);
                                },
                                true, true, false, ConfirmWithPlainHotkeys},
                    ConfirmCase{"the letter held with repeats toggles once", false,
                                [] {
                                    Press('a');
                                    Repeat('a');
                                    Repeat('a');
                                    Release('a');
                                    Stroke(KeyEnter);
                                },
                                true, true, false, ConfirmWithPlainHotkeys},
                    ConfirmCase{"the letter twice toggles twice", false,
                                [] {
                                    // Without Alt, releasing the letter is what makes it work
                                    // again: 0 to 1 to 0.
                                    Stroke('a');
                                    Stroke('a');
                                    Stroke(KeyEnter);
                                },
                                false, true, false, ConfirmWithPlainHotkeys},
                    ConfirmCase{"Alt+A still toggles", false,
                                [] {
                                    PushAltStroke('a');
                                    Stroke(KeyEscape);
                                },
                                true, false, true, ConfirmWithPlainHotkeys},
                    ConfirmCase{"a tap of the letter toggles", true,
                                [] {
                                    Tap('a');
                                    Tap(KeyEscape);
                                },
                                true, false, true, ConfirmWithPlainHotkeys},
                    ConfirmCase{"two taps toggle twice", true,
                                [] {
                                    Tap('a');
                                    Tap('a');
                                    Tap(KeyEnter);
                                },
                                false, true, false, ConfirmWithPlainHotkeys},
                    ConfirmCase{"beside an input line the letter alone does nothing", true,
                                [] {
                                    // Same tap as in the earlier case that toggles; only the added
                                    // input line differs, and it leaves the box at 0.
                                    Tap('a');
                                    Tap(KeyEnter);
                                },
                                false, true, false, ConfirmWithPlainHotkeysAndAnInputLine}));

// No releases arrive on this terminal, so there is nothing here about held keys. What matters
// instead is that a key never seen to go up does not block the next one.
INSTANTIATE_TEST_SUITE_P(
    PressOnly, ConfirmRun,
    testing::Values(ConfirmCase{"Enter", true, [] { Tap(KeyEnter); }, false, true, false},
                    ConfirmCase{"ESC", true, [] { Tap(KeyEscape); }, false, false, true},
                    ConfirmCase{"Alt+A then Enter", true,
                                [] {
                                    Tap('a', ModifierAlt);
                                    Tap(KeyEnter);
                                },
                                true, true, false},
                    ConfirmCase{"Alt+A twice toggles twice", true,
                                [] {
                                    // The second tap must count although no release of 'a' or Alt
                                    // was reported after the first: 0 to 1 to 0.
                                    Tap('a', ModifierAlt);
                                    Tap('a', ModifierAlt);
                                    Tap(KeyEnter);
                                },
                                false, true, false},
                    ConfirmCase{"Space then ESC", true,
                                [] {
                                    Tap(KeySpace);
                                    Tap(KeyEscape);
                                },
                                true, false, true},
                    ConfirmCase{"arrows then Space", true,
                                [] {
                                    // An arrow blocks other actions while it is held, so each tap
                                    // has to be treated as finished by itself, or the later Space
                                    // would be lost.
                                    for (std::uint32_t key : {KeyRight, KeyDown, KeyLeft, KeyUp}) {
                                        Tap(key);
                                    }
                                    Tap(KeySpace);
                                    Tap(KeyEnter);
                                },
                                true, true, false}));

// ---- Moves, groups and hotkeys ----------------------------------------------

struct LoopCase {
    const char* note;
    // Called when the case runs. It may be a named builder or a lambda that adds items to one.
    std::function<DialogRecord()> dialog;
    std::function<void()> script;
    // Sees only the record, not the key states, so a script is free to finish with Enter or ESC.
    std::function<void(const DialogRecord&)> expect;
};

void PrintTo(const LoopCase& c, std::ostream* os) {
    *os << c.note;
}

// The instantiated cases run under the name Cases/DialogLoop, which keeps them apart from the
// plain TEST(DialogLoop, ...) tests below.
class DialogLoop : public testing::TestWithParam<LoopCase> {};

TEST_P(DialogLoop, ActsOnTheItemsAsTheKeysSay) {
    const LoopCase& c = GetParam();
    SCOPED_TRACE(c.note);
    DialogChildRun run = RunInteractiveDialog(KittyTerminal(), c.script, c.dialog());
    ASSERT_TRUE(run.reported) << "exit code " << run.child.exitCode;
    c.expect(run.record);
}

// Goes through every box, not just the listed ones, so a toggle that hit the wrong box fails too.
// An empty list means that no box may be checked.
void ExpectChecked(const DialogRecord& record, std::initializer_list<int> checked) {
    for (int i = 1; i <= checkBoxCount; ++i) {
        bool expected = std::find(checked.begin(), checked.end(), i) != checked.end();
        EXPECT_EQ(record.checkBoxes[i].checked, expected ? 1 : 0) << "check box " << i;
    }
}

// Checks the whole group, so a second selected button fails as well as a missing one.
void ExpectSelected(const DialogRecord& record, int selected) {
    for (int i = 1; i <= radioButtonCount; ++i) {
        EXPECT_EQ(record.radioButtons[i].selected, i == selected ? 1 : 0) << "radio button " << i;
    }
}

DialogRecord FourBoxes() {
    DialogRecord record = EmptyDialog(CheckBoxGroup);
    for (int i = 1; i <= 4; ++i) {
        AddCheckBox(record, i, "~" + std::to_string(i) + " box");
        // Only the vertical steps change; Left and Right keep the step of 1 that the reset gives.
        record.checkBoxes[i].stepDown = 2;
        record.checkBoxes[i].stepUp = 2;
    }
    return record;
}

DialogRecord BoxesOneAndThree() {
    // Box 2 is left out to make a gap that focus moves have to deal with.
    DialogRecord record = EmptyDialog(CheckBoxGroup);
    AddCheckBox(record, 1, "~1 box");
    AddCheckBox(record, 3, "~3 box");
    return record;
}

// No button is marked here because ResetDialog has already selected button 1.
DialogRecord ThreeButtons() {
    DialogRecord record = EmptyDialog(RadioButtonGroup);
    for (int i = 1; i <= 3; ++i) {
        AddRadioButton(record, i, "~" + std::to_string(i) + " button");
    }
    return record;
}

// Buttons 1 and 2 with button 2 selected, so that Space on button 1 shows.
DialogRecord TwoButtons(std::uint8_t focusGroup) {
    DialogRecord record = EmptyDialog(focusGroup);
    AddRadioButton(record, 1, "~1 button");
    AddRadioButton(record, 2, "~2 button");
    // The reset selects button 1, so it has to be cleared. With both marked, the run would keep
    // button 1 and clear button 2.
    record.radioButtons[1].selected = 0;
    record.radioButtons[2].selected = 1;
    return record;
}

// There are no radio buttons, so the group between the check boxes and the input lines is empty.
DialogRecord BoxAndLine() {
    DialogRecord record = EmptyDialog(CheckBoxGroup);
    AddCheckBox(record, 1, "~1 box");
    AddInputLine(record, 1, "~Name");
    return record;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialogLoop,
    testing::Values(
        LoopCase{"four boxes with steps 2: Down 1->3->1, Up from 1 wraps to 4", FourBoxes,
                 [] {
                     // Down goes from 1 to 1 + 2 = 3, which Space checks. Down again gives 5, past
                     // the last box, and lands on 1. Up from 1 would give -1 and lands on the last
                     // box, 4, not on 3 as modulo arithmetic would.
                     Stroke(KeyDown);
                     Stroke(KeySpace);
                     Stroke(KeyDown);
                     Stroke(KeySpace);
                     Stroke(KeyUp);
                     Stroke(KeySpace);
                     Stroke(KeyEnter);
                 },
                 [](const DialogRecord& record) {
                     ExpectChecked(record, {1, 3, 4});
                 }},
        LoopCase{"Up from 3 focuses the absent box 2, Down from there goes to 3", BoxesOneAndThree,
                 [] {
                     // The hotkey both focuses box 3 and checks it. Up gives 3 - 1 = 2, the gap,
                     // and Down gives 3 again, where Space clears the box. The empty list
                     // therefore holds only if the last Space really reached box 3.
                     PushAltStroke('3');
                     Stroke(KeyUp);
                     Stroke(KeySpace);  // on the absent box: nothing
                     Stroke(KeyDown);
                     Stroke(KeySpace);  // box 3 again
                     Stroke(KeyEnter);
                 },
                 [](const DialogRecord& record) { ExpectChecked(record, {}); }},
        LoopCase{"Right from 1 skips the absent box 2 and wraps to 1", BoxesOneAndThree,
                 [] {
                     // Right from 1 gives 2, which is absent, and the focus returns to box 1
                     // instead of going on to box 3. Up behaves differently, since it may rest on
                     // the gap.
                     Stroke(KeyRight);
                     Stroke(KeySpace);
                     Stroke(KeyEnter);
                 },
                 [](const DialogRecord& record) { ExpectChecked(record, {1}); }},
        LoopCase{"the hotkey of the selected button only focuses it, leaving keys free",
                 ThreeButtons,
                 [] {
                     // Button 1 is already selected, so its hotkey changes nothing and must not
                     // block other keys until Alt goes up. Down then moves the focus to button 2
                     // and Space selects it.
                     Press(KeyLeftAlt, ModifierAlt);
                     Press('1', ModifierAlt);
                     Release('1');
                     Stroke(KeyDown);  // acts although Alt is still held
                     Release(KeyLeftAlt);
                     Stroke(KeySpace);
                     Stroke(KeyEnter);
                 },
                 [](const DialogRecord& record) { ExpectSelected(record, 2); }},
        LoopCase{"the hotkey of another button selects it", ThreeButtons,
                 [] {
                     // The hotkey selects at once; no Space is needed.
                     PushAltStroke('3');
                     Stroke(KeyEnter);
                 },
                 [](const DialogRecord& record) { ExpectSelected(record, 3); }},
        LoopCase{"focusGroup 3 without check boxes starts in the radio buttons",
                 [] { return TwoButtons(InputLineGroup); },
                 [] {
                     // The focus begins on button 1 although button 2 is the selected one, so
                     // Space moves the selection to 1.
                     Stroke(KeySpace);
                     Stroke(KeyEnter);
                 },
                 [](const DialogRecord& record) { ExpectSelected(record, 1); }},
        LoopCase{"focusGroup 2 with check boxes starts in the radio buttons",
                 [] {
                     DialogRecord record = TwoButtons(RadioButtonGroup);
                     AddCheckBox(record, 1, "~Box");
                     return record;
                 },
                 [] {
                     // If the run began in the check boxes, this Space would check box 1 and leave
                     // button 2 selected. Both expectations together rule that out.
                     Stroke(KeySpace);
                     Stroke(KeyEnter);
                 },
                 [](const DialogRecord& record) {
                     ExpectSelected(record, 1);
                     ExpectChecked(record, {});
                 }},
        LoopCase{
            "only an input line: the run starts in it, whatever focusGroup says",
            [] {
                DialogRecord record = EmptyDialog(CheckBoxGroup);
                AddInputLine(record, 1, "~Name");
                return record;
            },
            [] {
                // Space on a focused input line opens it for editing. The carriage return then
                // ends the edit, and ESC ends the dialog.
                Stroke(KeySpace);
                PushTyping("x\r");
                Stroke(KeyEscape);
            },
            [](const DialogRecord& record) { EXPECT_EQ(record.inputLines[1].value.View(), "x"); }},
        LoopCase{"Tab skips the absent radio group to the input line, then comes back", BoxAndLine,
                 [] {
                     // Tab reaches the input line, Space opens it, and the carriage return closes
                     // the edit. The second Tab goes back to the check boxes, where Space checks
                     // box 1.
                     Stroke(KeyTab);
                     Stroke(KeySpace);
                     PushTyping("ab\r");
                     Stroke(KeyTab);
                     Stroke(KeySpace);
                     Stroke(KeyEscape);
                 },
                 [](const DialogRecord& record) {
                     EXPECT_EQ(record.inputLines[1].value.View(), "ab");
                     ExpectChecked(record, {1});
                 }},
        LoopCase{"Tab with a single group comes back to it", FourBoxes,
                 [] {
                     // Down puts the focus on box 3 first, so the result shows that Tab keeps the
                     // place within the group instead of starting over at box 1.
                     Stroke(KeyDown);
                     Stroke(KeyTab);
                     Stroke(KeySpace);
                     Stroke(KeyEnter);
                 },
                 [](const DialogRecord& record) { ExpectChecked(record, {3}); }},
        LoopCase{"an input-line hotkey edits it; the Enter of the edit leaves the dialog running",
                 BoxAndLine,
                 [] {
                     // The hotkey starts the edit directly, without the Space that a focused line
                     // needs.
                     PushAltStroke('n');
                     PushTyping("Ab\r");
                     Stroke(KeySpace);  // the input line has the focus: edited again
                     PushTyping("c");
                     Stroke(KeyEscape);  // ends that edit, keeping "Ab"
                     // The first ESC was used up by the edit, so a second one is needed to leave
                     // the dialog.
                     Stroke(KeyEscape);
                 },
                 [](const DialogRecord& record) {
                     EXPECT_EQ(record.inputLines[1].value.View(), "Ab");
                     ExpectChecked(record, {});
                 }}));

// Repeats the first part of the hotkey case above without release reports, and also looks at the
// key states, which a LoopCase cannot.
TEST(DialogLoop, InputLineHotkeyWorksOnATerminalWithoutReleases) {
    DialogChildRun run = RunInteractiveDialog(
        PressOnlyTerminal(),
        [] {
            PushKeyTap('n', ModifierAlt);
            PushTyping("Ab\r", true);
            PushKeyTap(KeyEscape);
        },
        BoxAndLine());
    ASSERT_TRUE(run.reported) << "exit code " << run.child.exitCode;
    EXPECT_EQ(run.record.inputLines[1].value.View(), "Ab");
    // Had the edit left its Enter in the table, a caller would read the dialog as confirmed
    // although ESC closed it.
    EXPECT_EQ(run.keyStates[scanEnter], 0) << "the edit's Enter did not end the dialog";
    EXPECT_EQ(run.keyStates[scanEscape], 1);
}

// ---- F1 --------------------------------------------------------------------

constexpr KeyHelpLine helpLines[] = {{"Enter", "yes"}, {"ESC", "no"}};
// The record holds only a pointer to this, so it has to outlive the run.
const KeyHelp dialogHelp = {"Keys of the dialog", helpLines, false};

// Whatever closes the box, only the ESC after it ends the dialog; without a
// key help F1 does nothing, as any other key the dialog does not know.
TEST(DialogLoop, F1ShowsTheKeyHelpAndTheKeyThatClosesItDoesNothingElse) {
    struct HelpCase {
        const char* note;
        bool tapped;
        bool withHelp;
        std::function<void()> script;
    };
    const HelpCase cases[] = {
        {"no key help: F1 is no key", false, false, [] { Stroke(KeyF1); }},
        {"Enter closes the box", false, true,
         [] {
             // The key after F1 goes to the help box. If it also reached the dialog, Enter would
             // end the run and leave its key state set.
             Stroke(KeyF1);
             Stroke(KeyEnter);
         }},
        {"Space closes the box", false, true,
         [] {
             Stroke(KeyF1);
             Stroke(KeySpace);
         }},
        {"F1 still held when the box goes does not bring it back", false, true,
         [] {
             // F1 is down the whole time the box closes. If that reopened it, the ESC that follows
             // would close the box again and not end the dialog.
             Press(KeyF1);
             Stroke('x');
             Release(KeyF1);
         }},
        {"Enter closes the box, press-only", true, true,
         [] {
             Tap(KeyF1);
             Tap(KeyEnter);
         }},
        {"Alt+A closes the box, press-only", true, true,
         [] {
             Tap(KeyF1);
             Tap('a', ModifierAlt);
         }},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.note);
        DialogRecord record = ConfirmDialog();
        record.keyHelp = c.withHelp ? &dialogHelp : nullptr;
        DialogChildRun run = RunInteractiveDialog(
            c.tapped ? PressOnlyTerminal() : KittyTerminal(),
            [&c] {
                // ESC is added after every script, so each row lists only the keys that must not
                // end the dialog.
                c.script();
                c.tapped ? Tap(KeyEscape) : Stroke(KeyEscape);
            },
            record);
        ASSERT_TRUE(run.reported) << "exit code " << run.child.exitCode;
        // These three checks fit every row: a Space or Alt+A passed on would check the box, a
        // passed-on Enter would set its state, and only the final ESC may show.
        EXPECT_EQ(run.record.checkBoxes[1].checked, 0);
        EXPECT_EQ(run.keyStates[scanEnter], 0);
        EXPECT_EQ(run.keyStates[scanEscape], 1);
    }
}

// ---- Entry and exit ------------------------------------------------------------

void FillScreen() {
    for (int k = 0; k < screenCellCount; ++k) {
        // The letters run through the alphabet and start again, with 'a' in cells 0 and 26 and 'z'
        // in cell 25. A copy put back one cell off would therefore not match.
        ScreenCells[k] = {static_cast<std::uint8_t>('a' + k % 26), 0x21};
    }
}

TEST(DialogLoop, InteractiveRunPutsTheScreenBackAndGivesTheKeyboardBack) {
    DialogChildRun run = RunDialogCodeInChild(
        KittyTerminal(), [] { Stroke(KeySpace), Stroke(KeyEnter); }, ConfirmDialog(),
        [](DialogRecord& record) {
            // The pattern is drawn before RunDialog so that it is what the dialog saves on entry
            // and has to put back.
            FillScreen();
            RunDialog(record, true);
        });
    ASSERT_TRUE(run.reported) << "exit code " << run.child.exitCode;
    // The child's screen comes back in the result, so the same pattern is drawn here to serve as
    // the expected picture.
    FillScreen();
    EXPECT_TRUE(
        std::equal(std::begin(ScreenCells), std::end(ScreenCells), run.child.cells.begin()));
    EXPECT_TRUE(run.cursorVisible);
    EXPECT_TRUE(run.keyboardUnhooked);
    EXPECT_EQ(run.record.checkBoxes[1].checked, 1);
}

// Does nothing; the test only compares its address to see that the hook was left in place.
void OtherHook(std::uint8_t) {}

TEST(DialogLoop, RunThatIsNotInteractiveDrawsOnceAndLeavesTheDialog) {
    UseHeadlessDevice(HeadlessOptions{});
    // Queued before the run, so a dialog that read the keyboard would use it up.
    HeadlessPushEvent(KeyPress('q', 0, 'q'));
    HookKeyboard(OtherHook);
    DialogRecord record = ConfirmDialog();
    // At column 50 a width of 44 would reach 94. The run is expected to move the dialog left to
    // 36, where it ends at 36 + 44 = 80.
    record.x = 50;
    AddRadioButton(record, 1, "~One");
    AddRadioButton(record, 2, "~Two");
    // Button 1 is already selected by the reset, so two are marked now. The run keeps the first
    // and clears this one.
    record.radioButtons[2].selected = 1;

    RunDialog(record, false);

    EXPECT_EQ(record.x, 36) << "the fitted geometry is in the record";
    EXPECT_EQ(record.radioButtons[2].selected, 0) << "and the normalised radio group";
    EXPECT_EQ(CellAt(36 + 19, 9).character, 'C') << "the title stays on the screen";
    // The box sits at offset 5 in the dialog and its bracket one column further: column 36 + 5 + 1
    // = 42, row 9 + 5 = 14.
    EXPECT_EQ(CellAt(36 + 5 + 1, 9 + 5).character, '[') << "and the items";
    EXPECT_TRUE(CursorVisible());
    EXPECT_EQ(CurrentKeyboardHook(), &OtherHook);
    // This test runs without a child, so its hook would otherwise remain for the tests after it.
    UnhookKeyboard();
    EXPECT_EQ(HeadlessPendingInput(), 1) << "what the keyboard sent is left for the next reader";
}

TEST(DialogLoop, StopsWithError203WhenTheScreenCopyCannotBeHad) {
    // The runtime error ends the process, so it has to happen in a child, where the exit code and
    // the printed text can be examined.
    ChildRun run = RunInChild(
        HeadlessOptions{}, [] {},
        [] {
            DialogRecord record = ConfirmDialog();
            // Set after the record is built and right before the run, so nothing in the setup can
            // use up the failure.
            failNextNothrowArray = true;
            RunDialog(record, true);
        });
    EXPECT_EQ(run.exitCode, 203);
    EXPECT_NE(run.printed.find("Runtime error 203 at RunDialog."), std::string::npos)
        << run.printed;
}

}  // namespace
