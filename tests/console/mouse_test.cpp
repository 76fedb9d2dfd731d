// The mouse: terminal cells as pixels, the ranges, the pointer's visibility,
// and a terminal without a mouse.
#include "console/mouse.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "console/console.h"
#include "console/pc_keyboard.h"
#include "tests/support/headless_device.h"
#include "tests/support/headless_run.h"

namespace {

void Report(int column, int row, std::uint8_t buttons = 0) {
    DeliverMouseEvent(MouseEvent{column, row, buttons});
}

// Waits until the terminal has sent the whole script; its answer to the
// query of what it can do comes first.
void AwaitScript() {
    while (HeadlessPendingInput() > 0) {
        AwaitInput();
    }
}

class MouseTest : public ::testing::Test {
  protected:
    void StartWith(bool mouse) {
        HeadlessOptions options;
        options.mouse = mouse;
        UseHeadlessDevice(options);
        WaitForRetrace();  // enters the terminal, which tells about its mouse
    }
    void SetUp() override {
        StartWith(true);
        ASSERT_TRUE(ResetMouse());
    }
};

struct CellCase {
    const char* note;
    int column;
    int row;
    std::uint8_t buttons;
    MouseState expected;
};

const CellCase cellCases[] = {
    {"top left cell", 1, 1, 0, {0, 0, 0}},
    {"one cell right and down", 2, 2, 1, {8, 8, 1}},
    {"bottom right cell", 80, 25, 2, {632, 192, 2}},
    {"both buttons", 40, 12, 3, {312, 88, 3}},
    {"beyond the screen, held by the default range", 81, 26, 0, {639, 199, 0}},
    {"far beyond, a big terminal", 200, 60, 1, {639, 199, 1}},
};

TEST_F(MouseTest, CellBecomesPixels) {
    for (const CellCase& row : cellCases) {
        Report(row.column, row.row, row.buttons);
        EXPECT_EQ(ReadMouse(), row.expected) << row.note;
    }
}

// The headless terminal sends only to a look that waits: looks that never
// wait find nothing, however many, until AwaitInput has waited.
TEST_F(MouseTest, ReadMouseNeverWaitsAndTakesWhatAwaitInputBrought) {
    HeadlessPushEvent(MouseReport(11, 6, 1));
    for (int look = 0; look < 4; ++look) {
        EXPECT_EQ(ReadMouse().buttons, 0);
    }
    EXPECT_EQ(HeadlessPendingInput(), 1);
    AwaitScript();
    EXPECT_EQ(ReadMouse(), (MouseState{80, 40, 1}));
}

// A press and the motion after it that come in one read are two looks: the
// press is seen at its own cell.
TEST_F(MouseTest, ReportsThatCameTogetherAreSeenOneALook) {
    HeadlessPushBurst({MouseReport(11, 6, 1), MouseReport(20, 8, 1), MouseReport(20, 8, 0)});
    AwaitScript();
    EXPECT_EQ(ReadMouse(), (MouseState{80, 40, 1}));
    EXPECT_EQ(LastMouseState(), (MouseState{80, 40, 1})) << "no look of its own";
    EXPECT_EQ(ReadMouse(), (MouseState{152, 56, 1}));
    EXPECT_EQ(ReadMouse(), (MouseState{152, 56, 0}));
}

// Keys typed ahead are dropped up to the next mouse report only: the press
// behind them is left for the mouse's look, and the key behind the press for
// the look after it. KeyWaiting alone takes the reports in on its way.
TEST_F(MouseTest, KeysBeforeAReportAreLookedAtWithoutTakingTheReport) {
    HeadlessPushBurst({KeyPress('a', 0, 'a'), KeyRelease('a'), MouseReport(11, 6, 1),
                       MouseReport(11, 6, 0), KeyPress('b', 0, 'b'), KeyRelease('b')});
    AwaitScript();
    ASSERT_TRUE(KeyWaitingBeforeMouse());
    EXPECT_EQ(GetKey(), 'a');
    EXPECT_FALSE(KeyWaitingBeforeMouse()) << "the press comes first";
    EXPECT_EQ(LastMouseState().buttons, 0) << "and was not taken";
    EXPECT_EQ(ReadMouse(), (MouseState{80, 40, 1}));
    EXPECT_FALSE(KeyWaitingBeforeMouse()) << "the release comes first";
    EXPECT_EQ(ReadMouse(), (MouseState{80, 40, 0}));
    ASSERT_TRUE(KeyWaitingBeforeMouse());
    EXPECT_EQ(GetKey(), 'b');
}

struct LimitCase {
    const char* note;
    int column;
    int row;
    MouseState expected;
};

// With the selector's ranges: columns 1 to 80, rows 1 to 22.
const LimitCase limitCases[] = {
    {"inside", 30, 10, {232, 72, 0}},
    {"the column after 80 stays on 80", 81, 10, {632, 72, 0}},
    {"far right and below", 150, 40, {632, 168, 0}},
};

TEST_F(MouseTest, ReportsStayInsideTheLimits) {
    LimitMouseX(0, 632);
    LimitMouseY(0, 168);
    for (const LimitCase& row : limitCases) {
        Report(row.column, row.row);
        EXPECT_EQ(ReadMouse(), row.expected) << row.note;
    }
    LimitMouseX(160, 240);
    LimitMouseY(40, 40);
    Report(1, 1);
    EXPECT_EQ(ReadMouse(), (MouseState{160, 40, 0})) << "below the minimum";
}

TEST_F(MouseTest, LimitsMoveThePointerAtOnce) {
    Report(51, 13, 1);  // (400, 96)
    LimitMouseX(0, 200);
    EXPECT_EQ(ReadMouse(), (MouseState{200, 96, 1}));
    LimitMouseY(120, 168);
    EXPECT_EQ(ReadMouse(), (MouseState{200, 120, 1}));
    LimitMouseX(300, 100);  // given backwards: the range 100 to 300
    EXPECT_EQ(ReadMouse(), (MouseState{200, 120, 1}));
    Report(80, 1);
    EXPECT_EQ(ReadMouse(), (MouseState{300, 120, 0}));
}

struct VisibilityCase {
    const char* note;
    std::initializer_list<int> steps;  // +1 ShowMouse, -1 HideMouse
    bool shown;
};

const VisibilityCase visibilityCases[] = {
    {"hidden after the reset", {}, false},
    {"one show", {+1}, true},
    {"shows do not pile up", {+1, +1, -1}, false},
    {"two hides need two shows", {+1, -1, -1, +1}, false},
    {"balanced", {+1, -1, -1, +1, +1}, true},
};

TEST_F(MouseTest, PointerShowsWhenShowsBalanceHides) {
    for (const VisibilityCase& row : visibilityCases) {
        ASSERT_TRUE(ResetMouse());
        for (int step : row.steps) {
            if (step > 0) {
                ShowMouse();
            } else {
                HideMouse();
            }
        }
        EXPECT_EQ(MousePointerShown(), row.shown) << row.note;
    }
}

TEST_F(MouseTest, ResetPutsEverythingBack) {
    LimitMouseX(100, 200);
    LimitMouseY(100, 150);
    Report(20, 15, 3);
    ShowMouse();
    EXPECT_TRUE(ResetMouse());
    EXPECT_EQ(ReadMouse(), (MouseState{0, 0, 0}));
    EXPECT_FALSE(MousePointerShown());
    Report(90, 30);
    EXPECT_EQ(ReadMouse(), (MouseState{639, 199, 0})) << "the whole screen's range";
}

TEST_F(MouseTest, WithoutAMouseNothingHappens) {
    StartWith(false);
    EXPECT_FALSE(ResetMouse());
    ShowMouse();
    EXPECT_FALSE(MousePointerShown());
    LimitMouseX(100, 200);
    Report(30, 10, 1);
    EXPECT_EQ(ReadMouse(), (MouseState{0, 0, 0}));
}

TEST_F(MouseTest, ReadMouseKeepsKeysFlowingWithoutAMouse) {
    StartWith(false);
    EXPECT_FALSE(ResetMouse());
    HeadlessPushEvent(KeyPress('k', 0, 'k'));
    AwaitScript();
    ReadMouse();
    EXPECT_TRUE(TypedByteWaiting()) << "the key is in the buffer";
    EXPECT_EQ(GetKey(), 'k');
}

}  // namespace
