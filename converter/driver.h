// The program driver: start-up, the listing, the six selections, the passes
// and the shutdown, and the state it shares with the passes and the writer.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/bounded_text.h"

// Result of the last open: 0 success, otherwise why not: for the description
// the system's error code, 2 not found or 5 access denied among them; for a
// target the codes of tags/tag_target.h.
extern std::uint8_t openResult;
// The current target's name: the bytes handed to the file system.
extern BoundedText<255> currentName;

// currentName at the cursor, as the characters of the list.
void WriteCurrentName();

// "File is read only! (" for openResult 5, otherwise "File not found! (".
std::string_view OpenErrorText();
// OpenErrorText, then currentName and ")", as one line.
void ReportOpenError();

// The whole program; does not return (every way out ends the process).
[[noreturn]] void ColtagMain(int argumentCount, char** arguments);
