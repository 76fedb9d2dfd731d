/*
 * Checks a VGA text-mode picture pixel by pixel, along with the glyph tables behind it and the
 * scaling that fits it into a window. A painting test writes screen cells, sets flags in the view,
 * calls Paint, then cuts one 9 by 16 cell out of the buffer and compares it with a cell built here
 * from glyph rows and two colours. Unifont's .hex file supplies the expected shapes, so the font
 * under test is not its own reference. Loaded glyphs live outside the fixture, so the font is
 * restored around each painting test. The fitting tests use no pixels, only window sizes and the
 * resulting scale and offsets.
 */
#include "window/window_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/codepage.h"
#include "console/console.h"
#include "console/palette.h"
#include "window/vga_font.h"

namespace {

using GlyphRows = std::array<std::uint8_t, 16>;

// Unifont's own .hex, read here independently of make_vga_font: code point
// to its hex digits, 32 for a narrow glyph and 64 for a wide one.
const std::map<char32_t, std::string>& UnifontDigits() {
    // Parsed once, on first use, and kept for the rest of the run, so the reference handed out
    // stays valid. A file that cannot be opened leaves the map empty rather than failing here; the
    // lookups and the narrow glyph count then report it.
    static const std::map<char32_t, std::string> digits = [] {
        std::map<char32_t, std::string> read;
        std::ifstream in(COLTAG_UNIFONT_HEX);
        std::string line;
        while (std::getline(in, line)) {
            std::size_t colon = line.find(':');
            if (colon != std::string::npos) {
                // The key is the hex text before the colon, so a line starting 0041: lands under
                // U+0041. A repeated code point keeps its last line.
                read[static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16))] =
                    line.substr(colon + 1);
            }
        }
        return read;
    }();
    return digits;
}

std::optional<GlyphRows> UnifontNarrowRows(char32_t character) {
    auto found = UnifontDigits().find(character);
    // A missing character and a wide glyph both give nullopt. The length check also keeps the
    // digit reads below in range: the last row starts at digit 30 of 32.
    if (found == UnifontDigits().end() || found->second.size() != 32) {
        return std::nullopt;
    }
    GlyphRows rows{};
    for (int row = 0; row < 16; ++row) {
        // Each row is two hex digits, so row 3 is digits 6 and 7.
        rows[row] =
            static_cast<std::uint8_t>(std::stoul(found->second.substr(2 * row, 2), nullptr, 16));
    }
    return rows;
}

GlyphRows UnifontRowsOf(char32_t character) {
    std::optional<GlyphRows> rows = UnifontNarrowRows(character);
    // A non-fatal check: the failure is recorded and the caller goes on with blank rows, which
    // lets the remaining cases of a table still run.
    EXPECT_TRUE(rows.has_value()) << "Unifont has no narrow U+" << std::hex
                                  << static_cast<unsigned>(character);
    return rows.value_or(GlyphRows{});
}

// Needs 16 readable bytes behind the pointer. The copy turns them into a value, so == compares the
// rows and not two addresses.
GlyphRows RowsOf(const std::uint8_t* rows) {
    GlyphRows copy{};
    for (int row = 0; row < 16; ++row) {
        copy[row] = rows[row];
    }
    return copy;
}

// Bit 0 is set in each row, so whether the ninth column lights up depends on the code alone.
constexpr GlyphRows fullRows = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
// Unlike any glyph of Unifont: every row different, both edges used.
constexpr GlyphRows loadedRows = {0x81, 0x42, 0x24, 0x18, 0xF0, 0x0F, 0xAA, 0x55,
                                  0x01, 0x80, 0xC3, 0x3C, 0x99, 0x66, 0xE7, 0x11};

std::uint32_t Pixel(int colour) {
    RgbColour rgb = VgaColour(colour);
    // Red and green are widened before the shift. Red 0xAA, green 0x55 and blue 0 give 0x00AA5500;
    // the top byte stays zero.
    return std::uint32_t{rgb.red} << 16 | std::uint32_t{rgb.green} << 8 | rgb.blue;
}

using CellPixels = std::array<std::uint32_t, 9 * 16>;

