// The command line: options in any order around the description file's path.
#pragma once

#include <cstdint>
#include <string_view>

#include "description/description_encoding.h"

struct RunOptions {
    std::string_view descriptionPath;  // empty when none was given
    bool encodingGiven = false;        // --encoding: otherwise the file tells
    DescriptionEncoding encoding = ReadAsBytes;
    bool longNames = false;           // --long-names: names as long as the file system allows
    bool dryRun = false;              // --dry-run: the whole run, but no file written
    bool anyFile = false;             // --any-file: also tag files that do not look like MPEG audio
    std::string_view layoutPath;      // --layout FILE ("last": the last run's); empty: none
    std::string_view saveLayoutPath;  // --save-layout FILE; empty: none
    bool batch = false;               // --batch: the layout applied without a screen
    // --overwrite: what "Confirm" answers, as confirm_overwrite.h counts it
    // (0 ask, 1 all, 2 none); without it ask, and none in a batch.
    std::uint8_t overwrite = 0;
    // --id3v2[=4|3]: the ID3v2 version also written (0: none, only ID3v1).
    std::uint8_t id3v2 = 0;
    bool track = false;  // --track: a seventh selection, Track
    // --colours=16|256|24bit: the colours the screen is shown in, as a count
    // (16, 256, 1 << 24); 0: the deepest the terminal has.
    int colours = 0;
};

extern RunOptions Options;

// Fills options from the arguments. --help and --version are answered, and
// an unknown option or a bad encoding name ends the run with a one-line
// message on standard error and exit code 1; all before the screen is shown.
// So does --batch without --layout, or with --overwrite=ask.
void ReadCommandLine(int argumentCount, char** arguments, RunOptions& options);

// Whether the arguments ask for a batch, for the choice of the console
// device: a usage error or --help is answered already here, on the device
// in use.
bool BatchRequested(int argumentCount, char** arguments);
