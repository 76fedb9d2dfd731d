// F1 in a selection: the keys of the block's mode as this terminal takes
// them, and a box that goes again with the screen as it was and without the
// key or click that closed it reaching the selector.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/selector/selector_child_run.h"
#include "tests/support/key_help_screen.h"

namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

// One run of the key box: the terminal, mouse and block it is opened with, and the text it must
// then show. The lines are compared whole and in order, so a changed wording or a moved row in the
// box has to be changed here too. A pair whose first text is empty continues the description of
// the pair above it.
struct BoxCase {
    const char* note;
    Terminal terminal;
    bool mouse;
    SelectionMode mode;
    // Goes into the selection as marksReference. It shows in the ESC line: the cases with true
    // expect "end the run", those with false expect "skip this field".
    bool filenameStep;
    std::vector<Stroke> before;  // keys before F1
    Lines lines;
};

// googletest finds this by the argument's type and prints the note for a case, where it would
// otherwise dump the bytes of the struct. It has to stay in the namespace of BoxCase to be found.
void PrintTo(const BoxCase& c, std::ostream* out) {
    *out << c.note;
}

// The cases differ in a few places. Kitty tells the Shift sides apart, so it gets RightShift and
// LeftShift lines and Shift+ESC beside F10; press-only terminals get Shift and Ctrl or Alt, and
// F10 alone. A mouse adds the Mouse and Wheel lines. A block over the Filename rows offers
// Shift+Up, and once that made it one row, Shift+Down, with all cursor keys moving it.
const BoxCase boxCases[] = {
    {"the Filename block, kitty, with a mouse",
     Terminal::Kitty,
     true,
     FreeRectangle,
     true,
     {},
     {{"Cursor keys", "move the block"},
      {"RightShift+Cursor", "move the right or the bottom edge"},
      {"LeftShift+Cursor", "move the left or the top edge"},
      {"PgUp, PgDn", "as 22 presses of Up or Down, also with"},
      {"Home, End", "a Shift; as many as change anything"},
      {"Mouse", "drag with the left button to mark,"},
      {"", "click the right button to accept"},
      {"Wheel, Shift+Wheel", "scroll the listing, or sideways"},
      {"Enter", "accept the block"},
      {"ESC", "end the run"},
      {"Shift+ESC, F10", "quit"},
      {"Ctrl+C, Ctrl+Z", "stop the run, suspend it"},
      {"F1, ?", "these keys"}}},
    {"the Filename block, press-only, with a mouse",
     Terminal::PressOnlyCtrl,
     true,
     FreeRectangle,
     true,
     {},
     {{"Cursor keys", "move the block"},
      {"Shift+Cursor", "move the right or the bottom edge"},
      {"Ctrl+Cursor, Alt+Cursor", "move the left or the top edge"},
      {"PgUp, PgDn", "as 22 presses of Up or Down, also with"},
      {"Home, End", "a Shift; as many as change anything"},
      {"Mouse", "drag with the left button to mark,"},
      {"", "click the right button to accept"},
      {"Wheel, Shift+Wheel", "scroll the listing, or sideways"},
      {"Enter", "accept the block"},
      {"ESC", "end the run"},
      {"F10", "quit"},
      {"Ctrl+C, Ctrl+Z", "stop the run, suspend it"},
      {"F1, ?", "these keys"}}},
    {"a later block over the Filename rows, kitty, no mouse",
     Terminal::Kitty,
     false,
     FilenameRows,
     false,
     {},
     {{"Left, Right", "move the block"},
      {"RightShift+Left/Right", "move the right edge"},
      {"LeftShift+Left/Right", "move the left edge"},
      {"Shift+Up", "one row only: a header or footer line"},
      {"PgUp, PgDn", "as 22 presses of Up or Down, also with"},
      {"Home, End", "a Shift; as many as change anything"},
      {"Enter", "accept the block"},
      {"ESC", "skip this field"},
      {"Shift+ESC, F10", "quit"},
      {"Ctrl+C, Ctrl+Z", "stop the run, suspend it"},
      {"F1, ?", "these keys"}}},
    {"a later block over the Filename rows, press-only, no mouse",
     Terminal::PressOnlyAlt,
     false,
     FilenameRows,
     false,
     {},
     {{"Left, Right", "move the block"},
      {"Shift+Left/Right", "move the right edge"},
      {"Ctrl/Alt+Left/Right", "move the left edge"},
      {"Shift+Up", "one row only: a header or footer line"},
      {"PgUp, PgDn", "as 22 presses of Up or Down, also with"},
      {"Home, End", "a Shift; as many as change anything"},
      {"Enter", "accept the block"},
      {"ESC", "skip this field"},
      {"F10", "quit"},
      {"Ctrl+C, Ctrl+Z", "stop the run, suspend it"},
      {"F1, ?", "these keys"}}},
    {"a block made one row with Shift+Up, kitty",
     Terminal::Kitty,
     false,
     FilenameRows,
     false,
     {{KeyUp, Side::Left}},
     {{"Cursor keys", "move the block"},
      {"RightShift+Left/Right", "move the right edge"},
      {"LeftShift+Left/Right", "move the left edge"},
      {"Shift+Down", "stretch the row over the Filename rows"},
      {"PgUp, PgDn", "as 22 presses of Up or Down, also with"},
      {"Home, End", "a Shift; as many as change anything"},
      {"Enter", "accept the block"},
      {"ESC", "skip this field"},
      {"Shift+ESC, F10", "quit"},
      {"Ctrl+C, Ctrl+Z", "stop the run, suspend it"},
      {"F1, ?", "these keys"}}},
    {"a block made one row with Shift+Up, press-only, with a mouse",
     Terminal::PressOnlyCtrl,
     true,
     FilenameRows,
     false,
     {{KeyUp, Side::Right}},
     {{"Cursor keys", "move the block"},
      {"Shift+Left/Right", "move the right edge"},
      {"Ctrl/Alt+Left/Right", "move the left edge"},
      {"Shift+Down", "stretch the row over the Filename rows"},
      {"PgUp, PgDn", "as 22 presses of Up or Down, also with"},
      {"Home, End", "a Shift; as many as change anything"},
      {"Mouse", "drag with the left button to mark,"},
      {"", "click the right button to accept"},
      {"Wheel, Shift+Wheel", "scroll the listing, or sideways"},
      {"Enter", "accept the block"},
      {"ESC", "skip this field"},
      {"F10", "quit"},
      {"Ctrl+C, Ctrl+Z", "stop the run, suspend it"},
      {"F1, ?", "these keys"}}},
};

