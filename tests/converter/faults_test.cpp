// Runs that meet faults made for real: signals at a chosen file, a file-size
// limit, and targets changed by another program while "Confirm" waits.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ostream>
#include <string>

#include "converter/field_scanning.h"
#include "converter/run_summary.h"
#include "description/description_file.h"
#include "tests/converter/program_run.h"
#include "tests/converter/scratch_folder.h"

namespace {

void WriteFourFiles(const TempFolder& folder, bool bTagged) {
    folder.Write("list.txt", fourFileList);
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}) {
        folder.Write(name, Mp3Body('m'));
    }
    if (bTagged) {
        folder.Write("b.mp3", Mp3Body('m') + storedTag);
    }
}

// The Filename block over the four names, the titles, the rest skipped.
void PushTitlesOnly() {
    PushFilenameBlock(5, 1, 4);
    PushKeyStroke(KeyEnter);
    PushKeyStroke(KeyEscape);
    PushFieldBlock(5, 7, 9);
    PushPlain(KeyEscape, 3);
}

std::string Tagged(const std::string& title) {
    return Mp3Body('m') + ExpectedTag("", title);
}

// An ending signal noted before pass 2 takes effect at its first read: no
// file is touched. (A signal between two files: tests/converter's pty runs.)
TEST(Interrupt, ASignalBeforeThePassLeavesEveryFile) {
    TempFolder folder;
    WriteFourFiles(folder, false);
    std::string path = folder.path;
    ChildRun run = RunInChild(
        HeadlessOptions{}, [] {},
        [path] {
            if (chdir(path.c_str()) != 0 || OpenDescriptionFile("list.txt") != 0) {
                return;
            }
            Fields.filenameRegion = Region(1, 5, 1, 4);
            Fields.titleRegion = Region(7, 9, 1, 4);
            WaitForRetrace();  // the terminal is the program's, its handlers in
            BeginLongWork();
            UpdateInterruptLine();
            std::raise(SIGTERM);
            TagListedFiles();
        });
    EXPECT_EQ(run.exitCode, 128 + SIGTERM);
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}) {
        EXPECT_EQ(folder.Read(name), Mp3Body('m')) << name;
    }
    EXPECT_NE(run.printed.find("Interrupted: nothing was tagged.\n"), std::string::npos)
        << run.printed;
}

void RaiseInterrupt() {
    std::raise(SIGINT);
}

// A signal while "Confirm" asks about b.mp3: it stays as it was.
TEST(Interrupt, ASignalWhileConfirmWaitsLeavesThatFile) {
    TempFolder folder;
    WriteFourFiles(folder, true);
    ChildRun run = RunProgram(folder, {"list.txt"}, [] {
        PushTitlesOnly();
        HeadlessPushAction(RaiseInterrupt);
    });
    EXPECT_EQ(run.exitCode, 130);
    EXPECT_EQ(folder.Read("a.mp3"), Tagged("Tia"));
    EXPECT_EQ(folder.Read("b.mp3"), Mp3Body('m') + storedTag);
    EXPECT_EQ(folder.Read("c.mp3"), Mp3Body('m'));
    EXPECT_NE(run.printed.find("Tagging a.mp3 file...\nInterrupted: 1 file tagged.\n"),
              std::string::npos)
        << run.printed;
    EXPECT_EQ(run.printed.find("TAGged"), std::string::npos) << "the dialog left behind";
}

// A terminal whose window closed without a SIGHUP: its writes fail. The run
// ends as on SIGHUP, after the file in hand, in both kinds of terminal.
TEST(TerminalGone, WritesThatFailEndTheRunAfterTheFileInHand) {
    for (bool kitty : {true, false}) {
        SCOPED_TRACE(kitty ? "kitty" : "press-only");
        TempFolder folder;
        WriteFourFiles(folder, true);
        HeadlessOptions options;
        options.kittyKeyboard = kitty;
        ChildRun run = RunProgram(
            folder, {"list.txt"},
            [] {
                PushTitlesOnly();
                HeadlessPushAction(HeadlessLoseTerminal);  // while Confirm asks about b.mp3
                PushKeyStroke(KeyEnter);
            },
            options);
        EXPECT_EQ(run.exitCode, 128 + SIGHUP) << run.printed;
        EXPECT_EQ(folder.Read("a.mp3"), Tagged("Tia"));
        EXPECT_EQ(folder.Read("b.mp3"),
                  Mp3Body('m') + storedTag.substr(0, 3) + Padded("Tib", 30) + storedTag.substr(33));
        EXPECT_EQ(folder.Read("c.mp3"), Mp3Body('m'));
        EXPECT_EQ(folder.Read("d.mp3"), Mp3Body('m'));
        EXPECT_NE(run.printed.find("Interrupted: 2 files tagged.\n"), std::string::npos)
            << run.printed;
    }
}

