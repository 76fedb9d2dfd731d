// The ID3v1 tag writer: the last 128 bytes of a target file, "TAG" and the
// title, artist, album, year and comment fields filled with spaces, then the
// genre byte. A tag is written whole with one positioned write, or not at all.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

inline constexpr int tagSize = 128;
// The genre that the ID3v1 genre list calls Other, given to every new tag.
inline constexpr std::uint8_t newTagGenre = 12;

// Tags the regular file named currentName: a new tag appended to an untagged
// file (behind an APE tag that ends it, too), or, once ConfirmOverwrite
// allows it, the stored tag written over with the bytes of cancelled fields
// and the genre kept, and its ID3v1.1 track number too while the new comment
// has at most 28 characters. Only a file that looks like MPEG audio is tagged
// (any regular file with --any-file): one that begins with an ID3v2 tag or
// with MPEG audio frames, or ends in an ID3v1 or an APE tag; any other gets
// "Not an MP3 file!". A name that opens no regular, writable file gets a line
// that says why and is skipped; a file changed while "Confirm" asked (its
// stored tag, size or mode) gets "File changed meanwhile!". Any failure after
// the open is the run-time error stop, and a write that fails or comes out
// short leaves the file as it was: an append is cut off again, the bytes of
// an overwrite are written back.
void TagFile();

// For the target TagFile has open: reads its last 128 bytes, which are kept
// for an overwrite, and tells whether they are an ID3v1 tag: they begin with
// "TAG" and are no part of an APE tag that ends the file.
bool ProbeTag();

// For the target TagFile has open: the "Tagging " line, then the tag written
// over the stored one (hasTag) or appended.
void WriteTag(bool hasTag);

// The positioned write that puts tag bytes into the target: pwrite, unless a
// test puts a write in its place that fails or comes out short as a full
// disk or quota would.
using PositionedWrite = ssize_t (*)(int handle, const void* bytes, std::size_t count,
                                    off_t position);
extern PositionedWrite tagWrite;
