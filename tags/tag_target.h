// The file a tag goes into: opened by name without creating anything or
// waiting on a FIFO, checked to be a regular file that may be written, its
// first bytes and its last 128 read once, and its tag written whole with one
// positioned write, or not at all. One target is open at a time.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "console/bounded_text.h"

// Why a name gives no file to tag: DOS's codes where DOS has one for the
// reason, otherwise the system's answer for a name that is no file to read
// and write (a device, a FIFO or a socket), or any other (TargetOpenError
// then holds the system's error).
inline constexpr std::uint8_t targetNotFound = 2;
inline constexpr std::uint8_t targetTooManyOpenFiles = 4;
inline constexpr std::uint8_t targetReadOnly = 5;
inline constexpr std::uint8_t targetOutOfMemory = 8;
inline constexpr std::uint8_t targetNotRegular = 6;
inline constexpr std::uint8_t targetCannotOpen = 0xFF;

// Opens the file named name for reading and writing (for reading only when
// forWriting is clear, as a dry run does, which then asks whether it could
// write it) and checks it. 0 when it is an open, regular file that someone
// may write, otherwise why not, the file closed again. A file without any
// write permission bit is read only even for root; a directory is no file of
// that name. Then reads the file's first bytes (up to headSize).
std::uint8_t OpenTagTarget(const BoundedText<255>& name, bool forWriting);
// The system's error behind targetCannotOpen.
int TargetOpenError();

// For the open target: reads its last 128 bytes, which are kept for an
// overwrite, and tells whether they are an ID3v1 tag: they begin with "TAG"
// and are no part of an APE tag that ends the file.
bool ProbeTag();
// The last 128 bytes that ProbeTag read.
const std::uint8_t* StoredTag();

// Whether the open target looks like MPEG audio: it begins with an ID3v2
// tag or with MPEG audio frames, or ends in an ID3v1 tag (hasTag) or an APE
// tag.
bool TargetLooksLikeMpegAudio(bool hasTag);
bool TargetBeginsWithId3v2();

// Writes the 128 bytes of tag over the stored tag (hasTag) or after the
// file's end. A write that fails or comes out short leaves the file as it
// was (an append is cut off again, the bytes of an overwrite are written
// back) and stops the run with the run-time error stop at WriteTag.
void WriteTagBytes(const std::uint8_t* tag, bool hasTag);

// Whether the file named name is still the open target as ProbeTag found it:
// the name leads to it, and its size, its mode and all 128 bytes of its tag
// are as they were.
bool TargetUnchanged(const BoundedText<255>& name);

void CloseTagTarget();

// The open target as OpenTagTarget found it, for the ID3v2 tag's reads and
// writes (id3v2_file.h): its handle, its size, and its first bytes read.
int TargetHandle();
off_t TargetSize();
const std::uint8_t* TargetHead();
int TargetHeadLength();

// The positioned write that puts tag bytes into the target: pwrite, unless a
// test puts a write in its place that fails or comes out short as a full
// disk or quota would.
using PositionedWrite = ssize_t (*)(int handle, const void* bytes, std::size_t count,
                                    off_t position);
extern PositionedWrite tagWrite;
