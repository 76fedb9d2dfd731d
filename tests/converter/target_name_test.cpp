// Whole runs that look names up as a Linux folder holds them: the blanks
// around a cut, blank lines, and lists in single-byte encodings whose names
// the folder holds in UTF-8.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/converter/program_run.h"

namespace {

// Runs the program on a list in a temporary folder with keys pushed in advance, then judges the
// run by its exit code, its printed text and, in the table's cases, the size of each file. A table
// row gives the list's bytes, the filename block, the suffix and the files on disk; one
// parameterized test writes them, pushes the block, the suffix and the Escapes in that order, and
// checks the outcome. The rows settle which file is taken when the cut text could mean more than
// one. The last test stands apart because it must run inside a folder whose own name is not ASCII,
// so it makes that folder and calls ColtagMain from it.
struct LookupCase {
    const char* note;
    std::vector<std::string> options;
    std::string list;
    // Right edge of the block, the same for each of its rows, so shorter names are cut with blanks
    // behind them: 10 over "ok.mp3" takes in four.
    int blockRight;
    int blockBottom;
    std::string suffix;                // typed in "Expand filename"
    std::vector<std::string> files;    // on disk before the run
    std::vector<std::string> tagged;   // grown by a tag
    // An entry may hold line breaks of its own; its lines must then follow each other with nothing
    // printed between them.
    std::vector<std::string> printed;  // lines the run leaves, each whole
    // Left out by the rows whose files are found; the two with a missing file expect 2.
    int exitCode = 0;
};

// GoogleTest finds this by the argument's namespace, so it must stay beside LookupCase; without it
// a failing case would be shown as raw bytes of the struct.
void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << c.note;
}

// Enter is pushed even for an empty suffix, since the prompt still has to be answered. With
// "track01" cut 9 wide and ".mp3" typed here, the run must look for "track01.mp3", not "track01
// .mp3".
void PushSuffix(const std::string& suffix) {
    if (!suffix.empty()) {
        PushKeyStroke(KeyRight);
        PushTyping(suffix);
    }
    PushKeyStroke(KeyEnter);
}

class LookupTest : public testing::TestWithParam<LookupCase> {};

TEST_P(LookupTest, TagsTheFileTheFolderHolds) {
    const LookupCase& c = GetParam();
    TempFolder folder;
    folder.Write("list.txt", c.list);
    for (const std::string& name : c.files) {
        // The bodies are all the same, so size alone tells a tagged file from an untouched one.
        folder.Write(name, Mp3Body('m'));
    }
    std::vector<std::string> arguments = c.options;
    // The list comes after the options and is named without a folder, like the names inside it.
    arguments.push_back("list.txt");
    ChildRun run = RunProgram(folder, arguments, [&] {
        PushFilenameBlock(c.blockRight, 1, c.blockBottom);
        PushSuffix(c.suffix);
        // Nothing but the filename is selected in these runs; a file that is found is tagged all
        // the same.
        PushPlain(KeyEscape, 5);
    });
    EXPECT_EQ(run.exitCode, c.exitCode) << run.printed;
    for (const std::string& name : c.files) {
        bool tagged = std::find(c.tagged.begin(), c.tagged.end(), name) != c.tagged.end();
        // An ID3v1 tag is 128 bytes at the end of the file. Files outside c.tagged must keep their
        // size, which is what shows that the right one of two candidates was taken.
        EXPECT_EQ(folder.Read(name).size(), Mp3Body('m').size() + (tagged ? 128u : 0u)) << name;
    }
    for (const std::string& line : c.printed) {
        // The added newline pins the end of the line but not its start, so text before the match
        // would go unnoticed.
        EXPECT_NE(run.printed.find(line + "\n"), std::string::npos) << line << "\n" << run.printed;
    }
}

