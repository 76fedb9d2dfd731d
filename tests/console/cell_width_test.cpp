// Which characters a terminal draws in exactly one cell.
#include "console/cell_width.h"

#include <gtest/gtest.h>

#include <ostream>

#include "console/codepage.h"
#include "console/console.h"

namespace {

// One row of the table below. A false oneCell covers two different outcomes: characters that take
// two cells, such as U+4E2D, and those that take none, such as U+0301.
struct WidthCase {
    char32_t character;
    bool oneCell;
    const char* note;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WidthCase; without it a failing case would be named by the raw bytes of the struct instead of
// its note.
void PrintTo(const WidthCase& c, std::ostream* out) {
    *out << c.note;
}

// The last three rows and U+D800 are cast from numbers where a character literal cannot name them:
// C++ accepts neither surrogates nor values above 0x10FFFF there.
const WidthCase widthCases[] = {
    {U'A', true, "ASCII letter"},
    {U' ', true, "space"},
    {U'\u00A0', true, "no-break space"},
    {U'é', true, "Latin letter of code page 437"},
    {U'ř', true, "Czech letter outside it"},
    {U'Ł', true, "Polish letter outside it"},
    {U'ő', true, "Hungarian letter"},
    {U'Ж', true, "Cyrillic letter"},
    {U'─', true, "box drawing is East Asian ambiguous, one cell"},
    {U'░', true, "shade, ambiguous too"},
    {U'α', true, "Greek letter, ambiguous"},
    {U'\uFFFD', true, "the placeholder itself"},
    {U'\uE000', true, "private use"},
    {U'\uFF76', true, "halfwidth katakana"},
    {U'\u2764', true, "heavy heart: emoji shown as text unless asked otherwise"},
    {U'中', false, "CJK ideograph is wide"},
    {U'가', false, "Hangul syllable is wide"},
    {U'\u1100', false, "leading Hangul consonant is wide"},
    {U'\u1161', false, "Hangul medial vowel joins the syllable before it"},
    {U'\u11A8', false, "Hangul final consonant joins it too"},
    {U'\u3000', false, "ideographic space is fullwidth"},
    {U'\uFF21', false, "fullwidth Latin A"},
    {U'😀', false, "emoji"},
    {U'\u231A', false, "watch: emoji presentation in the basic plane"},
    {U'\U0001F1E6', false, "regional indicator, half of a flag"},
    {U'\u0301', false, "combining acute takes no cell"},
    {U'\u20DD', false, "enclosing circle takes no cell"},
    {U'\uFE0F', false, "emoji variation selector"},
    {U'\uFFA0', false, "halfwidth Hangul filler is default-ignorable, shown as nothing"},
    {U'\u200B', false, "zero-width space"},
    {U'\u200D', false, "zero-width joiner"},
    {U'\uFEFF', false, "byte-order mark"},
    {U'\u00AD', false, "soft hyphen"},
    {U'\u2028', false, "line separator"},
    {U'\0', false, "NUL"},
    {U'\t', false, "tab"},
    {U'\n', false, "line feed"},
    {U'\x1B', false, "ESC"},
    {U'\x7F', false, "DEL"},
    {U'\u0085', false, "C1 next line"},
    {U'\u009B', false, "C1 CSI"},
    {U'\u0378', false, "unassigned Greek code point"},
    {U'\uFFFF', false, "noncharacter"},
    {static_cast<char32_t>(0xD800), false, "lone surrogate"},
    {static_cast<char32_t>(0x110000), false, "beyond Unicode"},
    {static_cast<char32_t>(0xFFFFFFFF), false, "far beyond Unicode"},
};

class CellWidth : public testing::TestWithParam<WidthCase> {};

TEST_P(CellWidth, OneCellOrNot) {
    EXPECT_EQ(TakesOneCell(GetParam().character), GetParam().oneCell);
    // Both functions are held to the same table, so a shortcut in one that strays from the
    // character properties fails here even if the other is right.
    EXPECT_EQ(PropertiesTakeOneCell(GetParam().character), GetParam().oneCell);
}

// The cases are named by their index in the table, so a row put in the middle renumbers those
// after it in the test names.
INSTANTIATE_TEST_SUITE_P(Characters, CellWidth, testing::ValuesIn(widthCases));

// Frames draw every code as its code page 437 character, one cell each.
TEST(CellWidthTest, EveryCodePage437CharacterTakesOneCell) {
    // An int counter, since a std::uint8_t would wrap from 255 to 0 and never end the loop. Code 0
    // belongs here too: it is drawn as a space.
    for (int code = 0; code < 256; ++code) {
        char32_t character = CodePage437Character(static_cast<std::uint8_t>(code));
        EXPECT_TRUE(TakesOneCell(character)) << code;
        EXPECT_TRUE(PropertiesTakeOneCell(character)) << code;
    }
}

// The characters answered without ICU get ICU's own answer.
TEST(CellWidthTest, LatinCharactersTakeTheCellsTheirPropertiesSay) {
    // Compares the two answers with each other, not with a fixed value: the range 0 to 0x17F mixes
    // letters with controls and the soft hyphen, which take no single cell.
    for (char32_t character = 0; character < 0x180; ++character) {
        EXPECT_EQ(TakesOneCell(character), PropertiesTakeOneCell(character))
            << static_cast<unsigned>(character);
    }
}

}  // namespace
