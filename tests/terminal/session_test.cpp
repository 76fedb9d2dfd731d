// The console's run against a terminal that answers and types in real time:
// the capability query, the keys typed while it is asked, a tail of input
// that may still grow, and the looks at the terminal while a key waits.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/input_pump.h"
#include "terminal/capabilities.h"
#include "terminal/input_decode.h"
#include "terminal/session.h"
#include "terminal/terminal_device.h"
#include "tests/support/headless_device.h"
#include "tests/support/headless_run.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Bytes the terminal sends so many milliseconds after it was queried.
struct Arrival {
    int afterMs;
    std::string bytes;
};

// A terminal that answers the query with its script, each piece at its time;
// a program that still waits long after the last piece has gone ends with
// headlessScriptExhausted instead of hanging the test.
struct ScriptedTerminal {
    std::vector<Arrival> script;
    std::deque<Arrival> coming;
    Clock::time_point queried;
    int reads = 0;
    std::string sent;       // everything the program wrote
    int firstFrameMs = -1;  // when the first frame went out, after the query
};

ScriptedTerminal scripted;

constexpr auto patience = milliseconds(1500);

bool Yes() {
    return true;
}
void Nothing() {}

bool TakeOutput(const char* bytes, std::size_t length) {
    scripted.sent.append(bytes, length);
    if (scripted.firstFrameMs < 0 &&
        std::string_view(bytes, length).find("\x1b[?2026h") != std::string_view::npos) {
        scripted.firstFrameMs = static_cast<int>(
            std::chrono::duration_cast<milliseconds>(Clock::now() - scripted.queried).count());
    }
    if (std::string_view(bytes, length).find("\x1b[c") != std::string_view::npos) {
        scripted.queried = Clock::now();
        scripted.coming.assign(scripted.script.begin(), scripted.script.end());
    }
    return true;
}

bool ReadScript(std::string& bytes, std::deque<InputEvent>&, int timeoutMs, bool&) {
    ++scripted.reads;
    // A negative timeout waits for input however long it takes to come.
    auto deadline =
        timeoutMs < 0 ? Clock::time_point::max() : Clock::now() + milliseconds(timeoutMs);
    if (scripted.coming.empty()) {
        auto exhausted =
            scripted.queried +
            milliseconds(scripted.script.empty() ? 0 : scripted.script.back().afterMs) + patience;
        if (Clock::now() > exhausted || deadline > exhausted) {
            std::this_thread::sleep_until(std::min(deadline, exhausted));
            std::_Exit(headlessScriptExhausted);
        }
    } else {
        auto arrival = scripted.queried + milliseconds(scripted.coming.front().afterMs);
        if (arrival <= deadline) {
            std::this_thread::sleep_until(arrival);
            bytes += scripted.coming.front().bytes;
            scripted.coming.pop_front();
            return true;
        }
    }
    std::this_thread::sleep_until(deadline);
    return false;
}

void Size(int& columns, int& rows) {
    columns = 80;
    rows = 25;
}
const char* NoEnvironment(const char*) {
    return nullptr;
}
TerminfoColours NoTerminfo(const char*) {
    return {};
}
void Print(const std::string&) {}
[[noreturn]] void Exit(int exitCode) {
    std::_Exit(exitCode);
}

void NoSignalKeys(bool) {}

// What terminfo says of the keys of an urxvt, and a string the tables know
// named for F5.
std::vector<TerminfoKey> UrxvtKeys(const char*) {
    return {{"\x1b[d", KeyLeft, ModifierShift},
            {"\x1b[7$", KeyHome, ModifierShift},
            {"\x1b[A", KeyF1 + 4, 0}};
}

const TerminalDevice scriptedDevice = {Yes,        Yes,     Nothing,       NoSignalKeys, TakeOutput,
                                       ReadScript, Size,    NoEnvironment, NoTerminfo,   Print,
                                       Print,      Nothing, Exit,          nullptr,      UrxvtKeys};

void UseScriptedTerminal(const std::vector<Arrival>& script) {
    UseHeadlessDevice(HeadlessOptions{});  // a fresh console
    scripted = ScriptedTerminal{};
    scripted.script = script;
    device = &scriptedDevice;
}

