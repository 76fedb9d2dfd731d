// The ID3v1 tag: the last 128 bytes of a file, "TAG", then the title, artist
// and album (30 bytes each), the year (4), the comment (30) and the genre
// byte. A text field holds its value's bytes followed by spaces. ID3v1.1
// keeps a track number in the comment's last two bytes: a 0, then the track.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr int tagSize = 128;
// The genre that the ID3v1 genre list calls Other, given to every new tag.
inline constexpr std::uint8_t newTagGenre = 12;

// A field's new value: its bytes, when the field was marked. An unmarked
// field is spaces in a new tag and keeps its bytes in a stored one.
struct TagFieldValue {
    std::string_view bytes;
    bool marked = false;
};

struct TagValues {
    TagFieldValue title;
    TagFieldValue artist;
    TagFieldValue album;
    TagFieldValue year;
    TagFieldValue comment;
    TagFieldValue track;  // the text a track number is read from (track_number.h)
};

// The 128 bytes of a tag for values: a new tag (storedTag nullptr) with the
// genre Other, or the stored tag with the marked fields written over; its
// genre stays. A marked track of 1 to 255 is written as ID3v1.1 (byte 125 a
// 0, byte 126 the track), the comment cut to 28 bytes; a marked track without
// such a number leaves the tag without one. Unmarked, the stored ID3v1.1
// track stays while the new comment has at most 28 characters.
void ComposeTag(const TagValues& values, const std::uint8_t* storedTag, std::uint8_t* tag);