// An interrupt in a selection leaves what ESC there leaves: the banner, not
// the listing or the prompt.
TEST(Interrupt, CtrlCInASelectionLeavesOnlyTheBanner) {
    TempFolder folder;
    WriteFourFiles(folder, false);
    ChildRun run = RunProgram(folder, {"list.txt"}, [] { PushKeyStroke('c', ModifierControl); });
    EXPECT_EQ(run.exitCode, 130);
    EXPECT_NE(run.printed.find("coltag "), std::string::npos) << run.printed;
    EXPECT_EQ(run.printed.find("a.mp3"), std::string::npos) << run.printed;
    EXPECT_EQ(run.printed.find("Select the block"), std::string::npos) << run.printed;
}

// With the limit right at the file's size the append fails with EFBIG: the
// run stops with error 027, the file as it was, instead of dying of SIGXFSZ.
TEST(FileSizeLimit, StopsWithError027AndWritesNothing) {
    TempFolder folder;
    folder.Write("list.txt", "a.mp3\n");
    folder.Write("a.mp3", Mp3Body('m'));
    ChildRun run = RunProgram(folder, {"list.txt"}, [] {
        std::signal(SIGXFSZ, SIG_DFL);
        rlim_t size = Mp3Body('m').size();
        rlimit limit{size, size};
        setrlimit(RLIMIT_FSIZE, &limit);
        PushFilenameBlock(5, 1, 1);
        PushKeyStroke(KeyEnter);
        PushPlain(KeyEscape, 5);
    });
    EXPECT_EQ(run.exitCode, 27) << run.printed;
    EXPECT_NE(run.printed.find("Runtime error 027 at WriteTag."), std::string::npos) << run.printed;
    EXPECT_EQ(folder.Read("a.mp3"), Mp3Body('m'));
}

// What another program does to b.mp3 while "Confirm" asks about it.
struct ChangeCase {
    const char* note;
    void (*change)();
    bool written;
    std::string bAfter;  // what the name b.mp3 holds afterwards
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.note;
}

void Truncate() {
    EXPECT_EQ(truncate("b.mp3", 0), 0);
}
void ReplaceByRename() {
    std::FILE* file = std::fopen("new.mp3", "wb");
    std::fputs("replacement", file);
    std::fclose(file);
    std::rename("new.mp3", "b.mp3");
}
void OverwriteTheTag() {
    std::FILE* file = std::fopen("b.mp3", "r+b");
    std::fseek(file, -128, SEEK_END);
    std::fputs("XYZ", file);
    std::fclose(file);
}
// Another tagger's title in the same 128 bytes: the size stays, and so does
// "TAG".
void RewriteTheTagAtTheSameSize() {
    std::FILE* file = std::fopen("b.mp3", "r+b");
    std::fseek(file, -125, SEEK_END);
    std::fputs("New", file);
    std::fclose(file);
}
void WriteProtect() {
    EXPECT_EQ(chmod("b.mp3", 0444), 0);
}
void Nothing() {}

class ChangedTargetTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedTargetTest, IsWrittenOnlyWhenStillTheOneAskedAbout) {
    const ChangeCase& c = GetParam();
    TempFolder folder;
    WriteFourFiles(folder, true);
    ChildRun run = RunProgram(folder, {"list.txt"}, [&c] {
        PushTitlesOnly();
        HeadlessPushAction(c.change);
        PushKeyStroke(KeyEnter);
    });
    EXPECT_EQ(folder.Read("b.mp3"), c.bAfter);
    EXPECT_EQ(folder.Read("c.mp3"), Tagged("Tic")) << "the run goes on";
    if (c.written) {
        EXPECT_EQ(run.exitCode, 0) << run.printed;
    } else {
        EXPECT_EQ(run.exitCode, 2) << run.printed;
        EXPECT_NE(run.printed.find("File changed meanwhile! (b.mp3)\n"), std::string::npos)
            << run.printed;
        EXPECT_NE(run.printed.find("3 files tagged, 1 changed while Confirm asked."),
                  std::string::npos)
            << run.printed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Confirm, ChangedTargetTest,
    testing::Values(ChangeCase{"unchanged: written over", Nothing, true,
                               Mp3Body('m') + "TAG" + Padded("Tib", 30) + storedTag.substr(33)},
                    ChangeCase{"cut to nothing: not grown back", Truncate, false, ""},
                    ChangeCase{"replaced by rename: neither file written", ReplaceByRename, false,
                               "replacement"},
                    ChangeCase{"its tag overwritten by another program", OverwriteTheTag, false,
                               Mp3Body('m') + "XYZ" + storedTag.substr(3)},
                    ChangeCase{"its tag rewritten at the same size by another tagger",
                               RewriteTheTagAtTheSameSize, false,
                               Mp3Body('m') + "TAGNew" + storedTag.substr(6)},
                    ChangeCase{"write-protected meanwhile", WriteProtect, false,
                               Mp3Body('m') + storedTag}));

}  // namespace
