/*
 * Checks the glyph table byte by byte, then what LoadDisplayGlyphs makes of it on a headless
 * device: the loaded shapes, the screen cells and the characters shown for them. ChainedCodes and
 * RowsOf decode the table for the other tests. The fixture fills the shared ScreenCells with
 * letters and keeps a copy to compare against. The frame tests draw into the same cells and follow
 * the lines from piece to piece: ExpectJoined takes a cell's shown character, ArmsOf gives its
 * sides, and each side with a line must meet one in the neighbour.
 */
#include "dialog/display_glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "console/codepage.h"
#include "console/console.h"
#include "console/glyphs.h"
#include "dialog/dialog_drawing.h"
#include "dialog/dialog_record.h"
#include "tests/support/headless_device.h"

namespace {

// A record is 16 bytes of pixel rows, one byte a row, then the code of the next glyph. A code thus
// stands directly before its own rows: glyph 1 has its code at byte 17 and its rows from byte 18.
constexpr int recordSize = 17;

// The codes as the chain of next codes gives them, from the first byte on.
std::vector<int> ChainedCodes() {
    std::vector<int> codes;
    int code = GlyphTable[0];
    for (int glyph = 0; glyph < glyphCount; ++glyph) {
        codes.push_back(code);
        code = GlyphTable[1 + glyph * recordSize + 16];
    }
    // The last record's next code ends the chain, so callers get glyphCount + 1 entries and must
    // drop this one where they want glyphs alone.
    codes.push_back(code);
    return codes;
}

const std::uint8_t* RowsOf(int glyph) {
    return &GlyphTable[1 + glyph * recordSize];
}

TEST(GlyphTable, IsStoredAsFirstCodeThenRecordsChainedToAZero) {
    // One leading code and 26 records of 17 bytes: 1 + 26 * 17 = 443.
    EXPECT_EQ(sizeof GlyphTable, 443u);
    const std::vector<int> expected = {0xDB, 0xA7, 0x8F, 0x93, 0xA3, 0x97, 0xA2, 0x95, 0xA1,
                                       0x8D, 0x99, 0x96, 0x98, 0x81, 0x9A, 0xD1, 0xD2, 0xD3,
                                       0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE6, 0};
    EXPECT_EQ(ChainedCodes(), expected);
}

TEST(GlyphTable, HoldsTheShapesRowByRow) {
    struct Case {
        int glyph;  // 0-based position in the table
        std::uint8_t rows[16];
        const char* note;
    };
    // Bit 7 is the leftmost pixel: the 0x03 rows of the right-hand corners light the two rightmost
    // columns, the 0xC0 rows of the left edge the two leftmost.
    const Case cases[] = {
        {0,
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
          0xFF},
         "full block"},
        {1,
         {0x36, 0x6C, 0x00, 0x7C, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0x7C, 0x00, 0x00, 0x00,
          0x00},
         "capital O with double acute"},
        {2,
         {0x18, 0x30, 0x00, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00,
          0x00},
         "capital A with acute"},
        {8,
         {0x00, 0x0C, 0x18, 0x30, 0x00, 0x70, 0x30, 0x30, 0x30, 0x30, 0x30, 0x78, 0x00, 0x00, 0x00,
          0x00},
         "small i with acute"},
        {16,
         {0xFF, 0xFF, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03,
          0x03},
         "top-right corner"},
        {17,
         {0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0xFF,
          0xFF},
         "bottom-right corner"},
        {23,
         {0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xFF, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0,
          0xC0},
         "left edge with a line across row 8"},
        {25,
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x33, 0x33, 0x33, 0x33, 0x33, 0x3E, 0x30, 0x30, 0x60,
          0xC0},
         "micro sign"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::memcmp(RowsOf(c.glyph), c.rows, 16), 0) << c.note;
    }
}

// Gives each test a screen that a fill cannot be mistaken for: no letter equals 0xDB, and
// attribute 0x21 is not the 0x35 that the fill test paints with.
class LoadDisplayGlyphsTest : public testing::Test {
  protected:
    void SetUp() override {
        UseHeadlessDevice(HeadlessOptions{});
        for (int k = 0; k < screenCellCount; ++k) {
            ScreenCells[k] = {static_cast<std::uint8_t>('a' + k % 26), 0x21};
        }
        std::memcpy(before, ScreenCells, sizeof before);
    }
    ScreenCell before[screenCellCount];
};