// Runs body in a child process on the scripted terminal and returns what it
// wrote to the pipe, or "exit N" when the run ended instead.
std::string RunOnScript(const std::vector<Arrival>& script,
                        const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) {
        return "no pipe";
    }
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        UseScriptedTerminal(script);
        std::string result = body();
        ssize_t written = write(fds[1], result.data(), result.size());
        _exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    close(fds[1]);
    std::string result;
    char buffer[256];
    ssize_t count;
    while ((count = read(fds[0], buffer, sizeof buffer)) > 0) {
        result.append(buffer, static_cast<std::size_t>(count));
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    return result;
}

// ---- The query ------------------------------------------------------------

// The first frame never waits for the answer; the key modes that the answer
// chooses go out when it comes, or when the wait for it runs out.
struct QueryCase {
    const char* note;
    std::vector<Arrival> script;
    bool kittyKeyboard;
    std::string keys = "";  // typed meanwhile, as GetKey gives them
    int settledMs = 100;    // by when the answer is taken up
    bool metaSendsEscapeWasSet = false;
    ColourMode colourMode = ColourMode::Ansi16;  // with neither COLORTERM nor terminfo
};

void PrintTo(const QueryCase& row, std::ostream* out) {
    *out << row.note;
}

const QueryCase queryCases[] = {
    {"a terminal without the protocol answers only the attributes", {{5, "\x1b[?62;22c"}}, false},
    {"one with it answers both", {{5, "\x1b[?0u\x1b[?62;22c"}}, true},
    {"the answers cut into pieces", {{5, "\x1b[?1"}, {10, "5u\x1b[?6"}, {15, "2c"}}, true},
    {"no answer: one second, then on without the protocol", {}, false, "", 1100},
    {"only the keyboard answer: the wait for the other runs out",
     {{5, "\x1b[?0u"}},
     true,
     "",
     1100},
    {"keys typed before and with the answers are read as typed",
     {{5, "ab"}, {10, "\x1b[?0u"}, {15, "c\x1b[?62cd"}},
     true,
     "abcd"},
    {"an ESC typed with the answer is the Escape key", {{5, "\x1b[?62c\x1b"}}, false, "\x1b"},
    {"metaSendsEscape reported set", {{5, "\x1b[?1036;1$y\x1b[?62c"}}, false, "", 100, true},
    {"metaSendsEscape reported reset", {{5, "\x1b[?1036;2$y\x1b[?62c"}}, false, "", 100, false},
    {"metaSendsEscape reported set for good",
     {{5, "\x1b[?1036;3$y\x1b[?62c"}},
     false,
     "",
     100,
     true},
    {"metaSendsEscape not recognised", {{5, "\x1b[?1036;0$y\x1b[?62c"}}, false, "", 100, false},
    {"xterm 379 names itself and its type: 24-bit colour",
     {{5, "\x1bP>|XTerm(379)\x1b\\\x1b[>41;379;0c\x1b[?1;2c"}},
     false,
     "",
     100,
     false,
     ColourMode::Direct24},
    {"the name cut into pieces among keys",
     {{5, "a\x1bP>|kit"}, {10, "ty(0.26.5)\x1b"}, {15, "\\b\x1b[?62c"}},
     false,
     "ab",
     100,
     false,
     ColourMode::Direct24},
    {"tmux: neither its name nor its type vouches for more",
     {{5, "\x1bP>|tmux 3.3a\x1b\\\x1b[>84;0;0c\x1b[?1;2;4c"}},
     false},
    {"the mode report cut into pieces among keys",
     {{5, "a\x1b[?10"}, {10, "36;1$"}, {15, "yb\x1b[?62c"}},
     false,
     "ab",
     100,
     true},
};

bool Sent(std::string_view bytes) {
    return scripted.sent.find(bytes) != std::string::npos;
}

class CapabilityQuery : public testing::TestWithParam<QueryCase> {};