// A cell's pixels as a VGA draws them: bit 7 leftmost, the ninth column the
// eighth again or background.
CellPixels ExpectedCell(const GlyphRows& rows, int foreground, int background, bool ninthRepeats) {
    CellPixels pixels{};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Column 0 tests bit 7 and column 7 tests bit 0, so row 0x81 sets the first and last
            // of the eight columns.
            bool set = (rows[y] >> (7 - x)) & 1;
            pixels[y * 9 + x] = Pixel(set ? foreground : background);
        }
        // The repeat copies bit 0. With it on, 0x81 lights columns 0, 7 and 8, while 0x80 lights
        // column 0 only.
        bool ninthSet = ninthRepeats && (rows[y] & 1);
        pixels[y * 9 + 8] = Pixel(ninthSet ? foreground : background);
    }
    return pixels;
}

class PictureTest : public ::testing::Test {
  protected:
    // Restoring on both sides means a test neither inherits a loaded glyph nor leaves one behind,
    // even when an ASSERT returns from it early.
    void SetUp() override { RestoreFont(); }
    void TearDown() override { RestoreFont(); }

    // Columns and rows count from 1, as on the screen: Cell(1, 1) is index 0 and Cell(80, 25) is
    // 24 * 80 + 79 = 1999. There is no range check.
    ScreenCell& Cell(int column, int row) {
        return cells[(row - 1) * screenColumnCount + (column - 1)];
    }

    void Paint() {
        // The refill wipes the previous paint. Expected pixels have a zero top byte, so a pixel
        // the painter skips cannot match by chance.
        pixels.assign(picturePixelCount, 0xFFFFFFFF);  // no colour of the palette
        PaintPicture(view, pixels.data());
    }

    // Valid only after Paint, since the buffer starts empty.
    CellPixels PaintedCell(int column, int row) const {
        CellPixels cell{};
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 9; ++x) {
                cell[y * 9 + x] =
                    pixels[((row - 1) * 16 + y) * pictureWidth + (column - 1) * 9 + x];
            }
        }
        return cell;
    }

    // Must stay declared before view, which takes a pointer to this storage while the members are
    // initialized in order. Resizing the vector would leave that pointer dangling.
    std::vector<ScreenCell> cells =
        std::vector<ScreenCell>(screenCellCount, ScreenCell{0x20, 0x07, 0});
    // Starts with bright backgrounds on and both cursor and pointer hidden. The pointer test
    // relies on the first of these for attribute 0x9E.
    PictureView view{cells.data(), 1, 1, false, false, true, false, 1, 1};
    std::vector<std::uint32_t> pixels;
};

// ---- The font ---------------------------------------------------------------

TEST(VgaFont, BlankCodesAreBlank) {
    for (int code : {0x00, 0x20, 0xFF}) {
        EXPECT_EQ(RowsOf(standardFont[code]), GlyphRows{}) << "code " << code;
    }
}

TEST(VgaFont, EveryOtherCodeIsUnifontsGlyphOfItsCharacter) {
    // Codes 0x00 and 0xFF are left out because they are held to blank rows above, whatever
    // character they map to. 0x20 is covered by both tests.
    for (int code = 1; code < 0xFF; ++code) {
        char32_t character = CodePage437Character(static_cast<std::uint8_t>(code));
        EXPECT_EQ(RowsOf(standardFont[code]), UnifontRowsOf(character)) << "code " << code;
    }
}

TEST(VgaFont, UnicodeGlyphsAreUnifontsNarrowGlyphs) {
    int narrowCount = 0;
    for (const auto& [character, digits] : UnifontDigits()) {
        const std::uint8_t* glyph = UnicodeGlyph(character);
        // A glyph is expected exactly when it is narrow and its character fits in 16 bits; for the
        // other entries the lookup must return null.
        if (digits.size() == 32 && character <= 0xFFFF) {
            ++narrowCount;
            // Fatal, because the next line reads 16 bytes through the pointer.
            ASSERT_NE(glyph, nullptr) << "U+" << std::hex << static_cast<unsigned>(character);
            EXPECT_EQ(RowsOf(glyph), UnifontRowsOf(character));
        } else {
            EXPECT_EQ(glyph, nullptr) << "U+" << std::hex << static_cast<unsigned>(character);
        }
    }
    // With an empty map the loop would check nothing and the test would pass.
    EXPECT_GT(narrowCount, 256) << "the .hex read holds next to nothing";
}

