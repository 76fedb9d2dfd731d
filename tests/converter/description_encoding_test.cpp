// The readings of a description file: its bytes as columns, names as the
// file system's bytes, and cuts as tag bytes.
#include <gtest/gtest.h>

#include <string>

#include "converter/driver.h"
#include "converter/field_scanning.h"
#include "converter/target_name.h"
#include "description/description_encoding.h"
#include "tags/tag_text.h"
#include "tests/converter/scratch_folder.h"

namespace {

// What a reading makes of some bytes: the columns, as UTF-32.
std::u32string Decoded(DescriptionEncoding encoding, const std::string& bytes,
                       bool firstLine = false) {
    // DecodeLine takes the reading from this global, so it is set first. It stays set after the
    // return, and the tests that call Decoded put ReadAsBytes back at their end.
    descriptionEncoding = encoding;
    ListText<255> columns;
    DecodeLine(bytes, firstLine, columns);
    // Copied into a string of its own, as the view refers to `columns`, which ends with this
    // function.
    return std::u32string(columns.View());
}

TEST(EncodingNamesTest, KnowsEachNameInAnyCase) {
    struct NameCase {
        const char* name;
        bool known;
        DescriptionEncoding encoding;
    };
    // Case and the hyphen do not matter, but part of a name is not enough: "latin" and the empty
    // string are refused.
    const NameCase cases[] = {
        {"utf-8", true, Utf8Text},         {"UTF8", true, Utf8Text},
        {"Latin1", true, Latin1Text},      {"latin-1", true, Latin1Text},
        {"ISO-8859-1", true, Latin1Text},  {"cp437", true, CodePage437Text},
        {"CP-437", true, CodePage437Text}, {"utf-16", false, ReadAsBytes},
        {"latin", false, ReadAsBytes},     {"", false, ReadAsBytes},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as ReadAsBytes, which is also what the refused names expect: a name that is not
        // known must not leave some other encoding behind.
        DescriptionEncoding encoding = ReadAsBytes;
        EXPECT_EQ(EncodingByName(c.name, encoding), c.known);
        EXPECT_EQ(encoding, c.encoding);
    }
}

TEST(EncodingDetectionTest, UsesUtf8OnlyWhereTheTextShowsIt) {
    struct SurveyCase {
        const char* note;
        Utf8Survey survey;
        DescriptionEncoding encoding;
    };
    // By the notes the first three flags are valid UTF-8, bytes beyond ASCII, and a byte-order
    // mark. The mark outweighs validity: the fourth case is read as UTF-8 though its bytes are not
    // valid, and the fifth, without a mark, is not.
    const SurveyCase cases[] = {
        {"ASCII only: bytes, as the PC read it", {true, false, false, 0, 0}, ReadAsBytes},
        {"valid UTF-8 beyond ASCII", {true, true, false, 0, 0}, Utf8Text},
        {"a byte-order mark", {true, true, true, 0, 0}, Utf8Text},
        {"a byte-order mark before bytes that are not UTF-8", {false, true, true, 2, 5}, Utf8Text},
        {"not UTF-8: bytes", {false, true, false, 1, 3}, ReadAsBytes},
    };
    for (const SurveyCase& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(DetectedEncoding(c.survey), c.encoding);
    }
}

TEST(DecodeLineTest, GivesEveryCharacterOneColumn) {
    struct DecodeCase {
        const char* note;
        DescriptionEncoding encoding;
        std::string bytes;
        bool firstLine;
        std::u32string columns;
    };
    // In "ab\tc\td" the letters ab take columns 1 and 2, the tab fills 3 to 8, c lands on 9, the
    // next tab fills 10 to 16 and d lands on 17. Literals such as "a\xFF" "b" are split because a
    // hex escape goes on through every hex digit, and b is one.
    const DecodeCase cases[] = {
        {"UTF-8: an accented letter is one column", Utf8Text, "Mot\xC3\xB6rhead", false,
         U"Motörhead"},
        {"UTF-8: CJK and emoji one column each", Utf8Text, "\xE6\x97\xA5\xF0\x9F\x8E\xB5!", false,
         U"日🎵!"},
        {"UTF-8: the byte-order mark is no column of line 1", Utf8Text, "\xEF\xBB\xBFone", true,
         U"one"},
        {"UTF-8: on a later line it is a character", Utf8Text, "\xEF\xBB\xBFone", false,
         U"\uFEFFone"},
        {"UTF-8: a bad byte is the placeholder", Utf8Text,
         "a\xFF"
         "b",
         false, U"a\uFFFDb"},
        {"bytes: each byte its code", ReadAsBytes, "Mot\xC3\xB6", false, U"Mot\u00C3\u00B6"},
        {"Latin-1: each byte its character", Latin1Text, "Bj\xF6rk", false, U"Björk"},
        {"code page 437 text: the PC's letters", CodePage437Text, "Bj\x94rk \x82", false,
         U"Björk é"},
        {"a tab at column 1 fills columns 1-8", ReadAsBytes, "\tx", false, U"        x"},
        {"a tab stops at the next of 9, 17, ...", Latin1Text, "ab\tc\td", false,
         U"ab      c       d"},
        {"a tab at column 8 is one space", Utf8Text, "1234567\t\xC3\xA9", false, U"1234567 é"},
        {"a tab right at a stop still moves a whole stop", ReadAsBytes, "12345678\tx", false,
         U"12345678        x"},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(Decoded(c.encoding, c.bytes, c.firstLine), c.columns);
    }
    // The reading is a global shared by the tests of this program, so it goes back to bytes before
    // the next one runs.
    descriptionEncoding = ReadAsBytes;
}

TEST(DecodeLineTest, KeepsAtMost255CharactersNotBytes) {
    std::string accents;
    for (int k = 0; k < 300; ++k) {
        accents += "\xC3\xA9";
    }
    // The 300 letters are 600 bytes; 255 whole letters remain, which a limit counted in bytes
    // could not give.
    EXPECT_EQ(Decoded(Utf8Text, accents), std::u32string(255, U'é'));
    // Forty tabs would fill 320 columns. Thirty-one of them fill 248, and the next adds only 7 of
    // its 8 spaces before the limit.
    EXPECT_EQ(Decoded(ReadAsBytes, std::string(40, '\t')), std::u32string(255, U' '))
        << "tabs expand up to the limit";
    descriptionEncoding = ReadAsBytes;
}

// Names and tags in each reading: what the file system is handed, and what a
// tag field gets.
TEST(ListBytesTest, NamesKeepTheListsBytesAndTagsGetIso88591) {
    struct BytesCase {
        const char* note;
        DescriptionEncoding encoding;
        std::string line;
        std::string nameBytes;
        std::string tagBytes;
    };
    // The name column repeats the line byte for byte in every reading, while the tag column
    // changes with it: ö becomes F6 from C3 B6 in UTF-8 and from 94 in code page 437, and ř, which
    // ISO 8859-1 lacks, becomes r. Read as bytes, 94 stays 94, since nothing says which letter it
    // is.
    const BytesCase cases[] = {
        {"UTF-8", Utf8Text, "Bj\xC3\xB6rk \xC5\x99", "Bj\xC3\xB6rk \xC5\x99", "Bj\xF6rk r"},
        {"Latin-1", Latin1Text, "Bj\xF6rk", "Bj\xF6rk", "Bj\xF6rk"},
        {"code page 437 text", CodePage437Text, "Bj\x94rk", "Bj\x94rk", "Bj\xF6rk"},
        {"bytes", ReadAsBytes, "Bj\x94rk\xC3", "Bj\x94rk\xC3", "Bj\x94rk\xC3"},
        {"UTF-8: control characters as they are", Utf8Text,
         "a\x01"
         "b",
         "a\x01"
         "b",
         "a\x01"
         "b"},
    };
    for (const BytesCase& c : cases) {
        SCOPED_TRACE(c.note);
        descriptionEncoding = c.encoding;
        ListText<255> columns;
        DecodeLine(c.line, false, columns);
        BoundedText<255> name;
        // Encodes the columns one character at a time, the reverse of DecodeLine, so a name must
        // come out with the bytes it had in the list. The assertion stops at the first character
        // that does not go in.
        for (char32_t character : columns.View()) {
            ASSERT_TRUE(AppendEncoded(name, character));
        }
        EXPECT_EQ(name.View(), c.nameBytes);
        // Made from the decoded columns and not from `name`, whose bytes are still in the list's
        // encoding.
        EXPECT_EQ(TagTextOf(columns.View()).View(), c.tagBytes);
    }
    descriptionEncoding = ReadAsBytes;
}

TEST(ListBytesTest, TypedCharactersBecomeTheListsBytes) {
    struct TypedCase {
        DescriptionEncoding encoding;
        std::string bytes;
    };
    // 0x82 is é in code page 437, as the keyboard gives it.
    const TypedCase cases[] = {
        {ReadAsBytes, "\x82"},
        {Utf8Text, "\xC3\xA9"},
        {Latin1Text, "\xE9"},
        {CodePage437Text, "\x82"},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.encoding));
        descriptionEncoding = c.encoding;
        BoundedText<255> name;
        // TypedCharacter turns the keyboard's code into a character of the current reading, and
        // AppendEncoded writes that character in the list's encoding; both depend on the global
        // set above.
        ASSERT_TRUE(AppendEncoded(name, TypedCharacter(0x82)));
        EXPECT_EQ(name.View(), c.bytes);
    }
    descriptionEncoding = Latin1Text;
    BoundedText<255> name;
    // A character the encoding lacks does not make the call fail: a question mark takes its place
    // and the result is still true.
    ASSERT_TRUE(AppendEncoded(name, TypedCharacter(0xC4)));  // ─, which Latin-1 has not got
    EXPECT_EQ(name.View(), "?");
    descriptionEncoding = ReadAsBytes;
}

