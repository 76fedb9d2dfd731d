// The lines of a dry run: what a tag would be, for the target named
// currentName, without anything written.
#pragma once

#include <cstdint>
#include <string>

// newTag is the tag that would be written. Without a stored tag (storedTag
// nullptr): one line with the values of the fields that were marked. With
// one: a line with what the stored tag holds, and one with what would change,
// a track number that the new comment would take among it. A name that an
// earlier call of the run previewed gets one line saying that Confirm would
// ask, with the marked values.
void PreviewTag(const std::uint8_t* storedTag, const std::uint8_t* newTag);

// With --id3v2, after PreviewTag: one line with each marked field whose
// ID3v2 frame would get more than newTag holds (its value whole, or in
// characters ISO 8859-1 lacks), as UTF-8; none when every value is the same.
void PreviewId3v2Values(const std::uint8_t* newTag, const std::string* wholeValues[5]);
