// The listing's window over lists of many sizes: where it may stand, how it
// scrolls and follows a point, what its rows show, the arrows at its edges,
// where row 23 says it stands, and the highlights as they scroll.
#include "selector/listing_window.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "description/description_encoding.h"
#include "description/description_file.h"
#include "description/line_index.h"
#include "selector/screen_snapshot.h"
#include "tests/support/headless_device.h"
#include "tests/support/temp_folder.h"

namespace {

// The attribute expected on a listing cell with no highlight. Highlight masks are XORed onto it:
// 0x1E with mask 0x40 gives 0x5E.
constexpr TextAttribute listingAttribute = 0x1E;

// Line n reads "L<n>" and then dots up to width columns; every fifth line is
// only "L<n>", shorter than most windows' left column.
std::string NumberedList(int lines, int width) {
    std::string text;
    for (int n = 1; n <= lines; ++n) {
        std::string line = "L" + std::to_string(n);
        if (n % 5 != 0) {
            line.resize(static_cast<std::size_t>(width), '.');
        }
        text += line + "\n";
    }
    return text;
}

class ListingWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        UseHeadlessDevice({});
        descriptionEncoding = ReadAsBytes;
    }
    void TearDown() override { CloseDescriptionFile(); }

    void Open(int lines, int width) {
        folder.Write("list.txt", NumberedList(lines, width));
        ASSERT_EQ(OpenDescriptionFile(folder.File("list.txt")), 0);
        IndexDescriptionLines();
        ResetListing();
    }

    TempFolder folder;
};

std::string RowText(int row) {
    std::string text;
    for (int column = 1; column <= listingColumns; ++column) {
        text += static_cast<char>(CellAt(column, row).character);
    }
    return text;
}

enum class Move { Scroll, Follow };

struct WindowCase {
    const char* note;
    int lines, width;  // of the list
    int top, left;     // where the window starts
    Move move;
    int a, b;  // Scroll: lines, columns; Follow: column, line (0 leaves the axis)
    int expectedTop, expectedLeft;
    bool moved;
};

void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.note;
}

const WindowCase windowCases[] = {
    {"a list that fits never scrolls", 22, 80, 1, 1, Move::Scroll, 5, 5, 1, 1, false},
    {"a page down", 300, 80, 1, 1, Move::Scroll, 22, 0, 23, 1, true},
    {"the last partial page ends at the last line", 30, 80, 1, 1, Move::Scroll, 22, 0, 9, 1, true},
    {"above line 1 stops at line 1", 300, 80, 5, 1, Move::Scroll, -22, 0, 1, 1, true},
    {"sideways stops where the widest line ends", 30, 106, 1, 1, Move::Scroll, 0, 40, 1, 27, true},
    {"a line keeps 255 columns: left stops at 176", 30, 400, 1, 1, Move::Scroll, 0, 500, 1, 176,
     true},
    {"100,000 lines: to the end", 100000, 80, 1, 1, Move::Scroll, 200000, 0, 99979, 1, true},
    {"a point below is brought to the last row", 300, 80, 1, 1, Move::Follow, 0, 40, 19, 1, true},
    {"a point above is brought to the first row", 300, 80, 50, 1, Move::Follow, 0, 10, 10, 1, true},
    {"a point in view moves nothing", 300, 120, 50, 10, Move::Follow, 89, 71, 50, 10, false},
    {"a column to the right is brought to the last column", 30, 120, 1, 1, Move::Follow, 95, 0, 1,
     16, true},
    {"a column to the left is brought to the first", 30, 120, 1, 30, Move::Follow, 12, 0, 1, 12,
     true},
};