TEST_P(CapabilityQuery, FirstFrameAtOnceThenTheModesTheAnswerChose) {
    const QueryCase& row = GetParam();
    std::string got = RunOnScript(row.script, [&row] {
        std::string keys;
        KeyWaiting();
        std::string_view asked(scripted.sent);
        std::string report =
            asked.starts_with("\x1b[?u\x1b[?1036$p\x1b[>0q\x1b[>c\x1b[c") ? "" : "asked wrongly ";
        if (scripted.firstFrameMs < 0 || scripted.firstFrameMs > 50) {
            report += "first frame late ";
        }
        while (Clock::now() < scripted.queried + milliseconds(row.settledMs)) {
            while (KeyWaiting()) {
                keys += static_cast<char>(GetKey());
            }
            std::this_thread::sleep_for(milliseconds(5));
        }
        std::size_t beforeFrame = scripted.sent.size();
        WriteText("x");
        WaitForRetrace();  // a frame in the colours the answer chose
        std::string frame = scripted.sent.substr(beforeFrame);
        std::string colours = frame.find("38;2;") != std::string::npos   ? " 24-bit"
                              : frame.find("38;5;") != std::string::npos ? " 256 colours"
                                                                         : "";
        bool kitty = Sent("\x1b[>31u");
        bool xtermKeys = Sent("\x1b[>4;2m") && Sent("\x1b[?1036h");
        SuspendRun();  // leaves the terminal as it was: the reset is sent
        bool metaSendsEscapeKept = Sent("\x1b[?1036h\x1b[?1049l");
        return report + "keys \"" + keys + "\"" + colours + (kitty ? " kitty" : "") +
               (xtermKeys ? " xterm keys" : "") +
               (metaSendsEscapeKept ? " metaSendsEscape left on" : "");
    });
    const char* colours = row.colourMode == ColourMode::Direct24     ? " 24-bit"
                          : row.colourMode == ColourMode::Indexed256 ? " 256 colours"
                                                                     : "";
    std::string expected = "keys \"" + row.keys + "\"" + colours +
                           (row.kittyKeyboard ? " kitty" : " xterm keys") +
                           (row.metaSendsEscapeWasSet ? " metaSendsEscape left on" : "");
    EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(Answers, CapabilityQuery, testing::ValuesIn(queryCases));

// ---- Keys through the session ---------------------------------------------

struct TypingCase {
    const char* note;
    std::vector<Arrival> script;  // after the answer
    std::vector<int> codes;       // what GetKey gives, in order
};

void PrintTo(const TypingCase& row, std::ostream* out) {
    *out << row.note;
}

const TypingCase typingCases[] = {
    {"ESC typed with the answer is the Escape key", {{5, "\x1b[?62c\x1b"}}, {27}},
    {"a key and ESC in one read, then a key: three keys, not Alt+y",
     {{5, "\x1b[?62c"}, {100, "x\x1b"}, {300, "y"}},
     {'x', 27, 'y'}},
    {"a sequence cut in two is one key (Shift+Right)",
     {{5, "\x1b[?62c"}, {100, "\x1b[1;"}, {110, "2C"}},
     {0, 77}},
    {"a lone ESC, then an arrow later",
     {{5, "\x1b[?62c"}, {100, "\x1b"}, {300, "\x1b[A"}},
     {27, 0, 72}},
    {"Shift+Left as the terminfo entry names it", {{5, "\x1b[?62c"}, {100, "\x1b[d"}}, {0, 75}},
    {"Shift+Home as the entry names it, cut in two",
     {{5, "\x1b[?62c"}, {100, "\x1b[7"}, {110, "$"}},
     {0, 71}},
    {"Up though the entry names it F5", {{5, "\x1b[?62c"}, {100, "\x1b[A"}}, {0, 72}},
};

class TypedKeys : public testing::TestWithParam<TypingCase> {};

TEST_P(TypedKeys, ReachGetKeyAsTyped) {
    const TypingCase& row = GetParam();
    std::string got = RunOnScript(row.script, [&row] {
        std::string codes;
        for (std::size_t i = 0; i < row.codes.size(); ++i) {
            codes += std::to_string(GetKey()) + " ";
        }
        return codes;
    });
    std::string expected;
    for (int code : row.codes) {
        expected += std::to_string(code) + " ";
    }
    EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(Terminal, TypedKeys, testing::ValuesIn(typingCases));

// ---- A key that waits to be read ------------------------------------------

// A press-only terminal's key stays in the buffer while the program follows
// the mouse (a drag reads only the mouse); the button's release must still
// come through, and the waits between the looks must sleep until the
// terminal sends something instead of spinning.
TEST(WaitingKey, MouseReportsComeThroughAndLooksStillWait) {
    std::string got = RunOnScript({{5, "\x1b[?62c"}, {100, "x"}, {600, "\x1b[<0;5;3M"}}, [] {
        WaitForRetrace();
        ResetMouse();
        auto start = Clock::now();
        while (!KeyWaiting() && Clock::now() - start < milliseconds(1000)) {
            ReadMouse();
            AwaitInput();
        }
        int looks = 0;
        MouseState mouse{};
        while (mouse.buttons == 0 && Clock::now() - start < milliseconds(2000)) {
            mouse = ReadMouse();
            ++looks;
            if (mouse.buttons == 0) {
                AwaitInput();  // sleeps until the report, the key left in the buffer
            }
        }
        bool fewLooks = looks < 40;
        return std::string(mouse.buttons == 1 ? "pressed " : "never pressed ") +
               (fewLooks ? "waited " : "spun ") + std::to_string(GetKey());
    });
    EXPECT_EQ(got, "pressed waited 120");
}

// Ctrl+C belongs to the run: it must not wait behind a key that the program
// does not read while it follows a drag.
TEST(WaitingKey, CtrlCDoesNotWaitBehindIt) {
    std::string got =
        RunOnScript({{5, "\x1b[?62c"}, {100, "\x1b[<0;5;3M"}, {150, "x"}, {250, "\x03"}}, [] {
            WaitForRetrace();
            ResetMouse();
            auto start = Clock::now();
            while (Clock::now() - start < milliseconds(1000)) {
                ReadMouse();
            }
            return std::string("the drag went on");
        });
    EXPECT_EQ(got, "exit 130");
}

// ---- Ctrl+C and Ctrl+Z -----------------------------------------------------

InputEvent ControlKey(std::uint32_t key, std::uint8_t modifiers, std::uint32_t baseKey,
                      KeyAction action) {
    InputEvent event;
    event.key.key = key;
    event.key.baseKey = baseKey;
    event.key.modifiers = modifiers;
    event.key.action = action;
    event.key.reportsRelease = true;
    return event;
}

struct ControlC {
    const char* note;
    std::uint32_t key;
    std::uint8_t modifiers;
    std::uint32_t baseKey;
    bool interrupts;
};

// The kitty protocol names a key by its layout's character and reports the
// US key at its place as the base key.
const ControlC controlCCases[] = {
    {"Ctrl+C", 'c', ModifierControl, 0, true},
    {"Ctrl+Shift+C", 'c', ModifierControl | ModifierShift, 0, true},
    {"Cyrillic layout: the key at C", 0x0441, ModifierControl, 'c', true},
    {"Dvorak: C is where the US I is", 'c', ModifierControl, 'i', true},
    {"Dvorak: J is where the US C is", 'j', ModifierControl, 'c', false},
    {"Cyrillic key elsewhere", 0x0430, ModifierControl, 'f', false},
};

TEST(JobControlKeys, CtrlCInterruptsTheRunHookedOrNot) {
    for (const ControlC& row : controlCCases) {
        for (bool hooked : {false, true}) {
            ChildRun run = RunInChild(
                HeadlessOptions{},
                [&row] {
                    HeadlessPushEvent(
                        ControlKey(row.key, row.modifiers, row.baseKey, KeyAction::Press));
                },
                [hooked] {
                    if (hooked) {
                        HookKeyboard([](std::uint8_t) {});
                    }
                    for (int look = 0; look < 4; ++look) {
                        PollKeyboard();
                    }
                });
            EXPECT_EQ(run.exitCode == 130, row.interrupts)
                << row.note << (hooked ? ", hooked" : ", unhooked");
        }
    }
}

std::string hookBytes;

// Ctrl+Z stops the run and is gone: the key typed after it is the first that
// the hook or the buffer gets.
TEST(JobControlKeys, CtrlZReachesNeitherHookNorBuffer) {
    for (bool hooked : {false, true}) {
        ChildRun run = RunInChild(
            HeadlessOptions{},
            [] {
                HeadlessPushBurst({ControlKey('z', ModifierControl, 0, KeyAction::Press),
                                   ControlKey('z', ModifierControl, 0, KeyAction::Release),
                                   KeyPress('x', 0, 'x'), KeyRelease('x')});
            },
            [hooked] {
                hookBytes.clear();
                if (hooked) {
                    HookKeyboard(
                        [](std::uint8_t code) { hookBytes += std::to_string(code) + " "; });
                    for (int look = 0; look < 4; ++look) {
                        PollKeyboard();
                    }
                } else {
                    hookBytes = std::to_string(GetKey());
                }
                WriteText(hookBytes);
            });
        EXPECT_EQ(RowText(run.cells.data(), 1).substr(0, 10), hooked ? "45 173    " : "120       ")
            << (hooked ? "hooked" : "unhooked");
    }
}

}  // namespace

namespace {

// The banner the program writes before its first wait is replaced at once by
// the listing: the terminal is entered at the first retrace, but its first
// frame is the listing, sent at the first wait for input.
TEST(FirstFrame, IsTheScreenAtTheFirstWaitForInput) {
    UseHeadlessDevice(HeadlessOptions{});
    WriteLine("The banner");
    WaitForRetrace();
    EXPECT_NE(HeadlessOutput().find("\x1b[?1049h"), std::string::npos) << "terminal entered";
    EXPECT_EQ(HeadlessOutput().find("\x1b[?2026h"), std::string::npos) << "a frame of the banner";
    ClearScreen();
    WriteLine("The listing");
    PumpInput(true);
    std::string output = HeadlessOutput();
    std::size_t frame = output.find("\x1b[?2026h");
    ASSERT_NE(frame, std::string::npos) << "no frame at the wait for input";
    EXPECT_EQ(output.find("\x1b[?2026h", frame + 1), std::string::npos) << "one frame";
    EXPECT_NE(output.find("The listing", frame), std::string::npos);
    EXPECT_EQ(output.find("The banner"), std::string::npos);
}

// Row 26, where the terminal has one, names F1 on either kind of terminal,
// and on a press-only one the keys that stand in for the Shift sides, whole
// within 80 columns.
TEST(KeysHint, NamesF1AndWhereNeededTheStandInsInRow26) {
    struct HintCase {
        const char* note;
        bool kitty;
        int rows;
        std::vector<std::string> shown;
        std::vector<std::string> notShown;
    };
    const HintCase cases[] = {
        {"kitty, 26 rows", true, 26, {"F1/?=keys"}, {"Shift+arrow"}},
        {"press-only, 26 rows",
         false,
         26,
         {"F1/?=keys", "Shift+arrow=RightShift", "Ctrl/Alt+arrow=LeftShift", "Alt+ESC=Shift+ESC"},
         {}},
        {"press-only, 25 rows: no row for it", false, 25, {}, {"F1/?=keys"}},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.note);
        HeadlessOptions options;
        options.kittyKeyboard = c.kitty;
        options.rows = c.rows;
        UseHeadlessDevice(options);
        PumpInput(true);  // the first frame, then the answer
        PumpInput(true);  // the frame after it
        EXPECT_EQ(TerminalReportsReleases(), c.kitty);
        for (const std::string& text : c.shown) {
            EXPECT_NE(HeadlessOutput().find(text), std::string::npos) << text;
        }
        for (const std::string& text : c.notShown) {
            EXPECT_EQ(HeadlessOutput().find(text), std::string::npos) << text;
        }
    }
}

// Long work shows its progress at most every 16 ms, and is quiet while it
// lasts: the kitty keyboard flags popped, so that Ctrl+C is a signal.
TEST(LongWork, ShowsProgressAtTheFramePaceAndIsQuiet) {
    HeadlessOptions kitty;
    kitty.kittyKeyboard = true;
    UseHeadlessDevice(kitty);
    WaitForRetrace();  // the terminal entered
    KeyWaiting();      // and its answer read
    HeadlessClearOutput();
    BeginLongWork();
    EXPECT_NE(HeadlessOutput().find("\x1b[<1u"), std::string::npos) << "flags popped";
    WriteLine("Tagging one.mp3 file...");
    CheckIn();
    EXPECT_EQ(HeadlessOutput().find("one.mp3"), std::string::npos) << "a frame too early";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    CheckIn();
    EXPECT_NE(HeadlessOutput().find("one.mp3"), std::string::npos) << "no frame once due";
    HeadlessClearOutput();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    CheckIn();
    EXPECT_TRUE(HeadlessOutput().empty()) << "a frame with nothing changed";
    EndLongWork();
    EXPECT_NE(HeadlessOutput().find("\x1b[>31u"), std::string::npos) << "flags pushed again";
}

}  // namespace

