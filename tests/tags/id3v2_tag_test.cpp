// The ID3v2 tags that RenderId3v2 makes from a stored tag and the marked
// values, read back with TagLib: new and updated, v2.3 and v2.4 and across
// the two, the frames that stay, skipped fields and values of any script.
#include "tags/id3v2_tag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/id3v2_frames.h"

namespace {

// The initialisers below go by this order of the members.
struct Values {
    std::string title, artist, album, year, comment;
};

// Which of title, artist, album, year and comment were marked.
struct Marks {
    // All are marked by default, so {} marks every field and a case names only the fields it
    // skips.
    bool title = true, artist = true, album = true, year = true, comment = true;
};

// A skipped field still passes its value, so a test would notice if that value were written in
// spite of the mark.
TagValues ValuesOf(const Values& values, const Marks& marks) {
    return {{values.title, marks.title},     {values.artist, marks.artist},
            {values.album, marks.album},     {values.year, marks.year},
            {values.comment, marks.comment}, {}};
}

const std::vector<StoredText> oldTexts = {{"TIT2", "Old title"},
                                          {"TPE1", "Old artist"},
                                          {"TALB", "Old album"},
                                          {"TDRC", "1960"},
                                          {"COMM", "Old comment"}};
// Each value differs from the stored one, so that a field left as it was cannot pass for an
// updated one.
const Values newValues = {"Blue Monday", "New Order", "Power, Corruption", "1983", "Remastered"};

struct RenderCase {
    const char* note;
    int storedVersion;  // 0: no stored tag
    Id3v2Version written;
    Values values;
    Marks marks;
    // What the tag reads back as; an empty string stands for a field without text.
    Values expected;
    bool otherFramesKept;  // the cover, the lyrics and the TXXX
    // Also false for a stored v2.3 tag, since AddOtherFrames adds RVA2 to v2.4 tags only.
    bool rva2Kept;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. A failure then shows the note rather than the raw bytes of the case.
void PrintTo(const RenderCase& c, std::ostream* out) {
    *out << c.note;
}

const Values oldValues = {"Old title", "Old artist", "Old album", "1960", "Old comment"};

// These copy newValues, so that must be defined above them: objects in one file are initialised in
// order. Where album, year and comment are skipped, the expected values mix the new title and
// artist with the stored "Old album", "1960" and "Old comment".
const RenderCase renderCases[] = {
    {"a new v2.4 tag", 0, Id3v2Version::v4, newValues, {}, newValues, false, false},
    {"a new v2.3 tag", 0, Id3v2Version::v3, newValues, {}, newValues, false, false},
    {"a v2.4 tag updated", 4, Id3v2Version::v4, newValues, {}, newValues, true, true},
    {"a v2.3 tag updated", 3, Id3v2Version::v3, newValues, {}, newValues, true, false},
    {"a v2.3 tag converted to v2.4", 3, Id3v2Version::v4, newValues, {}, newValues, true, false},
    // ID3v2.3 has no RVA2: TagLib drops it on the way down.
    {"a v2.4 tag converted to v2.3", 4, Id3v2Version::v3, newValues, {}, newValues, true, false},
    {"skipped fields keep their frames",
     4,
     Id3v2Version::v4,
     newValues,
     {.album = false, .year = false, .comment = false},
     {"Blue Monday", "New Order", "Old album", "1960", "Old comment"},
     true,
     true},
    {"a field skipped in v2.3 keeps its frame",
     3,
     Id3v2Version::v3,
     newValues,
     {.title = false, .year = false},
     {"Old title", "New Order", "Power, Corruption", "1960", "Remastered"},
     true,
     false},
    {"a marked empty value removes its frame",
     4,
     Id3v2Version::v4,
     {"", "", "New album", "", ""},
     {},
     {"", "", "New album", "", ""},
     true,
     true},
    {"values of any script and length, v2.4",
     4,
     Id3v2Version::v4,
     {"Łódź Nocą – a title of far more than thirty characters, kept whole", "Кино", "東京事変",
      "2004", "Ελληνικά σχόλια"},
     {},
     {"Łódź Nocą – a title of far more than thirty characters, kept whole", "Кино", "東京事変",
      "2004", "Ελληνικά σχόλια"},
     true,
     true},
    {"values of any script and length, v2.3",
     3,
     Id3v2Version::v3,
     {"Łódź Nocą", "Группа крови — Кино", "閃光少女 😀", "2004", "Ü"},
     {},
     {"Łódź Nocą", "Группа крови — Кино", "閃光少女 😀", "2004", "Ü"},
     true,
     false},
};

class RenderTest : public testing::TestWithParam<RenderCase> {};

TEST_P(RenderTest, HoldsTheMarkedValuesAndKeepsTheRest) {
    const RenderCase& c = GetParam();
    std::string stored = c.storedVersion == 0 ? "" : StoredId3v2Bytes(c.storedVersion, oldTexts, 0);
    std::string rendered = RenderId3v2(stored, ValuesOf(c.values, c.marks), c.written);
    // Bytes after the tag, as in a file, check that its size ends it in the right place. They need
    // not be real audio, as ReadId3v2Of does not ask for audio properties.
    ReadId3v2 read = ReadId3v2Of(rendered + std::string(400, 'm'));
    // Stops the test here, as without a tag the checks below would only compare default values.
    ASSERT_TRUE(read.present);
    int version = c.written == Id3v2Version::v4 ? 4 : 3;
    EXPECT_EQ(read.version, version);
    EXPECT_EQ(read.title, c.expected.title);
    EXPECT_EQ(read.artist, c.expected.artist);
    EXPECT_EQ(read.album, c.expected.album);
    EXPECT_EQ(read.year, c.expected.year);
    EXPECT_EQ(read.comment, c.expected.comment);
    // The language is the same for a new comment and for a kept one, which AddStoredText stores as
    // "eng".
    if (!c.expected.comment.empty()) {
        EXPECT_EQ(read.commentLanguage, "eng");
    }
    // A skipped title keeps its stored frame, so its encoding is not checked. ID3v2.3 has no UTF-8
    // text, hence UTF-16 there.
    if (c.marks.title && !c.expected.title.empty()) {
        EXPECT_EQ(read.titleEncoding, version == 4 ? TagLib::String::UTF8 : TagLib::String::UTF16);
    }
    // The year's frame by the version's name, in the bytes themselves.
    if (!c.expected.year.empty()) {
        // TagLib gives a TYER frame as TDRC when it reads a v2.3 tag, so read.year cannot tell
        // which name was written.
        EXPECT_NE(rendered.find(version == 4 ? "TDRC" : "TYER"), std::string::npos);
        EXPECT_EQ(rendered.find(version == 4 ? "TYER" : "TDRC"), std::string::npos);
    }
    // Comparing two bools covers both outcomes: in a new tag the cover reads as empty, which must
    // match a false otherFramesKept.
    EXPECT_EQ(read.cover == coverBytes, c.otherFramesKept);
    EXPECT_EQ(read.lyrics == "la la la", c.otherFramesKept);
    EXPECT_EQ(read.replayGain == "-6.0 dB", c.otherFramesKept);
    EXPECT_EQ(read.hasRva2, c.rva2Kept);
    // The old title must be replaced, not joined by a second frame, which read.title alone would
    // not show.
    EXPECT_EQ(std::count(read.frameIds.begin(), read.frameIds.end(), "TIT2"),
              c.expected.title.empty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Tags, RenderTest, testing::ValuesIn(renderCases));

struct PaddingCase {
    const char* note;
    std::size_t storedPadding;
    std::string title;
    bool fitsStoredSpace;
};

void PrintTo(const PaddingCase& c, std::ostream* out) {
    *out << c.note;
}

// The stored "Old title" takes 20 bytes in UTF-16, byte order mark included. Forty x take 40 in
// UTF-8, so they need 20 more and do not fit in 10 bytes of padding; the 34-byte title needs 14
// more and finds none.
const PaddingCase paddingCases[] = {
    {"frames that fit take the stored space, padding and all", 200, "Short", true},
    {"frames longer than the stored tag take 1 KiB of padding", 0,
     "A title longer than the stored one", false},
    {"frames a few bytes longer than the padding do too", 10, std::string(40, 'x'), false},
};

class PaddingTest : public testing::TestWithParam<PaddingCase> {};

TEST_P(PaddingTest, PadsToTheStoredSpaceOr1KiB) {
    const PaddingCase& c = GetParam();
    std::string stored = StoredId3v2Bytes(4, oldTexts, c.storedPadding);
    std::string rendered =
        RenderId3v2(stored,
                    ValuesOf({c.title, "", "", "", ""},
                             {.artist = false, .album = false, .year = false, .comment = false}),
                    Id3v2Version::v4);
    if (c.fitsStoredSpace) {
        EXPECT_EQ(rendered.size(), stored.size());
    } else {
        EXPECT_GT(rendered.size(), stored.size());
        std::string tail = rendered.substr(rendered.size() - id3v2Padding);
        EXPECT_EQ(tail, std::string(id3v2Padding, '\0'));
        // A byte other than 0 just before the padding shows that it is no longer than
        // id3v2Padding. This relies on the frames not ending in a zero byte, which is why
        // AddOtherFrames puts a Latin-1 text last.
        EXPECT_NE(rendered[rendered.size() - id3v2Padding - 1], '\0');
    }
    EXPECT_EQ(ReadId3v2Of(rendered).title, c.title);
}

INSTANTIATE_TEST_SUITE_P(Tags, PaddingTest, testing::ValuesIn(paddingCases));

struct HoldsCase {
    const char* note;
    // Only the text frames; StoredId3v2Bytes adds the cover, lyrics and replay gain by default, so
    // an empty list still makes a tag.
    std::vector<StoredText> stored;
    Marks marks;
    bool holds;
};

void PrintTo(const HoldsCase& c, std::ostream* out) {
    *out << c.note;
}

// One stored field that is also marked is enough: the first case marks all five but stores just a
// title.
const HoldsCase holdsCases[] = {
    {"a stored title, the title marked", {{"TIT2", "Old"}}, {}, true},
    {"a stored year, only the year marked",
     {{"TDRC", "1999"}},
     {.title = false, .artist = false, .album = false, .comment = false},
     true},
    {"a stored comment, only the comment marked",
     {{"COMM", "Old"}},
     {.title = false, .artist = false, .album = false, .year = false},
     true},
    {"a stored title, the title skipped", {{"TIT2", "Old"}}, {.title = false}, false},
    {"only other frames", {}, {}, false},
};

class HoldsTest : public testing::TestWithParam<HoldsCase> {};

TEST_P(HoldsTest, TellsWhetherAMarkedFieldIsStored) {
    const HoldsCase& c = GetParam();
    // The year is stored as TYER in v2.3 and as TDRC in v2.4, and must be recognised under both
    // names.
    for (int version : {3, 4}) {
        std::string stored = StoredId3v2Bytes(version, c.stored, 100);
        EXPECT_EQ(Id3v2HoldsMarkedField(stored, ValuesOf(newValues, c.marks)), c.holds)
            << "v2." << version;
    }
}

INSTANTIATE_TEST_SUITE_P(Tags, HoldsTest, testing::ValuesIn(holdsCases));

// An empty string stands for no stored tag, so even with all fields marked nothing is held.
TEST(Id3v2TagTest, NoStoredTagHoldsNothing) {
    EXPECT_FALSE(Id3v2HoldsMarkedField("", ValuesOf(newValues, {})));
    EXPECT_EQ(Id3v2Title(""), U"");
}

TEST(Id3v2TagTest, TheStoredTitleIsReadInEitherVersion) {
    EXPECT_EQ(Id3v2Title(StoredId3v2Bytes(3, {{"TIT2", "Łódź Nocą"}}, 10)), U"Łódź Nocą");
    EXPECT_EQ(Id3v2Title(StoredId3v2Bytes(4, {{"TIT2", "Кино"}}, 10)), U"Кино");
}

TEST(Id3v2TagTest, TheSpaceIsTheHeaderAndTheSizeItGives) {
    std::string stored = StoredId3v2Bytes(4, oldTexts, 77);
    // Only the ten header bytes are passed. The size they give leaves the header out, as
    // StoredId3v2Bytes writes size() - 10, so the result must add 10 again and counts the 77 bytes
    // of padding.
    EXPECT_EQ(Id3v2SpaceOf(reinterpret_cast<const std::uint8_t*>(stored.data()), 10),
              static_cast<long>(stored.size()));
    // Each size byte of an ID3v2 header carries seven bits with the top bit clear, so 0x80 cannot
    // be part of a size and the space must be 0.
    const std::uint8_t notATag[10] = {'I', 'D', '3', 4, 0, 0, 0x80, 0, 0, 0};
    EXPECT_EQ(Id3v2SpaceOf(notATag, 10), 0);
}

}  // namespace
