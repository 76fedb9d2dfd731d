// The command line: options in any order, and the errors that stop a run
// before it starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "converter/command_line.h"
#include "tests/converter/program_run.h"

namespace {

// The options read from arguments, which stay until the next call: the path
// is a view into them, as into the program's own arguments.
RunOptions Read(const std::vector<std::string>& givenArguments) {
    // Static, so that the strings outlive the call. The next call overwrites them, so a path from
    // an earlier result must not be used after it.
    static std::vector<std::string> arguments;
    arguments = givenArguments;
    // The pointers lead into the strings' own storage, so arguments must not change once they are
    // collected. No null pointer closes the list, unlike the one main gets: the count alone marks
    // the end.
    std::vector<char*> argv;
    std::string program = "coltag";
    argv.push_back(program.data());
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    RunOptions options;
    ReadCommandLine(static_cast<int>(argv.size()), argv.data(), options);
    return options;
}

// What one command line must give. The field anyFile comes last with a default, so that only the
// row about it has to name it; encodingGiven is kept apart from encoding, which is ReadAsBytes
// when no option names one.
struct OptionCase {
    const char* note;
    std::vector<std::string> arguments;
    std::string path;
    bool longNames;
    bool dryRun;
    bool encodingGiven;
    DescriptionEncoding encoding;
    bool anyFile = false;
};

// GoogleTest finds this by the type's namespace and prints the note for a row instead of its raw
// bytes.
void PrintTo(const OptionCase& c, std::ostream* out) {
    *out << c.note;
}

class OptionTest : public testing::TestWithParam<OptionCase> {};

// Every field is checked for every row, so an option that also changes a setting not its own is
// caught.
TEST_P(OptionTest, ReadsEveryOptionInAnyOrder) {
    const OptionCase& c = GetParam();
    RunOptions options = Read(c.arguments);
    EXPECT_EQ(options.descriptionPath, c.path);
    EXPECT_EQ(options.longNames, c.longNames);
    EXPECT_EQ(options.dryRun, c.dryRun);
    EXPECT_EQ(options.encodingGiven, c.encodingGiven);
    EXPECT_EQ(options.encoding, c.encoding);
    EXPECT_EQ(options.anyFile, c.anyFile);
}

// The rows also fix the less obvious rules: encoding names match in capitals too, the first path
// wins over later ones, and after "--" an argument is a path even if it looks like an option, so
// "-l -- -n" gives long names, the path "-n" and no dry run.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, OptionTest,
    testing::Values(
        OptionCase{"the path alone", {"list.txt"}, "list.txt", false, false, false, ReadAsBytes},
        OptionCase{"long and short forms",
                   {"--long-names", "-n", "list.txt"},
                   "list.txt",
                   true,
                   true,
                   false,
                   ReadAsBytes},
        OptionCase{"short options run together",
                   {"-nl", "list.txt"},
                   "list.txt",
                   true,
                   true,
                   false,
                   ReadAsBytes},
        OptionCase{"--encoding NAME",
                   {"--encoding", "LATIN1", "list.txt"},
                   "list.txt",
                   false,
                   false,
                   true,
                   Latin1Text},
        OptionCase{"--encoding=NAME",
                   {"--encoding=cp437", "-l", "list.txt"},
                   "list.txt",
                   true,
                   false,
                   true,
                   CodePage437Text},
        OptionCase{"--any-file",
                   {"--any-file", "-n", "list.txt"},
                   "list.txt",
                   false,
                   true,
                   false,
                   ReadAsBytes,
                   true},
        OptionCase{"an option after the path still counts",
                   {"list.txt", "--dry-run"},
                   "list.txt",
                   false,
                   true,
                   false,
                   ReadAsBytes},
        OptionCase{"further paths are ignored",
                   {"list.txt", "other.txt"},
                   "list.txt",
                   false,
                   false,
                   false,
                   ReadAsBytes},
        OptionCase{
            "-- ends the options", {"-l", "--", "-n"}, "-n", true, false, false, ReadAsBytes},
        OptionCase{"a lone - is a path", {"-"}, "-", false, false, false, ReadAsBytes},
        OptionCase{"no path", {"-l"}, "", true, false, false, ReadAsBytes}));

// The message is a part of the printed line, so a row may give only the words that matter, such as
// "needs a name".
struct RefusalCase {
    const char* note;
    std::vector<std::string> arguments;
    std::string message;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.note;
}

class RefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, EndsWithOneLineAndExitCodeOne) {
    const RefusalCase& c = GetParam();
    // The list exists, so a missing file cannot be the reason for the exit code. The script is
    // empty: the run has to end without waiting for a key.
    TempFolder folder;
    folder.Write("list.txt", "one\n");
    ChildRun run = RunProgram(folder, c.arguments, [] {});
    EXPECT_EQ(run.exitCode, 1);
    // What goes to the terminal's screen and what is printed as plain text are captured apart;
    // only the latter may hold anything.
    EXPECT_TRUE(run.output.empty()) << "the screen is never shown";
    EXPECT_NE(run.printed.find(c.message), std::string::npos) << run.printed;
    // The first line break must be the last character. Empty text would pass here, as find and
    // size() - 1 then both give npos, but the check for the message above already fails on it.
    EXPECT_EQ(run.printed.find('\n'), run.printed.size() - 1) << "one line: " << run.printed;
}

