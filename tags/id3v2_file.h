// The ID3v2 tag's place at the start of the open target (tag_target.h): the
// stored tag read, and the new one written so that the file is at every
// moment either the old file or the new one. A tag that fits into the stored
// tag's space (its padding included) is written there with one positioned
// write; any other is written into a new file beside the old one, in the same
// folder, with the old file's mode and owner, then flushed and renamed over
// the old one. The audio bytes between the tags are copied as they are, and
// so is an APE tag before the ID3v1 tag.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/bounded_text.h"

// The open target's ID3v2 tag as it stands at its start, header included;
// empty when it begins with none, or with a header whose tag does not fit
// into the file.
std::string ReadStoredId3v2();

// Whether the open target still begins as ReadStoredId3v2 found it: with
// storedTag, or, for none, with no ID3v2 tag. For the check after Confirm
// (TargetUnchanged has checked its size, name and ID3v1 tag).
bool Id3v2Unchanged(const std::string& storedTag);

// Whether rendered, a tag from RenderId3v2, fits into the stored tag's space.
bool Id3v2FitsInPlace(const std::string& rendered, const std::string& storedTag);

// Whether the open target has other names: a rename over this one would part
// them from it.
bool TargetHasOtherLinks();

// Writes rendered over the stored tag with one positioned write, its padding
// widened to fill the stored tag's space. A write that fails or comes out
// short is the run-time error stop at WriteTag: the bytes it changed were
// only the stored tag's, and they are written back.
void WriteId3v2InPlace(const std::string& rendered, const std::string& storedTag);

// Makes the file named name anew: rendered, the bytes after the stored tag
// up to the stored ID3v1 tag (hasId3v1) or the file's end, then id3v1Tag's
// 128 bytes. A failure before the rename removes the new file and is the
// run-time error stop at WriteTag; the named file is then untouched.
void RewriteWithId3v2(const std::string& rendered, const std::string& storedTag,
                      const std::uint8_t* id3v1Tag, bool hasId3v1, const BoundedText<255>& name);

// The copy of the audio into the new file: copy_file_range, unless a test
// puts a copy in its place that stops short or refuses, as some file systems
// do; the bytes then go through the program.
using RangeCopy = ssize_t (*)(int from, off_t* fromPosition, int to, off_t* toPosition,
                              std::size_t count, unsigned int flags);
extern RangeCopy bodyCopy;

// Called before each system call that writes, flushes, renames or removes,
// so that a test can end the program at any of them; nothing else sets it.
using WriteStepHook = void (*)();
extern WriteStepHook beforeWriteStep;
