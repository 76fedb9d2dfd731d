// The lines of a dry run: what a tag would be, for the target named
// currentName, without anything written.
#pragma once

#include <cstdint>

// newTag is the tag that would be written. Without a stored tag (storedTag
// nullptr): one line with the values of the fields that were marked. With
// one: a line with what the stored tag holds, and one with what would change,
// a track number that the new comment would take among it. A name that an
// earlier call of the run previewed gets one line saying that Confirm would
// ask, with the marked values.
void PreviewTag(const std::uint8_t* storedTag, const std::uint8_t* newTag);
