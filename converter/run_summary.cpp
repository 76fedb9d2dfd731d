// The summary of the tagging pass.
#include "converter/run_summary.h"

#include <unistd.h>

#include <string>

#include "console/console.h"
#include "converter/command_line.h"
#include "converter/driver.h"
#include "converter/target_name.h"
#include "tags/tag_target.h"

// Turns the counts of the tagging pass into the closing lines, the text an interrupt leaves and
// the exit code. The counts are shared through one global that is raised as files are dealt with.
// Both texts take their counts from CountsLine, so they word the same result alike. Failures
// serves the exit code as well as the test for whether any line named a file.
TaggingCounts Counts;

namespace {

constexpr int someNotTagged = 2;

std::string Files(int count) {
    return std::to_string(count) + (count == 1 ? " file" : " files");
}

// Zero counts leave no trace, and the comma goes in only between parts: 3 tagged and 1 read only
// give "3 files tagged, 1 read only".
void AppendPart(std::string& line, int count, const std::string& text) {
    if (count == 0) {
        return;
    }
    if (!line.empty()) {
        line += ", ";
    }
    line += text;
}

// Asked once: the line is built anew after every file.
const std::string& WorkingFolder() {
    static const std::string folder = [] {
        // getcwd gives null when the name does not fit the buffer or the folder is gone; a dot is
        // shown then.
        char name[4096];
        return std::string(getcwd(name, sizeof name) != nullptr ? name : ".");
    }();
    return folder;
}

std::string CountsLine() {
    const char* tagged = Options.dryRun ? " would be tagged" : " tagged";
    std::string line;
    AppendPart(line, Counts.tagged, Files(Counts.tagged) + tagged);
    AppendPart(line, Counts.left,
               std::to_string(Counts.left) +
                   (Counts.left == 1 ? " left as it was" : " left as they were"));
    // Tested here as well as in AppendPart, because the text is built before the call and would
    // ask for the folder even with nothing to tell.
    if (Counts.notFound > 0) {
        AppendPart(line, Counts.notFound,
                   std::to_string(Counts.notFound) + " not found (names are looked up in " +
                       WorkingFolder() + ")");
    }
    AppendPart(line, Counts.readOnly, std::to_string(Counts.readOnly) + " read only");
    AppendPart(line, Counts.notMp3,
               std::to_string(Counts.notMp3) +
                   (Counts.notMp3 == 1 ? " not an MP3 file" : " not MP3 files"));
    AppendPart(line, Counts.unopened, std::to_string(Counts.unopened) + " could not be opened");
    AppendPart(line, Counts.changed,
               std::to_string(Counts.changed) + " changed while Confirm asked");
    AppendPart(line, Counts.linked,
               std::to_string(Counts.linked) +
                   (Counts.linked == 1 ? " has other links" : " have other links"));
    return line;
}

int Failures() {
    return Counts.notFound + Counts.readOnly + Counts.notMp3 + Counts.unopened + Counts.changed +
           Counts.linked;
}

bool AnyNamed() {
    return Counts.tagged + Counts.left + Failures() > 0;
}

// The folder's name is the file system's: UTF-8, whatever the list's reading.
void WriteSummaryLine(const std::string& line) {
    WriteUtf8(line);
    WriteLine("");
}

}  // namespace

void CountOpenFailure() {
    if (openResult == targetReadOnly) {
        ++Counts.readOnly;
    } else if (openResult == targetNotFound) {
        ++Counts.notFound;
        // Once true it stays true, so one such name is enough for the hint on --long-names.
        Counts.cutNameNotFound = Counts.cutNameNotFound || nameMayBeCut;
    } else {
        ++Counts.unopened;
    }
}

void WriteSummary() {
    std::string line = AnyNamed() ? CountsLine() + "." : "No line named a file.";
    if (Options.dryRun) {
        line = "Dry run, nothing was written: " + line;
    }
    WriteSummaryLine(line);
    if (Counts.withId3v2 > 0) {
        bool one = Counts.withId3v2 == 1;
        WriteLine(std::to_string(Counts.withId3v2) +
                  (one ? " tagged file also begins" : " tagged files also begin") +
                  " with an ID3v2 tag, which most players show instead; --id3v2 writes the"
                  " values there too.");
    }
    if (Counts.cutNameNotFound && !Options.longNames) {
        WriteLine("Names not found may be cut to 13 characters: --long-names keeps them whole.");
    }
}

void UpdateInterruptLine() {
    SetInterruptLine("Interrupted: " + (AnyNamed() ? CountsLine() : "nothing was tagged") + ".");
}

// Files left as they were are no failure: 10 tagged and 1 left give 0, and one not found besides
// gives 2.
int SummaryExitCode() {
    return Failures() > 0 ? someNotTagged : 0;
}
