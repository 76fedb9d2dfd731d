// The ID3v2 tag at a file's start, composed with TagLib: the stored tag's
// frames kept, the marked fields' frames set, the whole rendered as ID3v2.3
// (text in UTF-16) or ID3v2.4 (text in UTF-8). Each operation takes the
// stored tag's bytes as they stand in the file (header included; empty for a
// file without one) and reads no file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tags/id3v1_tag.h"

enum class Id3v2Version : std::uint8_t { v3 = 3, v4 = 4 };

inline constexpr int id3v2HeaderBytes = 10;
// The room a rewritten file leaves after the frames for later edits.
inline constexpr int id3v2Padding = 1024;

// The bytes of the tag after values, whose bytes here are UTF-8: the stored
// tag (of either version, converted) with TIT2, TPE1, TALB, COMM (language
// eng, empty description), TDRC (v4) or TYER (v3) and TRCK (the track
// number, with its total: "7/12") set for each marked field, its frame removed for a marked empty
// value, and every other frame kept (TagLib drops the few frames that ID3v2.3 has no place for, as
// RVA2, when a v4 tag is written as v3). The result ends in zero padding: up to the stored tag's
// size when the frames fit there, otherwise 1 KiB.
std::string RenderId3v2(std::string_view storedTag, const TagValues& values, Id3v2Version version);

// Whether the stored tag holds a frame for any field that values marks.
bool Id3v2HoldsMarkedField(std::string_view storedTag, const TagValues& values);

// The stored tag's title (TIT2); empty where it has none.
std::u32string Id3v2Title(std::string_view storedTag);

// The bytes a tag takes at the start of a file, header and footer included,
// from its first ten bytes: 0 when they are no ID3v2 header.
long Id3v2SpaceOf(const std::uint8_t* header, int length);