using LongNameTest = ScratchFolder;

// prefix + cut + suffix, with and without long names.
TEST_F(LongNameTest, NamesCountCharactersAndFitTheFileSystem) {
    struct NameCase {
        const char* note;
        bool longNames;
        DescriptionEncoding encoding;
        std::string cut;  // in the list's encoding
        std::string suffix;
        std::string name;
        bool mayBeCut;
    };
    const std::string eighty(80, 'n');
    std::string accents;  // 80 characters of two bytes each
    for (int k = 0; k < 80; ++k) {
        accents += "\xC3\xA9";
    }
    // Short names hold 13 characters. "01 - Ace of" is 11, so only ".m" of the suffix fits. Twelve
    // é are 24 bytes but 12 characters, which leaves room for the dot alone. Padding goes first:
    // "abcdefgh   " with ".mp3" would be 15 characters, but without its three blanks it is 12 and
    // stays whole.
    const NameCase cases[] = {
        {"short: 13 characters", false, ReadAsBytes, "01 - Ace of", ".mp3", "01 - Ace of.m", true},
        {"short: UTF-8 counts characters, not bytes", false, Utf8Text, "J\xC3\xB3ga", ".mp3",
         "J\xC3\xB3ga.mp3", false},
        {"short: 13 UTF-8 characters of 2 bytes", false, Utf8Text, accents.substr(0, 24), ".mp3",
         accents.substr(0, 24) + ".", true},
        {"long: 13 bytes, as short", true, ReadAsBytes, "track01.m", "p3", "track01.mp3", false},
        {"long: spaces inside stay", true, ReadAsBytes, "01 - Ace of Spades", ".mp3",
         "01 - Ace of Spades.mp3", false},
        {"long: the spaces that pad the block are no part of the name", true, ReadAsBytes,
         "02 - Joga.mp3      ", "", "02 - Joga.mp3", false},
        {"short: the spaces around the cut go", false, ReadAsBytes, " ab  ", ".mp3", "ab.mp3",
         false},
        {"short: spaces that pad the block go before the cut to 13", false, ReadAsBytes,
         "abcdefgh   ", ".mp3", "abcdefgh.mp3", false},
        {"long: 80 columns", true, ReadAsBytes, eighty, ".mp3", eighty + ".mp3", false},
        {"long: 160 bytes of UTF-8 and the suffix", true, Utf8Text, accents, ".mp3",
         accents + ".mp3", false},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.note);
        Options.longNames = c.longNames;
        descriptionEncoding = c.encoding;
        // Eleven columns is below the twelve that raise nameMayBeCut by themselves, so a true
        // result here comes from the name's own length.
        Fields.filenameRegion = Region(1, 11, 1, 1);
        DecodeLine(c.cut, false, lineBuffer);
        // The cut is set directly, without CutColumns, so it may be longer than the region above.
        Fields.nameCut = lineBuffer;
        Affixes.suffix.Assign(c.suffix);
        BuildTargetName();
        EXPECT_EQ(currentName.View(), c.name);
        EXPECT_EQ(nameMayBeCut, c.mayBeCut);
    }
}

