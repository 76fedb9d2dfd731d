// What pass 2 did with the files the list names, told in one line at the end
// of the run, and the exit code that follows from it.
#pragma once

struct TaggingCounts {
    int tagged = 0;                // written, or in a dry run would be
    int left = 0;                  // a stored tag the user chose to keep
    int notFound = 0;              // a name with no file, or a folder
    int readOnly = 0;              // a file that may not be written
    int notMp3 = 0;                // a file that does not look like MPEG audio
    int unopened = 0;              // a device, FIFO or socket, or an open that failed otherwise
    int changed = 0;               // a file that changed while "Confirm" asked about it
    int linked = 0;                // a file with other links that its ID3v2 tag would rewrite
    int withId3v2 = 0;             // tagged files that also begin with an ID3v2 tag
    bool cutNameNotFound = false;  // a name not found may have been cut short
};

extern TaggingCounts Counts;

// Counts the open failure that TagFile reported for the name in currentName.
void CountOpenFailure();

// The summary line after pass 2, and the lines on ID3v2 tags and long
// names where they apply.
void WriteSummary();

// What an interrupt leaves, set anew as each file is done: the counts so far.
void UpdateInterruptLine();

// 2 when a named file could not be tagged (not found, read only, not MP3,
// not to be opened or changed meanwhile), else 0.
int SummaryExitCode();