class SelectionKeyHelp : public testing::TestWithParam<BoxCase> {};

// Opens the box and then lets the script run dry. The child stops while the box still waits for a
// key, so the cells it hands back are the screen with the box on it, which ReadKeyHelp takes
// apart.
TEST_P(SelectionKeyHelp, ListsTheKeysOfTheModeAsTheTerminalTakesThem) {
    const BoxCase& c = GetParam();
    Selection selection;
    selection.options = OptionsFor(c.terminal);
    // Has to follow the line above, which replaces the options as a whole and would undo it.
    selection.options.mouse = c.mouse;
    selection.mode = c.mode;
    // A Box is left, right, top, bottom. The free block starts as column 1 over the 22 listing
    // rows, the other as column 5 over rows 3 to 10.
    selection.start = c.mode == FreeRectangle ? Box{1, 1, 1, 22} : Box{5, 5, 3, 10};
    selection.marksReference = c.filenameStep;
    // '?' is the second key for the box, for terminals that take F1 themselves.
    for (const std::uint32_t opener : {std::uint32_t{KeyF1}, std::uint32_t{'?'}}) {
        SCOPED_TRACE(opener == KeyF1 ? "F1" : "?");
        const SelectionRun run = RunSelection(selection, [&] {
            // These go in before the box opens, so that it describes the block as they left it:
            // one Shift+Up on rows 3 to 10 makes a single row, and the box must then offer
            // Shift+Down.
            for (const Stroke& stroke : c.before) {
                PushStroke(c.terminal, stroke);
            }
            PushStroke(c.terminal, {opener});
        });
        // Another exit code would mean that the selection ended or the box did not wait, and the
        // cells would then show some other screen.
        ASSERT_EQ(run.child.exitCode, headlessScriptExhausted) << "the box waits for a key";
        const ShownKeyHelp box = ReadKeyHelp(run.child.cells);
        // Title, lines and closing text mean nothing without a box, so the test stops here instead
        // of reporting each of them as wrong.
        ASSERT_TRUE(box.found);
        EXPECT_EQ(box.title, "Keys for marking the block") << box.picture;
        EXPECT_EQ(box.lines, c.lines) << box.picture;
        EXPECT_EQ(box.closing,
                  c.mouse ? "Any key or click closes this box." : "Any key closes this box.")
            << box.picture;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, SelectionKeyHelp, testing::ValuesIn(boxCases));

// One way to close the box. The closing is a function that gets the terminal, so that a stroke can
// be sent in that terminal's form while a click, which does not depend on it, ignores the
// argument.
struct ClosingCase {
    const char* note;
    Terminal terminal;
    std::function<void(Terminal)> closing;
};

void PrintTo(const ClosingCase& c, std::ostream* out) {
    *out << c.note;
}

// The stroke is captured by value, because the returned function is kept in the table and runs
// long after this call has ended.
std::function<void(Terminal)> Key(Stroke stroke) {
    return [stroke](Terminal terminal) { PushStroke(terminal, stroke); };
}

// A press at column 20, row 4, a move to column 24, row 6 with the button still down, and a
// release, which is a report with no button. Taken by the selector, button 1 would mark from the
// press cell and button 2 would accept the block before Right came.
std::function<void(Terminal)> Click(std::uint8_t button) {
    return [button](Terminal) {
        HeadlessPushEvent(MouseReport(20, 4, button));
        HeadlessPushEvent(MouseReport(24, 6, button));
        HeadlessPushEvent(MouseReport(24, 6, 0));
    };
}

// Each of these would change the outcome, had it reached the selector.
const ClosingCase closingCases[] = {
    {"Right, kitty", Terminal::Kitty, Key({KeyRight})},
    {"right Shift+Right, kitty", Terminal::Kitty, Key({KeyRight, Side::Right})},
    {"Enter, kitty", Terminal::Kitty, Key({KeyEnter})},
    {"ESC, kitty", Terminal::Kitty, Key({KeyEscape})},
    {"Shift+ESC, kitty", Terminal::Kitty, Key({KeyEscape, Side::Left})},
    {"Right, press-only", Terminal::PressOnlyCtrl, Key({KeyRight})},
    {"Ctrl+Left, press-only", Terminal::PressOnlyCtrl, Key({KeyLeft, Side::Left})},
    {"Enter, press-only", Terminal::PressOnlyCtrl, Key({KeyEnter})},
    {"Alt+ESC, press-only", Terminal::PressOnlyAlt, Key({KeyEscape, Side::Left})},
    {"a drag with the left button", Terminal::Kitty, Click(1)},
    {"a click of the right button", Terminal::Kitty, Click(2)},
    {"a drag with the left button, press-only", Terminal::PressOnlyCtrl, Click(1)},
};

class SelectionKeyHelpClosing : public testing::TestWithParam<ClosingCase> {};

// Right and Enter after the box give what they give without it.
TEST_P(SelectionKeyHelpClosing, LeavesNothingAndPassesNothingOn) {
    const ClosingCase& c = GetParam();
    Selection selection;
    selection.options = OptionsFor(c.terminal);
    // Clear of the screen edges, so that each Right shows. The one Right after the box gives
    // columns 6 to 9; a closing Right that got through as well would give 7 to 10.
    selection.start = {5, 8, 5, 9};
    const SelectionRun withBox = RunSelection(selection, [&] {
        PushStroke(c.terminal, {KeyF1});
        c.closing(c.terminal);
        PushStroke(c.terminal, {KeyRight});
        PushStroke(c.terminal, {KeyEnter});
    });
    // The same selection without F1 and the closing input. Its result is the measure for the first
    // run, so the checks below hold no cursor position or screen content of their own.
    const SelectionRun without = RunSelection(selection, [&] {
        PushStroke(c.terminal, {KeyRight});
        PushStroke(c.terminal, {KeyEnter});
    });
    // Both runs must have come back from SelectRegion, or there is no region or last key to
    // compare.
    ASSERT_TRUE(withBox.reported) << "exit code " << withBox.child.exitCode;
    ASSERT_TRUE(without.reported);
    EXPECT_EQ(BoxOf(withBox.region), BoxOf(without.region));
    EXPECT_EQ(withBox.region.active, 1);
    // 13 is Enter. An ESC that was passed on would have ended the selection with 27 and active 0.
    EXPECT_EQ(withBox.lastKey, 13);
    // Compared with the plain run, not with a fixed number, since what stays unread behind the
    // Enter depends on how the terminal reports a stroke.
    EXPECT_EQ(withBox.pendingInput, without.pendingInput) << "Enter came last";
    EXPECT_EQ(withBox.pointerHiddenOnce, without.pointerHiddenOnce);
    EXPECT_EQ(withBox.child.cursorColumn, without.child.cursorColumn);
    EXPECT_EQ(withBox.child.cursorRow, without.child.cursorRow);
    // All cells are compared, characters and attributes, so a leftover frame or a wrong colour
    // anywhere fails. The picture of the box is put together just for the message of a failure.
    EXPECT_EQ(withBox.child.cells, without.child.cells) << "left behind:\n"
                                                        << ReadKeyHelp(withBox.child.cells).picture;
}

INSTANTIATE_TEST_SUITE_P(EveryWay, SelectionKeyHelpClosing, testing::ValuesIn(closingCases));

}  // namespace
