// The real binary in a pseudo-terminal: whatever the way out, the terminal
// comes back as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/converter/audio_fixtures.h"
#include "tests/support/pty_run.h"
#include "tests/support/stream_feed.h"
#include "tests/support/temp_folder.h"

namespace {

// Reads what the program sends for a while, so that it never blocks on a
// full terminal; no frame holds a NUL byte.
void KeepReading(PtyRun& run, int ms) {
    ReadPtyUntil(run, std::string(1, '\0'), ms);
}

const std::string binary = COLTAG_BINARY;

// The options of a run of coltag on list.txt, which holds list, in folder.
PtyOptions RunOnList(const TempFolder& folder, const std::string& list) {
    folder.Write("list.txt", list);
    PtyOptions options;
    options.arguments = {"list.txt"};
    options.directory = folder.path;
    return options;
}

struct WayOut {
    const char* note;
    bool kittyKeyboard;
    std::string keys;  // typed once the Filename prompt shows; empty: a signal
    int signal;
    int exitCode;
    const char* leftBehind = nullptr;  // a line of the final screen left on the normal one
    int metaSendsEscape = 0;           // the terminal's DECRQM answer for mode 1036, 0 none
};

void PrintTo(const WayOut& c, std::ostream* os) {
    *os << c.note;
}

// The last setting of xterm's metaSendsEscape in text, "" for none.
std::string LastMetaSendsEscape(const std::string& text) {
    std::size_t on = text.rfind("\x1b[?1036h");
    std::size_t off = text.rfind("\x1b[?1036l");
    if (on == std::string::npos && off == std::string::npos) {
        return "";
    }
    return on != std::string::npos && (off == std::string::npos || on > off) ? "h" : "l";
}

// Without the kitty protocol, modifyOtherKeys is set and reset, and
// metaSendsEscape set and left as the terminal said it was (reset where it
// said nothing).
void ExpectXtermKeysReset(const std::string& session, int metaSendsEscapeBefore) {
    std::size_t on = session.find("\x1b[>4;2m\x1b[?1036h");
    ASSERT_NE(on, std::string::npos) << "xterm's keys never set";
    std::size_t left = session.rfind("\x1b[?1049l");
    std::size_t off = session.rfind("\x1b[>4m");
    ASSERT_NE(off, std::string::npos) << "modifyOtherKeys never reset";
    EXPECT_GT(off, on);
    EXPECT_LT(off, left);
    std::string reset = session.substr(off, left - off);
    EXPECT_EQ(LastMetaSendsEscape(reset), metaSendsEscapeBefore == 1 ? "h" : "l");
}

// Every mode set after the last switch to the alternate screen is reset
// before the switch back, and the switch back is the last thing sent.
void ExpectModesReset(const std::string& output, bool kittyKeyboard, int metaSendsEscape = 0) {
    std::size_t entered = output.rfind("\x1b[?1049h");
    ASSERT_NE(entered, std::string::npos);
    std::size_t left = output.rfind("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos);
    ASSERT_GT(left, entered);
    std::string session = output.substr(entered);
    auto after = [&](const char* set, const char* reset) {
        std::size_t on = session.find(set);
        if (on == std::string::npos) {
            return;
        }
        std::size_t off = session.rfind(reset);
        EXPECT_NE(off, std::string::npos) << "never reset: " << reset + 1;
        EXPECT_GT(off, on) << reset + 1;
    };
    after("\x1b[?1002h", "\x1b[?1002l");
    after("\x1b[?1006h", "\x1b[?1006l");
    after("\x1b[?7l", "\x1b[?7h");
    after("\x1b[?25l", "\x1b[?25h");
    if (kittyKeyboard) {
        ASSERT_NE(session.find("\x1b[>31u"), std::string::npos);
        std::size_t pop = session.rfind("\x1b[<1u");
        ASSERT_NE(pop, std::string::npos) << "keyboard flags never popped";
        EXPECT_LT(pop, session.rfind("\x1b[?1049l")) << "popped after leaving the screen";
        EXPECT_EQ(session.find("\x1b[>4"), std::string::npos);
        EXPECT_EQ(LastMetaSendsEscape(session), "");
    } else {
        EXPECT_EQ(session.find("\x1b[>3"), std::string::npos);
        ExpectXtermKeysReset(session, metaSendsEscape);
    }
}

class TerminalRestored : public testing::TestWithParam<WayOut> {};

TEST_P(TerminalRestored, OnEveryWayOut) {
    const WayOut& way = GetParam();
    TempFolder folder;
    PtyOptions options = RunOnList(folder, "one.mp3  Artist\ntwo.mp3  Artist\n");
    options.kittyKeyboard = way.kittyKeyboard;
    options.metaSendsEscapeState = way.metaSendsEscape;
    PtyRun run;
    ASSERT_TRUE(StartInPty(run, binary, options));
    ASSERT_TRUE(ReadPtyUntilSelecting(run, 5000)) << run.output;
    if (way.signal != 0) {
        kill(run.child, way.signal);
    } else {
        SendToPty(run, way.keys);
    }
    int exitCode = WaitForPtyExit(run, 5000);
    EXPECT_EQ(exitCode, way.exitCode);
    ExpectModesReset(run.output, way.kittyKeyboard, way.metaSendsEscape);
    EXPECT_TRUE(SameTerminalMode(PtyMode(run), run.modeBefore)) << "termios not restored";
    if (way.leftBehind != nullptr) {  // a crash only restores the terminal
        std::string normalScreen = run.output.substr(run.output.rfind("\x1b[?1049l"));
        EXPECT_NE(normalScreen.find(way.leftBehind), std::string::npos) << normalScreen;
    }
    ClosePty(run);
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, TerminalRestored,
    testing::Values(WayOut{"ESC in the Filename selection", false, "\x1b", 0, 1},
                    WayOut{"ESC, kitty keyboard", true, "\x1b[27u\x1b[27;1:3u", 0, 1},
                    WayOut{"Shift+ESC, kitty keyboard", true, "\x1b[57441u\x1b[27;2u", 0, 0},
                    WayOut{"Ctrl+C", false, "\x03", 0, 130},
                    WayOut{"Ctrl+C, kitty keyboard", true, "\x1b[57442u\x1b[99;5u", 0, 130},
                    WayOut{"Ctrl+C on a Cyrillic layout, kitty keyboard", true,
                           "\x1b[57442u\x1b[1089::99;5u", 0, 130},
                    WayOut{"SIGTERM", false, "", SIGTERM, 128 + SIGTERM},
                    WayOut{"SIGHUP, kitty keyboard", true, "", SIGHUP, 128 + SIGHUP},
                    WayOut{"a crash signal", true, "", SIGSEGV, 128 + SIGSEGV},
                    // xterm with modifyOtherKeys and metaSendsEscape.
                    WayOut{"ESC, metaSendsEscape was set", false, "\x1b", 0, 1, nullptr, 1},
                    WayOut{"Shift+ESC, modifyOtherKeys", false, "\x1b[27;2;27~", 0, 0, nullptr, 2},
                    WayOut{"Alt+ESC, modifyOtherKeys", false, "\x1b[27;3;27~", 0, 0},
                    WayOut{"Alt+ESC, metaSendsEscape", false, "\x1b\x1b", 0, 0, nullptr, 1},
                    WayOut{"Ctrl+C, modifyOtherKeys", false, "\x1b[27;5;99~", 0, 130, nullptr, 2},
                    WayOut{"SIGHUP, metaSendsEscape was set", false, "", SIGHUP, 128 + SIGHUP,
                           nullptr, 1},
                    WayOut{"a crash signal, metaSendsEscape was set", false, "", SIGSEGV,
                           128 + SIGSEGV, nullptr, 1},
                    WayOut{"a crash signal, metaSendsEscape was reset", false, "", SIGSEGV,
                           128 + SIGSEGV, nullptr, 2}));

TEST(Terminal, ClosedTerminalEndsTheRun) {
    TempFolder folder;
    PtyOptions options = RunOnList(folder, "one\n");
    PtyRun run;
    ASSERT_TRUE(StartInPty(run, binary, options));
    ASSERT_TRUE(ReadPtyUntilSelecting(run, 5000));
    ClosePty(run);
    int status = 0;
    for (int i = 0; i < 100 && waitpid(run.child, &status, WNOHANG) == 0; ++i) {
        usleep(50000);
    }
    EXPECT_TRUE(WIFEXITED(status) || WIFSIGNALED(status)) << "still running after the close";
}

TEST(Terminal, ShowsTheScreenOnlyWhenItWaits) {
    TempFolder folder;
    PtyOptions options;
    options.directory = folder.path;
    options.arguments = {"missing.txt"};
    PtyRun run;
    ASSERT_TRUE(StartInPty(run, binary, options));
    EXPECT_EQ(WaitForPtyExit(run, 5000), 1);
    EXPECT_EQ(run.output.find("\x1b[?1049h"), std::string::npos) << "switched screens";
    EXPECT_NE(run.output.find("File not found! (missing.txt)"), std::string::npos);
    ClosePty(run);
}

// Runs command in a shell in a session of its own, which has no controlling
// terminal; the shell's exit status as waitpid gives it.
int RunWithoutTerminal(const std::string& command) {
    pid_t child = fork();
    if (child == 0) {
        setsid();
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = -1;
    waitpid(child, &status, 0);
    return status;
}

TEST(Terminal, WithoutATerminalSaysSoOnStandardError) {
    TempFolder folder;
    folder.Write("list.txt", "one\n");
    std::string command = "cd " + folder.path + " && " + binary +
                          " list.txt </dev/null >out.txt 2>err.txt; echo $? >code.txt";
    ASSERT_EQ(RunWithoutTerminal(command), 0);
    EXPECT_EQ(folder.Read("code.txt"), "1\n");
    EXPECT_EQ(folder.Read("out.txt"), "");
    EXPECT_NE(folder.Read("err.txt").find("needs a terminal"), std::string::npos);
}

TEST(Terminal, AStreamThatNeverEndsIsRefusedInOneLine) {
    TempFolder folder;
    PtyOptions options;
    options.directory = folder.path;
    options.arguments = {"/dev/zero"};
    PtyRun run;
    ASSERT_TRUE(StartInPty(run, binary, options));
    EXPECT_EQ(WaitForPtyExit(run, 10000), 1);
    EXPECT_EQ(run.output.find("\x1b[?1049h"), std::string::npos) << "switched screens";
    EXPECT_NE(run.output.find("Description too long! (/dev/zero: more than 64 MiB from a pipe or "
                              "device)"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(SameTerminalMode(PtyMode(run), run.modeBefore));
    ClosePty(run);
}

// A signal while the program reads a stream that is slow to come, before the
// screen is first shown.
struct SignalDuringRead {
    const char* note;
    std::string keys;  // typed at the terminal; empty: the signal sent
    int signal;
};

void PrintTo(const SignalDuringRead& c, std::ostream* os) {
    *os << c.note;
}

class LongReadOfAStream : public testing::TestWithParam<SignalDuringRead> {};

// Whether the writer said, within five seconds, that its megabyte was taken.
bool WriterReported(int ready) {
    pollfd in{ready, POLLIN, 0};
    char byte;
    return poll(&in, 1, 5000) == 1 && read(ready, &byte, 1) == 1;
}

TEST_P(LongReadOfAStream, EndsOnCtrlCAndEndingSignals) {
    const SignalDuringRead& c = GetParam();
    TempFolder folder;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // A megabyte, then the FIFO held open with nothing more: the read waits.
    StreamFeed feed = FeedFifo(folder.File("list.fifo"), [&ready](int handle) {
        bool wrote = WriteRepeated(handle, std::string(1023, 'x') + "\n", 1024);
        wrote = write(ready[1], "r", 1) == 1 && wrote;
        pause();
        return wrote;
    });
    close(ready[1]);
    PtyOptions options;
    options.directory = folder.path;
    options.arguments = {"list.fifo"};
    PtyRun run;
    ASSERT_TRUE(StartInPty(run, binary, options));
    EXPECT_TRUE(WriterReported(ready[0])) << "the megabyte was never read";
    if (c.signal != 0) {
        kill(run.child, c.signal);
    } else {
        SendToPty(run, c.keys);
    }
    EXPECT_EQ(WaitForPtyExit(run, 5000), 128 + (c.signal != 0 ? c.signal : SIGINT));
    EXPECT_EQ(run.output.find("\x1b[?1049h"), std::string::npos) << "switched screens";
    EXPECT_TRUE(SameTerminalMode(PtyMode(run), run.modeBefore)) << "termios not restored";
    kill(feed.writer, SIGTERM);
    EndFeed(feed);
    close(ready[0]);
    ClosePty(run);
}

INSTANTIATE_TEST_SUITE_P(Terminal, LongReadOfAStream,
                         testing::Values(SignalDuringRead{"Ctrl+C", "\x03", 0},
                                         SignalDuringRead{"SIGTERM", "", SIGTERM},
                                         SignalDuringRead{"SIGHUP", "", SIGHUP}));

TEST(Terminal, WithoutATerminalSaysSoInOneLine) {
    TempFolder folder;
    folder.Write("list.txt", "one\n");
    std::string command = "cd " + folder.path + " && " + binary +
                          " list.txt </dev/null >out.txt 2>&1; echo $? >code.txt";
    ASSERT_EQ(RunWithoutTerminal(command), 0);
    EXPECT_EQ(folder.Read("code.txt"), "1\n");
    std::string out = folder.Read("out.txt");
    EXPECT_NE(out.find("needs a terminal"), std::string::npos) << out;
    EXPECT_EQ(out.find("\x1b["), std::string::npos) << "escape sequences sent to a file";
}

// ---- Standard output elsewhere, the screen on the controlling terminal ------

enum class Output { File, Pipe };

struct OutputElsewhere {
    const char* note;
    Output output;
    bool keysFromTty;  // standard input is /dev/null, so the keys come from /dev/tty
    bool kittyKeyboard;
    std::string keys;  // typed once the Filename prompt shows; empty: the signal
    int signal;
    int exitCode;
    const char* lastLine;  // what the output ends in; nullptr: nothing (a crash)
};

void PrintTo(const OutputElsewhere& c, std::ostream* os) {
    *os << c.note;
}

std::string ReadAll(int handle) {
    std::string text;
    char buffer[4096];
    ssize_t count;
    while ((count = read(handle, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
}

// Where the run's standard output goes: a file in folder, or a pipe whose
// read end is kept here.
struct OutputTarget {
    int programEnd = -1;
    int readEnd = -1;
};

OutputTarget OpenOutput(Output kind, const TempFolder& folder) {
    OutputTarget target;
    if (kind == Output::File) {
        target.programEnd =
            open(folder.File("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        target.readEnd = open(folder.File("out.txt").c_str(), O_RDONLY | O_CLOEXEC);
        return target;
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) == 0) {
        target.readEnd = ends[0];
        target.programEnd = ends[1];
    }
    return target;
}

class OutputNotATerminal : public testing::TestWithParam<OutputElsewhere> {};

// The screen is drawn on /dev/tty and left as it was on every way out; the
// lines the run leaves go to standard output, as plain text, and nothing of
// them to the terminal.
TEST_P(OutputNotATerminal, ScreenOnTheControllingTerminalLinesOnStandardOutput) {
    const OutputElsewhere& c = GetParam();
    TempFolder folder;
    PtyOptions options = RunOnList(folder, "one.mp3  Artist\ntwo.mp3  Artist\n");
    options.kittyKeyboard = c.kittyKeyboard;
    OutputTarget output = OpenOutput(c.output, folder);
    ASSERT_GE(output.programEnd, 0);
    options.standardOutput = output.programEnd;
    int noInput = c.keysFromTty ? open("/dev/null", O_RDONLY | O_CLOEXEC) : -1;
    options.standardInput = noInput;
    PtyRun run;
    ASSERT_TRUE(StartInPty(run, binary, options));
    close(output.programEnd);
    if (noInput >= 0) {
        close(noInput);
    }
    ASSERT_TRUE(ReadPtyUntilSelecting(run, 5000)) << run.output;
    if (c.signal != 0) {
        kill(run.child, c.signal);
    } else {
        SendToPty(run, c.keys);
    }
    EXPECT_EQ(WaitForPtyExit(run, 5000), c.exitCode);
    std::string printed = ReadAll(output.readEnd);
    close(output.readEnd);

    ExpectModesReset(run.output, c.kittyKeyboard);
    EXPECT_TRUE(SameTerminalMode(PtyMode(run), run.modeBefore)) << "termios not restored";
    std::size_t left = run.output.rfind("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos);
    EXPECT_EQ(run.output.substr(left + 8), "") << "sent to the terminal after leaving its screen";
    ClosePty(run);
    EXPECT_EQ(printed.find('\x1b'), std::string::npos) << printed;
    if (c.lastLine == nullptr) {
        EXPECT_EQ(printed, "");
        return;
    }
    EXPECT_EQ(printed.substr(0, 7), "coltag ") << printed;
    std::string last = std::string(c.lastLine) + "\n";
    ASSERT_GE(printed.size(), last.size()) << printed;
    EXPECT_EQ(printed.substr(printed.size() - last.size()), last) << printed;
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, OutputNotATerminal,
    testing::Values(OutputElsewhere{"Shift+ESC, output to a file", Output::File, false, true,
                                    "\x1b[57441u\x1b[27;2u", 0, 0, "Interrupted by user..."},
                    OutputElsewhere{"Shift+ESC, output to a pipe, keys from /dev/tty", Output::Pipe,
                                    true, false, "\x1b[27;2;27~", 0, 0, "Interrupted by user..."},
                    OutputElsewhere{"ESC, output to a pipe", Output::Pipe, false, false, "\x1b", 0,
                                    1, "Copyright (c) 2026 the coltag developers"},
                    OutputElsewhere{"Ctrl+C, output to a file, keys from /dev/tty", Output::File,
                                    true, true, "\x1b[57442u\x1b[99;5u", 0, 130,
                                    "Copyright (c) 2026 the coltag developers"},
                    OutputElsewhere{"SIGHUP, output to a pipe", Output::Pipe, false, false, "",
                                    SIGHUP, 128 + SIGHUP,
                                    "Copyright (c) 2026 the coltag developers"},
                    OutputElsewhere{"a crash signal, output to a file, keys from /dev/tty",
                                    Output::File, true, false, "", SIGSEGV, 128 + SIGSEGV, nullptr},
                    OutputElsewhere{"a crash signal, output to a pipe, kitty keyboard",
                                    Output::Pipe, false, true, "", SIGSEGV, 128 + SIGSEGV,
                                    nullptr}));

// TERM=dumb refuses even where a terminal is there to draw on, and says so
// on standard error; standard output gets nothing.
TEST(Terminal, DumbTerminalRefusesWithOutputToAFile) {
    TempFolder folder;
    PtyOptions options = RunOnList(folder, "one\n");
    options.term = "dumb";
    OutputTarget output = OpenOutput(Output::File, folder);
    options.standardOutput = output.programEnd;
    PtyRun run;
    ASSERT_TRUE(StartInPty(run, binary, options));
    close(output.programEnd);
    EXPECT_EQ(WaitForPtyExit(run, 5000), 1);
    EXPECT_NE(run.output.find("needs a terminal"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("\x1b[?1049h"), std::string::npos) << "switched screens";
    EXPECT_EQ(ReadAll(output.readEnd), "");
    close(output.readEnd);
    ClosePty(run);
}

}  // namespace

namespace {

void Resize(PtyRun& run, int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(run.master, TIOCSWINSZ, &size);
}

TEST(Terminal, TooSmallShowsANoticeUntilLargeEnough) {
    TempFolder folder;
    PtyOptions options = RunOnList(folder, "one\n");
    options.columns = 70;
    options.rows = 20;
    PtyRun run;
    ASSERT_TRUE(StartInPty(run, binary, options));
    ASSERT_TRUE(ReadPtyUntil(run, "80x25", 5000)) << run.output;
    EXPECT_EQ(run.output.find("Filename"), std::string::npos) << "a broken picture was drawn";
    std::size_t before = run.output.size();
    Resize(run, 80, 25);
    EXPECT_TRUE(ReadPtyUntil(run, "Filename", 5000, before)) << "not redrawn after the resize";
    SendToPty(run, "\x1b");
    EXPECT_EQ(WaitForPtyExit(run, 5000), 1);
    ClosePty(run);
}

struct ColourRun {
    const char* note;
    const char* term;
    const char* colorTerm;
    std::string terminalVersion;
    const char* colours;  // "38;2;", "38;5;", or nullptr for the 16 colours
    bool identityAsked = true;
    const char* colourOption = nullptr;  // --colours=...
};

void PrintTo(const ColourRun& c, std::ostream* os) {
    *os << c.note;
}

// TERM is looked up in the machine's own terminfo database.
const ColourRun colourRuns[] = {
    {"COLORTERM", "xterm-256color", "truecolor", "", "38;2;"},
    {"xterm-256color without COLORTERM", "xterm-256color", nullptr, "", "38;5;"},
    {"xterm without COLORTERM or a name", "xterm", nullptr, "", nullptr},
    {"xterm naming itself", "xterm", nullptr, "XTerm(379)", "38;2;"},
    {"a TERM no database has", "no-such-terminal", nullptr, "", nullptr},
    {"the Linux console is not asked who it is", "linux", nullptr, "", nullptr, false},
    {"--colours=16 over COLORTERM", "xterm-256color", "truecolor", "", nullptr, true,
     "--colours=16"},
    {"--colours=24bit where nothing says so", "xterm", nullptr, "", "38;2;", true,
     "--colours=24bit"},
};

// The bytes of output that are not parts of CSI sequences.
std::string TextOutsideSequences(const std::string& output) {
    std::string text;
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (output.compare(i, 2, "\x1b[") != 0) {
            text += output[i];
            continue;
        }
        for (i += 2; i < output.size() && (output[i] < 0x40 || output[i] > 0x7E); ++i) {
        }
    }
    return text;
}

class ColoursOfTheRun : public testing::TestWithParam<ColourRun> {};

TEST_P(ColoursOfTheRun, AreTheDeepestTheTerminalHas) {
    const ColourRun& c = GetParam();
    TempFolder folder;
    PtyOptions options = RunOnList(folder, "one\n");
    options.term = c.term;
    options.colorTerm = c.colorTerm;
    options.terminalVersion = c.terminalVersion;
    if (c.colourOption != nullptr) {
        options.arguments.insert(options.arguments.begin(), c.colourOption);
    }
    PtyRun run;
    ASSERT_TRUE(StartInPty(run, binary, options));
    ASSERT_TRUE(ReadPtyUntilSelecting(run, 5000)) << run.output;
    if (c.colours != nullptr) {  // in the frame after the answer, if not at once
        ReadPtyUntil(run, c.colours, 2000);
    } else {
        KeepReading(run, 200);
    }
    std::size_t frame = run.output.find("\x1b[?2026h");
    ASSERT_NE(frame, std::string::npos);
    std::string before = run.output.substr(0, frame);
    std::string screen = run.output.substr(frame);
    EXPECT_EQ(TextOutsideSequences(before), "") << "printed before the screen";
    if (c.colours != nullptr) {
        EXPECT_NE(screen.find(c.colours), std::string::npos) << screen;
    } else {
        EXPECT_EQ(screen.find("38;"), std::string::npos) << "not in 16 colours: " << screen;
    }
    EXPECT_EQ(before.find("\x1b[>0q") != std::string::npos, c.identityAsked);
    SendToPty(run, "\x1b");
    EXPECT_EQ(WaitForPtyExit(run, 5000), 1);
    ClosePty(run);
}

INSTANTIATE_TEST_SUITE_P(Terminal, ColoursOfTheRun, testing::ValuesIn(colourRuns));

// The listing's short lines end in one erase each where the machine's
// terminfo says TERM erases in the background colour (xterm's entries), and
// in blanks where it does not (tmux's); the screen is the same.
TEST(Terminal, ErasesTrailingBlanksOnlyWhereTerminfoSaysBce) {
    struct Case {
        const char* term;
        bool erases;
    };
    const Case cases[] = {{"xterm-256color", true}, {"tmux-256color", false}};
    for (const Case& c : cases) {
        TempFolder folder;
        std::string list;
        for (int line = 1; line <= 12; ++line) {
            list += "track" + std::to_string(line) + ".mp3  Artist\n";
        }
        PtyOptions options = RunOnList(folder, list);
        options.term = c.term;
        PtyRun run;
        ASSERT_TRUE(StartInPty(run, binary, options));
        ASSERT_TRUE(ReadPtyUntilSelecting(run, 5000)) << run.output;
        KeepReading(run, 200);
        std::string screen = run.output.substr(run.output.find("\x1b[?2026h"));
        std::size_t erases = 0;
        for (std::size_t at = screen.find("Artist\x1b[K"); at != std::string::npos;
             at = screen.find("Artist\x1b[K", at + 1)) {
            ++erases;
        }
        EXPECT_EQ(erases, c.erases ? 12u : 0u) << c.term << ": " << screen;
        EXPECT_EQ(screen.find(std::string(60, ' ')) != std::string::npos, !c.erases) << c.term;
        SendToPty(run, "\x1b");
        EXPECT_EQ(WaitForPtyExit(run, 5000), 1);
        ClosePty(run);
    }
}

TEST(Terminal, CtrlZSuspendsWithTheTerminalRestoredAndResumingRedraws) {
    TempFolder folder;
    folder.Write("list.txt", "one\n");
    PtyOptions options;
    // A shell with job control, as a user's is: it resumes the stopped run.
    options.arguments = {"--norc", "--noprofile", "-c", "set -m; " + binary + " list.txt; fg"};
    options.directory = folder.path;
    options.kittyKeyboard = true;
    PtyRun run;
    ASSERT_TRUE(StartInPty(run, "/bin/bash", options));
    ASSERT_TRUE(ReadPtyUntilSelecting(run, 5000));
    std::size_t before = run.output.size();
    SendToPty(run, "\x1b[57442u\x1b[122;5u");  // Ctrl held, then z
    ASSERT_TRUE(ReadPtyUntil(run, "\x1b[?1049h", 5000, before)) << "never resumed";
    std::string round = run.output.substr(before);
    std::size_t left = round.find("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos) << "the screen was not left on suspend";
    std::size_t popped = round.find("\x1b[<1u");
    ASSERT_NE(popped, std::string::npos) << "keyboard flags left pushed while suspended";
    EXPECT_LT(popped, left);
    std::size_t back = round.find("\x1b[?1049h", left);
    EXPECT_NE(round.find("\x1b[>31u", back), std::string::npos) << "flags not pushed again";
    EXPECT_TRUE(ReadPtyUntil(run, "Filename", 5000, before + back)) << "not redrawn on resume";
    SendToPty(run, "\x1b[27u");
    EXPECT_EQ(WaitForPtyExit(run, 5000), 1);
    ClosePty(run);
}

// The same without the kitty protocol: xterm's keys reset while suspended
// (metaSendsEscape as it was) and set again on resume.
TEST(Terminal, CtrlZInModifyOtherKeysFormSuspendsWithXtermKeysReset) {
    TempFolder folder;
    folder.Write("list.txt", "one\n");
    PtyOptions options;
    options.arguments = {"--norc", "--noprofile", "-c", "set -m; " + binary + " list.txt; fg"};
    options.directory = folder.path;
    options.metaSendsEscapeState = 1;
    PtyRun run;
    ASSERT_TRUE(StartInPty(run, "/bin/bash", options));
    ASSERT_TRUE(ReadPtyUntilSelecting(run, 5000));
    std::size_t before = run.output.size();
    SendToPty(run, "\x1b[27;5;122~");
    ASSERT_TRUE(ReadPtyUntil(run, "\x1b[?1049h", 5000, before)) << "never resumed";
    std::string round = run.output.substr(before);
    std::size_t left = round.find("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos) << "the screen was not left on suspend";
    std::size_t reset = round.find("\x1b[>4m");
    ASSERT_NE(reset, std::string::npos) << "modifyOtherKeys left on while suspended";
    EXPECT_LT(reset, left);
    EXPECT_EQ(LastMetaSendsEscape(round.substr(0, left)), "h") << "not as DECRQM said";
    std::size_t back = round.find("\x1b[?1049h", left);
    EXPECT_NE(round.find("\x1b[>4;2m\x1b[?1036h", back), std::string::npos)
        << "not set again on resume";
    EXPECT_TRUE(ReadPtyUntil(run, "Filename", 5000, before + back)) << "not redrawn on resume";
    SendToPty(run, "\x1b");
    EXPECT_EQ(WaitForPtyExit(run, 5000), 1);
    ClosePty(run);
}

}  // namespace

namespace {

// Input as a user's terminal sends it while the Filename selection waits; the
// run must still end on the last key.
struct TypedInput {
    const char* note;
    std::vector<std::string> chunks;  // each written at once, a moment apart
    int exitCode;
};

void PrintTo(const TypedInput& input, std::ostream* out) {
    *out << input.note;
}

class InputReachesTheRun : public testing::TestWithParam<TypedInput> {};

TEST_P(InputReachesTheRun, UpToTheLastKey) {
    const TypedInput& input = GetParam();
    TempFolder folder;
    PtyOptions options = RunOnList(folder, "one.mp3  Artist\ntwo.mp3  Artist\n");
    PtyRun run;
    ASSERT_TRUE(StartInPty(run, binary, options));
    ASSERT_TRUE(ReadPtyUntilSelecting(run, 5000)) << run.output;
    KeepReading(run, 200);  // the selector is waiting by now
    for (const std::string& chunk : input.chunks) {
        SendToPty(run, chunk);
        KeepReading(run, 100);
    }
    EXPECT_EQ(WaitForPtyExit(run, 3000), input.exitCode) << "the last key was not taken";
    EXPECT_TRUE(SameTerminalMode(PtyMode(run), run.modeBefore));
    ClosePty(run);
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, InputReachesTheRun,
    testing::Values(
        TypedInput{
            "a key and ESC in one read: the ESC is not left to prefix the next key", {"x\x1b"}, 1},
        TypedInput{"a key typed during a mouse drag does not hold back the release",
                   {"\x1b[<0;3;2M", "\x1b[<32;5;3M", "x", "\x1b[<0;5;3m", "\x1b"},
                   1},
        TypedInput{"Ctrl+C does not wait behind a key typed during a drag",
                   {"\x1b[<0;3;2M", "x", "\x03"},
                   130},
        // The release accepts, and the editor that follows ignores ESC.
        TypedInput{"the same for the right button that accepts on release",
                   {"\x1b[<2;3;2M", "x", "\x1b[<2;3;2m", "\x03"},
                   130}));

TEST(Terminal, StoppedAndContinuedFromOutsideStillRestoresTheMode) {
    TempFolder folder;
    PtyOptions options = RunOnList(folder, "one\n");
    PtyRun run;
    ASSERT_TRUE(StartInPty(run, binary, options));
    ASSERT_TRUE(ReadPtyUntilSelecting(run, 5000));
    // SIGSTOP cannot be caught: the terminal stays raw while stopped, and
    // nobody put the user's mode back meanwhile.
    kill(run.child, SIGSTOP);
    usleep(100000);
    kill(run.child, SIGCONT);
    KeepReading(run, 200);
    SendToPty(run, "\x1b");
    EXPECT_EQ(WaitForPtyExit(run, 5000), 1);
    EXPECT_TRUE(SameTerminalMode(PtyMode(run), run.modeBefore)) << "left in raw mode";
    ClosePty(run);
}

}  // namespace

namespace {

// An interrupt while the first file's write is held up (strace delays each
// pwrite, as a slow network share would): that file is tagged whole, the
// others are not, and the run ends with what was done.
struct PassInterrupt {
    const char* note;
    std::string keys;  // empty: SIGTERM from outside
    int exitCode;
};

void PrintTo(const PassInterrupt& c, std::ostream* os) {
    *os << c.note;
}

// The program strace runs: its only child.
pid_t TracedChild(pid_t tracer) {
    std::string path =
        "/proc/" + std::to_string(tracer) + "/task/" + std::to_string(tracer) + "/children";
    std::FILE* file = std::fopen(path.c_str(), "r");
    long pid = -1;
    if (file != nullptr) {
        if (std::fscanf(file, "%ld", &pid) != 1) {
            pid = -1;
        }
        std::fclose(file);
    }
    return static_cast<pid_t>(pid);
}

class InterruptedPass : public testing::TestWithParam<PassInterrupt> {};

TEST_P(InterruptedPass, EndsAfterTheFileInHandWithWhatWasDone) {
    const PassInterrupt& c = GetParam();
    if (std::system("strace -V >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "strace is not installed";
    }
    TempFolder folder;
    const std::string body = MpegFrames(2, 'm');
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
        folder.Write(name, body);
    }
    folder.Write("list.txt", "a.mp3\nb.mp3\nc.mp3\n");
    PtyOptions options;
    // LeakSanitizer cannot work under ptrace: a sanitized build would end with
    // its error, exit code 1, instead of the interrupt's.
    std::string noLeakCheck = "ASAN_OPTIONS=detect_leaks=0";
    options.arguments = {"-f", "-o", "/dev/null", "-E", noLeakCheck};
    options.arguments.insert(options.arguments.end(),
                             {"-e", "inject=pwrite64:delay_exit=400000", binary, "list.txt"});
    options.directory = folder.path;
    PtyRun run;
    ASSERT_TRUE(StartInPty(run, "/usr/bin/strace", options));
    ASSERT_TRUE(ReadPtyUntilSelecting(run, 20000)) << run.output;
    KeepReading(run, 300);
    for (const char* chunk : {"\x1b[<0;1;1M", "\x1b[<32;5;3M", "\x1b[<0;5;3m", "\x1b[<2;5;3M",
                              "\x1b[<2;5;3m", "\r", "\x1b", "\x1b", "\x1b", "\x1b", "\x1b"}) {
        SendToPty(run, chunk);
        KeepReading(run, 100);
    }
    bool firstWritten = false;
    for (int waited = 0; waited < 20000 && !firstWritten; waited += 5) {
        firstWritten = folder.Read("a.mp3").size() == body.size() + 128;
        if (!firstWritten) {
            KeepReading(run, 5);
        }
    }
    ASSERT_TRUE(firstWritten) << run.output;
    if (c.keys.empty()) {
        kill(TracedChild(run.child), SIGTERM);
    } else {
        SendToPty(run, c.keys);
    }
    EXPECT_EQ(WaitForPtyExit(run, 20000), c.exitCode);
    EXPECT_EQ(folder.Read("a.mp3").substr(body.size(), 3), "TAG");
    EXPECT_EQ(folder.Read("b.mp3"), body);
    EXPECT_EQ(folder.Read("c.mp3"), body);
    EXPECT_NE(run.output.find("Interrupted: 1 file tagged."), std::string::npos);
    EXPECT_TRUE(SameTerminalMode(PtyMode(run), run.modeBefore)) << "left in raw mode";
    ClosePty(run);
}

INSTANTIATE_TEST_SUITE_P(Terminal, InterruptedPass,
                         testing::Values(PassInterrupt{"SIGTERM from outside", "", 128 + SIGTERM},
                                         PassInterrupt{"Ctrl+C typed", "\x03", 130}));

}  // namespace

namespace {

// A user who waits for the screen to show each step before the next key:
// none of 200 keys may be lost, so the block ends where the keys took it.
// Shift+arrows are taps of a press-only terminal, whose modifiers are let go
// after the key is read: that look must not show the frame either. urxvt's
// Shift+arrows are known only from its terminfo entry.
struct StepKeys {
    const char* name;
    const char* right;
    const char* left;
    bool widens;  // the keys move the block's right edge, not the block
    int widest;   // the last column the walk may reach
    const char* term = "xterm-256color";
};

void PrintTo(const StepKeys& keys, std::ostream* os) {
    *os << keys.name;
}

class StepsAfterFrames : public testing::TestWithParam<StepKeys> {};

TEST_P(StepsAfterFrames, NoKeySentAfterAFrameIsLost) {
    const StepKeys& keys = GetParam();
    const std::string letters = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::string audio = MpegFrames(1, 'a');
    TempFolder folder;
    for (std::size_t length = 1; length <= letters.size(); ++length) {
        folder.Write(letters.substr(length - 1, 1), audio);
        folder.Write(letters.substr(0, length), audio);
    }
    PtyOptions options = RunOnList(folder, letters + "\n");
    options.term = keys.term;
    PtyRun run;
    ASSERT_TRUE(StartInPty(run, binary, options));
    ASSERT_TRUE(ReadPtyUntilSelecting(run, 5000));
    KeepReading(run, 200);
    int column = 1;
    unsigned seed = 7;
    for (int step = 0; step < 200; ++step) {
        seed = seed * 1103515245u + 12345u;
        bool right = column == 1 || (column < keys.widest && (seed >> 16) % 2);
        column += right ? 1 : -1;
        std::size_t before = run.output.size();
        SendToPty(run, right ? keys.right : keys.left);
        ASSERT_TRUE(ReadPtyUntil(run, "\x1b[?2026l", 3000, before)) << "no frame for step " << step;
    }
    for (const char* key : {"\r", "\r", "\x1b", "\x1b", "\x1b", "\x1b", "\x1b"}) {
        SendToPty(run, key);
        KeepReading(run, 100);
    }
    EXPECT_EQ(WaitForPtyExit(run, 5000), 0);
    const auto width = static_cast<std::size_t>(column);
    const std::string expected =
        keys.widens ? letters.substr(0, width) : letters.substr(width - 1, 1);
    for (std::size_t length = 1; length <= letters.size(); ++length) {
        for (const std::string& name : {letters.substr(length - 1, 1), letters.substr(0, length)}) {
            EXPECT_EQ(folder.Read(name).size(), audio.size() + (name == expected ? 128u : 0u))
                << name;
        }
    }
    ClosePty(run);
}

// A name is at most 12 wide.
INSTANTIATE_TEST_SUITE_P(
    Terminal, StepsAfterFrames,
    testing::Values(StepKeys{"Arrows", "\x1b[C", "\x1b[D", false, 62},
                    StepKeys{"ShiftArrows", "\x1b[1;2C", "\x1b[1;2D", true, 12},
                    StepKeys{"UrxvtShiftArrows", "\x1b[c", "\x1b[d", true, 12,
                             "rxvt-unicode-256color"}),
    [](const testing::TestParamInfo<StepKeys>& param) { return std::string(param.param.name); });

}  // namespace

namespace {

struct AcceptThenDrag {
    const char* note;
    bool rightClick;  // the Artist block accepted by the right button, not Enter
    int pauseMs;      // between the accept and the next drag; -1: both in one write
};

void PrintTo(const AcceptThenDrag& c, std::ostream* os) {
    *os << c.note;
}

std::string Drag(int fromColumn, int toColumn, int row) {
    const std::string r = std::to_string(row);
    return "\x1b[<0;" + std::to_string(fromColumn) + ";" + r + "M\x1b[<32;" +
           std::to_string(toColumn) + ";" + r + "M\x1b[<0;" + std::to_string(toColumn) + ";" + r +
           "m";
}

std::string RightClick(int column, int row) {
    const std::string at = std::to_string(column) + ";" + std::to_string(row);
    return "\x1b[<2;" + at + "M\x1b[<2;" + at + "m";
}

class DragAfterAnAccept : public testing::TestWithParam<AcceptThenDrag> {};

// The drag that follows an accept starts at its own press, whether the
// accept was the right button or Enter, and at any pace: the Title block
// gets its columns, and the tag its title.
TEST_P(DragAfterAnAccept, StartsAtItsPress) {
    const AcceptThenDrag& c = GetParam();
    TempFolder folder;
    const std::string body = MpegFrames(2, 'm');
    folder.Write("a.mp3", body);
    PtyOptions options = RunOnList(folder, "a.mp3 ArtistA TitleA (reprise)\n");
    PtyRun run;
    ASSERT_TRUE(StartInPty(run, binary, options));
    ASSERT_TRUE(ReadPtyUntilSelecting(run, 5000)) << run.output;
    for (const char* key : {"\x1b[1;2C", "\x1b[1;2C", "\x1b[1;2C", "\x1b[1;2C", "\r"}) {
        SendToPty(run, key);  // columns 1-5, a key at a time as typed
        KeepReading(run, 50);
    }
    ASSERT_TRUE(ReadPtyUntil(run, "+SelectedArea+", 5000)) << run.output;
    SendToPty(run, "\r");
    ASSERT_TRUE(ReadPtyUntil(run, "Artist", 5000, run.output.size())) << run.output;
    const std::string accept = c.rightClick ? RightClick(13, 1) : "\r";
    const std::string title = Drag(15, 30, 1) + RightClick(30, 1);
    if (c.pauseMs < 0) {
        SendToPty(run, Drag(7, 13, 1) + accept + title);
    } else {
        SendToPty(run, Drag(7, 13, 1) + accept);
        KeepReading(run, c.pauseMs);
        SendToPty(run, title);
    }
    KeepReading(run, 200);
    SendToPty(run, "\x1b");
    KeepReading(run, 100);
    SendToPty(run, "\x1b");
    KeepReading(run, 100);
    SendToPty(run, "\x1b");
    EXPECT_EQ(WaitForPtyExit(run, 5000), 0) << run.output;
    ClosePty(run);
    const std::string tag = folder.Read("a.mp3").substr(body.size());
    ASSERT_EQ(tag.size(), 128u);
    EXPECT_EQ(tag.substr(3, 30), "TitleA (reprise)" + std::string(14, ' '));
    EXPECT_EQ(tag.substr(33, 30), "ArtistA" + std::string(23, ' '));
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, DragAfterAnAccept,
    testing::Values(AcceptThenDrag{"right button, the drag in the same read", true, -1},
                    AcceptThenDrag{"right button, the drag at once", true, 0},
                    AcceptThenDrag{"right button, the drag after a pause", true, 300},
                    AcceptThenDrag{"Enter, the drag in the same read", false, -1},
                    AcceptThenDrag{"Enter, the drag at once", false, 0},
                    AcceptThenDrag{"Enter, the drag after a pause", false, 300}));

}  // namespace
