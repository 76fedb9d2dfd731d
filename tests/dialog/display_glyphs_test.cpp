#include "dialog/display_glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "console/codepage.h"
#include "console/console.h"
#include "dialog/dialog_record.h"
#include "tests/support/headless_device.h"

namespace {

constexpr int recordSize = 17;

// The codes as the chain of next codes gives them, from the first byte on.
std::vector<int> ChainedCodes() {
    std::vector<int> codes;
    int code = GlyphTable[0];
    for (int glyph = 0; glyph < glyphCount; ++glyph) {
        codes.push_back(code);
        code = GlyphTable[1 + glyph * recordSize + 16];
    }
    codes.push_back(code);
    return codes;
}

const std::uint8_t* RowsOf(int glyph) {
    return &GlyphTable[1 + glyph * recordSize];
}

TEST(GlyphTable, IsStoredAsFirstCodeThenRecordsChainedToAZero) {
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

void ExpectAllGlyphsLoaded() {
    std::vector<int> codes = ChainedCodes();
    std::set<int> loaded(codes.begin(), codes.end() - 1);
    for (int glyph = 0; glyph < glyphCount; ++glyph) {
        const std::uint8_t* rows = LoadedGlyphRows(static_cast<std::uint8_t>(codes[glyph]));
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

// Frame pieces show as lines at the cell's edges, letters as themselves.
TEST_F(LoadDisplayGlyphsTest, ShowTheCharactersTheyDepict) {
    const std::pair<std::uint8_t, char32_t> shown[] = {
        {0xDB, U'\u2588'}, {0xD1, U'\u258e'}, {0xD6, U'\u2595'}, {0xD7, U'\u2594'},
        {0xD8, U'\u2581'}, {0xD4, U'\u2581'}, {0xD3, U'\u2581'}, {0xA7, U'\u0150'},
        {0x93, U'\u0151'}, {0x96, U'\u0171'}, {0x98, U'\u0170'}, {0x8F, U'\u00c1'},
        {0x81, U'\u00fc'}, {0xE6, U'\u00b5'},
    };
    LoadDisplayGlyphs(false);
    for (auto [code, character] : shown) {
        EXPECT_EQ(DisplayedCharacter(code), character) << "code " << int(code);
    }
}

}  // namespace