// Compares both ways: each glyph of the table is loaded with its 16 rows, and the other codes up
// to 255 have no rows at all.
void ExpectAllGlyphsLoaded() {
    std::vector<int> codes = ChainedCodes();
    // The closing 0 is left out, so code 0 is among those that must have no glyph.
    std::set<int> loaded(codes.begin(), codes.end() - 1);
    for (int glyph = 0; glyph < glyphCount; ++glyph) {
        const std::uint8_t* rows = LoadedGlyphRows(static_cast<std::uint8_t>(codes[glyph]));
        // Stops this helper before memcmp would read through a null pointer; the calling test goes
        // on.
        ASSERT_NE(rows, nullptr) << "code " << codes[glyph];
        EXPECT_EQ(std::memcmp(rows, RowsOf(glyph), 16), 0) << "code " << codes[glyph];
    }
    for (int code = 0; code < 256; ++code) {
        if (loaded.count(code) == 0) {
            EXPECT_EQ(LoadedGlyphRows(static_cast<std::uint8_t>(code)), nullptr) << code;
        }
    }
}

TEST_F(LoadDisplayGlyphsTest, WithoutFillLoadsEveryGlyphAndLeavesTheScreen) {
    LoadDisplayGlyphs(false);
    ExpectAllGlyphsLoaded();
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(ScreenCells)));
}

TEST_F(LoadDisplayGlyphsTest, WithFillPaintsRowsTwoToTwentyFourInTheDesktopColour) {
    desktopColour = 0x35;
    LoadDisplayGlyphs(true);
    ExpectAllGlyphsLoaded();
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const ScreenCell& cell = CellAt(column, row);
            // The copy is a flat array from 0, while CellAt counts columns and rows from 1: column
            // 1 of row 2 is element 80.
            const ScreenCell& old = before[(row - 1) * 80 + column - 1];
            bool desktop = row >= 2 && row <= 24;
            EXPECT_EQ(cell.character, desktop ? 0xDB : old.character) << column << "," << row;
            EXPECT_EQ(cell.attribute, desktop ? 0x35 : old.attribute) << column << "," << row;
        }
    }
    InitDialogToolkit();
}

TEST_F(LoadDisplayGlyphsTest, LoadingTwiceGivesTheSameShapes) {
    LoadDisplayGlyphs(false);
    LoadDisplayGlyphs(false);
    ExpectAllGlyphsLoaded();
}

// Letters show as themselves.
TEST_F(LoadDisplayGlyphsTest, ShowTheLettersTheyDepict) {
    const std::pair<std::uint8_t, char32_t> shown[] = {
        {0xDB, U'\u2588'}, {0xA7, U'\u0150'}, {0x93, U'\u0151'}, {0x96, U'\u0171'},
        {0x98, U'\u0170'}, {0x8F, U'\u00c1'}, {0x81, U'\u00fc'}, {0xE6, U'\u00b5'},
    };
    LoadDisplayGlyphs(false);
    for (auto [code, character] : shown) {
        EXPECT_EQ(DisplayedCharacter(code), character) << "code " << int(code);
    }
}

// ---- Frames as a terminal shows them -------------------------------------

// The sides of its cell that a character's lines run out through, for the
// characters a frame may show; a character missing here is no line piece.
enum Side : unsigned { Up = 1, Down = 2, Left = 4, Right = 8 };

// Gives the sides of a listed piece as a sum of Side bits: the corner U+250C gives Down + Right =
// 2 + 8 = 10. For another character the result is false and arms keeps its old value, so callers
// set it to 0 first.
bool ArmsOf(char32_t character, unsigned& arms) {
    const std::pair<char32_t, unsigned> pieces[] = {
        {U'\u2588', Up | Down | Left | Right},  // full block
        {U'\u2502', Up | Down},                 // light vertical
        {U'\u2500', Left | Right},              // light horizontal
        {U'\u250c', Down | Right},
        {U'\u2510', Down | Left},
        {U'\u2514', Up | Right},
        {U'\u2518', Up | Left},
        {U'\u251c', Up | Down | Right},
        {U'\u2524', Up | Down | Left},
    };
    for (auto [piece, pieceArms] : pieces) {
        if (piece == character) {
            arms = pieceArms;
            return true;
        }
    }
    return false;
}

// One step from a cell to the cell beside it. Rows grow downwards, so Up is a row step of -1, and
// a line leaving upwards has to meet one that leaves the upper cell downwards.
struct Neighbour {
    Side side;
    int columnStep, rowStep;
    Side facing;  // the neighbour's side toward this cell
};
constexpr Neighbour neighbours[] = {
    {Up, 0, -1, Down}, {Down, 0, 1, Up}, {Left, -1, 0, Right}, {Right, 1, 0, Left}};

