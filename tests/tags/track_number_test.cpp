// Track numbers as lists write them, and the tags they go into: ID3v1.1's
// two bytes, with the comment cut to 28, and ID3v2's TRCK with its total.
#include "tags/track_number.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tags/id3v1_tag.h"
#include "tags/id3v2_tag.h"
#include "tests/support/id3v2_frames.h"

namespace {

// A number of 0 stands for no track, and an empty frame for a TRCK that is absent or has no text.
// ID3v1.1 has a field of its own because a number can fit one tag and not the other.
struct TrackCase {
    const char* text;
    unsigned number;
    std::string frame;  // TRCK
    int id3v1Track;     // byte 126; 0: no ID3v1.1 track
};

void PrintTo(const TrackCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

// The first run of digits is the number, and a total needs a slash with digits behind it: "07/12"
// gives 7 and "7/12", while "12 15" gives 12 alone. 256 still gets a TRCK but no ID3v1.1 track,
// whose single byte ends at 255. Ten digits give no number at all.
const TrackCase trackCases[] = {
    {"07", 7, "7", 7},        {"7.", 7, "7", 7},       {"7/12", 7, "7/12", 7},
    {"07/12", 7, "7/12", 7},  {"A7", 7, "7", 7},       {"256", 256, "256", 0},
    {"255", 255, "255", 255}, {"", 0, "", 0},          {"  -  ", 0, "", 0},
    {"7/", 7, "7", 7},        {"12 15", 12, "12", 12}, {"0", 0, "", 0},
    {"1234567890", 0, "", 0},
};

class TrackTest : public testing::TestWithParam<TrackCase> {};

TEST_P(TrackTest, TheFirstDigitsAreTheNumber) {
    const TrackCase& c = GetParam();
    TrackNumber track = ReadTrackNumber(c.text);
    EXPECT_EQ(track.number, c.number);
    EXPECT_EQ(TrackFrameText(track), c.frame);
}

TagValues WithTrack(const char* track, const std::string& comment) {
    TagValues values;
    values.title = {"Title", true};
    values.comment = {comment, true};
    values.track = {track, true};
    return values;
}

// The comment's 30 bytes with a track: 28 of the comment, a 0 and the track.
TEST_P(TrackTest, Id3v1GetsATrackOf1To255) {
    const TrackCase& c = GetParam();
    std::string comment(30, 'c');
    std::uint8_t tag[tagSize];
    ComposeTag(WithTrack(c.text, comment), nullptr, tag);
    // The comment field starts at byte 97: 3 bytes of "TAG", 30 each for title, artist and album,
    // and 4 for the year.
    std::string bytes(reinterpret_cast<const char*>(tag) + 97, 30);
    if (c.id3v1Track != 0) {
        EXPECT_EQ(bytes, std::string(28, 'c') + '\0' + static_cast<char>(c.id3v1Track));
    } else {
        EXPECT_EQ(bytes, comment);
    }
}

TEST_P(TrackTest, Id3v2GetsTrckWithItsTotal) {
    const TrackCase& c = GetParam();
    for (Id3v2Version version : {Id3v2Version::v3, Id3v2Version::v4}) {
        // The stored 9/9 differs from the text each row expects, so a TRCK left over from the old
        // tag shows, also in the rows that expect none.
        std::string stored = StoredId3v2Bytes(4, {{"TRCK", "9/9"}}, 10, false);
        std::string rendered = RenderId3v2(stored, WithTrack(c.text, ""), version);
        TagLib::ByteVector bytes(rendered.data(), static_cast<unsigned>(rendered.size()));
        // The file reads through the stream without owning it, so the stream is declared first and
        // outlives it.
        TagLib::ByteVectorStream stream(bytes);
        TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
        TagLib::ID3v2::FrameList frames = file.ID3v2Tag()->frameList("TRCK");
        std::string frame = frames.isEmpty() ? "" : frames.front()->toString().to8Bit(true);
        EXPECT_EQ(frame, c.frame);
    }
}

INSTANTIATE_TEST_SUITE_P(Tracks, TrackTest, testing::ValuesIn(trackCases));

// The parts add up to 3 + 90 + 4 + 28 + 2 + 1 = 128 bytes. The 0 at byte 125 is what makes byte
// 126 a track in ID3v1.1; 0x11 at byte 127 is the genre.
std::string StoredTagWithTrack(int track) {
    std::string tag = "TAG" + std::string(30, 't') + std::string(30, 'a') + std::string(30, 'l') +
                      "1999" + std::string(28, 'o') + '\0' + static_cast<char>(track) + '\x11';
    return tag;
}

struct StoredTrackCase {
    const char* note;
    bool marked;
    const char* track;
    std::string comment;  // marked too when not empty
    std::string lastTwo;  // bytes 125 and 126
};

void PrintTo(const StoredTrackCase& c, std::ostream* out) {
    *out << c.note;
}

// Expected bytes that begin with a 0 are built with a count of 2, since the pointer alone would
// give an empty string. Two blanks mean that padding has replaced both the stored 0 and the stored
// track.
const StoredTrackCase storedTrackCases[] = {
    {"unmarked: the stored track stays", false, "", "", std::string("\0\x05", 2)},
    {"unmarked, a comment of 30: the comment takes its bytes", false, "", std::string(30, 'n'),
     "nn"},
    {"marked: the new track", true, "12", "", std::string("\0\x0c", 2)},
    {"marked without digits: no track", true, "--", "", "  "},
    {"marked 256: no track", true, "256", "", "  "},
    {"marked, a comment of 30: cut to 28", true, "3", std::string(30, 'n'),
     std::string("\0\x03", 2)},
};

class StoredTrackTest : public testing::TestWithParam<StoredTrackCase> {};

TEST_P(StoredTrackTest, OverwritesOrKeepsTheStoredTrack) {
    const StoredTrackCase& c = GetParam();
    std::string stored = StoredTagWithTrack(5);
    TagValues values;
    values.track = {c.track, c.marked};
    values.comment = {c.comment, !c.comment.empty()};
    std::uint8_t tag[tagSize];
    ComposeTag(values, reinterpret_cast<const std::uint8_t*>(stored.data()), tag);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tag) + 125, 2), c.lastTwo);
    // No row marks a genre, so the stored one has to come through.
    EXPECT_EQ(tag[127], 0x11);
}

INSTANTIATE_TEST_SUITE_P(Tracks, StoredTrackTest, testing::ValuesIn(storedTrackCases));

}  // namespace