struct LookupCase {
    char32_t character;
    bool found;
    const char* note;
};

// The last entry is one past U+10FFFF. A character literal cannot spell that value, hence the
// numeric form.
const LookupCase lookupCases[] = {
    {U'A', true, "ASCII"},
    {U'\u0416', true, "Cyrillic Zhe, no code page 437 code"},
    {U'\uFFFD', true, "the placeholder, always there"},
    {U'\u4E00', false, "CJK ideograph: Unifont's glyph is wide"},
    {U'\u0378', false, "unassigned: Unifont's box for it is wide"},
    {U'\U0001D400', false, "past the Basic Multilingual Plane"},
    {char32_t{0x110000}, false, "no Unicode character at all"},
};

TEST(VgaFont, UnicodeGlyphFindsNarrowGlyphsOnly) {
    for (const LookupCase& c : lookupCases) {
        const std::uint8_t* glyph = UnicodeGlyph(c.character);
        EXPECT_EQ(glyph != nullptr, c.found) << c.note;
        // Guards the read when a case expects null, and also when a lookup that should succeed has
        // failed.
        if (glyph != nullptr) {
            EXPECT_EQ(RowsOf(glyph), UnifontRowsOf(c.character)) << c.note;
        }
    }
}

// ---- Code cells ---------------------------------------------------------------

struct CodeCellCase {
    std::uint8_t code;
    TextAttribute attribute;
    bool ninthRepeats;
    const char* note;
};

// No attribute here has bit 7 set, so the high four bits are the background as they stand: 0x1E is
// colour 14 on colour 1. The codes sit on and around the edges of 0xC0 to 0xDF.
const CodeCellCase codeCellCases[] = {
    {0x41, 0x07, false, "A, light grey on black: ninth column blank"},
    {0x41, 0x1E, false, "A, yellow on blue"},
    {0x01, 0x4F, false, "smiling face, white on red"},
    {0xB1, 0x07, false, "medium shade sets its eighth column, but is below 0xC0"},
    {0xB3, 0x07, false, "single vertical, below 0xC0"},
    {0xC0, 0x07, true, "first line-graphics code: the arm reaches the ninth column"},
    {0xC4, 0x07, true, "single horizontal: the line runs through the ninth column"},
    {0xCD, 0x2A, true, "double horizontal, light green on green"},
    {0xDB, 0x07, true, "full block"},
    {0xDE, 0x07, true, "right half block"},
    {0xDF, 0x07, true, "upper half block, last line-graphics code"},
    {0xE0, 0x07, false, "alpha, above the line graphics"},
};

TEST_F(PictureTest, CodeCellsShowUnifontsGlyphs) {
    for (const CodeCellCase& c : codeCellCases) {
        // The zero in the third field makes this a code cell: its byte picks the glyph.
        Cell(7, 4) = {c.code, c.attribute, 0};
        Paint();
        GlyphRows rows = UnifontRowsOf(CodePage437Character(c.code));
        EXPECT_EQ(PaintedCell(7, 4),
                  ExpectedCell(rows, c.attribute & 15, c.attribute >> 4, c.ninthRepeats))
            << c.note;
    }
}

