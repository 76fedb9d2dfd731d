// The command line: options in any order around the description file's path.
#pragma once

#include <string_view>

#include "description/description_encoding.h"

struct RunOptions {
    std::string_view descriptionPath;  // empty when none was given
    bool encodingGiven = false;        // --encoding: otherwise the file tells
    DescriptionEncoding encoding = ReadAsBytes;
    bool longNames = false;  // --long-names: names as long as the file system allows
    bool dryRun = false;     // --dry-run: the whole run, but no file written
    bool anyFile = false;    // --any-file: also tag files that do not look like MPEG audio
};

extern RunOptions Options;

// Fills options from the arguments. --help and --version are answered, and
// an unknown option or a bad encoding name ends the run with a one-line
// message on standard error and exit code 1; all before the screen is shown.
void ReadCommandLine(int argumentCount, char** arguments, RunOptions& options);
