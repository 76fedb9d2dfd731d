// The line that sums up a run, the exit code that goes with it, and the dry
// run that writes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/converter/program_run.h"

namespace {

enum class Target { Plain, Missing, ReadOnly, Tagged, Id3v2, Text, Fifo };

struct SummaryCase {
    const char* note;
    std::vector<Target> targets;  // for a.mp3 to d.mp3
    std::vector<std::string> extraArguments;
    bool answerConfirmWithEscape;
    std::vector<std::string> lines;  // in the order they are printed
    int exitCode;
};

void PrintTo(const SummaryCase& c, std::ostream* out) {
    *out << c.note;
}

void WriteTargets(const TempFolder& folder, const std::vector<Target>& targets) {
    for (std::size_t k = 0; k < targets.size(); ++k) {
        std::string name = std::string(1, static_cast<char>('a' + k)) + ".mp3";
        switch (targets[k]) {
            case Target::Plain:
                folder.Write(name, Mp3Body('m'));
                break;
            case Target::Missing:
                break;
            case Target::ReadOnly:
                folder.Write(name, Mp3Body('m'));
                chmod(folder.File(name).c_str(), 0444);
                break;
            case Target::Tagged:
                folder.Write(name, Mp3Body('m') + storedTag);
                break;
            case Target::Id3v2:
                folder.Write(name, id3v2Tag + Mp3Body('m'));
                break;
            case Target::Text:
                folder.Write(name, "notes, not music\n");
                break;
            case Target::Fifo:
                mkfifo(folder.File(name).c_str(), 0644);
                break;
        }
    }
}

void PushTitleOnly(bool escapeInConfirm) {
    PushFilenameBlock(5, 1, 4);
    PushKeyStroke(KeyEnter);   // no prefix, no suffix
    PushKeyStroke(KeyEscape);  // Artist
    PushFieldBlock(5, 7, 9);   // Title
    PushPlain(KeyEscape, 3);   // Album, Comment, Year
    PushKeyStroke(escapeInConfirm ? KeyEscape : KeyEnter);
}

class SummaryTest : public testing::TestWithParam<SummaryCase> {};

TEST_P(SummaryTest, CountsWhatWasDoneAndExitsAccordingly) {
    const SummaryCase& c = GetParam();
    TempFolder folder;
    folder.Write("list.txt", fourFileList);
    WriteTargets(folder, c.targets);
    std::vector<std::string> arguments = c.extraArguments;
    arguments.push_back("list.txt");
    bool escape = c.answerConfirmWithEscape;
    ChildRun run = RunProgram(folder, arguments, [escape] { PushTitleOnly(escape); });
    EXPECT_EQ(run.exitCode, c.exitCode) << run.printed;
    const std::string printed = Unwrapped(run.printed);
    std::size_t at = 0;
    for (std::string line : c.lines) {
        std::size_t folderAt = line.find("FOLDER");
        if (folderAt != std::string::npos) {
            line.replace(folderAt, 6, folder.path);
        }
        std::size_t found = printed.find(line + "\n", at);
        EXPECT_NE(found, std::string::npos) << line << "\nin:\n" << printed;
        at = found == std::string::npos ? at : found;
    }
}

const std::string id3v2Line =
    "1 tagged file also begins with an ID3v2 tag, which most players show instead; "
    "--id3v2 writes the values there too.";

INSTANTIATE_TEST_SUITE_P(
    Summary, SummaryTest,
    testing::Values(
        SummaryCase{"every file tagged",
                    {Target::Plain, Target::Plain, Target::Plain, Target::Plain},
                    {},
                    false,
                    {"Tagging d.mp3 file...", "4 files tagged."},
                    0},
        SummaryCase{"names not found: the folder they were looked up in, exit code 2",
                    {Target::Plain, Target::Missing, Target::Plain, Target::Missing},
                    {},
                    false,
                    {"File not found! (b.mp3)",
                     "2 files tagged, 2 not found (names are looked up in FOLDER)."},
                    2},
        SummaryCase{"a read-only file is a failure",
                    {Target::Plain, Target::Plain, Target::ReadOnly, Target::Plain},
                    {},
                    false,
                    {"File is read only! (c.mp3)", "3 files tagged, 1 read only."},
                    2},
        SummaryCase{"a file that is not MP3 is a failure",
                    {Target::Plain, Target::Text, Target::Plain, Target::Text},
                    {},
                    false,
                    {"Not an MP3 file! (b.mp3)", "Not an MP3 file! (d.mp3)",
                     "2 files tagged, 2 not MP3 files."},
                    2},
        SummaryCase{"--any-file tags it",
                    {Target::Plain, Target::Text, Target::Plain, Target::Plain},
                    {"--any-file"},
                    false,
                    {"Tagging b.mp3 file...", "4 files tagged."},
                    0},
        SummaryCase{"a name that opens no file to tag is a failure",
                    {Target::Plain, Target::Fifo, Target::Text, Target::Plain},
                    {},
                    false,
                    {"Not a regular file! (b.mp3)", "Not an MP3 file! (c.mp3)",
                     "2 files tagged, 1 not an MP3 file, 1 could not be opened."},
                    2},
        SummaryCase{"a tag kept in Confirm is no failure",
                    {Target::Plain, Target::Tagged, Target::Plain, Target::Plain},
                    {},
                    true,
                    {"3 files tagged, 1 left as it was."},
                    0},
        SummaryCase{"files that begin with an ID3v2 tag are counted",
                    {Target::Id3v2, Target::Plain, Target::Plain, Target::Plain},
                    {},
                    false,
                    {"4 files tagged.", id3v2Line},
                    0},
        SummaryCase{
            "a dry run writes nothing and exits as the real run would",
            {Target::Plain, Target::Missing, Target::Tagged, Target::Plain},
            {"--dry-run"},
            false,
            {"Would tag a.mp3: title \"Tia\"", "File not found! (b.mp3)",
             "c.mp3 is tagged already: title \"Old\", artist \"Band\", album \"\", year "
             "\"1999\", comment \"\"",
             "  Enter in Confirm would change title \"Tic\"", "Would tag d.mp3: title \"Tid\"",
             "Dry run, nothing was written: 3 files would be tagged, 1 not found (names "
             "are looked up in FOLDER)."},
            2}));

TEST(Summary, DryRunLeavesEveryFileAsItWas) {
    TempFolder folder;
    folder.Write("list.txt", fourFileList);
    WriteTargets(folder, {Target::Plain, Target::Tagged, Target::Id3v2, Target::Plain});
    // No answer for Confirm is pushed: a dry run never asks.
    ChildRun run = RunProgram(folder, {"-n", "list.txt"}, [] {
        PushFilenameBlock(5, 1, 4);
        PushKeyStroke(KeyEnter);
        PushKeyStroke(KeyEscape);
        PushFieldBlock(5, 7, 9);
        PushPlain(KeyEscape, 3);
    });
    EXPECT_EQ(run.exitCode, 0) << run.printed;
    EXPECT_EQ(folder.Read("a.mp3"), Mp3Body('m'));
    EXPECT_EQ(folder.Read("b.mp3"), Mp3Body('m') + storedTag);
    EXPECT_EQ(folder.Read("c.mp3"), id3v2Tag + Mp3Body('m'));
    EXPECT_NE(run.printed.find("Dry run, nothing was written: 4 files would be tagged."),
              std::string::npos)
        << run.printed;
    EXPECT_EQ(run.printed.find("Tagging"), std::string::npos) << run.printed;
}

TEST(Summary, ALineOfEmptyNamesNamesNoFile) {
    TempFolder folder;
    folder.Write("list.txt", "\n\n");
    ChildRun run = RunProgram(folder, {"list.txt"}, [] {
        PushFilenameBlock(3, 1, 2);
        PushKeyStroke(KeyEnter);
        PushPlain(KeyEscape, 5);
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.printed.find("File not found!"), std::string::npos) << run.printed;
    EXPECT_NE(run.printed.find("No line named a file.\n"), std::string::npos) << run.printed;
}

// A name longer than 13 characters, cut without the option, is not found;
// the summary says how to keep it whole, and with the option it is tagged.
TEST(Summary, ANameCutShortPointsToLongNames) {
    const std::string name = "01 - Ace of Spades.mp3";
    for (bool longNames : {false, true}) {
        SCOPED_TRACE(longNames ? "--long-names" : "without the option");
        TempFolder folder;
        folder.Write("list.txt", name + "\n");
        folder.Write(name, Mp3Body('m'));
        std::vector<std::string> arguments = {"list.txt"};
        if (longNames) {
            arguments.insert(arguments.begin(), "--long-names");
        }
        ChildRun run = RunProgram(folder, arguments, [] {
            PushFilenameBlock(22, 1, 1);
            PushKeyStroke(KeyEnter);
            PushPlain(KeyEscape, 5);
        });
        const std::string hint =
            "Names not found may be cut to 13 characters: --long-names keeps them whole.";
        if (longNames) {
            EXPECT_EQ(run.exitCode, 0) << run.printed;
            EXPECT_EQ(folder.Read(name).size(), Mp3Body('m').size() + 128u);
            EXPECT_EQ(run.printed.find(hint), std::string::npos);
        } else {
            EXPECT_EQ(run.exitCode, 2) << run.printed;
            EXPECT_NE(run.printed.find("File not found! (01 - Ace of)"), std::string::npos)
                << run.printed;
            EXPECT_NE(run.printed.find(hint), std::string::npos) << run.printed;
        }
    }
}

}  // namespace