TEST_F(PictureTest, EveryPixelBelongsToItsCell) {
    for (int row = 1; row <= screenRowCount; ++row) {
        for (int column = 1; column <= screenColumnCount; ++column) {
            // Codes run on from one row to the next, 160 at the end of row 1 and 161 at the start
            // of row 2, so the screen holds all 256. The mask 0x7F keeps bit 7 out of the
            // attribute, so the expected background is a plain shift.
            Cell(column, row) = {static_cast<std::uint8_t>((row * 80 + column) & 0xFF),
                                 static_cast<TextAttribute>((row * 7 + column) & 0x7F), 0};
        }
    }
    Paint();
    for (int row = 1; row <= screenRowCount; ++row) {
        for (int column = 1; column <= screenColumnCount; ++column) {
            const ScreenCell& cell = Cell(column, row);
            bool lineGraphics = cell.character >= 0xC0 && cell.character <= 0xDF;
            // Fatal, so a layout error reports its first wrong cell and not the whole screen. The
            // standard font serves as reference here because its shapes have their own test.
            ASSERT_EQ(PaintedCell(column, row),
                      ExpectedCell(RowsOf(standardFont[cell.character]), cell.attribute & 15,
                                   cell.attribute >> 4, lineGraphics))
                << "column " << column << ", row " << row;
        }
    }
}

struct LoadedNinthCase {
    std::uint8_t code;
    bool ninthRepeats;
    const char* note;
};

const LoadedNinthCase loadedNinthCases[] = {
    {0x41, false, "a letter's code: the ninth column stays background"},
    {0xBF, false, "just below the line graphics"},
    {0xC0, true, "first line-graphics code"},
    {0xC4, true, "the ninth column follows the code, not the shape loaded"},
    {0xDF, true, "last line-graphics code"},
    {0xE0, false, "just above the line graphics"},
};

TEST_F(PictureTest, NinthColumnFollowsTheCodeOfALoadedGlyph) {
    for (const LoadedNinthCase& c : loadedNinthCases) {
        // The same solid shape goes under each code, leaving the code as the only thing that can
        // change the ninth column.
        LoadGlyph(c.code, fullRows.data(), U'█');
        Cell(2, 2) = {c.code, 0x07, 0};
        Paint();
        EXPECT_EQ(PaintedCell(2, 2), ExpectedCell(fullRows, 7, 0, c.ninthRepeats)) << c.note;
        RestoreFont();
    }
}

TEST_F(PictureTest, LoadedGlyphShowsUntilTheFontIsRestored) {
    Cell(10, 5) = {0x41, 0x1E, 0};
    Cell(11, 5) = {0x42, 0x1E, 0};
    LoadGlyph(0x41, loadedRows.data(), U'x');
    Paint();
    EXPECT_EQ(PaintedCell(10, 5), ExpectedCell(loadedRows, 14, 1, false)) << "loaded rows";
    EXPECT_EQ(PaintedCell(11, 5), ExpectedCell(UnifontRowsOf(U'B'), 14, 1, false))
        << "a code with nothing loaded keeps its standard glyph";

    // The cells are not written again. Only the font changes between the two paints, so this shows
    // that the glyph is looked up at paint time.
    RestoreFont();
    Paint();
    EXPECT_EQ(PaintedCell(10, 5), ExpectedCell(UnifontRowsOf(U'A'), 14, 1, false))
        << "the standard rows are back";
}

// ---- Unicode cells ------------------------------------------------------------

struct UnicodeCellCase {
    ScreenCell cell;
    char32_t glyphOf;  // whose Unifont glyph the cell shows
    bool ninthRepeats;
    const char* note;
};

// Made in the test: UnicodeCell is not for static initialization.
std::vector<UnicodeCellCase> UnicodeCellCases() {
    // Where glyphOf differs from the cell's own character it is U+FFFD. The ninth column goes by
    // the character's code page 437 code: U+2500 is 0xC4 and repeats, while U+2501 has no code and
    // does not.
    return {
        {UnicodeCell(U'A', 0x07), U'A', false,
         "over the loaded code 0x41: Unifont's A all the same"},
        {UnicodeCell(U'─', 0x07), U'─', true, "over the loaded 0xC4, and its line joins"},
        {{'?', 0x07, U'─'}, U'─', true, "its byte not its code: the character's code counts"},
        {UnicodeCell(U'é', 0x07), U'é', false, "code page 437 0x82, nothing loaded"},
        {UnicodeCell(U'\u0416', 0x07), U'\u0416', false, "Cyrillic Zhe: no code, its own glyph"},
        {UnicodeCell(U'━', 0x07), U'━', false, "heavy horizontal: no code, so no ninth column"},
        {{'?', 0x07, U'\u4E00'}, U'\uFFFD', false, "a wide character is the placeholder"},
        {{'?', 0x07, U'\u0301'},
         U'\uFFFD',
         false,
         "a combining accent takes no cell of its own: the placeholder, not Unifont's narrow "
         "glyph"},
        {{'?', 0x07, U'\U0001D400'}, U'\uFFFD', false, "no narrow glyph: the placeholder"},
    };
}

