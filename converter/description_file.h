// The description file: a text file read line by line. A line ends at CR LF,
// at LF alone or at CR alone; the character 1Ah ends the text. A line keeps at
// most 255 characters, the rest of a longer line is skipped. Bytes are taken
// as they are.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/bounded_text.h"

// Opens the file for reading; returns 0 or the system's error code (2 not
// found, 5 access denied). The file stays open until closed.
std::uint8_t OpenDescriptionFile(std::string_view path);
// Back to the start of the text; a failure is the run-time error stop.
void RewindDescriptionFile();
// True when no character is left or the next one is 1Ah.
bool DescriptionAtEnd();
// The next line into line; a read error is the run-time error stop.
void ReadDescriptionLine(BoundedText<255>& line);
void CloseDescriptionFile();
