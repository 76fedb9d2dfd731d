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

#include "console/capabilities.h"
#include "console/console.h"
#include "console/headless_device.h"
#include "console/input_decode.h"
#include "console/session.h"
#include "console/terminal_device.h"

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
};

ScriptedTerminal scripted;

constexpr auto patience = milliseconds(1500);

bool Yes() {
    return true;
}
void Nothing() {}

void TakeOutput(const char* bytes, std::size_t length) {
    if (std::string_view(bytes, length).find("\x1b[c") != std::string_view::npos) {
        scripted.queried = Clock::now();
        scripted.coming.assign(scripted.script.begin(), scripted.script.end());
    }
}

bool ReadScript(std::string& bytes, std::deque<InputEvent>&, int timeoutMs, bool&) {
    ++scripted.reads;
    auto deadline = Clock::now() + milliseconds(timeoutMs);
    if (scripted.coming.empty()) {
        if (Clock::now() >
            scripted.queried +
                milliseconds(scripted.script.empty() ? 0 : scripted.script.back().afterMs) +
                patience) {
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
void Print(const std::string&) {}
[[noreturn]] void Exit(int exitCode) {
    std::_Exit(exitCode);
}

void NoSignalKeys(bool) {}

const TerminalDevice scriptedDevice = {Yes,        Yes,  Nothing,       NoSignalKeys, TakeOutput,
                                       ReadScript, Size, NoEnvironment, Print,        Print,
                                       Nothing,    Exit, nullptr};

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

std::string KeysOf(const std::deque<InputEvent>& events) {
    std::string keys;
    for (const InputEvent& event : events) {
        if (event.kind == InputEvent::Kind::Key && event.key.key < 0x80) {
            keys += static_cast<char>(event.key.key);
        }
    }
    return keys;
}

// ---- The query ------------------------------------------------------------

struct QueryCase {
    const char* note;
    std::vector<Arrival> script;
    bool kittyKeyboard;
    std::string keys = "";   // typed meanwhile, decoded
    std::string bytes = "";  // typed meanwhile, not yet decodable
    int shortestMs = 0;      // the time the query may take
    int longestMs = 500;
};

void PrintTo(const QueryCase& row, std::ostream* out) {
    *out << row.note;
}

const QueryCase queryCases[] = {
    {"a terminal without the protocol answers only the attributes", {{5, "\x1b[?62;22c"}}, false},
    {"one with it answers both", {{5, "\x1b[?0u\x1b[?62;22c"}}, true},
    {"the answers cut into pieces", {{5, "\x1b[?1"}, {10, "5u\x1b[?6"}, {15, "2c"}}, true},
    {"no answer: one second, then on without the protocol", {}, false, "", "", 950, 1400},
    {"only the keyboard answer: the wait for the other runs out",
     {{5, "\x1b[?0u"}},
     true,
     "",
     "",
     950,
     1400},
    {"keys typed before and with the answers are kept",
     {{5, "ab"}, {10, "\x1b[?0u"}, {15, "c\x1b[?62cd"}},
     true,
     "abcd"},
    {"an ESC typed with the answer waits for what may follow",
     {{5, "\x1b[?62c\x1b"}},
     false,
     "",
     "\x1b"},
};

class CapabilityQuery : public testing::TestWithParam<QueryCase> {};

TEST_P(CapabilityQuery, TellsTheProtocolAndKeepsTheKeys) {
    const QueryCase& row = GetParam();
    const TerminalDevice* before = device;
    UseScriptedTerminal(row.script);
    InputDecoder decoder;
    std::string bytes;
    std::deque<InputEvent> events;
    auto start = Clock::now();
    TerminalCapabilities capabilities = QueryCapabilities(decoder, bytes, events);
    auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
    device = before;
    EXPECT_EQ(capabilities.kittyKeyboard, row.kittyKeyboard);
    EXPECT_EQ(KeysOf(events), row.keys);
    EXPECT_EQ(bytes, row.bytes);
    EXPECT_GE(took, row.shortestMs);
    EXPECT_LE(took, row.longestMs);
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
// come through, and the looks meanwhile must wait for the terminal instead
// of spinning.
TEST(WaitingKey, MouseReportsComeThroughAndLooksStillWait) {
    std::string got = RunOnScript({{5, "\x1b[?62c"}, {100, "x"}, {600, "\x1b[<0;5;3M"}}, [] {
        WaitForRetrace();
        ResetMouse();
        auto start = Clock::now();
        while (!KeyWaiting() && Clock::now() - start < milliseconds(1000)) {
            ReadMouse();
        }
        int looks = 0;
        MouseState mouse{};
        while (mouse.buttons == 0 && Clock::now() - start < milliseconds(2000)) {
            mouse = ReadMouse();
            ++looks;
        }
        bool fewLooks = looks < 40;  // 40 ms a wait over the half second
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
    PumpInput(false);
    std::string output = HeadlessOutput();
    std::size_t frame = output.find("\x1b[?2026h");
    ASSERT_NE(frame, std::string::npos) << "no frame at the wait for input";
    EXPECT_EQ(output.find("\x1b[?2026h", frame + 1), std::string::npos) << "one frame";
    EXPECT_NE(output.find("The listing", frame), std::string::npos);
    EXPECT_EQ(output.find("The banner"), std::string::npos);
}

// Long work shows its progress at most every 16 ms, and is quiet while it
// lasts: the kitty keyboard flags popped, so that Ctrl+C is a signal.
TEST(LongWork, ShowsProgressAtTheFramePaceAndIsQuiet) {
    HeadlessOptions kitty;
    kitty.kittyKeyboard = true;
    UseHeadlessDevice(kitty);
    WaitForRetrace();  // the terminal entered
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