TEST_F(PictureTest, UnicodeCellsKeepTheirOwnGlyphs) {
    // These three codes are bytes that cells in the table carry. A cell drawn through its byte
    // would show loadedRows and fail.
    LoadGlyph(0x41, loadedRows.data(), U'x');
    LoadGlyph(0xC4, loadedRows.data(), U'x');
    LoadGlyph('?', loadedRows.data(), U'x');
    for (const UnicodeCellCase& c : UnicodeCellCases()) {
        Cell(40, 12) = c.cell;
        Paint();
        EXPECT_EQ(PaintedCell(40, 12), ExpectedCell(UnifontRowsOf(c.glyphOf), 7, 0, c.ninthRepeats))
            << c.note;
    }
    Cell(41, 12) = {0x41, 0x07, 0};
    Paint();
    EXPECT_EQ(PaintedCell(41, 12), ExpectedCell(loadedRows, 7, 0, false))
        << "a code cell beside them shows the loaded glyph";
}

// ---- Colours --------------------------------------------------------------------

struct ColourCase {
    TextAttribute attribute;
    bool brightBackground;
    int foreground;
    int background;
    const char* note;
};

// 0x9E is 1001 1110 in binary. The low four bits give foreground 14 in both modes; the high four
// give background 9, or 1 once bit 7 is dropped.
const ColourCase colourCases[] = {
    {0x9E, true, 14, 9, "bit 7 with bright backgrounds: light blue"},
    {0x9E, false, 14, 1, "bit 7 as blink: plain blue, not blinking"},
    {0x1E, true, 14, 1, "no bit 7: plain blue"},
    {0xF0, true, 0, 15, "black on white"},
    {0x70, true, 0, 7, "black on light grey"},
    {0x08, true, 8, 0, "dark grey: bright foreground needs no bit 7"},
};

TEST_F(PictureTest, BackgroundIsBrightOnlyWithBrightBackgrounds) {
    for (const ColourCase& c : colourCases) {
        // The bottom right cell, so the last pixels of the buffer are covered too.
        Cell(80, 25) = {0x41, c.attribute, 0};
        view.brightBackground = c.brightBackground;
        Paint();
        EXPECT_EQ(PaintedCell(80, 25),
                  ExpectedCell(UnifontRowsOf(U'A'), c.foreground, c.background, false))
            << c.note;
    }
}

TEST_F(PictureTest, PixelsAreZeroRedGreenBlue) {
    Cell(1, 1) = {0xDB, 0x0C, 0};  // full block in light red
    Paint();
    RgbColour red = VgaColour(12);
    // The full block covers the top left pixel, so pixel 0 is foreground. Taking its bytes apart
    // by hand, without Pixel, catches a packing error that Pixel might share with the painter.
    std::uint32_t pixel = pixels[0];
    EXPECT_EQ(pixel >> 24, 0u);
    EXPECT_EQ((pixel >> 16) & 0xFF, red.red);
    EXPECT_EQ((pixel >> 8) & 0xFF, red.green);
    EXPECT_EQ(pixel & 0xFF, red.blue);
}

// ---- Cursor and pointer -------------------------------------------------------------

struct CursorCase {
    bool visible;
    bool shown;
    bool underline;
    const char* note;
};

// The underline needs both flags: a visible cursor in its lit phase.
const CursorCase cursorCases[] = {
    {true, true, true, "visible, blink phase on"},
    {true, false, false, "visible, blink phase off"},
    {false, true, false, "hidden"},
    {false, false, false, "hidden, phase off"},
};

// The underline is pixel rows 12 and 13 across all nine columns.
CellPixels WithUnderline(CellPixels pixels, int colour) {
    for (int y = 12; y <= 13; ++y) {
        for (int x = 0; x < 9; ++x) {
            pixels[y * 9 + x] = Pixel(colour);
        }
    }
    return pixels;
}