class WindowTable : public ListingWindowTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowTable, StandsInsideTheListAndFollowsThePoint) {
    const WindowCase& c = GetParam();
    Open(c.lines, c.width);
    Listing.top = c.top;
    Listing.left = c.left;
    bool moved = c.move == Move::Scroll ? ScrollListing(c.a, c.b) : KeepInView(c.a, c.b);
    EXPECT_EQ(moved, c.moved);
    EXPECT_EQ(Listing.top, c.expectedTop);
    EXPECT_EQ(Listing.left, c.expectedLeft);
    // This test does not call DrawListing itself, so a matching first row shows that the move drew
    // it. The label begins at column 1, so it can be looked for only while left is 1.
    if (moved) {  // drawn anew from the new place
        std::string first = "L" + std::to_string(c.expectedTop);
        if (c.expectedLeft == 1) {
            EXPECT_EQ(RowText(1).substr(0, first.size()), first);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Window, WindowTable, ::testing::ValuesIn(windowCases));

TEST_F(ListingWindowTest, RowsShowTheLinesFromTopAndLeftAndBlanksBeyond) {
    Open(30, 100);
    Listing.top = 9;
    Listing.left = 4;
    DrawListing();
    EXPECT_EQ(RowText(1).substr(0, 3), "...") << "line 9 from its column 4";
    EXPECT_EQ(RowText(2).substr(0, 3), "   ") << "line 10 is shorter than column 4";
    EXPECT_EQ(RowText(21).substr(0, 3), "...") << "line 29 in row 21";
    EXPECT_EQ(CellAt(5, 2).attribute, listingAttribute);
}

TEST_F(ListingWindowTest, ShortListLeavesTheRowsBelowItBlank) {
    Open(3, 10);
    DrawListing();
    EXPECT_EQ(RowText(3).substr(0, 4), "L3..");
    EXPECT_EQ(RowText(4), std::string(80, ' '));
    // Row 22 is where the down arrow would stand, so a fully blank row also shows that there is
    // none.
    EXPECT_EQ(RowText(22), std::string(80, ' '));
}

struct ArrowCase {
    const char* note;
    int top, left;
    bool up, down, left_, right;
};

void PrintTo(const ArrowCase& c, std::ostream* out) {
    *out << c.note;
}

// For 100 lines of 120 columns the last top is 79 and the last left 41, where the down and right
// arrows must go.
const ArrowCase arrowCases[] = {
    {"at the start", 1, 1, false, true, false, true},
    {"in the middle", 10, 5, true, true, true, true},
    {"at the end", 79, 41, true, false, true, false},
};

class ArrowTable : public ListingWindowTest, public ::testing::WithParamInterface<ArrowCase> {};

// In the middle of each edge beyond which more of the list lies.
TEST_P(ArrowTable, ShowWhereMoreLies) {
    const ArrowCase& c = GetParam();
    Open(100, 120);
    Listing.top = c.top;
    Listing.left = c.left;
    DrawListing();
    // Comparing the test for an arrow with a flag checks its absence as well as its presence.
    // These are character codes; 0x1E here is unrelated to the attribute of the same value.
    EXPECT_EQ(CellAt(40, 1).character == 0x1E, c.up);
    EXPECT_EQ(CellAt(40, 22).character == 0x1F, c.down);
    EXPECT_EQ(CellAt(1, 11).character == 0x11, c.left_);
    EXPECT_EQ(CellAt(80, 11).character == 0x10, c.right);
}

INSTANTIATE_TEST_SUITE_P(Edges, ArrowTable, ::testing::ValuesIn(arrowCases));

struct PositionCase {
    const char* note;
    int lines, width, top, left;
    const char* field;
    std::string shown;  // at the right end of row 23
};

void PrintTo(const PositionCase& c, std::ostream* out) {
    *out << c.note;
}

// An axis is named only if the list exceeds the window along it; the end shown is top + 21 or left
// + 79. In the last case the prompt takes 29 of the 80 columns and the long form would take 56,
// too many by 5, while the short form takes 44.
const PositionCase positionCases[] = {
    {"a list that fits shows nothing", 22, 80, 1, 1, "Filename", ""},
    {"only the lines", 130, 80, 23, 1, "Title", "lines 23-44 of 130"},
    {"only the columns", 10, 106, 1, 27, "Title", "cols 27-106 of 106"},
    {"both", 130, 106, 23, 1, "Title", "lines 23-44 of 130  cols 1-80 of 106"},
    {"long numbers take the short form beside the prompt", 12345678, 255, 12345657, 176, "Filename",
     "12345657-12345678 of 12345678 176-255 of 255"},
};

class PositionTable : public ListingWindowTest,
                      public ::testing::WithParamInterface<PositionCase> {};

TEST_P(PositionTable, StandsAtTheRightEndOfRow23) {
    const PositionCase& c = GetParam();
    // NumberedList would make over 2 GB of text for 12,345,678 lines of 255 columns. One wide line
    // and c.lines - 1 empty ones give the same count and width in about 12 MB.
    if (c.lines > 100000) {
        // A long list of empty lines but one wide line.
        std::string text(static_cast<std::size_t>(c.lines - 1), '\n');
        folder.Write("list.txt", std::string(static_cast<std::size_t>(c.width), 'x') + "\n" + text);
        ASSERT_EQ(OpenDescriptionFile(folder.File("list.txt")), 0);
        IndexDescriptionLines();
        ResetListing();
    } else {
        Open(c.lines, c.width);
    }
    ShowSelectionPrompt(c.field);
    Listing.top = c.top;
    Listing.left = c.left;
    ShowWindowPosition();
    std::string row;
    for (int column = 1; column <= 80; ++column) {
        row += static_cast<char>(CellAt(column, 23).character);
    }
    std::string prompt = std::string("Select the block of ") + c.field + "!";
    EXPECT_EQ(row.substr(0, prompt.size()), prompt);
    EXPECT_EQ(row.substr(80 - c.shown.size()), c.shown);
    // Together the three checks cover all 80 columns. Prompt and position must fit in 80, or the
    // unsigned subtraction would wrap; an empty position is fine, as substr may start at the end
    // of the string.
    EXPECT_EQ(row.substr(prompt.size(), 80 - prompt.size() - c.shown.size()),
              std::string(80 - prompt.size() - c.shown.size(), ' '));
}

INSTANTIATE_TEST_SUITE_P(Row23, PositionTable, ::testing::ValuesIn(positionCases));

// An accepted block keeps its highlight wherever it scrolls into view, and
// one that was dropped leaves none; overlapping masks add up as the toggles
// would.
TEST_F(ListingWindowTest, HighlightsScrollInAndOut) {
    Open(100, 80);
    ScreenRegion names{1, 8, 3, 100, 3, 1};
    ScreenRegion header{1, 20, 1, 1, 1, 1};
    ScreenRegion dropped{30, 40, 50, 60, 50, 1};
    ShowBlockHighlight(names, 0x60);
    ShowBlockHighlight(header, 0x40);
    ShowBlockHighlight(dropped, 0x30);
    DropBlockHighlight(dropped);
    DrawListing();
    EXPECT_EQ(CellAt(1, 1).attribute, listingAttribute ^ 0x40) << "the header line";
    EXPECT_EQ(CellAt(1, 2).attribute, listingAttribute) << "between them";
    EXPECT_EQ(CellAt(8, 3).attribute, listingAttribute ^ 0x60);
    EXPECT_EQ(CellAt(9, 3).attribute, listingAttribute);
    ASSERT_TRUE(ScrollListing(45, 0));  // lines 46 to 67
    EXPECT_EQ(CellAt(1, 1).attribute, listingAttribute ^ 0x60) << "the header out of view";
    EXPECT_EQ(CellAt(35, 10).attribute, listingAttribute) << "the dropped block shows nothing";
    // The highlight follows the caller's region rather than a copy of its numbers, so the region
    // must live as long as the highlight is drawn.
    names.leftColumn = 5;  // shown where it is when drawn
    ASSERT_TRUE(ScrollListing(-45, 0));
    EXPECT_EQ(CellAt(1, 3).attribute, listingAttribute);
    EXPECT_EQ(CellAt(5, 3).attribute, listingAttribute ^ 0x60);
    EXPECT_EQ(CellAt(5, 1).attribute, listingAttribute ^ 0x40);
    ScreenRegion overlap{1, 4, 1, 1, 1, 1};
    ShowBlockHighlight(overlap, 0x20);
    DrawListing();
    // Each mask is XORed in once: 0x1E ^ 0x40 ^ 0x20 = 0x7E.
    EXPECT_EQ(CellAt(2, 1).attribute, listingAttribute ^ 0x40 ^ 0x20);
}

// The part of a block out of view changes no cell.
TEST_F(ListingWindowTest, TogglingABlockTouchesOnlyItsPartInView) {
    Open(100, 120);
    Listing.top = 40;
    Listing.left = 30;
    DrawListing();
    ScreenRegion block{20, 35, 30, 45, 30, 1};
    ToggleBlockInView(block, 0x70, false);
    int changed = 0;
    for (int row = 1; row <= listingRows; ++row) {
        for (int column = 1; column <= listingColumns; ++column) {
            // An arrow with another attribute would be counted too, so the total also requires
            // that the arrows carry listingAttribute.
            changed += CellAt(column, row).attribute != listingAttribute ? 1 : 0;
        }
    }
    EXPECT_EQ(changed, 6 * 6) << "columns 30-35 of lines 40-45";
    EXPECT_EQ(CellAt(6, 6).attribute, listingAttribute ^ 0x70);
    EXPECT_EQ(CellAt(7, 6).attribute, listingAttribute);
}

}  // namespace
