// What the first and the last bytes of a file tell of it: whether it begins
// with an ID3v2 tag or with MPEG audio frames, and whether it ends in an APE
// tag. Each check looks at bytes the caller has read; none reads a file.
#pragma once

#include <sys/types.h>

#include <cstdint>

// Enough of a file's start for every check here: an ID3v2 header, or the
// longest MPEG audio frame (2881 bytes, MPEG 2.5 Layer II at 160 kbit/s and
// 8 kHz with padding) and the header of the frame after it.
inline constexpr int headSize = 4096;
inline constexpr int apeFooterSize = 32;

// Whether the length bytes of head, a file's first, begin with an ID3v2
// header: "ID3", two version bytes below FFh, the flags, and four size bytes
// below 80h.
bool BeginsWithId3v2(const std::uint8_t* head, int length);

// Whether head, the first bytes of a file of fileSize bytes (all of them, up
// to headSize), begins with an MPEG audio frame header (MPEG 1, 2 or 2.5,
// Layer I, II or III, a bit rate from the table, a sample rate) whose next
// frame header, of the same version, layer and sample rate, stands where the
// first frame's length says; or whose file ends before a header fits there.
bool BeginsWithMpegFrames(const std::uint8_t* head, int length, off_t fileSize);

// Whether footer, the last 32 bytes of a file of fileSize bytes, is the
// footer of an APE tag (version 1000 or 2000) that fits into the file.
bool IsApeFooter(const std::uint8_t* footer, off_t fileSize);