namespace {

// A look that only checks for keys sends no frame: the selector drops keys
// typed ahead with such looks, and a key sent once the screen shows a step
// must not fall into that drop.
TEST(Frames, GoOutOnlyFromLooksThatMayWait) {
    UseHeadlessDevice(HeadlessOptions{});
    WaitForRetrace();
    HeadlessClearOutput();
    WriteText("step 2");
    EXPECT_FALSE(KeyWaiting());
    EXPECT_EQ(HeadlessOutput().find("step 2"), std::string::npos) << "a frame from KeyWaiting";
    HeadlessPushBytes("x");
    EXPECT_EQ(GetKey(), 'x');
    EXPECT_NE(HeadlessOutput().find("step 2"), std::string::npos) << "no frame before the wait";
}

// ---- xterm's keys: set, and put back on every way out -----------------------

const std::string modifyOtherKeysOn = "\x1b[>4;2m";
const std::string modifyOtherKeysOff = "\x1b[>4m";
const std::string metaSendsEscapeOn = "\x1b[?1036h";
const std::string metaSendsEscapeOff = "\x1b[?1036l";

// The last of the two metaSendsEscape settings in text, or "" for neither.
std::string LastMetaSendsEscape(const std::string& text) {
    std::size_t on = text.rfind(metaSendsEscapeOn);
    std::size_t off = text.rfind(metaSendsEscapeOff);
    if (on == std::string::npos && off == std::string::npos) {
        return "";
    }
    if (on == std::string::npos) {
        return metaSendsEscapeOff;
    }
    return off == std::string::npos || on > off ? metaSendsEscapeOn : metaSendsEscapeOff;
}

struct XtermRound {
    std::string entered;  // from entering the alternate screen up to leaving it
    std::string left;     // from the reset on: what leaving it sent
};

// The last round on the alternate screen in output, cut where the reset
// sequence begins (the reset of the auto-wrap mode comes first).
bool LastRound(const std::string& output, XtermRound& round) {
    std::size_t enter = output.rfind("\x1b[?1049h");
    std::size_t leave = output.rfind("\x1b[?1049l");
    if (enter == std::string::npos || leave == std::string::npos || leave < enter) {
        return false;
    }
    std::size_t reset = output.rfind("\x1b[?7h", leave);
    if (reset == std::string::npos || reset < enter) {
        return false;
    }
    round.entered = output.substr(enter, reset - enter);
    round.left = output.substr(reset, leave - reset);
    return true;
}

struct XtermWayOut {
    const char* note;
    std::string keys;  // typed at the first GetKey
    int exitCode;
};

void PrintTo(const XtermWayOut& row, std::ostream* out) {
    *out << row.note;
}

// A body that waits for a key and ends the run with 7 if one comes.
void AwaitKeyThenEnd() {
    GetKey();
    EndProgram(7);
}

const XtermWayOut xtermWaysOut[] = {
    {"the end of the program", "x", 7},
    {"Ctrl+C, modifyOtherKeys", "\x1b[27;5;99~", 130},
    {"Ctrl+C, CSI u", "\x1b[99;5u", 130},
    {"Ctrl+C as its byte", "\x03", 130},
};

struct MetaSendsEscapeBefore {
    int reported;          // the DECRQM answer, 0 none
    std::string restored;  // what the way out sends
};

const MetaSendsEscapeBefore metaSendsEscapeStates[] = {
    {1, metaSendsEscapeOn},
    {2, metaSendsEscapeOff},
    {0, metaSendsEscapeOff},
};

class XtermKeysOnEveryWayOut : public testing::TestWithParam<XtermWayOut> {};

TEST_P(XtermKeysOnEveryWayOut, SetOnEntryAndPutBackAsTheTerminalHadThem) {
    const XtermWayOut& way = GetParam();
    for (const MetaSendsEscapeBefore& before : metaSendsEscapeStates) {
        SCOPED_TRACE("DECRQM answer " + std::to_string(before.reported));
        HeadlessOptions options;
        options.kittyKeyboard = false;
        options.metaSendsEscapeState = before.reported;
        ChildRun run = RunInChild(
            options, [&way] { HeadlessPushBytes(way.keys); }, AwaitKeyThenEnd);
        EXPECT_EQ(run.exitCode, way.exitCode);
        XtermRound round;
        ASSERT_TRUE(LastRound(run.output, round)) << run.output;
        EXPECT_NE(round.entered.find(modifyOtherKeysOn + metaSendsEscapeOn), std::string::npos);
        EXPECT_EQ(round.entered.find(modifyOtherKeysOff), std::string::npos);
        EXPECT_NE(round.left.find(modifyOtherKeysOff), std::string::npos);
        EXPECT_EQ(round.left.find(modifyOtherKeysOn), std::string::npos);
        EXPECT_EQ(LastMetaSendsEscape(round.left), before.restored);
    }
}

INSTANTIATE_TEST_SUITE_P(Terminal, XtermKeysOnEveryWayOut, testing::ValuesIn(xtermWaysOut));

// Ctrl+Z leaves the terminal as a way out does and sets the keys again on
// the way back; the key after it is still read.
TEST(XtermKeys, SuspendPutsThemBackAndResumeSetsThemAgain) {
    HeadlessOptions options;
    options.kittyKeyboard = false;
    options.metaSendsEscapeState = 1;
    ChildRun run = RunInChild(
        options,
        [] {
            HeadlessPushBytes("\x1b[27;5;122~");
            HeadlessPushBytes("x");
        },
        [] { EndProgram(GetKey()); });
    EXPECT_EQ(run.exitCode, 'x');
    std::size_t suspended = run.output.find("\x1b[?1049l");
    ASSERT_NE(suspended, std::string::npos);
    std::size_t resumed = run.output.find("\x1b[?1049h", suspended);
    ASSERT_NE(resumed, std::string::npos) << "never resumed";
    std::string beforeSuspend = run.output.substr(0, suspended);
    std::size_t reset = beforeSuspend.rfind(modifyOtherKeysOff);
    ASSERT_NE(reset, std::string::npos) << "modifyOtherKeys left on while suspended";
    EXPECT_GT(reset, beforeSuspend.rfind(modifyOtherKeysOn));
    EXPECT_EQ(LastMetaSendsEscape(beforeSuspend), metaSendsEscapeOn) << "as DECRQM said";
    EXPECT_NE(run.output.find(modifyOtherKeysOn + metaSendsEscapeOn, resumed), std::string::npos)
        << "not set again on resume";
}

// Long work lets Ctrl+C be a signal: modifyOtherKeys would send it as a
// sequence that nobody reads meanwhile.
TEST(XtermKeys, LongWorkTurnsModifyOtherKeysOffAndBackOn) {
    HeadlessOptions options;
    options.kittyKeyboard = false;
    UseHeadlessDevice(options);
    WaitForRetrace();
    KeyWaiting();  // the answer read
    HeadlessClearOutput();
    BeginLongWork();
    EXPECT_EQ(HeadlessOutput(), modifyOtherKeysOff);
    HeadlessClearOutput();
    EndLongWork();
    EXPECT_EQ(HeadlessOutput(), modifyOtherKeysOn);
}

struct TerminalKind {
    const char* note;
    bool kittyKeyboard;
    bool linuxConsole;
};

void PrintTo(const TerminalKind& row, std::ostream* out) {
    *out << row.note;
}

class XtermKeysLeftAlone : public testing::TestWithParam<TerminalKind> {};

// The kitty protocol has keys of its own; the Linux console sends Alt as ESC
// already and would show DECRQM's tail as text.
TEST_P(XtermKeysLeftAlone, WhereTheyAreNotWanted) {
    const TerminalKind& row = GetParam();
    HeadlessOptions options;
    options.kittyKeyboard = row.kittyKeyboard;
    options.mouse = !row.linuxConsole;  // TERM=linux
    options.metaSendsEscapeState = 2;
    ChildRun run = RunInChild(
        options, [] { HeadlessPushBytes("x"); }, AwaitKeyThenEnd);
    EXPECT_EQ(run.exitCode, 7);
    EXPECT_EQ(run.output.find("\x1b[>4"), std::string::npos);
    EXPECT_EQ(LastMetaSendsEscape(run.output), "");
    EXPECT_EQ(run.output.find("1036$p") != std::string::npos, !row.linuxConsole) << "DECRQM asked";
    EXPECT_EQ(run.output.find("\x1b[>0q") != std::string::npos, !row.linuxConsole)
        << "XTVERSION asked";
    EXPECT_EQ(run.output.find("\x1b[>c") != std::string::npos, !row.linuxConsole) << "DA2 asked";
}

INSTANTIATE_TEST_SUITE_P(Terminal, XtermKeysLeftAlone,
                         testing::Values(TerminalKind{"kitty keyboard", true, false},
                                         TerminalKind{"the Linux console", false, true}));

}  // namespace