TEST_F(LongNameTest, ANameBeyond255BytesEndsAtAWholeCharacter) {
    Options.longNames = true;
    descriptionEncoding = Utf8Text;
    std::string emoji;  // 80 characters of four bytes each
    for (int k = 0; k < 80; ++k) {
        emoji += "\xF0\x9F\x8E\xB5";
    }
    DecodeLine(emoji, false, lineBuffer);
    Fields.nameCut = lineBuffer;
    Affixes.prefix.Assign("ab");
    BuildTargetName();
    // The prefix takes 2 of the 255 bytes and leaves 253. Sixty-three emoji of four bytes are 252,
    // which makes 254 in all; a 64th would need 258, and filling the last byte would split it.
    EXPECT_EQ(currentName.View(), "ab" + emoji.substr(0, 252)) << "63 emoji after the prefix";
}

TEST_F(LongNameTest, ABlockAtTheTwelveColumnLimitMayHaveCutTheName) {
    Fields.filenameRegion = Region(1, 12, 1, 1);
    Fields.nameCut = Codes("012345678901");
    // The twelve characters fit within 13, so nothing is cut from this name; the flag comes from
    // the block's width alone, as the file's real name may go on past the last column.
    BuildTargetName();
    EXPECT_TRUE(nameMayBeCut);
    Fields.filenameRegion = Region(1, 11, 1, 1);
    // Same cut, narrower block: the flag must be worked out anew on each call and not stay true
    // from the one before.
    BuildTargetName();
    EXPECT_FALSE(nameMayBeCut);
}

}  // namespace
