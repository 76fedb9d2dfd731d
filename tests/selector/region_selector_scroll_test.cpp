// The selector over lists longer and wider than the listing: pages, ends
// and the wheel, a drag held at the listing's edge, and the window that
// follows the edge being moved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/selector/selector_child_run.h"

namespace {

// Passed as the last argument of MouseReport while the button is down. A 0 in the same place ends
// a drag, and wheel events carry 0 too.
constexpr std::uint8_t leftButton = 1;

// Lines of width columns: "<n>" and then dots; the list's blank cells never
// take a highlight's colours for its own.
std::string DottedList(int lines, int width) {
    std::string text;
    for (int n = 1; n <= lines; ++n) {
        std::string line = std::to_string(n) + " ";
        line.resize(static_cast<std::size_t>(width), '.');
        text += line + "\n";
    }
    return text;
}

// One row of the table: a list, the block it starts with, the keys pressed, and where block and
// window must end. A Box is written left, right, top, bottom, in 1-based columns and lines of the
// list, not of the screen.
struct ScrollCase {
    const char* note;
    int lines, width;
    SelectionMode mode;
    Box start;
    std::vector<Stroke> strokes;
    Box expected;
    // The list line and column shown in the listing's top left cell, counted from 1. With 22 rows
    // and 80 columns in view, the greatest top is lines - 21 and the greatest left is width - 79,
    // so 300 lines give 279.
    int expectedTop, expectedLeft;
    // Last and with a default, so that the cases can leave it out. The two FilenameRows cases
    // start on the same rows, 3 to 10.
    Box reference{1, 12, 3, 10};
};

// Found by GoogleTest through the argument's type, so a failing case is named by its note instead
// of a dump of its bytes.
void PrintTo(const ScrollCase& c, std::ostream* out) {
    *out << c.note;
}

Stroke Key(std::uint32_t key, Side side = Side::None) {
    return {key, side};
}

const ScrollCase scrollCases[] = {
    {"PgDn moves a free block 22 lines, the window with it",
     300,
     80,
     FreeRectangle,
     {1, 12, 1, 22},
     {Key(KeyPageDown)},
     {1, 12, 23, 44},
     23,
     1},
    {"the last partial page: PgDn stops at the last line",
     30,
     80,
     FreeRectangle,
     {1, 12, 1, 22},
     {Key(KeyPageDown)},
     {1, 12, 9, 30},
     9,
     1},
    {"PgUp from line 30 is 22 presses of Up",
     300,
     80,
     SingleRow,
     {5, 8, 30, 30},
     {Key(KeyPageUp)},
     {5, 8, 8, 8},
     8,
     1},
    {"End takes one row to the last line",
     300,
     80,
     SingleRow,
     {5, 8, 3, 3},
     {Key(KeyEnd)},
     {5, 8, 300, 300},
     279,
     1},
    {"Home takes it back to line 1",
     300,
     80,
     SingleRow,
     {5, 8, 250, 250},
     {Key(KeyHome)},
     {5, 8, 1, 1},
     1,
     1},
    {"right Shift+End stretches the Filename block to the last line",
     300,
     80,
     FreeRectangle,
     {1, 7, 4, 22},
     {Key(KeyEnd, Side::Right)},
     {1, 7, 4, 300},
     279,
     1},
    {"the same over 100,000 lines",
     100000,
     80,
     FreeRectangle,
     {1, 7, 4, 22},
     {Key(KeyEnd, Side::Right)},
     {1, 7, 4, 100000},
     99979,
     1},
    {"left Shift+Home grows the top to line 1, the window back at the start",
     300,
     80,
     FreeRectangle,
     {1, 7, 40, 60},
     {Key(KeyHome, Side::Left)},
     {1, 7, 1, 60},
     1,
     1},
    {"right Shift+PgDn grows the bottom a page",
     300,
     80,
     FreeRectangle,
     {1, 7, 4, 22},
     {Key(KeyPageDown, Side::Right)},
     {1, 7, 4, 44},
     23,
     1},
    {"right Shift+PgUp over the Filename rows makes one row, as right Shift+Up",
     300,
     80,
     FilenameRows,
     {5, 8, 3, 10},
     {Key(KeyPageUp, Side::Right)},
     {5, 8, 3, 3},
     1,
     1},
    {"plain PgDn over the Filename rows does nothing, as Down",
     300,
     80,
     FilenameRows,
     {5, 8, 3, 10},
     {Key(KeyPageDown)},
     {5, 8, 3, 10},
     1,
     1},
    {"Right past column 80 of a wide list: the window follows",
     30,
     120,
     SingleRow,
     {78, 80, 2, 2},
     {Key(KeyRight), Key(KeyRight), Key(KeyRight), Key(KeyRight), Key(KeyRight)},
     {83, 85, 2, 2},
     1,
     6},
    {"Right stops at the widest line",
     30,
     120,
     SingleRow,
     {118, 120, 2, 2},
     {Key(KeyRight)},
     {118, 120, 2, 2},
     1,
     41},
    {"a block out of view is brought into view as the selection starts",
     300,
     80,
     SingleRow,
     {5, 8, 150, 150},
     {},
     {5, 8, 150, 150},
     150,
     1},
};

class ScrollTable : public ::testing::TestWithParam<std::tuple<ScrollCase, Terminal>> {};

// The expected values do not depend on the terminal: PushStroke turns the same stroke into what
// the given terminal sends, and the outcome has to be equal for both.
TEST_P(ScrollTable, EndsWithTheBlockAndTheWindowWhereTheKeysTookThem) {
    const auto& [c, terminal] = GetParam();
    SCOPED_TRACE(std::string(c.note) + " on a " + NameOf(terminal) + " terminal");
    Selection selection;
    selection.options = OptionsFor(terminal);
    selection.list = DottedList(c.lines, c.width);
    selection.start = c.start;
    selection.reference = c.reference;
    selection.mask = 0x40;
    // Wider than any block in the table, so the limit does not decide a case.
    selection.widthLimit = 30;
    selection.mode = c.mode;
    // The callback queues the input; Enter comes last because it accepts the block and ends the
    // selection. A case with no strokes therefore checks the starting window alone.
    const SelectionRun run = RunSelection(selection, [&] {
        PushPause();
        for (const Stroke& stroke : c.strokes) {
            PushStroke(terminal, stroke);
        }
        PushStroke(terminal, Key(KeyEnter));
    });
    // ASSERT and not EXPECT: without a report there is no region or window worth comparing, and
    // the exit code is the useful clue.
    ASSERT_TRUE(run.reported) << "exit code " << run.child.exitCode;
    EXPECT_EQ(Describe(BoxOf(run.region)), Describe(c.expected));
    EXPECT_EQ(run.listingTop, c.expectedTop);
    EXPECT_EQ(run.listingLeft, c.expectedLeft);
    // Compares the screen with the expected block shifted by the reported window, so a right
    // region with a highlight drawn in the wrong place still fails. An empty string means no
    // mismatch.
    EXPECT_EQ(HighlightMismatch(run.child, c.expected, 0x40, run.listingTop, run.listingLeft), "");
}

// Runs the whole table once for each of the two terminals.
INSTANTIATE_TEST_SUITE_P(LongLists, ScrollTable,
                         ::testing::Combine(::testing::ValuesIn(scrollCases),
                                            ::testing::Values(Terminal::Kitty,
                                                              Terminal::PressOnlyCtrl)));

// Rows come before columns here, while the pointer's position is column first. Positive turns go
// down and right, negative ones up and left.
InputEvent Wheel(int column, int row, int rows, int columns) {
    InputEvent event = MouseReport(column, row, 0);
    event.mouse.wheelRows = rows;
    event.mouse.wheelColumns = columns;
    return event;
}

// The block fills the listing's height and its first 12 columns. The width limit stays at its
// default, so a test that drags out a wider block must raise it itself.
Selection MouseSelection(int lines, int width) {
    Selection selection;
    selection.options.mouse = true;
    selection.list = DottedList(lines, width);
    selection.start = {1, 12, 1, 22};
    selection.mask = 0x60;
    return selection;
}

// Three lines a step down or up, eight columns sideways; the block stays
// where it is in the list, and the window inside it.
TEST(WheelScrolling, MovesTheWindowAndLeavesTheBlock) {
    // Two steps down take the top from 1 to 7. Five steps right take the left from 1 to 41, which
    // is also the last position for 120 columns. One step up and one down give 4 and 7 again, so a
    // wheel that works one way only would show.
    const SelectionRun run = RunSelection(MouseSelection(300, 120), [] {
        PushPause();
        HeadlessPushEvent(Wheel(10, 10, 1, 0));
        HeadlessPushEvent(Wheel(10, 10, 1, 0));
        HeadlessPushEvent(Wheel(10, 10, 0, 1));
        HeadlessPushEvent(Wheel(10, 10, 0, 1));
        HeadlessPushEvent(Wheel(10, 10, 0, 1));
        HeadlessPushEvent(Wheel(10, 10, 0, 1));
        HeadlessPushEvent(Wheel(10, 10, 0, 1));
        HeadlessPushEvent(Wheel(10, 10, -1, 0));
        HeadlessPushEvent(Wheel(10, 10, 1, 0));
        PushKeyStroke(KeyEnter);
    });
    ASSERT_TRUE(run.reported) << "exit code " << run.child.exitCode;
    EXPECT_EQ(Describe(BoxOf(run.region)), Describe({1, 12, 1, 22}));
    EXPECT_EQ(run.listingTop, 7);
    EXPECT_EQ(run.listingLeft, 41) << "five steps right stop where the widest line ends";
    // With column 41 at the left edge, the block's columns 1 to 12 are out of view. Enter accepts
    // it there all the same and does not bring the window back to it.
    EXPECT_EQ(HighlightMismatch(run.child, {1, 12, 1, 22}, 0x60, 7, 41), "");
}

// A little over the tenth of a second that one scroll step takes, and well short of two, so one
// call stands for one step.
void PassTime() {
    usleep(110 * 1000);
}

// Held at the listing's bottom row, a drag scrolls it a line every tenth of
// a second, and the block's corner follows the line under the pointer; at
// the right edge it scrolls sideways the same way.
TEST(DragScrolling, FollowsThePointerHeldAtAnEdge) {
    // The expected block is 80 columns wide, from 3 to 82, so the limit has to be raised for the
    // sideways part to have room.
    Selection selection = MouseSelection(300, 120);
    selection.widthLimit = 120;
    const SelectionRun run = RunSelection(selection, [] {
        PushPause();
        HeadlessPushEvent(MouseReport(3, 20, leftButton));
        HeadlessPushEvent(MouseReport(6, 22, leftButton));
        for (int step = 0; step < 3; ++step) {
            // Queued as an action so that the wait falls between the mouse events while the
            // selector is reading them; a direct call would only delay the queueing.
            HeadlessPushAction(PassTime);
        }
        HeadlessPushEvent(MouseReport(80, 21, leftButton));
        HeadlessPushAction(PassTime);
        HeadlessPushAction(PassTime);
        HeadlessPushEvent(MouseReport(80, 21, 0));
        PushKeyStroke(KeyEnter);
    });
    ASSERT_TRUE(run.reported) << "exit code " << run.child.exitCode;
    EXPECT_EQ(run.listingTop, 4) << "three lines down";
    EXPECT_EQ(run.listingLeft, 3) << "two columns right";
    EXPECT_EQ(Describe(BoxOf(run.region)), Describe({3, 82, 20, 24}))
        << "from the press to the cell under the pointer";
    EXPECT_EQ(HighlightMismatch(run.child, {3, 82, 20, 24}, 0x60, 4, 3), "");
}

// Where the width limit holds the pointer short of the edge, nothing scrolls
// sideways.
TEST(DragScrolling, StopsWhereTheBlockCanGrowNoFurther) {
    // The pointer is at column 80, the listing's right edge, but the block from column 3 ends at
    // 14 with its 12 columns. Column 14 is in view already, so the two waits must leave the window
    // at 1. Row 9 is no edge, so the lines stay 5 to 9.
    const SelectionRun run = RunSelection(MouseSelection(300, 120), [] {
        PushPause();
        HeadlessPushEvent(MouseReport(3, 5, leftButton));
        HeadlessPushEvent(MouseReport(80, 9, leftButton));
        HeadlessPushAction(PassTime);
        HeadlessPushAction(PassTime);
        HeadlessPushEvent(MouseReport(80, 9, 0));
        PushKeyStroke(KeyEnter);
    });
    ASSERT_TRUE(run.reported) << "exit code " << run.child.exitCode;
    EXPECT_EQ(run.listingLeft, 1);
    EXPECT_EQ(Describe(BoxOf(run.region)), Describe({3, 14, 5, 9})) << "12 columns at most";
}

}  // namespace