TEST_F(PictureTest, CursorUnderlinesItsCellInTheForeground) {
    Cell(5, 3) = {0x41, 0x1E, 0};
    // The neighbour has the same content, so one expected cell serves both and an underline
    // running too wide shows up.
    Cell(6, 3) = {0x41, 0x1E, 0};
    view.cursorColumn = 5;
    view.cursorRow = 3;
    CellPixels plain = ExpectedCell(UnifontRowsOf(U'A'), 14, 1, false);
    for (const CursorCase& c : cursorCases) {
        view.cursorVisible = c.visible;
        view.cursorShown = c.shown;
        Paint();
        EXPECT_EQ(PaintedCell(5, 3), c.underline ? WithUnderline(plain, 14) : plain) << c.note;
        EXPECT_EQ(PaintedCell(6, 3), plain) << c.note << ": the next cell";
    }
}

TEST_F(PictureTest, CursorOffTheScreenShowsNowhere) {
    Paint();
    // A full copy painted with the cursor hidden. Comparing whole buffers finds a stray underline
    // anywhere.
    std::vector<std::uint32_t> without = pixels;
    view.cursorVisible = true;
    view.cursorShown = true;
    // One step past each edge. Without a range check some would land inside the buffer: column 81
    // starts at pixel column 720, which is the left edge of the next pixel line.
    const std::pair<int, int> offScreen[] = {{0, 1}, {81, 1}, {1, 0}, {1, 26}};
    for (auto [column, row] : offScreen) {
        view.cursorColumn = column;
        view.cursorRow = row;
        Paint();
        EXPECT_EQ(pixels, without) << "column " << column << ", row " << row;
    }
}

// The colours are those expected after the inversion. 0x1E XOR 0x77 is 0x69, so 9 on 6; 0x9E gives
// 0xE9, so 9 on 14. Bits 3 and 7 are untouched, which keeps bright colours bright.
struct PointerCase {
    TextAttribute attribute;
    int foreground;
    int background;
    const char* note;
};

// The attribute XOR 0x77: each colour's three low bits complemented.
const PointerCase pointerCases[] = {
    {0x07, 0, 7, "light grey on black becomes black on light grey"},
    {0x70, 7, 0, "and back"},
    {0x1E, 9, 6, "yellow on blue becomes light blue on brown"},
    {0x9E, 9, 14, "bright blue background stays bright: yellow"},
    {0x4F, 8, 3, "white on red becomes dark grey on cyan"},
};

TEST_F(PictureTest, PointerCellShowsItsGlyphInvertedColours) {
    view.pointerVisible = true;
    view.pointerColumn = 30;
    view.pointerRow = 20;
    for (const PointerCase& c : pointerCases) {
        Cell(30, 20) = {0x41, c.attribute, 0};
        Cell(31, 20) = {0x41, c.attribute, 0};
        Paint();
        GlyphRows rows = UnifontRowsOf(U'A');
        EXPECT_EQ(PaintedCell(30, 20), ExpectedCell(rows, c.foreground, c.background, false))
            << c.note;
        // The neighbour is not inverted. Its bit 7 counts as 8 because bright backgrounds are on:
        // 0x9E gives 1 + 8 = 9.
        int background = ((c.attribute >> 4) & 7) + (c.attribute & 0x80 ? 8 : 0);
        EXPECT_EQ(PaintedCell(31, 20), ExpectedCell(rows, c.attribute & 15, background, false))
            << c.note << ": the next cell";
    }
    view.pointerVisible = false;
    Paint();
    // The cell still holds the last case, 0x4F, hence 15 on 4. A case added at the end of the
    // table changes these two numbers.
    EXPECT_EQ(PaintedCell(30, 20), ExpectedCell(UnifontRowsOf(U'A'), 15, 4, false))
        << "a hidden pointer changes nothing";
}

