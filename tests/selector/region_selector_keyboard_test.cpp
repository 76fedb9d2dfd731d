// The selector driven from the keyboard, on a kitty terminal (exact Shift
// sides) and on press-only terminals (Shift for the right Shift, Ctrl or Alt
// for the left one).
#include <gtest/gtest.h>

#include <ostream>
#include <tuple>
#include <vector>

#include "console/input_pump.h"
#include "terminal/session.h"
#include "tests/selector/selector_child_run.h"

namespace {

// A key without Shift. This and the three makers below give the Shift side in kitty's terms;
// PushStroke gets the terminal along with the stroke, so one table of strokes serves all
// terminals, with Shift standing for the right side and Ctrl or Alt for the left on press-only
// ones.
Stroke Plain(std::uint32_t key) {
    return {key, Side::None};
}
Stroke RightShift(std::uint32_t key) {
    return {key, Side::Right};
}
Stroke LeftShift(std::uint32_t key) {
    return {key, Side::Left};
}
Stroke BothShifts(std::uint32_t key) {
    return {key, Side::Both};
}

// The count must not be negative: the cast would turn it into a huge size. Zero gives an empty
// list.
std::vector<Stroke> Times(int count, const Stroke& stroke) {
    return std::vector<Stroke>(static_cast<std::size_t>(count), stroke);
}

// Takes the first list by value and appends to that copy, so calls can be nested. Then(Times(12,
// a), Then({b}, Times(69, c))) gives 12 + 1 + 69 = 82 strokes in that order.
std::vector<Stroke> Then(std::vector<Stroke> first, const std::vector<Stroke>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A start region, the strokes typed on it and the region that Enter must then report. Boxes are
// left, right, top, bottom, counted from 1, on a listing of 80 columns and 22 rows.
struct KeyCase {
    const char* note;
    // Decides what Up and Down do. In FilenameRows they do nothing until a Shift+Up makes the
    // block a single row, and Shift+Down stretches a single row over the reference rows again. In
    // FreeRectangle the Shifts move one edge instead.
    SelectionMode mode;
    // Most columns that widening may reach, from either side. With 4 and a start at column 30, two
    // widenings to the right give 30 to 32, the first to the left gives 29 to 32, and the second
    // does nothing because the block has its four columns.
    int widthLimit;
    Box start;
    // Strokes that hit a limit are part of the cases on purpose. From 1 to 12 it takes 68 Rights
    // to reach 69 to 80; the case sends 69, so that the last one has to be ignored.
    std::vector<Stroke> strokes;
    Box expected;
    // The row a collapse with Shift+Up goes back to. Moves leave it alone; stretching a single row
    // with Shift+Down sets it to that row. From rows 3 to 10 with anchor 3: Shift+Up gives row 3,
    // Down row 4, Shift+Down rows 3 to 10 with anchor 4, and the next Shift+Up row 4.
    int anchorRow;
    // Stands last and has a default, so that a case can leave it out and get rows 3 to 10. The
    // case with a one-row reference sets it, to show that a collapse with nothing to collapse also
    // leaves the mode unchanged: the Down after it must not move the block.
    Box reference{1, 12, 3, 10};
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.note;
}

// The default reference rows are 3 to 10.
const KeyCase keyCases[] = {
    // Columns.
    {"Left moves left", FreeRectangle, 12, {5, 8, 5, 9}, {Plain(KeyLeft)}, {4, 7, 5, 9}, 5},
    {"Left stops at column 1", FreeRectangle, 12, {1, 4, 5, 9}, {Plain(KeyLeft)}, {1, 4, 5, 9}, 5},
    {"Right moves right", FreeRectangle, 12, {5, 8, 5, 9}, {Plain(KeyRight)}, {6, 9, 5, 9}, 5},
    {"Right stops at column 80",
     FreeRectangle,
     12,
     {77, 80, 5, 9},
     {Plain(KeyRight)},
     {77, 80, 5, 9},
     5},
    {"right Shift+Left narrows from the right",
     FreeRectangle,
     12,
     {5, 8, 5, 9},
     {RightShift(KeyLeft)},
     {5, 7, 5, 9},
     5},
    {"right Shift+Left stops at one column",
     FreeRectangle,
     12,
     {5, 5, 5, 9},
     {RightShift(KeyLeft)},
     {5, 5, 5, 9},
     5},
    {"right Shift+Right widens to the right",
     FreeRectangle,
     12,
     {5, 8, 5, 9},
     {RightShift(KeyRight)},
     {5, 9, 5, 9},
     5},
    {"right Shift+Right stops at column 80",
     FreeRectangle,
     12,
     {78, 80, 5, 9},
     {RightShift(KeyRight)},
     {78, 80, 5, 9},
     5},
    {"right Shift+Right stops at the width limit",
     FilenameRows,
     4,
     {5, 8, 3, 10},
     {RightShift(KeyRight)},
     {5, 8, 3, 10},
     3},
    {"left Shift+Left widens to the left",
     FreeRectangle,
     12,
     {5, 8, 5, 9},
     {LeftShift(KeyLeft)},
     {4, 8, 5, 9},
     5},
    {"left Shift+Left stops at column 1",
     FreeRectangle,
     12,
     {1, 4, 5, 9},
     {LeftShift(KeyLeft)},
     {1, 4, 5, 9},
     5},
    {"left Shift+Left stops at the width limit",
     FilenameRows,
     4,
     {5, 8, 3, 10},
     {LeftShift(KeyLeft)},
     {5, 8, 3, 10},
     3},
    {"left Shift+Right narrows from the left",
     FreeRectangle,
     12,
     {5, 8, 5, 9},
     {LeftShift(KeyRight)},
     {6, 8, 5, 9},
     5},
    {"left Shift+Right stops at one column",
     FreeRectangle,
     12,
     {5, 5, 5, 9},
     {LeftShift(KeyRight)},
     {5, 5, 5, 9},
     5},
    {"Filename: eleven widenings give 12 columns, the twelfth and a left widening at column "
     "1 do nothing, moving stops at column 80",
     FreeRectangle,
     12,
     {1, 1, 1, 22},
     Then(Times(12, RightShift(KeyRight)), Then({LeftShift(KeyLeft)}, Times(69, Plain(KeyRight)))),
     {69, 80, 1, 22},
     1},
    {"Year: growth from both sides stops at four columns",
     FilenameRows,
     4,
     {30, 30, 3, 10},
     Then(Times(2, RightShift(KeyRight)), Times(2, LeftShift(KeyLeft))),
     {29, 32, 3, 10},
     3},
    {"both Shifts with any arrow do nothing",
     FreeRectangle,
     12,
     {5, 8, 5, 9},
     {BothShifts(KeyLeft), BothShifts(KeyRight), BothShifts(KeyUp), BothShifts(KeyDown)},
     {5, 8, 5, 9},
     5},
    {"other keys do nothing, also letters whose codes are arrow scan codes",
     FreeRectangle,
     12,
     {5, 8, 5, 9},
     {Plain('a'), Plain(KeyTab), Plain(KeyF1 + 1), Plain(KeyInsert), RightShift('K'),
      RightShift('M'), RightShift('H'), RightShift('P')},
     {5, 8, 5, 9},
     5},

    // Rows in FreeRectangle.
    {"Up moves up, the anchor stays",
     FreeRectangle,
     12,
     {5, 8, 5, 9},
     {Plain(KeyUp)},
     {5, 8, 4, 8},
     5},
    {"Up stops at row 1", FreeRectangle, 12, {5, 8, 1, 4}, {Plain(KeyUp)}, {5, 8, 1, 4}, 1},
    {"Down moves down", FreeRectangle, 12, {5, 8, 5, 9}, {Plain(KeyDown)}, {5, 8, 6, 10}, 5},
    {"Down stops at row 22",
     FreeRectangle,
     12,
     {5, 8, 18, 22},
     {Plain(KeyDown)},
     {5, 8, 18, 22},
     18},
    {"right Shift+Up shrinks from the bottom down to one row",
     FreeRectangle,
     12,
     {5, 8, 5, 7},
     Times(3, RightShift(KeyUp)),
     {5, 8, 5, 5},
     5},
    {"right Shift+Down grows at the bottom up to row 22",
     FreeRectangle,
     12,
     {5, 8, 5, 20},
     Times(3, RightShift(KeyDown)),
     {5, 8, 5, 22},
     5},
    {"left Shift+Up grows at the top up to row 1",
     FreeRectangle,
     12,
     {5, 8, 2, 9},
     Times(2, LeftShift(KeyUp)),
     {5, 8, 1, 9},
     2},
    {"left Shift+Down shrinks from the top down to one row",
     FreeRectangle,
     12,
     {5, 8, 5, 7},
     Times(3, LeftShift(KeyDown)),
     {5, 8, 7, 7},
     5},

    // SingleRow and FilenameRows.
    {"SingleRow: Up and Down move the row",
     SingleRow,
     30,
     {5, 8, 7, 7},
     {Plain(KeyUp), Plain(KeyUp), Plain(KeyDown)},
     {5, 8, 6, 6},
     7},
    {"SingleRow: Up stops at row 1, Down at row 22",
     SingleRow,
     30,
     {5, 8, 1, 1},
     Then({Plain(KeyUp)}, Times(22, Plain(KeyDown))),
     {5, 8, 22, 22},
     1},
    {"FilenameRows: plain Up and Down do nothing",
     FilenameRows,
     30,
     {5, 8, 3, 10},
     {Plain(KeyUp), Plain(KeyDown)},
     {5, 8, 3, 10},
     3},
    {"FilenameRows: right Shift+Up collapses to the anchor, Down moves it, left Shift+Down "
     "expands and anchors, right Shift+Up collapses to the new anchor",
     FilenameRows,
     30,
     {5, 8, 3, 10},
     {Plain(KeyUp), Plain(KeyDown), RightShift(KeyUp), Plain(KeyDown), LeftShift(KeyDown),
      RightShift(KeyUp)},
     {5, 8, 4, 4},
     4},
    {"the same with the Shift sides swapped",
     FilenameRows,
     30,
     {5, 8, 3, 10},
     {LeftShift(KeyUp), Plain(KeyDown), RightShift(KeyDown), LeftShift(KeyUp)},
     {5, 8, 4, 4},
     4},
    {"FilenameRows with a one-row reference: Shift+Up does nothing, the mode stays",
     FilenameRows,
     30,
     {5, 8, 6, 6},
     {RightShift(KeyUp), LeftShift(KeyUp), Plain(KeyDown)},
     {5, 8, 6, 6},
     6,
     {1, 12, 6, 6}},
    {"FilenameRows: Shift+Down does nothing",
     FilenameRows,
     30,
     {5, 8, 3, 10},
     {RightShift(KeyDown), LeftShift(KeyDown)},
     {5, 8, 3, 10},
     3},
    {"SingleRow: Shift+Up does nothing",
     SingleRow,
     30,
     {5, 8, 7, 7},
     {RightShift(KeyUp), LeftShift(KeyUp)},
     {5, 8, 7, 7},
     7},
    {"SingleRow: right Shift+Down below the reference expands to it and anchors there; the "
     "rows then stay",
     SingleRow,
     30,
     {5, 8, 15, 15},
     {RightShift(KeyDown), Plain(KeyDown)},
     {5, 8, 3, 10},
     15},
    {"SingleRow: left Shift+Down expands, a second one does nothing",
     SingleRow,
     30,
     {5, 8, 1, 1},
     {LeftShift(KeyDown), LeftShift(KeyDown)},
     {5, 8, 3, 10},
     1},
};

class KeyboardTable : public ::testing::TestWithParam<std::tuple<KeyCase, Terminal, int>> {};

// Types the strokes of one case, ends with Enter and checks both results: the region SelectRegion
// reports and the highlight on the screen. The two could drift apart, for instance when an edge
// moves and the old cells keep their mark.
TEST_P(KeyboardTable, EndsWithTheExpectedRegionAndItsHighlight) {
    const auto& [c, terminal, pauses] = GetParam();
    SCOPED_TRACE(std::string(c.note) + " on a " + NameOf(terminal) + " terminal, " +
                 std::to_string(pauses) + " pauses between keys");
    Selection selection;
    selection.options = OptionsFor(terminal);
    selection.start = c.start;
    selection.reference = c.reference;
    // Not the 0x60 that the tests without a mask of their own check for, so the highlight check
    // also shows that the mask handed in is the one used.
    selection.mask = 0x40;
    // The table keeps plain ints; its limits of 4, 12 and 30 fit the narrower type.
    selection.widthLimit = static_cast<std::uint8_t>(c.widthLimit);
    selection.mode = c.mode;

    const SelectionRun run = RunSelection(selection, [&] {
        // A look without input first, so that the strokes meet a selection that is already
        // running. Keys that wait when it starts are dropped, as SelectorEntry shows.
        PushPause();
        for (const Stroke& stroke : c.strokes) {
            // With 0 the strokes follow each other directly, with 1 there is a look without input
            // before each. The outcome must not depend on it.
            PushPause(pauses);
            PushStroke(terminal, stroke);
        }
        PushPause(pauses);
        PushStroke(terminal, Plain(KeyEnter));
    });

    // Stops here if SelectRegion did not return, since the region and the last key below come from
    // its return.
    ASSERT_TRUE(run.reported) << "exit code " << run.child.exitCode;
    EXPECT_EQ(Describe(BoxOf(run.region)), Describe(c.expected));
    EXPECT_EQ(run.region.anchorRow, c.anchorRow);
    EXPECT_EQ(run.region.active, 1);
    EXPECT_EQ(run.lastKey, 13);
    // An empty text means no mismatch: the mask is on the cells of the expected box and on no
    // others.
    EXPECT_EQ(HighlightMismatch(run.child, c.expected, 0x40), "");
    EXPECT_TRUE(run.pointerHiddenOnce);
}

// Each case runs six times, on three terminals with and without pauses. A stroke added to the
// table must therefore mean the same on all three.
INSTANTIATE_TEST_SUITE_P(EveryRow, KeyboardTable,
                         ::testing::Combine(::testing::ValuesIn(keyCases),
                                            ::testing::Values(Terminal::Kitty,
                                                              Terminal::PressOnlyCtrl,
                                                              Terminal::PressOnlyAlt),
                                            ::testing::Values(0, 1)));

// Shared by the Enter and the quit tests below: a key with a Shift side on one terminal.
struct EndCase {
    const char* note;
    Terminal terminal;
    Side side;
    // Used by ShiftEscape alone, where F10 replaces it. EnterAccepts sends Enter itself and does
    // not look at this.
    std::uint32_t key = KeyEscape;
};

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.note;
}

class EnterAccepts : public ::testing::TestWithParam<EndCase> {};

// A Shift held with Enter must change nothing: the region comes back as it started, active, with
// 13 as the last key, and its highlight stays on the screen for what follows.
TEST_P(EnterAccepts, WithAnyShiftAndLeavesTheHighlight) {
    const EndCase& c = GetParam();
    SCOPED_TRACE(c.note);
    Selection selection;
    selection.options = OptionsFor(c.terminal);
    selection.start = {5, 8, 3, 10};
    selection.mode = FilenameRows;
    const SelectionRun run = RunSelection(selection, [&] {
        PushPause();
        PushStroke(c.terminal, {KeyEnter, c.side});
    });
    ASSERT_TRUE(run.reported) << "exit code " << run.child.exitCode;
    EXPECT_EQ(run.lastKey, 13);
    EXPECT_EQ(run.region.active, 1);
    EXPECT_EQ(Describe(BoxOf(run.region)), Describe({5, 8, 3, 10}));
    EXPECT_EQ(HighlightMismatch(run.child, {5, 8, 3, 10}, 0x60), "");
}

INSTANTIATE_TEST_SUITE_P(
    Shifts, EnterAccepts,
    ::testing::Values(EndCase{"Enter", Terminal::Kitty, Side::None},
                      EndCase{"right Shift+Enter", Terminal::Kitty, Side::Right},
                      EndCase{"left Shift+Enter", Terminal::Kitty, Side::Left},
                      EndCase{"Enter tapped", Terminal::PressOnlyCtrl, Side::None},
                      EndCase{"Shift+Enter tapped", Terminal::PressOnlyCtrl, Side::Left}));

// ESC does not put the region back. After one Right the caller gets columns 6 to 9 and not the
// starting 5 to 8, so active, here 0, is what tells a cancelled selection from an accepted one.
TEST(SelectorEscape, CancelsTheMovedRegionAndRemovesItsHighlight) {
    Selection selection;
    selection.start = {5, 8, 3, 10};
    selection.mode = FilenameRows;
    const SelectionRun run = RunSelection(selection, [] {
        PushPause();
        PushStroke(Terminal::Kitty, Plain(KeyRight));
        PushPause();
        PushStroke(Terminal::Kitty, Plain(KeyEscape));
    });
    ASSERT_TRUE(run.reported) << "exit code " << run.child.exitCode;
    EXPECT_EQ(run.lastKey, 27);
    EXPECT_EQ(run.region.active, 0);
    EXPECT_EQ(Describe(BoxOf(run.region)), Describe({6, 9, 3, 10}));
    // The box ends before it begins, right 0 below left 1 and bottom 0 below top 1, so it holds no
    // cell and any marked cell counts as a mismatch.
    EXPECT_EQ(HighlightMismatch(run.child, {1, 0, 1, 0}, 0x60), "") << "no highlight is left";
    EXPECT_TRUE(run.pointerHiddenOnce);
}

class ShiftEscape : public ::testing::TestWithParam<EndCase> {};

// Here the program ends inside SelectRegion. There is no region to check, so the test looks at the
// exit code, the screen and the cursor the child left.
TEST_P(ShiftEscape, EndsTheProgramOnTheStartScreen) {
    const EndCase& c = GetParam();
    SCOPED_TRACE(c.note);
    Selection selection;
    selection.options = OptionsFor(c.terminal);
    selection.start = {5, 8, 3, 10};
    selection.mode = FilenameRows;
    const SelectionRun run = RunSelection(selection, [&] {
        PushPause();
        // A plain Down does nothing in FilenameRows, so the quit key comes in a selection that has
        // already handled a key, with the region still unmoved.
        PushStroke(c.terminal, Plain(KeyDown));
        PushPause();
        PushStroke(c.terminal, {c.key, c.side});
    });
    EXPECT_FALSE(run.reported) << "SelectRegion returned";
    EXPECT_FALSE(run.child.returned);
    EXPECT_EQ(run.child.exitCode, 0);
    const std::string message = "Interrupted by user...";
    // The checks below index the cells directly, up to row 25, so a screen of another size has to
    // stop the test first.
    ASSERT_EQ(run.child.cells.size(), static_cast<std::size_t>(screenCellCount));
    // The first 13 characters here and the first 11 of the next row are compared; what follows the
    // banner on those rows is not.
    EXPECT_EQ(RowText(run.child.cells.data(), 1).substr(0, 13), startBannerTop);
    EXPECT_EQ(RowText(run.child.cells.data(), 2).substr(0, 11), startBannerBottom);
    EXPECT_EQ(RowText(run.child.cells.data(), 3), message + std::string(80 - message.size(), ' '))
        << "the message at the start screen's cursor, without a line break";
    // Cells are stored row by row from index 0 while columns count from 1. Row 3 starts at index
    // 160, so the 22 characters of the message are cells 160 to 181.
    for (int column = 1; column <= static_cast<int>(message.size()); ++column) {
        EXPECT_EQ(run.child.cells[2 * 80 + column - 1].attribute, 15)
            << "white on black as the prompt left the colours, column " << column;
    }
    // Below the message all must be blank. The text is checked over the full width, the attribute
    // at the first column of each row, which is cell 240 for row 4.
    for (int row = 4; row <= 25; ++row) {
        EXPECT_EQ(RowText(run.child.cells.data(), row), std::string(80, ' ')) << "row " << row;
        EXPECT_EQ(run.child.cells[(row - 1) * 80].attribute, 0x07) << "row " << row;
    }
    // Right behind the message: 22 characters from column 1 leave the cursor on column 23 of the
    // same row.
    EXPECT_EQ(run.child.cursorColumn, static_cast<int>(message.size()) + 1);
    EXPECT_EQ(run.child.cursorRow, 3);
    EXPECT_NE(run.child.printed.find(message), std::string::npos) << run.child.printed;
}

// The cases without a key of their own send ESC. F10 is written as KeyF1 + 9 and has to work
// without Shift, on both kinds of terminal.
INSTANTIATE_TEST_SUITE_P(
    Shifts, ShiftEscape,
    ::testing::Values(EndCase{"right Shift+ESC", Terminal::Kitty, Side::Right},
                      EndCase{"left Shift+ESC", Terminal::Kitty, Side::Left},
                      EndCase{"both Shifts+ESC", Terminal::Kitty, Side::Both},
                      EndCase{"Shift+ESC tapped", Terminal::PressOnlyCtrl, Side::Left},
                      EndCase{"F10, kitty", Terminal::Kitty, Side::None, KeyF1 + 9},
                      EndCase{"F10 tapped", Terminal::PressOnlyCtrl, Side::None, KeyF1 + 9}));

// The Right is read before the selection begins and must be thrown away. Had it been kept, the
// region would be columns 6 to 9.
TEST(SelectorEntry, DropsKeysTypedBeforeTheSelectionStarts) {
    Selection selection;
    selection.start = {5, 8, 3, 10};
    selection.mode = FilenameRows;
    selection.beforeSelecting = [] {
        // Pumps until the Right has been read and is waiting, so that it is there for certain when
        // SelectRegion starts. For this the script must begin with a key, without a pause in front
        // that belongs to the selection.
        while (!KeyWaiting()) {
            PumpInput(true);
        }
    };
    const SelectionRun run = RunSelection(selection, [] {
        PushStroke(Terminal::Kitty, Plain(KeyRight));
        PushPause();
        PushStroke(Terminal::Kitty, Plain(KeyEnter));
    });
    ASSERT_TRUE(run.reported) << "exit code " << run.child.exitCode;
    EXPECT_EQ(Describe(BoxOf(run.region)), Describe({5, 8, 3, 10}));
    EXPECT_EQ(run.region.anchorRow, 3) << "set on entry";
    EXPECT_EQ(run.region.active, 1) << "set on entry";
}

// Built from a press, so it differs from one in the action alone, as a held key on a kitty
// terminal reports itself.
InputEvent Repeated(std::uint32_t key) {
    InputEvent event = KeyPress(key);
    event.key.action = KeyAction::Repeat;
    return event;
}

// The typing pushes its events itself and does not go through PushStroke, because the test is
// about how they are grouped into reads.
struct TypeAheadCase {
    const char* note;
    Terminal terminal;
    std::function<void()> typing;
};

void PrintTo(const TypeAheadCase& c, std::ostream* out) {
    *out << c.note;
}

class TypeAhead : public ::testing::TestWithParam<TypeAheadCase> {};

// Several keys arrive in one read. The pass handles the first Right and drops the second, but an
// Enter at the end must not get lost with it: columns 5 to 8 become 6 to 9, not 7 to 10, and the
// selection still ends.
TEST_P(TypeAhead, OnePassHandlesOneKeyAndALastEnterStillEnds) {
    const TypeAheadCase& c = GetParam();
    SCOPED_TRACE(c.note);
    Selection selection;
    selection.options = OptionsFor(c.terminal);
    selection.start = {5, 8, 3, 10};
    selection.mode = FilenameRows;
    const SelectionRun run = RunSelection(selection, [&] {
        PushPause();
        c.typing();
    });
    ASSERT_TRUE(run.reported) << "exit code " << run.child.exitCode;
    EXPECT_EQ(Describe(BoxOf(run.region)), Describe({6, 9, 3, 10})) << "one Right handled";
    EXPECT_EQ(run.lastKey, 13);
    EXPECT_EQ(HighlightMismatch(run.child, {6, 9, 3, 10}, 0x60), "");
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TypeAhead,
    ::testing::Values(
        TypeAheadCase{"Right, Right, Enter typed at once on a kitty terminal", Terminal::Kitty,
                      [] {
                          // The burst hands all six events over in one read. Pushed one by one, as
                          // in the keyboard table, each Right would move the block.
                          HeadlessPushBurst({KeyPress(KeyRight), KeyRelease(KeyRight),
                                             KeyPress(KeyRight), KeyRelease(KeyRight),
                                             KeyPress(KeyEnter), KeyRelease(KeyEnter)});
                      }},
        TypeAheadCase{"Right, Right, Enter tapped at once", Terminal::PressOnlyCtrl,
                      [] {
                          HeadlessPushBurst({KeyTap(KeyRight), KeyTap(KeyRight), KeyTap(KeyEnter)});
                      }},
        TypeAheadCase{"a held Right repeating stops when let go", Terminal::Kitty, [] {
                          // The press and its three repeats come in one read and count as a single
                          // move. The release follows on its own, and after a pause the Enter
                          // shows that nothing more has moved.
                          HeadlessPushBurst({KeyPress(KeyRight), Repeated(KeyRight),
                                             Repeated(KeyRight), Repeated(KeyRight)});
                          HeadlessPushEvent(KeyRelease(KeyRight));
                          PushPause();
                          PushStroke(Terminal::Kitty, Plain(KeyEnter));
                      }}));

// A tapped key that comes while the next pass begins, after a pass that a
// mouse movement started, is handled with the Shift that came with it.
TEST(SelectorShiftState, ATapRightAfterAMousePassKeepsItsShift) {
    Selection selection;
    selection.options = OptionsFor(Terminal::PressOnlyCtrl);
    selection.start = {5, 8, 5, 9};
    selection.mode = FreeRectangle;
    const SelectionRun run = RunSelection(selection, [] {
        PushPause();
        // A movement without a button starts a pass but changes nothing in the region. No pause
        // follows, so the tap comes in just as the next pass begins.
        HeadlessPushEvent(MouseReport(40, 12, 0));
        PushStroke(Terminal::PressOnlyCtrl, RightShift(KeyRight));
        PushPause();
        PushStroke(Terminal::PressOnlyCtrl, Plain(KeyEnter));
    });
    ASSERT_TRUE(run.reported) << "exit code " << run.child.exitCode;
    // With the Shift lost, the tap would count as a plain Right and give columns 6 to 9 instead of
    // 5 to 9.
    EXPECT_EQ(Describe(BoxOf(run.region)), Describe({5, 9, 5, 9})) << "widened, not moved";
}

}  // namespace
