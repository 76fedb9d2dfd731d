/*
 * Checks the path from a byte code or a screen cell to the character shown for it, and back from a
 * character to its code. The fixed code page 437 table gives the default; LoadGlyph lays a shape
 * over one code until RestoreFont, and DisplayedCharacter sees that layer while
 * CodePage437Character does not. Loaded glyphs outlive the call that loads them, so the tests that
 * depend on them share a fixture that restores the font around each one. Cells that carry their
 * own Unicode character bypass the loaded glyphs, and the last test covers the UTF-8 bytes such
 * characters become.
 */
#include "console/codepage.h"
#include "console/glyphs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/console.h"

namespace {

// Two bitmaps of 16 rows, one byte a row, that differ in each row, so a test can tell which of
// them a code holds.
constexpr std::uint8_t blockRows[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr std::uint8_t leftEdgeRows[16] = {0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0,
                                           0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0};

struct CodeCase {
    std::uint8_t code;
    char32_t character;
    const char* note;
};

const CodeCase codeCases[] = {
    {0x00, U' ', "NUL is blank on the screen"},
    {0x01, U'☺', "first control code"},
    {0x07, U'•', "BEL is a glyph, never a bell"},
    {0x08, U'◘', "backspace"},
    {0x0A, U'◙', "line feed"},
    {0x0D, U'♪', "carriage return"},
    {0x1B, U'←', "ESC: no escape sequence from the screen"},
    {0x1F, U'▼', "last control code"},
    {0x20, U' ', "space"},
    {0x41, U'A', "ASCII letter"},
    {0x7E, U'~', "last printable ASCII"},
    {0x7F, U'⌂', "DEL is the house"},
    {0x80, U'Ç', "first upper half code"},
    {0x9B, U'¢', "would be the C1 CSI in Latin-1"},
    {0xB3, U'│', "single vertical"},
    {0xC4, U'─', "single horizontal"},
    {0xC9, U'╔', "double top-left"},
    {0xDB, U'█', "full block"},
    {0xE1, U'ß', "sharp s"},
    {0xE6, U'µ', "micro sign"},
    {0xFE, U'■', "small square"},
    {0xFF, U'\u00A0', "no-break space"},
};

class CodePageTest : public ::testing::Test {
  protected:
    // Restored on both sides of a test: before, so that glyphs loaded earlier in the process
    // cannot change what it sees; after, because TearDown runs even when an ASSERT leaves the test
    // body early.
    void SetUp() override { RestoreFont(); }
    void TearDown() override { RestoreFont(); }
};

// With no glyph loaded the fixed table and the displayed character have to agree.
TEST_F(CodePageTest, CodesShowTheirCodePage437Characters) {
    for (const CodeCase& c : codeCases) {
        EXPECT_EQ(CodePage437Character(c.code), c.character) << c.note;
        EXPECT_EQ(DisplayedCharacter(c.code), c.character) << c.note;
    }
}

// A typo in the table shows up as a control character or a duplicate.
TEST_F(CodePageTest, EveryCodeIsAPrintableCharacterOfItsOwn) {
    std::set<char32_t> seen;
    // Starts at 1 because code 0 shows a space, as code 0x20 does, and would count as a duplicate.
    for (int code = 1; code < 256; ++code) {
        char32_t character = CodePage437Character(static_cast<std::uint8_t>(code));
        EXPECT_GE(character, U' ') << code;
        // Rejects DEL and the C1 controls, 0x7F to 0x9F. The no-break space of code 0xFF, U+00A0,
        // lies just past that range and passes.
        EXPECT_FALSE(character >= 0x7F && character < 0xA0) << code;
        EXPECT_TRUE(seen.insert(character).second) << "code " << code << " repeats a character";
    }
}

// Code 0 is left out since the round trip cannot return it: its character is a space, which maps
// back to 32.
TEST_F(CodePageTest, ReverseMappingFindsEveryCode) {
    for (int code = 1; code < 256; ++code) {
        EXPECT_EQ(CodePage437Code(CodePage437Character(static_cast<std::uint8_t>(code))), code);
    }
}

// A result of -1 means no code. It lies outside 0 to 255, so the return value has to be kept in an
// int until it has been checked; cut to a byte it would read as 0xFF, the no-break space.
TEST_F(CodePageTest, ReverseMappingOfCharactersOutsideTheCodePage) {
    struct Case {
        char32_t character;
        int code;
        const char* note;
    };
    const Case cases[] = {
        {U' ', 32, "space, not the blank NUL"},
        {U'é', 0x82, "Latin letter of the upper half"},
        {U'\u00A0', 0xFF, "no-break space"},
        {U'\0', -1, "NUL is no character to type"},
        {U'\x1B', -1, "ESC"},
        {U'\x7F', -1, "DEL"},
        {U'\u009B', -1, "C1 control"},
        {U'ő', -1, "Hungarian letter not in the code page"},
        {U'€', -1, "euro sign"},
        {U'😀', -1, "outside the basic plane"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CodePage437Code(c.character), c.code) << c.note;
    }
}

TEST_F(CodePageTest, LoadedGlyphShowsItsShapeUntilTheFontIsRestored) {
    std::uint8_t rows[16];
    std::copy(std::begin(leftEdgeRows), std::end(leftEdgeRows), rows);
    LoadGlyph(0xD1, rows, U'▎');
    rows[0] = 0;  // the caller's buffer is not kept

    EXPECT_EQ(DisplayedCharacter(0xD1), U'▎');
    // The table itself is untouched by loading: code 0xD1 keeps its box character there while the
    // screen shows the loaded shape.
    EXPECT_EQ(CodePage437Character(0xD1), U'╤');
    // An ASSERT, not an EXPECT, because the comparison after it reads 16 bytes through this
    // pointer.
    ASSERT_NE(LoadedGlyphRows(0xD1), nullptr);
    EXPECT_TRUE(
        std::equal(std::begin(leftEdgeRows), std::end(leftEdgeRows), LoadedGlyphRows(0xD1)));
    EXPECT_EQ(DisplayedCharacter(0xD2), U'╥') << "neighbouring code untouched";
    EXPECT_EQ(LoadedGlyphRows(0xD2), nullptr);

    RestoreFont();
    EXPECT_EQ(DisplayedCharacter(0xD1), U'╤');
    EXPECT_EQ(LoadedGlyphRows(0xD1), nullptr);
}

// The two codes are loaded in turn, twice over, so the repeat comes after another code was loaded
// in between; neither may disturb the other.
TEST_F(CodePageTest, LoadingTwiceIsLikeLoadingOnce) {
    LoadGlyph(0xDB, blockRows, U'█');
    LoadGlyph(0xA7, leftEdgeRows, U'Ő');
    LoadGlyph(0xDB, blockRows, U'█');
    LoadGlyph(0xA7, leftEdgeRows, U'Ő');
    EXPECT_EQ(DisplayedCharacter(0xA7), U'Ő');
    EXPECT_EQ(DisplayedCharacter(0xDB), U'█');
    EXPECT_EQ(LoadedGlyphRows(0xA7)[0], 0xC0);
}

// The shape goes to the terminal as the text of one cell, so one it would
// act on or draw other than one cell wide is refused.
TEST_F(CodePageTest, ShapeATerminalWouldObeyKeepsTheCodePageCharacter) {
    for (char32_t shape :
         {U'\x1B', U'\x07', U'\u009B', static_cast<char32_t>(0xD800), U'中', U'😀', U'\u0301'}) {
        // Each round loads over the same code, so a refused shape must also leave no trace for the
        // next. The rows are still kept: refusal concerns the character alone, and LoadedGlyphRows
        // stays non-null.
        LoadGlyph(0x41, blockRows, shape);
        EXPECT_EQ(DisplayedCharacter(0x41), U'A') << static_cast<unsigned>(shape);
        EXPECT_NE(LoadedGlyphRows(0x41), nullptr);
    }
}

// ---- Cells ----------------------------------------------------------------

struct CellCase {
    // A cell written with two values has a zero unicode field and is a byte cell, shown through
    // its code; a third value makes it a Unicode cell, shown by that character.
    ScreenCell cell;
    char32_t shown;
    bool blank;
    const char* note;
};

// Shown with ő loaded over 0x93 (code page 437 ô), as the dialogs load it.
const CellCase cellCases[] = {
    {{'A', 0x07}, U'A', false, "byte cell of an ASCII letter"},
    {{0x93, 0x07}, U'ő', false, "byte cell follows the glyph loaded over its code"},
    {{0x94, 0x07}, U'ö', false, "byte cell of a code without a glyph"},
    {{0x93, 0x07, U'ô'}, U'ô', false, "Unicode cell of that code shows its own character"},
    {{'?', 0x07, U'ř'}, U'ř', false, "Unicode cell of a character code page 437 lacks"},
    {{'?', 0x07, U'\x1B'},
     placeholderCharacter,
     false,
     "hand-made ESC cell cannot reach a terminal"},
    {{'?', 0x07, U'中'}, placeholderCharacter, false, "hand-made wide cell cannot widen a row"},
    {{0x00, 0x07}, U' ', true, "byte 0 is blank"},
    {{' ', 0x07}, U' ', true, "byte space"},
    {{0xFF, 0x07}, U'\u00A0', true, "byte no-break space"},
    {{' ', 0x07, U' '}, U' ', true, "Unicode space"},
    {{0xFF, 0x07, U'\u00A0'}, U'\u00A0', true, "Unicode no-break space"},
    {{'?', 0x07, U'\t'}, placeholderCharacter, false, "a tab made by hand shows, not blank"},
};

TEST_F(CodePageTest, WhatACellShows) {
    // Needed before the table is walked: with it the byte cell 0x93 shows ő, while the cell with
    // the same code and U'ô' as its Unicode character still shows ô.
    LoadGlyph(0x93, blockRows, U'ő');
    for (const CellCase& c : cellCases) {
        EXPECT_EQ(DisplayedCharacter(c.cell), c.shown) << c.note;
        EXPECT_EQ(ShowsBlank(c.cell), c.blank) << c.note;
    }
}

// The code and the unicode field are checked apart because they can disagree: ř keeps its own
// character beside the code '?', while a wide ideograph loses both, to '?' and the placeholder.
struct UnicodeCellCase {
    char32_t character;
    std::uint8_t code;
    char32_t unicode;
    const char* note;
};

const UnicodeCellCase unicodeCellCases[] = {
    {U'a', 'a', U'a', "ASCII keeps its code"},
    {U'é', 0x82, U'é', "a letter of code page 437 has its code"},
    {U'ô', 0x93, U'ô', "a code that dialogs load a glyph over"},
    {U'─', 0xC4, U'─', "line graphics"},
    {U'☺', 0x01, U'☺', "the glyph of a control code"},
    {U'\u00A0', 0xFF, U'\u00A0', "no-break space"},
    {U'ř', '?', U'ř', "outside code page 437: '?' as its code"},
    {U'€', '?', U'€', "euro sign"},
    {U'中', '?', placeholderCharacter, "wide ideograph is the placeholder"},
    {U'\n', '?', placeholderCharacter, "line feed is the placeholder"},
    {U'\0', '?', placeholderCharacter, "NUL is the placeholder, never an empty Unicode field"},
};

TEST(UnicodeCellTest, HoldsTheCharacterAndItsCodePage437Code) {
    for (const UnicodeCellCase& c : unicodeCellCases) {
        ScreenCell cell = UnicodeCell(c.character, 0x1E);
        EXPECT_EQ(cell.character, c.code) << c.note;
        EXPECT_EQ(cell.unicode, c.unicode) << c.note;
        EXPECT_EQ(cell.attribute, 0x1E) << c.note;
    }
}

// For three bytes, U+2500 splits into the bit groups 0010, 010100 and 000000, which give E2, 94
// and 80. Values that are no Unicode character become U+FFFD, whose bytes are EF BF BD.
TEST(AppendUtf8Test, EncodesEachLength) {
    struct Case {
        char32_t character;
        const char* bytes;
        const char* note;
    };
    const Case cases[] = {
        {U'A', "A", "one byte"},
        {U'é', "\xC3\xA9", "two bytes"},
        {U'─', "\xE2\x94\x80", "three bytes"},
        {U'😀', "\xF0\x9F\x98\x80", "four bytes"},
        {static_cast<char32_t>(0xDC00), "\xEF\xBF\xBD", "a lone surrogate is U+FFFD"},
        {static_cast<char32_t>(0x110000), "\xEF\xBF\xBD", "beyond Unicode is U+FFFD"},
    };
    for (const Case& c : cases) {
        // Begins with a byte already in the string, so an encoder that overwrote its output
        // instead of appending would fail.
        std::string out = "x";
        AppendUtf8(out, c.character);
        EXPECT_EQ(out, std::string("x") + c.bytes) << c.note;
    }
}

}  // namespace
