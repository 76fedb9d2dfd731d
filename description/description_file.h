// The description file: a text file read line by line. A line ends at CR LF,
// at LF alone or at CR alone; the character 1Ah ends the text and nothing after
// it is read. Bytes are taken as they are. The file is read in blocks of
// descriptionBlockSize bytes; lines and line ends may straddle two blocks.
// A description that is no regular file (a pipe, a FIFO, a device, a socket)
// is read once into memory, and the blocks come from that copy.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/bounded_text.h"
#include "description/description_stream.h"

inline constexpr int descriptionBlockSize = 128 * 1024;

// What OpenDescriptionFile gives for one that holds more; no system error code.
inline constexpr std::uint8_t descriptionTooLong = 0xFF;

// Opens the file for reading; returns 0 or the system's error code (2 not
// found, 5 access denied), or descriptionTooLong. A regular file stays open
// until closed. Any other description, or one that cannot be rewound, is read
// here up to its end or its first 1Ah and closed again; the rewinds start that
// copy again. A socket cannot be opened by name: one that this process holds
// is taken as /dev/fd/N or /proc/self/fd/N.
std::uint8_t OpenDescriptionFile(std::string_view path);
// Back to the start of the text; a failure is the run-time error stop.
void RewindDescriptionFile();
// Where the next line starts, as a byte offset from the text's start; and
// back there. An offset that DescriptionOffset gave reads on from the same
// line; a failure is the run-time error stop.
long long DescriptionOffset();
void SeekDescriptionFile(long long offset);
// True when no character is left or the next one is 1Ah.
bool DescriptionAtEnd();
// A line's bytes as the file holds them: room for 255 characters of up to
// four bytes each and a byte-order mark.
inline constexpr int lineByteCapacity = 1024;
struct DescriptionLineBytes {
    std::array<char, lineByteCapacity> bytes;
    int length = 0;
    std::string_view View() const { return {bytes.data(), static_cast<std::size_t>(length)}; }
};
// The next line's bytes, at most lineByteCapacity of them, the rest of a
// longer line skipped; a read error is the run-time error stop.
void ReadDescriptionLine(DescriptionLineBytes& line);

// Whether the text, from its start up to its end, is UTF-8.
struct Utf8Survey {
    bool valid = true;           // valid UTF-8 throughout
    bool nonAscii = false;       // holds a byte of 80h or above
    bool byteOrderMark = false;  // starts with EF BB BF
    long badLine = 0;            // where not valid: the first bad byte's line
    long badColumn = 0;          // and its byte column, both counted from 1
};
// Reads the text from its start up to its end (or, when not valid, up to the
// first bad byte, which is where an ill-formed sequence begins: an overlong
// form, a surrogate, a code point above U+10FFFF, a stray continuation byte, a
// sequence cut short, also by the end of the text). Lines count as
// ReadDescriptionLine counts them. Leaves the file at its start again; a read
// error is the run-time error stop.
Utf8Survey SurveyDescriptionText();
void CloseDescriptionFile();
// Counts the descriptions opened, so that what was learnt of one is never
// taken for the next.
int DescriptionsOpened();
