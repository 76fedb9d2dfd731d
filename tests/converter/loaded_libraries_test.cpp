// Runs that need a library coltag loads only then (ICU for a list read as
// text, the ID3v2 module for --id3v2, tinfo in a terminal), where it cannot
// be loaded: one line that names it, exit code 1, the file as it was, and a
// terminal left as it was found.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unicode/uvernum.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "tests/converter/audio_fixtures.h"
#include "tests/support/pty_run.h"
#include "tests/support/temp_folder.h"

namespace {

const std::string loadFailure = "coltag: cannot load a library it needs: ";

const std::string layout =
    R"({"version": 1, "encoding": "detect", "long-names": false, "prefix": "", "suffix": "",
  "filename": {"left": 1, "right": 5, "first-line": 1, "last-line": "last"},
  "artist": {"left": 7, "right": 26, "rows": "filename"},
  "title": "skipped", "year": "skipped", "album": "skipped", "comment": "skipped"})"
    "\n";

struct MissingCase {
    const char* note;
    const char* options;  // before the list's name
    const char* broken;   // an empty file of this name where the library is looked for
    bool besideModule;    // the binary still has the ID3v2 module beside it
    const char* named;    // what the line names
};

void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << c.note;
}

const std::string icuCommon = "libicuuc.so." U_ICU_VERSION_SHORT;

const MissingCase missingCases[] = {
    {"ICU, for a title beyond ISO 8859-1", "", icuCommon.c_str(), true, icuCommon.c_str()},
    {"the ID3v2 module, for --id3v2", "--id3v2 ", nullptr, false, "coltag-id3v2.so"},
};

class MissingLibrary : public testing::TestWithParam<MissingCase> {};

// The binary is copied into a folder of its own, where the ID3v2 module is
// only when the case wants it, and LD_LIBRARY_PATH finds the broken library
// there before the system's.
TEST_P(MissingLibrary, EndsTheRunInOneLineBeforeAnyWrite) {
    const MissingCase& c = GetParam();
    namespace fs = std::filesystem;
    TempFolder folder;
    fs::create_directory(folder.File("bin"));
    fs::copy_file(COLTAG_BINARY, folder.File("bin/coltag"));
    fs::permissions(folder.File("bin/coltag"), fs::perms::owner_all);
    if (c.besideModule) {
        fs::path module = fs::path(COLTAG_BINARY).parent_path() / "coltag-id3v2.so";
        fs::copy_file(module, folder.File("bin/coltag-id3v2.so"));
    }
    if (c.broken != nullptr) {
        folder.Write(std::string("bin/") + c.broken, "");
    }
    const std::string song = MpegFrames(6, 'm');
    folder.Write("a.mp3", song);
    folder.Write("list.txt", "a.mp3 Wang Łi \xE2\x84\x96 1\n");
    folder.Write("l.layout", layout);
    std::string command = "cd '" + folder.path + "' && XDG_STATE_HOME='" + folder.path +
                          "/state' LD_LIBRARY_PATH='" + folder.path + "/bin' bin/coltag " +
                          c.options + "--layout l.layout --batch list.txt </dev/null >out.txt 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::string out = folder.Read("out.txt");
    std::size_t line = out.find(loadFailure);
    ASSERT_NE(line, std::string::npos) << out;
    EXPECT_NE(out.find(c.named, line), std::string::npos) << out;
    EXPECT_EQ(out.back(), '\n');
    EXPECT_EQ(out.find('\n', line), out.size() - 1) << "more than one line: " << out;
    EXPECT_EQ(folder.Read("a.mp3"), song);
}

INSTANTIATE_TEST_SUITE_P(Runs, MissingLibrary, testing::ValuesIn(missingCases));

// tinfo is loaded while the terminal is entered, after raw mode is on.
TEST(MissingLibrary, TinfoInATerminalLeavesTheTerminalAsItWas) {
    TempFolder folder;
    folder.Write(COLTAG_TINFO_LIBRARY, "");
    folder.Write("list.txt", "a.mp3 Artist\n");
    PtyOptions options;
    options.directory = folder.path;
    options.colorTerm = nullptr;
    options.arguments = {"LD_LIBRARY_PATH=" + folder.path, COLTAG_BINARY, "list.txt"};
    PtyRun run;
    ASSERT_TRUE(StartInPty(run, "/usr/bin/env", options));
    EXPECT_EQ(WaitForPtyExit(run, 5000), 1);
    std::size_t line = run.output.find(loadFailure);
    ASSERT_NE(line, std::string::npos) << run.output;
    EXPECT_NE(run.output.find(COLTAG_TINFO_LIBRARY, line), std::string::npos) << run.output;
    EXPECT_TRUE(SameTerminalMode(PtyMode(run), run.modeBefore)) << "left in raw mode";
    ClosePty(run);
}

}  // namespace