// Every line of the piece at (column, row) runs on into a line of its
// neighbour, so that the frame has no notch and no loose end.
void ExpectJoined(int column, int row) {
    unsigned arms = 0;
    char32_t shown = DisplayedCharacter(CellAt(column, row));
    ASSERT_TRUE(ArmsOf(shown, arms))
        << column << "," << row << " shows U+" << std::hex << int(shown) << ", no line piece";
    // A neighbour's line that points at a side where this cell has none goes unnoticed here; it
    // shows when the neighbour itself is checked.
    for (const Neighbour& next : neighbours) {
        if ((arms & next.side) == 0) {
            continue;
        }
        unsigned nextArms = 0;
        bool piece = ArmsOf(
            DisplayedCharacter(CellAt(column + next.columnStep, row + next.rowStep)), nextArms);
        EXPECT_TRUE(piece && (nextArms & next.facing) != 0)
            << column << "," << row << ": its line toward side " << next.side << " ends there";
    }
}

DialogRecord FramedDialog() {
    DialogRecord record;
    ResetDialog(record);
    record.title.Assign("Confirm");
    record.x = 18;
    record.y = 9;
    record.width = 44;
    record.height = 7;
    record.background = 1;
    record.foreground = 14;
    return record;
}

// The title row is not walked, but a line running up from the side cells below must meet one in
// it. A separatorRow of 0 means no line across; real rows count from 1.
void ExpectFrameClosed(const DialogRecord& record, int separatorRow) {
    // The frame spans width + 1 columns but height rows: with x 18, width 44, y 9 and height 7,
    // the right edge is column 62 and the last row 15.
    int right = record.x + record.width;
    int bottom = record.y + record.height - 1;
    for (int row = record.y + 1; row <= bottom; ++row) {
        ExpectJoined(record.x, row);
        ExpectJoined(right, row);
    }
    for (int column = record.x + 1; column < right; ++column) {
        ExpectJoined(column, bottom);
        if (separatorRow != 0) {
            ExpectJoined(column, separatorRow);
        }
    }
    // Mirrored pieces are where fonts round the two sides to other widths.
    for (int row = record.y + 1; row < bottom; ++row) {
        // The ends of the separator are mirror images and so differ, as do the bottom corners,
        // which the loop bound leaves out.
        if (row != separatorRow) {
            EXPECT_EQ(DisplayedCharacter(CellAt(record.x, row)),
                      DisplayedCharacter(CellAt(right, row)))
                << "row " << row << ": the side edges differ";
        }
    }
}

// The Confirm dialog's frame from the title bar down, as drawn, and with a
// line across it from one side edge to the other.
TEST_F(LoadDisplayGlyphsTest, FramesCloseInTheCharactersTheyShow) {
    LoadDisplayGlyphs(false);
    DialogRecord record = FramedDialog();
    DrawDialogFrame(record, screenColumnCount, screenRowCount);
    // This trace stays in scope to the end of the test, so a failure in the second half carries
    // both traces.
    SCOPED_TRACE("as drawn");
    ExpectFrameClosed(record, 0);

    const int separator = record.y + 3;
    CellAt(record.x, separator).character = 0xD9;
    CellAt(record.x + record.width, separator).character = 0xDA;
    for (int column = record.x + 1; column < record.x + record.width; ++column) {
        CellAt(column, separator).character = 0xD8;
    }
    SCOPED_TRACE("with a line across");
    ExpectFrameClosed(record, separator);
}

// A frame drawn with the top pieces closes the same way.
TEST_F(LoadDisplayGlyphsTest, TopCornersJoinTheTopEdgeAndTheSides) {
    LoadDisplayGlyphs(false);
    // The fixture's letters remain around the box and are no line pieces, so a corner with a line
    // running outwards fails just as one with a gap inside does.
    const std::uint8_t box[3][4] = {
        {0xD5, 0xD7, 0xD7, 0xD2}, {0xD1, 0x20, 0x20, 0xD6}, {0xD4, 0xD8, 0xD8, 0xD3}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            CellAt(10 + column, 10 + row) = {box[row][column], 0x1E};
        }
    }
    for (int row = 10; row <= 12; ++row) {
        for (int column = 10; column <= 13; ++column) {
            if (row != 11 || column == 10 || column == 13) {
                ExpectJoined(column, row);
            }
        }
    }
}

}  // namespace
