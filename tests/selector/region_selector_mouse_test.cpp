// The selector driven with the mouse: drags in the three modes, the right
// button, and a console without a mouse.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "tests/selector/selector_child_run.h"

namespace {

// Button values as MouseReport takes them. They are separate bits, so both buttons held are
// leftButton | rightButton, and 0 means that none is down, which is also how a release is
// reported.
constexpr std::uint8_t leftButton = 1;
constexpr std::uint8_t rightButton = 2;

// A cell counted from 1, column before row. It may lie off the screen or the listing, as {85, 6}
// and {5, 25} do, to test where the selector stops the pointer.
struct Point {
    int column;
    int row;
};

// Sends the press, one report with the button down for each move, and a release at the last point.
// {20, 5} with moves {30, 12} and {25, 8} makes four reports and lets go at column 25, row 8.
void PushDrag(Point press, const std::vector<Point>& moves) {
    HeadlessPushEvent(MouseReport(press.column, press.row, leftButton));
    // Starts at the press, so that an empty list of moves lets go where it pressed, which is a
    // plain click.
    Point last = press;
    for (const Point& move : moves) {
        HeadlessPushEvent(MouseReport(move.column, move.row, leftButton));
        last = move;
    }
    HeadlessPushEvent(MouseReport(last.column, last.row, 0));
}

// One drag with the left button on a given start region, and the region it must leave. A drag
// marks anew from the press cell, so little of the start survives it.
struct DragCase {
    const char* note;
    // Sets how far down the bottom may follow. In FreeRectangle that is row 22. In the other two a
    // press inside the reference rows 3 to 10 follows to row 10 at most, and a press outside them
    // gives just its own row: pressed on 15 and dragged to 18, rows 15 to 15.
    SelectionMode mode;
    // Counts the press column: pressed on 20 with a limit of 12, the block ends at 20 + 12 - 1 =
    // 31 at most. Pressed on 75 the same sum gives 86, and there the screen edge at 80 stops it
    // first.
    int widthLimit;
    // Its top row is also the anchor the test expects at the end, since a drag does not set a new
    // one.
    Box start;
    Point press;
    std::vector<Point> moves;  // left button held; released at the last one
    // May be upside down. Pressed on row 5 in FilenameRows with the pointer on row 1, the bottom
    // is held at the reference top, row 3, and the region is rows 5 to 3, which highlights
    // nothing.
    Box expected;
    bool restsFirst = false;  // the pointer comes to the press point before the press
};

void PrintTo(const DragCase& c, std::ostream* out) {
    *out << c.note;
}

// The reference rows are 3 to 10.
const DragCase dragCases[] = {
    {"FreeRectangle: the width limit stops the pointer",
     FreeRectangle,
     12,
     {1, 1, 1, 22},
     {20, 5},
     {{40, 9}},
     {20, 31, 5, 9}},
    {"FreeRectangle: the pointer goes neither above the press row nor left of its column",
     FreeRectangle,
     12,
     {1, 1, 1, 22},
     {20, 5},
     {{10, 2}},
     {20, 20, 5, 5}},
    {"FreeRectangle: the pointer reaches row 22 and no further",
     FreeRectangle,
     12,
     {1, 1, 1, 22},
     {3, 20},
     {{5, 25}},
     {3, 5, 20, 22}},
    {"near the right edge the drag range passes column 80, the region stops there",
     FreeRectangle,
     12,
     {1, 1, 1, 22},
     {75, 5},
     {{85, 6}},
     {75, 80, 5, 6}},
    {"a press in column 80 stays one column wide",
     FreeRectangle,
     4,
     {1, 1, 1, 22},
     {80, 5},
     {{83, 5}},
     {80, 80, 5, 5}},
    {"a click without moving marks the one cell",
     FreeRectangle,
     12,
     {1, 12, 1, 22},
     {30, 7},
     {},
     {30, 30, 7, 7}},
    {"the pointer goes back and forth, where it is let go counts",
     FreeRectangle,
     12,
     {1, 1, 1, 22},
     {20, 5},
     {{30, 12}, {25, 8}},
     {20, 25, 5, 8}},
    {"FilenameRows: a press above the reference rows gives that one row",
     FilenameRows,
     30,
     {5, 8, 3, 10},
     {10, 1},
     {{15, 6}},
     {10, 15, 1, 1}},
    {"FilenameRows: from a press inside, the bottom follows within the reference rows",
     FilenameRows,
     30,
     {5, 8, 3, 10},
     {10, 5},
     {{12, 15}},
     {10, 12, 5, 10}},
    {"FilenameRows: with the pointer above the press row nothing is highlighted",
     FilenameRows,
     30,
     {5, 8, 3, 10},
     {10, 5},
     {{12, 1}},
     {10, 12, 5, 3}},
    {"FilenameRows: a press below the reference rows gives that one row",
     FilenameRows,
     30,
     {5, 8, 3, 10},
     {10, 15},
     {{14, 18}},
     {10, 14, 15, 15}},
    {"FilenameRows: a press on the row right below the reference rows stays there, pointer "
     "dragged up into them",
     FilenameRows,
     30,
     {5, 8, 3, 10},
     {10, 11},
     {{13, 6}},
     {10, 13, 11, 11}},
    {"FilenameRows: a press on the last listing row gives that one row",
     FilenameRows,
     30,
     {5, 8, 3, 10},
     {40, 22},
     {{45, 20}},
     {40, 45, 22, 22}},
    {"FilenameRows: a press on the reference bottom row stays within the reference rows",
     FilenameRows,
     30,
     {5, 8, 3, 10},
     {10, 10},
     {{12, 15}},
     {10, 12, 10, 10}},
    {"SingleRow drags like FilenameRows",
     SingleRow,
     30,
     {5, 8, 7, 7},
     {10, 5},
     {{12, 9}},
     {10, 12, 5, 9}},
    {"Year: four columns at most",
     FilenameRows,
     4,
     {5, 5, 3, 10},
     {50, 4},
     {{70, 6}},
     {50, 53, 4, 6}},
    {"FilenameRows: a press on the reference top row lets the bottom follow",
     FilenameRows,
     30,
     {5, 8, 3, 10},
     {10, 3},
     {{12, 6}},
     {10, 12, 3, 6}},
    {"outside a drag the pointer is held in the listing rows, so a press on the prompt is on "
     "row 22",
     FreeRectangle,
     12,
     {1, 1, 1, 22},
     {10, 24},
     {},
     {10, 10, 22, 22}},
    {"a press where the pointer already rests starts the drag: the buttons alone end the wait",
     FreeRectangle,
     12,
     {1, 1, 1, 22},
     {20, 5},
     {{22, 6}},
     {20, 22, 5, 6},
     true},
};

class MouseDrag : public ::testing::TestWithParam<DragCase> {};

// Performs the drag, accepts with Enter and compares the reported region and the highlight. Ending
// with a key keeps the mouse input down to the one drag.
TEST_P(MouseDrag, MarksFromThePressToWhereTheButtonIsLetGo) {
    const DragCase& c = GetParam();
    SCOPED_TRACE(c.note);
    Selection selection;
    selection.start = c.start;
    // Again a mask different from the 0x60 the tests without their own check for, so that a fixed
    // value in its place would be noticed.
    selection.mask = 0x30;
    selection.widthLimit = static_cast<std::uint8_t>(c.widthLimit);
    selection.mode = c.mode;
    const SelectionRun run = RunSelection(selection, [&] {
        PushPause();
        if (c.restsFirst) {
            // Puts the pointer on the press cell with no button down. With the pause after it this
            // is taken in by itself, so the press that follows differs from it by the button
            // alone.
            HeadlessPushEvent(MouseReport(c.press.column, c.press.row, 0));
            PushPause();
        }
        PushDrag(c.press, c.moves);
        PushPause();
        PushStroke(Terminal::Kitty, {KeyEnter});
    });
    ASSERT_TRUE(run.reported) << "exit code " << run.child.exitCode;
    // Without a mouse the reports would be ignored and the region would stay as it was, so a
    // missing one is told apart here from a wrong drag.
    ASSERT_TRUE(run.mousePresent);
    EXPECT_EQ(Describe(BoxOf(run.region)), Describe(c.expected));
    EXPECT_EQ(run.region.anchorRow, c.start.top) << "a drag leaves the anchor";
    EXPECT_EQ(run.region.active, 1);
    EXPECT_EQ(run.lastKey, 13);
    EXPECT_EQ(HighlightMismatch(run.child, c.expected, 0x30), "");
    EXPECT_TRUE(run.pointerHiddenOnce);
}

INSTANTIATE_TEST_SUITE_P(Modes, MouseDrag, ::testing::ValuesIn(dragCases));

// The drag gives columns 20 to 22, rows 5 to 8, but the anchor stays at row 3 and the mode at
// FilenameRows. So Shift+Up collapses to row 3 and Down moves to row 4. An anchor taken from the
// drag would end on row 6.
TEST(MouseDragMode, StaysSoShiftUpCollapsesToTheAnchorNotTheDraggedRow) {
    Selection selection;
    selection.start = {5, 8, 3, 10};
    selection.mode = FilenameRows;
    selection.widthLimit = 30;
    const SelectionRun run = RunSelection(selection, [] {
        PushPause();
        PushDrag({20, 5}, {{22, 8}});
        PushPause();
        PushStroke(Terminal::Kitty, {KeyUp, Side::Right});
        PushStroke(Terminal::Kitty, {KeyDown});
        PushStroke(Terminal::Kitty, {KeyEnter});
    });
    ASSERT_TRUE(run.reported) << "exit code " << run.child.exitCode;
    EXPECT_EQ(Describe(BoxOf(run.region)), Describe({20, 22, 4, 4}))
        << "collapsed to row 3, then moved down as a single row";
    EXPECT_EQ(HighlightMismatch(run.child, {20, 22, 4, 4}, 0x60), "");
}

// After a drag the pointer has the whole listing again: a second press left of
// and above the first drag's range lands where it is made.
TEST(MouseDragRange, TheWholeListingIsReachableAgainAfterADrag) {
    Selection selection;
    selection.start = {1, 1, 1, 22};
    const SelectionRun run = RunSelection(selection, [] {
        PushPause();
        PushDrag({50, 10}, {{52, 12}});
        PushPause();
        // Held to the range of the first drag, this press would land on column 50, row 10, and not
        // on column 10, row 2.
        PushDrag({10, 2}, {{11, 3}});
        PushPause();
        PushStroke(Terminal::Kitty, {KeyEnter});
    });
    ASSERT_TRUE(run.reported) << "exit code " << run.child.exitCode;
    EXPECT_EQ(Describe(BoxOf(run.region)), Describe({10, 11, 2, 3}));
    EXPECT_EQ(HighlightMismatch(run.child, {10, 11, 2, 3}, 0x60), "");
}

// The accept comes with the release. Neither the press nor the move with the button down may end
// the selection or mark anything, so the region is still the one it started with.
TEST(MouseRightButton, AcceptsWhenLetGo) {
    Selection selection;
    selection.start = {5, 8, 3, 10};
    selection.mode = FilenameRows;
    const SelectionRun run = RunSelection(selection, [] {
        PushPause();
        HeadlessPushEvent(MouseReport(30, 7, rightButton));
        HeadlessPushEvent(MouseReport(31, 7, rightButton));
        HeadlessPushEvent(MouseReport(31, 7, 0));
        // These two events are bait. They must still be unread when SelectRegion returns, which
        // makes the pending count 2; a Right that was handled would also show as columns 6 to 9.
        HeadlessPushEvent(KeyPress(KeyRight));
        HeadlessPushEvent(KeyRelease(KeyRight));
    });
    ASSERT_TRUE(run.reported) << "exit code " << run.child.exitCode;
    EXPECT_EQ(run.lastKey, 13);
    EXPECT_EQ(run.region.active, 1);
    EXPECT_EQ(run.pendingInput, 2) << "read up to the release and no further";
    EXPECT_EQ(Describe(BoxOf(run.region)), Describe({5, 8, 3, 10}));
    EXPECT_EQ(HighlightMismatch(run.child, {5, 8, 3, 10}, 0x60), "");
    EXPECT_TRUE(run.pointerHiddenOnce);
}

// Both buttons go down together. The left one marks as usual, letting it go ends the drag at
// column 25, row 7, and the right one, still down, accepts when it is let go in turn.
TEST(MouseRightButton, HeldThroughADragAcceptsTheDraggedRegion) {
    Selection selection;
    selection.start = {1, 1, 1, 22};
    const SelectionRun run = RunSelection(selection, [] {
        PushPause();
        HeadlessPushEvent(MouseReport(20, 5, leftButton | rightButton));
        HeadlessPushEvent(MouseReport(25, 7, leftButton | rightButton));
        // The left button is up and the right one still down, so the drag is over but the
        // selection is not.
        HeadlessPushEvent(MouseReport(25, 7, rightButton));
        HeadlessPushEvent(MouseReport(25, 7, 0));
    });
    ASSERT_TRUE(run.reported) << "exit code " << run.child.exitCode;
    EXPECT_EQ(run.lastKey, 13);
    EXPECT_EQ(Describe(BoxOf(run.region)), Describe({20, 25, 5, 7}));
    EXPECT_EQ(HighlightMismatch(run.child, {20, 25, 5, 7}, 0x60), "");
}

// The right button accepts what the drag marked, here a footer line.
TEST(MouseRightButton, AcceptsAFooterRowDraggedBelowTheReferenceRows) {
    Selection selection;
    selection.start = {5, 8, 3, 10};
    selection.mode = FilenameRows;
    selection.widthLimit = 30;
    const SelectionRun run = RunSelection(selection, [] {
        PushPause();
        // Row 16 lies below the reference rows, so the drag stays on it although the pointer goes
        // down to row 19. The columns follow as usual, 20 to 26.
        PushDrag({20, 16}, {{26, 19}});
        PushPause();
        HeadlessPushEvent(MouseReport(26, 16, rightButton));
        HeadlessPushEvent(MouseReport(26, 16, 0));
    });
    ASSERT_TRUE(run.reported) << "exit code " << run.child.exitCode;
    EXPECT_EQ(run.lastKey, 13);
    EXPECT_EQ(run.region.active, 1);
    EXPECT_EQ(Describe(BoxOf(run.region)), Describe({20, 26, 16, 16}));
    EXPECT_EQ(HighlightMismatch(run.child, {20, 26, 16, 16}, 0x60), "");
}

// How the selection before ends and how soon the press of the next one
// comes: whatever the looks in between, the drag starts at the press's cell.
enum class Accept { RightClick, EnterKitty, EnterTapped };
// AfterLooks: the program looks at the keys between the steps, as a dialog
// between them does.
enum class Pace { AtOnce, AfterAPause, AfterPauses, InTheSameRead, AfterAKey, AfterLooks };

// How the first of two selections is accepted, and what lies between that and the press which
// starts a drag in the second.
struct FollowingDragCase {
    const char* note;
    Accept accept;
    Pace pace;
};

void PrintTo(const FollowingDragCase& c, std::ostream* out) {
    *out << c.note;
}

// Not each Accept is listed with each Pace; the press in the same read, for one, is tried after a
// right click. PushAcceptAndPress treats the two apart, so a new row may pair them freely.
const FollowingDragCase followingDragCases[] = {
    {"right-click accept, the press at once", Accept::RightClick, Pace::AtOnce},
    {"right-click accept, the press after a pause", Accept::RightClick, Pace::AfterAPause},
    {"right-click accept, the press after pauses", Accept::RightClick, Pace::AfterPauses},
    {"right-click accept, the press in the read of the release", Accept::RightClick,
     Pace::InTheSameRead},
    {"right-click accept, a key, then the press", Accept::RightClick, Pace::AfterAKey},
    {"right-click accept, looks at the keys, then the press", Accept::RightClick, Pace::AfterLooks},
    {"Enter accept, the press at once", Accept::EnterKitty, Pace::AtOnce},
    {"Enter accept, the press after a pause", Accept::EnterKitty, Pace::AfterAPause},
    {"Enter accept, the press after pauses", Accept::EnterKitty, Pace::AfterPauses},
    {"Enter accept, a key, then the press", Accept::EnterKitty, Pace::AfterAKey},
    {"Enter accept, looks at the keys, then the press", Accept::EnterKitty, Pace::AfterLooks},
    {"Enter tapped, the press at once", Accept::EnterTapped, Pace::AtOnce},
    {"Enter tapped, the press after pauses", Accept::EnterTapped, Pace::AfterPauses},
    {"Enter tapped, a key, then the press", Accept::EnterTapped, Pace::AfterAKey},
};

// Sends the accept of the first selection and the press of the second one, with the gap between
// them that the case asks for. The caller pushes the rest of the drag, so this must end with the
// press in all cases.
void PushAcceptAndPress(const FollowingDragCase& c, const InputEvent& press) {
    const Terminal terminal =
        c.accept == Accept::EnterTapped ? Terminal::PressOnlyCtrl : Terminal::Kitty;
    // The last event of the accept, held back from the queue so that the press can be put into the
    // same read with it.
    std::vector<InputEvent> last;
    if (c.accept == Accept::RightClick) {
        HeadlessPushEvent(MouseReport(60, 15, rightButton));
        last = {MouseReport(60, 15, 0)};
    } else if (c.accept == Accept::EnterKitty) {
        HeadlessPushEvent(KeyPress(KeyEnter));
        last = {KeyRelease(KeyEnter)};
    } else {
        last = {KeyTap(KeyEnter)};
    }
    // Release and press go out together here. The return is needed, as the press would otherwise
    // be sent a second time below.
    if (c.pace == Pace::InTheSameRead) {
        last.push_back(press);
        HeadlessPushBurst(last);
        return;
    }
    // AtOnce and AfterLooks add nothing between this and the press. For AfterLooks the difference
    // is made in the child, by the calls in beforeSelecting.
    HeadlessPushBurst(last);
    if (c.pace == Pace::AfterAPause) {
        PushPause();
    } else if (c.pace == Pace::AfterPauses) {
        PushPause(5);
    } else if (c.pace == Pace::AfterAKey) {
        // Down cannot move a block that already covers rows 1 to 22, so this key disturbs neither
        // selection; it just stands in the input between the accept and the press.
        PushStroke(terminal, {KeyDown});
    }
    HeadlessPushEvent(press);
}

class FollowingDrag : public ::testing::TestWithParam<FollowingDragCase> {};

// The selection before is the driver's previous step: it marks nothing the
// check looks at (mask 0) and is left at its start.
TEST_P(FollowingDrag, StartsAtThePressCell) {
    const FollowingDragCase& c = GetParam();
    Selection selection;
    selection.options =
        OptionsFor(c.accept == Accept::EnterTapped ? Terminal::PressOnlyCtrl : Terminal::Kitty);
    selection.start = {1, 1, 1, 22};
    selection.widthLimit = 30;
    // Runs a whole selection in the child before the one under test, so both read from the same
    // script, one after the other.
    selection.beforeSelecting = [&c] {
        ScreenRegion previous{};
        previous.leftColumn = previous.rightColumn = 1;
        previous.topRow = 1;
        previous.bottomRow = 22;
        SelectRegion(previous, 0, 30, FreeRectangle);
        // The pace stands in the loop condition, so other cases do not look at all. The answer of
        // KeyWaiting is not needed; what counts is that asking must not lose or use up the press.
        for (int look = 0; c.pace == Pace::AfterLooks && look < 3; ++look) {
            KeyWaiting();
        }
    };
    const Terminal terminal =
        c.accept == Accept::EnterTapped ? Terminal::PressOnlyCtrl : Terminal::Kitty;
    const SelectionRun run = RunSelection(selection, [&] {
        PushPause();
        PushAcceptAndPress(c, MouseReport(23, 4, leftButton));
        // The pointer has already left the press cell in the next report. Were the press missed,
        // the drag would begin here and the region would start at column 35, row 5, instead of
        // column 23, row 4.
        HeadlessPushEvent(MouseReport(35, 5, leftButton));
        HeadlessPushEvent(MouseReport(35, 5, 0));
        PushPause();
        PushStroke(terminal, {KeyEnter});
    });
    ASSERT_TRUE(run.reported) << "exit code " << run.child.exitCode;
    const Box expected{23, 35, 4, 5};
    EXPECT_EQ(Describe(BoxOf(run.region)), Describe(expected));
    EXPECT_EQ(HighlightMismatch(run.child, expected, 0x60), "");
}

INSTANTIATE_TEST_SUITE_P(AfterAnAccept, FollowingDrag, ::testing::ValuesIn(followingDragCases));

// Sends a full drag and a right click to a console without a mouse, then Right and Enter. With a
// mouse the drag would have marked a block from column 20 and the click would have accepted it
// before Right came.
TEST(NoMouse, MouseReportsChangeNothingAndThePromptNamesOnlyKeys) {
    Selection selection;
    selection.options.mouse = false;
    selection.start = {5, 8, 3, 10};
    selection.mode = FilenameRows;
    const SelectionRun run = RunSelection(selection, [] {
        PushPause();
        PushDrag({20, 5}, {{40, 9}});
        HeadlessPushEvent(MouseReport(30, 7, rightButton));
        HeadlessPushEvent(MouseReport(30, 7, 0));
        PushPause();
        PushStroke(Terminal::Kitty, {KeyRight});
        PushStroke(Terminal::Kitty, {KeyEnter});
    });
    ASSERT_TRUE(run.reported) << "exit code " << run.child.exitCode;
    EXPECT_FALSE(run.mousePresent);
    EXPECT_EQ(Describe(BoxOf(run.region)), Describe({6, 9, 3, 10})) << "only the key acted";
    EXPECT_EQ(HighlightMismatch(run.child, {6, 9, 3, 10}, 0x60), "");
    // 55 is the length of the expected text; what stands behind it on row 24 is not compared.
    EXPECT_EQ(RowText(run.child.cells.data(), 24).substr(0, 55),
              "Use  RightShift+Cursor, LeftShift+Cursor, Cursor  keys!");
}

}  // namespace
