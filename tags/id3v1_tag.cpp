// The bytes of an ID3v1 tag.
#include "tags/id3v1_tag.h"

#include <algorithm>
#include <cstring>

#include "tags/track_number.h"

namespace {

struct FieldPlace {
    int offset;
    int width;
};

constexpr FieldPlace titlePlace = {3, 30};
constexpr FieldPlace artistPlace = {33, 30};
constexpr FieldPlace albumPlace = {63, 30};
constexpr FieldPlace yearPlace = {93, 4};
constexpr FieldPlace commentPlace = {97, 30};
constexpr int genreOffset = 127;

// ID3v1.1 keeps a track number in the comment's last two bytes: a 0, then the
// track. Other taggers write it, so an overwrite keeps it where it fits.
constexpr int trackMarkOffset = 125;
constexpr int commentBesideTrack = 28;

void PutField(std::uint8_t* tag, const FieldPlace& place, const TagFieldValue& value, bool hasTag) {
    std::uint8_t* field = tag + place.offset;
    if (value.marked) {
        std::memset(field, ' ', static_cast<std::size_t>(place.width));
        std::memcpy(field, value.bytes.data(),
                    std::min(value.bytes.size(), static_cast<std::size_t>(place.width)));
    } else if (!hasTag) {
        std::memset(field, ' ', static_cast<std::size_t>(place.width));
    }
}

bool HasStoredTrack(const std::uint8_t* storedTag) {
    return storedTag[trackMarkOffset] == 0 && storedTag[trackMarkOffset + 1] != 0;
}

// An unmarked comment leaves the stored bytes, track and all, untouched anyway.
void PutComment(std::uint8_t* tag, const TagFieldValue& comment, const std::uint8_t* storedTag) {
    PutField(tag, commentPlace, comment, storedTag != nullptr);
    if (storedTag != nullptr && HasStoredTrack(storedTag) &&
        comment.bytes.size() <= static_cast<std::size_t>(commentBesideTrack)) {
        std::memcpy(tag + trackMarkOffset, storedTag + trackMarkOffset, 2);
    }
}

constexpr unsigned highestId3v1Track = 255;

// The track's two bytes are the comment's last two: a 0 and the track, or,
// for none, the blanks the comment ends in.
void PutTrack(std::uint8_t* tag, const TagFieldValue& track) {
    if (!track.marked) {
        return;
    }
    unsigned number = ReadTrackNumber(track.bytes).number;
    if (number >= 1 && number <= highestId3v1Track) {
        tag[trackMarkOffset] = 0;
        tag[trackMarkOffset + 1] = static_cast<std::uint8_t>(number);
    } else if (tag[trackMarkOffset] == 0) {
        tag[trackMarkOffset] = ' ';
        tag[trackMarkOffset + 1] = ' ';
    }
}

}  // namespace

void ComposeTag(const TagValues& values, const std::uint8_t* storedTag, std::uint8_t* tag) {
    bool hasTag = storedTag != nullptr;
    if (hasTag) {
        std::memcpy(tag, storedTag, tagSize);
    }
    std::memcpy(tag, "TAG", 3);
    PutField(tag, titlePlace, values.title, hasTag);
    PutField(tag, artistPlace, values.artist, hasTag);
    PutField(tag, albumPlace, values.album, hasTag);
    PutField(tag, yearPlace, values.year, hasTag);
    PutComment(tag, values.comment, storedTag);
    PutTrack(tag, values.track);
    if (!hasTag) {
        tag[genreOffset] = newTagGenre;
    }
}