namespace {

// ---- Colours ----------------------------------------------------------------

struct ColourCase {
    const char* note;
    bool linuxConsole;
    const char* colorTerm;
    TerminfoColours terminfo;
    std::string terminalVersion;
    std::string secondaryAttributes;
    std::string expected;  // a colour of the first frame: white on black
    int colourCount = 0;   // the count the program chose; 0: none
};

void PrintTo(const ColourCase& row, std::ostream* out) {
    *out << row.note;
}

const ColourCase colourCases[] = {
    {"COLORTERM",
     false,
     "truecolor",
     {true, 256, false},
     "",
     "",
     "\x1b[0;38;2;170;170;170;48;2;0;0;0m"},
    {"terminfo's 256 colours",
     false,
     nullptr,
     {true, 256, false},
     "",
     "",
     "\x1b[0;38;5;248;48;5;16m"},
    {"terminfo's 8, but the name is xterm's",
     false,
     nullptr,
     {true, 8, false},
     "XTerm(379)",
     "",
     "\x1b[0;38;2;170;170;170;48;2;0;0;0m"},
    {"terminfo's 8, but the type and patch are xterm's",
     false,
     nullptr,
     {true, 8, false},
     "",
     "41;379;0",
     "\x1b[0;38;2;170;170;170;48;2;0;0;0m"},
    {"the Linux console, whatever COLORTERM says",
     true,
     "truecolor",
     {true, 8, false},
     "",
     "",
     "\x1b[0;37;40m"},
    {"mlterm's type",
     false,
     nullptr,
     {true, 8, false},
     "",
     "24;279;0",
     "\x1b[0;38;2;170;170;170;48;2;0;0;0m"},
    {"16 chosen, whatever COLORTERM says",
     false,
     "truecolor",
     {true, 256, false},
     "",
     "",
     "\x1b[0;37;40m",
     16},
    {"256 chosen where the name is xterm's",
     false,
     nullptr,
     {true, 8, false},
     "XTerm(379)",
     "",
     "\x1b[0;38;5;248;48;5;16m",
     256},
    {"24-bit chosen where nothing says so",
     false,
     nullptr,
     {true, 8, false},
     "",
     "",
     "\x1b[0;38;2;170;170;170;48;2;0;0;0m",
     1 << 24},
};

class ColourModeOfTheRun : public testing::TestWithParam<ColourCase> {};

// What the device tells and the terminal answers reaches the frames.
TEST_P(ColourModeOfTheRun, ColoursTheFrames) {
    const ColourCase& row = GetParam();
    HeadlessOptions options;
    options.mouse = !row.linuxConsole;
    options.colorTerm = row.colorTerm;
    options.terminfo = row.terminfo;
    options.terminalVersion = row.terminalVersion;
    options.secondaryAttributes = row.secondaryAttributes;
    UseHeadlessDevice(options);
    ChooseColourCount(row.colourCount);
    WriteText("colours");
    PumpInput(true);  // the first frame, then the answer
    PumpInput(true);  // the frame after it
    std::string output = HeadlessOutput();
    EXPECT_NE(output.find(row.expected + "colours"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Terminal, ColourModeOfTheRun, testing::ValuesIn(colourCases));

}  // namespace