// Fields are given by position, exitCode last. Printed names are UTF-8 whichever file was taken:
// Latin-1 F3 is shown as C3 B3, code page 437 94 as C3 B6. The line therefore cannot tell the two
// files apart when both exist, and that row relies on sizes alone. In a new name, a hex escape
// swallows any hex digits after it, so a letter from a to f there needs the literal split.
INSTANTIATE_TEST_SUITE_P(
    Names, LookupTest,
    testing::Values(LookupCase{"a block wider than the name: the padding is no part of it",
                               {},
                               "ok.mp3\nlonger.mp3\n",
                               10,
                               2,
                               "",
                               {"ok.mp3", "longer.mp3"},
                               {"ok.mp3", "longer.mp3"},
                               {"Tagging ok.mp3 file...", "2 files tagged."}},
                    LookupCase{"blanks before the name go too, blanks inside stay",
                               {},
                               "  a b.mp3\n",
                               11,
                               1,
                               "",
                               {"a b.mp3"},
                               {"a b.mp3"},
                               {"Tagging a b.mp3 file..."}},
                    LookupCase{"the suffix follows the name, not its padding",
                               {},
                               "track01\n",
                               9,
                               1,
                               ".mp3",
                               {"track01.mp3"},
                               {"track01.mp3"},
                               {"Tagging track01.mp3 file..."}},
                    LookupCase{"long names: blanks at both ends go",
                               {"-l"},
                               "   01 - Ace of Spades.mp3   \n",
                               28,
                               1,
                               "",
                               {"01 - Ace of Spades.mp3"},
                               {"01 - Ace of Spades.mp3"},
                               {"Tagging 01 - Ace of Spades.mp3 file..."}},
                    LookupCase{"only the name with its blanks is there: that file is tagged",
                               {},
                               "ok.mp3  \n",
                               8,
                               1,
                               "",
                               {"ok.mp3  "},
                               {"ok.mp3  "},
                               {"Tagging ok.mp3   file..."}},
                    LookupCase{"both are there: the name without blanks is taken",
                               {},
                               "ok.mp3  \n",
                               8,
                               1,
                               "",
                               {"ok.mp3", "ok.mp3  "},
                               {"ok.mp3"},
                               {"Tagging ok.mp3 file..."}},
                    LookupCase{"neither is there: reported without the blanks",
                               {},
                               " gone.mp3 \n",
                               10,
                               1,
                               "",
                               {},
                               {},
                               {"File not found! (gone.mp3)"},
                               2},
                    LookupCase{
                        "blank lines inside the block name no file and are not counted",
                        {},
                        "a.mp3\n\n      \nb.mp3\n",
                        8,
                        4,
                        ".x",
                        {"a.mp3.x", "b.mp3.x"},
                        {"a.mp3.x", "b.mp3.x"},
                        {"Tagging a.mp3.x file...\nTagging b.mp3.x file...\n2 files tagged."}},
                    LookupCase{"Latin-1 list, UTF-8 name on disk",
                               {"--encoding", "latin1"},
                               "Gl\xF3s\xF3li.mp3\n",
                               12,
                               1,
                               "",
                               {"Gl\xC3\xB3s\xC3\xB3li.mp3"},
                               {"Gl\xC3\xB3s\xC3\xB3li.mp3"},
                               {"Tagging Gl\xC3\xB3s\xC3\xB3li.mp3 file..."}},
                    LookupCase{"Latin-1 list, the list's own bytes on disk",
                               {"--encoding", "latin1"},
                               "Gl\xF3s\xF3li.mp3\n",
                               12,
                               1,
                               "",
                               {"Gl\xF3s\xF3li.mp3"},
                               {"Gl\xF3s\xF3li.mp3"},
                               {"Tagging Gl\xC3\xB3s\xC3\xB3li.mp3 file..."}},
                    LookupCase{"Latin-1 list, both on disk: the list's own bytes first",
                               {"--encoding", "latin1"},
                               "Gl\xF3s\xF3li.mp3\n",
                               12,
                               1,
                               "",
                               {"Gl\xF3s\xF3li.mp3", "Gl\xC3\xB3s\xC3\xB3li.mp3"},
                               {"Gl\xF3s\xF3li.mp3"},
                               {}},
                    LookupCase{"code page 437 list, UTF-8 name on disk",
                               {"--encoding", "cp437"},
                               "Bj\x94rk.mp3\n",
                               9,
                               1,
                               "",
                               {"Bj\xC3\xB6rk.mp3"},
                               {"Bj\xC3\xB6rk.mp3"},
                               {"Tagging Bj\xC3\xB6rk.mp3 file..."}},
                    LookupCase{"code page 437 list, the list's own bytes on disk",
                               {"--encoding", "cp437"},
                               "Bj\x94rk.mp3\n",
                               9,
                               1,
                               "",
                               {"Bj\x94rk.mp3"},
                               {"Bj\x94rk.mp3"},
                               {"Tagging Bj\xC3\xB6rk.mp3 file..."}},
                    LookupCase{"Latin-1 list, no such file: the name shown as characters",
                               {"--encoding", "latin1"},
                               "J\xF3ga.mp3\n",
                               8,
                               1,
                               "",
                               {},
                               {},
                               {"File not found! (J\xC3\xB3ga.mp3)"},
                               2}));

// The folder is named by the file system in UTF-8, whatever the list's
// reading: a list read as bytes does not turn it into code page 437.
TEST(Names, TheSummaryShowsTheFolderAsCharacters) {
    TempFolder folder;
    // C3 B3 is one character in UTF-8 but would be two, ├│, in code page 437, so a wrong reading
    // of the path changes the text searched for below.
    const std::string album = folder.File("Sigur R\xC3\xB3s - Takk");
    ASSERT_EQ(mkdir(album.c_str(), 0755), 0);
    // A2 cannot start a UTF-8 sequence, which makes the whole list invalid as UTF-8 although the
    // name itself is ASCII.
    const std::string list = "gone.mp3 \xA2\n";  // not UTF-8: read as bytes
    ChildRun run = RunInChild(
        {},
        [] {
            // Column 8 is the last of "gone.mp3", so the blank and the odd byte stay outside the
            // block.
            PushFilenameBlock(8, 1, 1);
            PushKeyStroke(KeyEnter);
            PushPlain(KeyEscape, 5);
        },
        [&] {
            // Without the folder the program is not started, and the missing summary fails the
            // test.
            if (chdir(album.c_str()) != 0) {
                return;
            }
            FILE* file = std::fopen("list.txt", "wb");
            std::fwrite(list.data(), 1, list.size(), file);
            // Closing flushes the buffered bytes; the program opens the list by name right after
            // and would otherwise find it empty.
            std::fclose(file);
            // Writable arrays, because a string literal does not convert to the char* that argv
            // holds. The closing null is not counted in the 2.
            char program[] = "coltag";
            char path[] = "list.txt";
            char* argv[] = {program, path, nullptr};
            ColtagMain(2, argv);
        });
    EXPECT_EQ(run.exitCode, 2);
    // The path is matched up to the closing parenthesis, so the whole of it must be shown, with no
    // slash added.
    EXPECT_NE(run.printed.find("1 not found (names are looked up in " + album + ")."),
              std::string::npos)
        << run.printed;
    // The list goes first, as rmdir removes only an empty folder. The checks above are EXPECTs, so
    // a failed one still reaches this cleanup, and the full paths work from any current folder.
    std::remove((album + "/list.txt").c_str());
    rmdir(album.c_str());
}

}  // namespace