// In "-lx" the valid "l" does not save the group, and the message names only the bad letter, as
// "-x". The options that need a value stand last in their rows, so nothing follows that could be
// taken for it.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, RefusalTest,
    testing::Values(
        RefusalCase{
            "an unknown long option", {"--colour", "list.txt"}, "unknown option '--colour'"},
        RefusalCase{"an unknown short option", {"-lx", "list.txt"}, "unknown option '-x'"},
        RefusalCase{"an unknown encoding lists the known ones",
                    {"--encoding", "utf-16", "list.txt"},
                    "unknown encoding 'utf-16'; known: utf-8 (utf8), latin1 (latin-1, "
                    "iso-8859-1), cp437 (cp-437)"},
        RefusalCase{"--encoding without a name", {"list.txt", "--encoding"}, "needs a name"},
        RefusalCase{"--id3v2 of another version",
                    {"--id3v2=2", "list.txt"},
                    "--id3v2 is --id3v2, --id3v2=4 or --id3v2=3, not '--id3v2=2'"},
        RefusalCase{"--colours of another count",
                    {"--colours=8", "list.txt"},
                    "--colours is 16, 256 or 24bit, not '8'"},
        RefusalCase{"--colours without a value", {"list.txt", "--colours"}, "needs a value"}));

// Rows for the tag version and for the track option, which may be given with or without it.
struct Id3v2Case {
    const char* note;
    std::vector<std::string> arguments;
    int version;  // 0: none
    std::string path;
};

void PrintTo(const Id3v2Case& c, std::ostream* out) {
    *out << c.note;
}

class Id3v2OptionTest : public testing::TestWithParam<Id3v2Case> {};

TEST_P(Id3v2OptionTest, ChoosesTheVersion) {
    const Id3v2Case& c = GetParam();
    RunOptions options = Read(c.arguments);
    EXPECT_EQ(options.id3v2, c.version);
    // The expected value is read off the row itself. Only "--track" and "-t" as whole arguments
    // count, so a row that joins t with other letters, such as "-t2", would need a field of its
    // own.
    bool track =
        std::find(c.arguments.begin(), c.arguments.end(), "--track") != c.arguments.end() ||
        std::find(c.arguments.begin(), c.arguments.end(), "-t") != c.arguments.end();
    EXPECT_EQ(options.track, track);
    EXPECT_EQ(options.descriptionPath, c.path);
}

// The bare forms, "--id3v2" and "-2", mean version 4; version 3 is reached only with "=3". The
// track option alone leaves the version at 0.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Id3v2OptionTest,
    testing::Values(Id3v2Case{"without it, none", {"list.txt"}, 0, "list.txt"},
                    Id3v2Case{"--id3v2 alone is v2.4", {"--id3v2", "list.txt"}, 4, "list.txt"},
                    Id3v2Case{"--id3v2=3", {"--id3v2=3", "list.txt"}, 3, "list.txt"},
                    Id3v2Case{"--id3v2=4", {"list.txt", "--id3v2=4"}, 4, "list.txt"},
                    Id3v2Case{"-2 among short options", {"-n2", "list.txt"}, 4, "list.txt"},
                    Id3v2Case{"--track beside it", {"--track", "-2", "list.txt"}, 4, "list.txt"},
                    Id3v2Case{"-t without it", {"-t", "list.txt"}, 0, "list.txt"},
                    // The next argument is the list, never a version.
                    Id3v2Case{"--id3v2 takes no separate value", {"--id3v2", "3"}, 4, "3"}));

// 24bit is stored as the number of colours it can show, 1 << 24 or 16777216, so the setting stays
// a plain count; 0 means that no option was given.
TEST(CommandLine, ColoursAreACountOfColoursOrNone) {
    struct Case {
        std::vector<std::string> arguments;
        int colours;
        const char* note;
    };
    const Case cases[] = {
        {{"list.txt"}, 0, "without it, the terminal's"},
        {{"--colours=16", "list.txt"}, 16, "16"},
        {{"--colours", "256", "list.txt"}, 256, "256 as a separate value"},
        {{"list.txt", "--colours=24bit"}, 1 << 24, "24-bit after the path"},
    };
    for (const Case& c : cases) {
        RunOptions options = Read(c.arguments);
        EXPECT_EQ(options.colours, c.colours) << c.note;
        // With "--colours 256 list.txt" this shows that 256 was used up as the value and not taken
        // for the path, unlike the argument after a bare "--id3v2".
        EXPECT_EQ(options.descriptionPath, "list.txt") << c.note;
    }
}

TEST(CommandLine, HelpNamesEveryOptionWithAnExample) {
    TempFolder folder;
    // The folder is empty and no path is given: help has to succeed without a list.
    ChildRun run = RunProgram(folder, {"--help"}, [] {});
    EXPECT_EQ(run.exitCode, 0);
    // Each option is paired with an example of its use. Several examples use the short form, so
    // "-l", "-n" and "-t" must appear in the text as well. The order in the help is left open.
    for (const char* text :
         {"--long-names", "coltag -l tracks.txt", "--dry-run", "coltag -n tracks.txt",
          "--encoding NAME", "coltag --encoding latin1 tracks.txt", "--any-file",
          "coltag --any-file tracks.txt", "--id3v2[=4|3]", "coltag --id3v2 tracks.txt", "--track",
          "coltag -t --id3v2 tracks.txt", "--colours=N", "coltag --colours=16 tracks.txt"}) {
        EXPECT_NE(run.printed.find(text), std::string::npos) << text;
    }
}

TEST(CommandLine, HelpEndsWithTheManualPage) {
    TempFolder folder;
    ChildRun run = RunProgram(folder, {"--help"}, [] {});
    EXPECT_EQ(run.exitCode, 0);
    // The line break in front makes the sentence start a line of its own, and the one behind it
    // must be the end of the whole text.
    EXPECT_TRUE(run.printed.ends_with("\nSee coltag(1) for more.\n")) << run.printed;
}

}  // namespace
