// The ISO 8859-1 bytes that tag field texts are spelt in.
#include "tags/tag_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace std::string_literals;

// The text is given in code points and the bytes as a string with its own length, so a row can
// hold NULs and values that are no character, such as 0xD800.
struct TextCase {
    const char* note;
    std::u32string text;
    std::string bytes;
};

// Rows with a NUL inside carry the s suffix, since a string built from a plain literal would end
// at the first NUL. The limit counts bytes after composing and spelling: 100 ellipses become 300
// dots and lose 45, 254 letters and Œ become 256 bytes and lose the E, while 255 letters and an
// accent are 256 code points but 255 bytes and stay whole.
const TextCase textCases[] = {
    {"ASCII is as it is", U"Blue Monday (12\" mix) & more!", "Blue Monday (12\" mix) & more!"},
    {"an empty text is empty", U"", ""},
    {"ISO 8859-1 letters are their own bytes", U"é ö ñ Ø ß å ÿ",
     "\xE9 \xF6 \xF1 \xD8 \xDF \xE5 \xFF"},
    {"ISO 8859-1 letters stay beside a letter that is spelt", U"Dvořák Øystein Ærø",
     "Dvor\xE1k \xD8ystein \xC6r\xF8"},
    {"letters outside ISO 8859-1 are their Latin letters", U"ř ő Ł ł Đ Œ œ ı", "r o L l D OE oe i"},
    {"typographic punctuation is its ASCII", U"“Hey” – ‘you’…", "\"Hey\" - 'you'..."},
    {"e and a combining acute are é", U"Cafe\u0301", "Caf\xE9"},
    {"combining marks compose, then what ISO 8859-1 lacks is spelt", U"Dvor\u030Ca\u0301k",
     "Dvor\xE1k"},
    {"a mark that composes with nothing is dropped", U"x\u0301y", "xy"},
    {"CJK is one '?' a character", U"東京 駅", "?? ?"},
    {"an emoji beyond the BMP is one '?'", U"Hi 😀!", "Hi ?!"},
    {"Cyrillic and Greek are not romanised", U"Жук Ελλάδα", "??? ??????"},
    {"control characters are as they are", U"a\tb\x1B[0m\x7F\x85\0c"s, "a\tb\x1B[0m\x7F\x85\0c"s},
    {"control characters are as they are beside a letter that is spelt", U"ř\t\0\x1B\x85"s,
     "r\t\0\x1B\x85"s},
    {"a surrogate and a value past U+10FFFF are '?'",
     U"a"s + char32_t{0xD800} + char32_t{0x110000} + U"ř", "a??r"},
    {"a text longer than 255 characters keeps the first 255", std::u32string(300, U'a'),
     std::string(255, 'a')},
    {"a text that grows past 255 bytes is cut at 255", std::u32string(100, U'…'),
     std::string(255, '.')},
    {"a spelling that crosses the end is cut inside it", std::u32string(254, U'a') + U"Œ",
     std::string(254, 'a') + "O"},
    {"a composed text of 255 characters is not cut", std::u32string(255, U'e') + U"\u0301",
     std::string(254, 'e') + "\xE9"},
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TextCase.
void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.note;
}

class TagTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TagTextTest, SpellsTheTextInIso88591) {
    const TextCase& c = GetParam();
    BoundedText<255> bytes = Iso88591TagText(c.text);
    // Both sides are compared as std::string, so the length and whatever follows a NUL count too.
    EXPECT_EQ(std::string(bytes.View()), c.bytes) << c.note;
}

INSTANTIATE_TEST_SUITE_P(Texts, TagTextTest, ::testing::ValuesIn(textCases));

}  // namespace