TEST_F(PictureTest, CursorUnderThePointerTakesThePointersForeground) {
    Cell(8, 8) = {0x41, 0x07, 0};
    // Replaces the whole view, putting a lit cursor and the pointer on the same cell. 0x07 inverts
    // to 0x70, so glyph and underline are both black on light grey.
    view = {cells.data(), 8, 8, true, true, true, true, 8, 8};
    Paint();
    EXPECT_EQ(PaintedCell(8, 8), WithUnderline(ExpectedCell(UnifontRowsOf(U'A'), 0, 7, false), 0));
}

// ---- Fitting the picture into a window ---------------------------------------------------

struct FitCase {
    int windowWidth;
    int windowHeight;
    // In the order scale, x, y, width, height, with the size already scaled.
    PictureFit fit;
    const char* note;
};

// For 1920 by 1080, 1920 / 720 and 1080 / 400 both round down to 2, leaving bars of (1920 - 1440)
// / 2 = 240 and (1080 - 800) / 2 = 140. Scale does not drop below 1, and an axis too short for the
// picture gets offset 0.
const FitCase fitCases[] = {
    {720, 400, {1, 0, 0, 720, 400}, "exactly the picture"},
    {1440, 800, {2, 0, 0, 1440, 800}, "exactly twice, no bars"},
    {1920, 1080, {2, 240, 140, 1440, 800}, "full HD: three times is 1200 high, too much"},
    {2161, 1201, {3, 0, 0, 2160, 1200}, "one pixel over three times: the bars' odd pixel right"},
    {1001, 599, {1, 140, 99, 720, 400}, "odd size: the odd pixels go right and down"},
    {640, 480, {1, 0, 40, 720, 400}, "too narrow: scale 1 cropped on the right"},
    {800, 300, {1, 40, 0, 720, 400}, "too low: scale 1 cropped at the bottom"},
    {0, 0, {1, 0, 0, 720, 400}, "no window at all"},
};

TEST(FitPicture, Sizes) {
    for (const FitCase& c : fitCases) {
        PictureFit fit = FitPicture(c.windowWidth, c.windowHeight);
        EXPECT_EQ(fit.scale, c.fit.scale) << c.note;
        EXPECT_EQ(fit.x, c.fit.x) << c.note;
        EXPECT_EQ(fit.y, c.fit.y) << c.note;
        EXPECT_EQ(fit.width, c.fit.width) << c.note;
        EXPECT_EQ(fit.height, c.fit.height) << c.note;
    }
}

// The bars either side of an axis where the picture fits, or 0 before it.
void ExpectCentred(int window, int offset, int length, const char* axis) {
    if (length <= window) {
        // An odd remainder puts its extra pixel after the picture: 1001 - 140 - 720 = 141, one
        // more than the offset of 140.
        int after = window - offset - length;
        EXPECT_TRUE(after == offset || after == offset + 1) << axis << " " << window;
    } else {
        EXPECT_EQ(offset, 0) << axis << " " << window;
    }
}

TEST(FitPicture, LargestWholeScaleCentred) {
    // Both steps are odd, so widths and heights alternate between odd and even and the uneven bars
    // are exercised.
    for (int width = 1; width <= 3000; width += 37) {
        for (int height = 1; height <= 2000; height += 23) {
            PictureFit fit = FitPicture(width, height);
            ASSERT_GE(fit.scale, 1);
            EXPECT_EQ(fit.width, pictureWidth * fit.scale);
            EXPECT_EQ(fit.height, pictureHeight * fit.scale);
            // Scale 1 is exempt because it is also used when the window is too small and the
            // picture is cropped.
            if (fit.scale > 1) {
                EXPECT_TRUE(fit.width <= width && fit.height <= height) << width << "x" << height;
            }
            // The next scale up must overflow at least one axis, which proves the chosen one is
            // the largest. This holds for cropped windows too.
            int larger = fit.scale + 1;
            EXPECT_TRUE(pictureWidth * larger > width || pictureHeight * larger > height)
                << width << "x" << height;
            // The axes are judged separately: a 640 by 480 window crops the width at offset 0 yet
            // still centres the height.
            ExpectCentred(width, fit.x, fit.width, "width");
            ExpectCentred(height, fit.y, fit.height, "height");
        }
    }
}

}  // namespace
