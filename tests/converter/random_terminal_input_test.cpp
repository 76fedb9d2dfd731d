// Random and half-valid terminal input (keys in the CSI, SS3 and kitty forms,
// SGR mouse reports, replies, sequences cut short or overlong, stray bytes)
// sent to the real binary in a pseudo-terminal at three places of a run: the
// Filename selection, the "Expand filename" editor and the "Confirm" dialog.
// Whatever comes, the program does not crash, keeps answering (Ctrl+C ends it
// within 2 s) and leaves the terminal as it found it. The input is drawn from
// a fixed seed; COLTAG_RANDOM_INPUT_ROUNDS sets the rounds a place (default
// 4) for longer runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "console/input_event.h"
#include "terminal/input_decode.h"
#include "tests/support/pty_run.h"
#include "tests/support/temp_folder.h"

namespace {

const std::string binary = COLTAG_BINARY;
constexpr std::uint32_t seed = 20261224;
constexpr int answerWithinMs = 2000;
constexpr const char* names[] = {"a", "b", "c", "d", "e"};

int RoundsPerPlace() {
    const char* setting = std::getenv("COLTAG_RANDOM_INPUT_ROUNDS");
    return setting != nullptr ? std::max(1, std::atoi(setting)) : 4;
}

// The same draws on every machine: the engine's raw numbers, no distribution.
class Dice {
  public:
    explicit Dice(std::uint32_t start) : engine(start) {}
    int Below(int n) { return static_cast<int>(engine() % static_cast<std::uint32_t>(n)); }
    int Between(int low, int high) { return low + Below(high - low + 1); }
    bool OneIn(int n) { return Below(n) == 0; }
    template <typename T, std::size_t n>
    const T& Pick(const T (&items)[n]) {
        return items[Below(static_cast<int>(n))];
    }

  private:
    std::mt19937 engine;
};

// ---- Pieces of input ----

const std::string esc = "\x1b";

std::string Number(Dice& dice) {
    static constexpr int numbers[] = {0, 1, 2, 3, 5, 9, 13, 27, 99, 127, 255, 1000, 65535};
    return std::to_string(dice.OneIn(4) ? dice.Below(100000) : dice.Pick(numbers));
}

// ";modifiers[:event]", or nothing.
std::string Modifiers(Dice& dice) {
    if (dice.OneIn(2)) {
        return "";
    }
    std::string text = ";" + std::to_string(dice.Between(1, 16));
    if (dice.OneIn(3)) {
        text += ":" + std::to_string(dice.Between(0, 4));
    }
    return text;
}

std::string CsiNamedKey(Dice& dice) {
    static constexpr char finals[] = {'A', 'B', 'C', 'D', 'E', 'F', 'H', 'P', 'Q', 'S', 'Z'};
    std::string modifiers = Modifiers(dice);
    return esc + "[" + (modifiers.empty() ? "" : "1" + modifiers) + dice.Pick(finals);
}

std::string Ss3Key(Dice& dice) {
    static constexpr char finals[] = {'A', 'B', 'C', 'D', 'H', 'F', 'P', 'Q',
                                      'R', 'S', 'M', 'j', 'k', 'p', 'y', 'X'};
    std::string modifiers = dice.OneIn(3) ? std::to_string(dice.Between(2, 8)) : "";
    return esc + "O" + modifiers + dice.Pick(finals);
}

std::string TildeKey(Dice& dice) {
    static constexpr int numbers[] = {1, 2, 3, 4, 5, 6, 11, 15, 17, 24, 57399, 57441};
    return esc + "[" + std::to_string(dice.Pick(numbers)) + Modifiers(dice) + "~";
}

std::string KittyKey(Dice& dice) {
    static constexpr int codes[] = {97,    98,    120,   49,    32,    13,    9,     27,
                                    127,   1089,  228,   57441, 57442, 57443, 57447, 57399,
                                    57414, 57417, 57358, 57363, 0,     65,    47,    46};
    std::string text = esc + "[" + std::to_string(dice.Pick(codes));
    if (dice.OneIn(4)) {
        text += ":" + (dice.OneIn(2) ? Number(dice) : "") + ":" + std::to_string(dice.Pick(codes));
    }
    text += Modifiers(dice);
    if (dice.OneIn(4)) {
        text += (text.find(';') == std::string::npos ? ";;" : ";") + Number(dice);
    }
    return text + "u";
}

std::string ModifyOtherKey(Dice& dice) {
    static constexpr int codes[] = {97, 65, 13, 9, 27, 49, 1089, 32};
    return esc + "[27;" + std::to_string(dice.Between(1, 9)) + ";" +
           std::to_string(dice.Pick(codes)) + "~";
}

std::string MouseReport(Dice& dice) {
    static constexpr int buttons[] = {0, 1, 2, 3, 32, 34, 35, 64, 65, 16, 8};
    return esc + "[<" + std::to_string(dice.Pick(buttons)) + ";" +
           std::to_string(dice.Between(0, 100)) + ";" + std::to_string(dice.Between(0, 30)) +
           (dice.OneIn(2) ? "M" : "m");
}

std::string Reply(Dice& dice) {
    static const std::string replies[] = {"[?62;22c", "[?0u", "[?31u", "[I", "[O", "[?2026;2$y"};
    return esc + dice.Pick(replies);
}

std::string Text(Dice& dice) {
    static const std::string characters[] = {"\xc3\xa4", "\xe2\x82\xac", "\xf0\x9f\x8e\xb5",
                                             "\xd0\xb6", "\xc0\xaf",     "\xed\xa0\x80",
                                             "\xff",     "\x80",         "\xe2\x82"};
    if (dice.OneIn(3)) {
        return dice.Pick(characters);
    }
    return std::string(1, static_cast<char>(dice.Between(0x20, 0x7E)));
}

std::string ControlBytes(Dice& dice) {
    static constexpr char bytes[] = {'\r', '\t', '\x7f', '\x08', '\x00', '\x1b', '\x01', '\x1c'};
    return std::string(1, dice.Pick(bytes));
}

std::string StrayBytes(Dice& dice) {
    std::string bytes;
    for (int count = dice.Between(1, 8); count > 0; --count) {
        bytes += static_cast<char>(dice.Below(256));
    }
    return bytes;
}

std::string OverlongSequence(Dice& dice) {
    return esc + "[" + std::string(static_cast<std::size_t>(dice.Between(200, 600)), '1') + "~";
}

std::string Piece(Dice& dice) {
    using Maker = std::string (*)(Dice&);
    static constexpr Maker makers[] = {
        CsiNamedKey, Ss3Key, TildeKey, KittyKey, KittyKey,     ModifyOtherKey, MouseReport,
        MouseReport, Reply,  Text,     Text,     ControlBytes, StrayBytes,     OverlongSequence};
    std::string piece = dice.Pick(makers)(dice);
    if (piece.size() > 1 && dice.OneIn(6)) {
        piece.resize(static_cast<std::size_t>(dice.Between(1, static_cast<int>(piece.size()) - 1)));
    }
    return piece;
}

// ---- Chunks, as a terminal writes them at once ----

// Keys that would leave nothing to test: Ctrl+C and Ctrl+Z end or stop the
// run, and ESC ends the Filename selection. Ctrl+\\ and Ctrl+S stay out too:
// once the input has ended a run, the terminal is given back, where they
// are the quit signal and a stop of the program's last output.
bool Unwanted(const KeyEvent& key, bool escapeEnds) {
    std::uint32_t letter = key.key < 0x80 ? key.key : key.baseKey;
    bool control = (key.modifiers & ModifierControl) != 0;
    bool signalling = letter == 'c' || letter == 'z' || letter == '\\' || letter == 's';
    return (control && signalling) || (escapeEnds && key.key == KeyEscape);
}

bool KeepsTheRun(const std::string& chunk, bool kitty, bool escapeEnds) {
    InputDecoder decoder;
    decoder.kittyActive = kitty;
    std::vector<InputEvent> events;
    TerminalReplies replies;
    DecodeInput(decoder, chunk, true, events, replies);
    for (const InputEvent& event : events) {
        if (event.kind == InputEvent::Kind::Key && Unwanted(event.key, escapeEnds)) {
            return false;
        }
    }
    return true;
}

std::string Chunk(Dice& dice, bool kitty, bool escapeEnds) {
    while (true) {
        std::string chunk;
        for (int pieces = dice.Between(1, 12); pieces > 0; --pieces) {
            chunk += Piece(dice);
        }
        if (KeepsTheRun(chunk, kitty, escapeEnds)) {
            return chunk;
        }
    }
}

// ---- The places ----

enum class Place { FilenameSelection, AffixEditor, ConfirmDialog };

const char* PlaceName(Place place) {
    switch (place) {
        case Place::FilenameSelection:
            return "the Filename selection";
        case Place::AffixEditor:
            return "the Expand filename editor";
        case Place::ConfirmDialog:
            return "the Confirm dialog";
    }
    return "";
}

// Reads what the program sends for a while, so that it never blocks on a
// full terminal; no frame holds a NUL byte.
void KeepReading(PtyRun& run, int ms) {
    ReadPtyUntil(run, std::string(1, '\0'), ms);
}

// Sends keys once the program has drawn its answer to the last ones and
// waits: nothing has come for a while. (Prompts that differ in a few letters
// are redrawn in pieces, so their text is no sign.)
void SendWhenQuiet(PtyRun& run, const std::string& keys) {
    for (int looks = 0; looks < 50; ++looks) {
        std::size_t before = run.output.size();
        KeepReading(run, 150);
        if (run.output.size() == before) {
            break;
        }
    }
    SendToPty(run, keys);
}

// Every field after the Filename is skipped with ESC, so that pass 2 begins
// and meets the first tagged file.
bool ReachPlace(PtyRun& run, Place place) {
    if (!ReadPtyUntilSelecting(run, 5000)) {
        return false;
    }
    KeepReading(run, 100);
    if (place == Place::FilenameSelection) {
        return true;
    }
    SendToPty(run, "\r");
    if (!ReadPtyUntil(run, "Expand filename", 5000)) {
        return false;
    }
    KeepReading(run, 100);
    if (place == Place::AffixEditor) {
        return true;
    }
    SendToPty(run, "\r");
    for (int field = 0; field < 5; ++field) {  // Artist, Title, Album, Comment, Year
        SendWhenQuiet(run, "\x1b");
    }
    return ReadPtyUntil(run, "already TAGged!", 5000);
}

std::string StoredTag() {
    return "TAG" + std::string(124, 'x') + "\x11";
}

void WriteFolder(const TempFolder& folder) {
    std::string list;
    for (const char* name : names) {
        folder.Write(name, std::string(300, '\xff') + StoredTag());
        list += std::string(name) + "\n";
    }
    folder.Write("list.txt", list);
}

// Bytes as C escapes, for a message.
std::string Escaped(const std::string& bytes) {
    std::string text;
    for (unsigned char byte : bytes) {
        if (byte >= 0x20 && byte < 0x7F && byte != '\\' && byte != '"') {
            text += static_cast<char>(byte);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            text += escape;
        }
    }
    return "\"" + text + "\"";
}

bool LeftTheScreen(const PtyRun& run) {
    std::size_t entered = run.output.rfind("\x1b[?1049h");
    std::size_t left = run.output.rfind("\x1b[?1049l");
    return entered != std::string::npos && left != std::string::npos && left > entered;
}

struct Outcomes {
    int answered = 0;      // still running, and Ctrl+C ended it
    int endedByInput = 0;  // the input itself led to a regular end
};

void RunRound(Place place, bool kitty, Dice& dice, Outcomes& outcomes) {
    TempFolder folder;
    WriteFolder(folder);
    PtyOptions options;
    options.arguments = {"list.txt"};
    options.directory = folder.path;
    options.kittyKeyboard = kitty;
    PtyRun run;
    ASSERT_TRUE(StartInPty(run, binary, options));
    ASSERT_TRUE(ReachPlace(run, place)) << run.output.substr(run.output.size() - 400);

    bool escapeEnds = place == Place::FilenameSelection;
    std::string sent;  // the chunks, each with the pause after it, for a failure's message
    for (int chunks = dice.Between(3, 12); chunks > 0; --chunks) {
        std::string chunk = Chunk(dice, kitty, escapeEnds);
        int pause = dice.Between(0, 40);
        SendToPty(run, chunk);
        KeepReading(run, pause);
        sent += Escaped(chunk) + " (" + std::to_string(pause) + " ms)\n";
        if (LeftTheScreen(run)) {
            break;  // the input ended the run: what follows would go to the shell
        }
    }
    SendToPty(run, "\x03");
    int exitCode = WaitForPtyExit(run, answerWithinMs);
    EXPECT_NE(exitCode, -1) << "no answer to Ctrl+C within 2 s after:\n" << sent;
    // 0 complete, 1 ESC, 2 a file left untagged: the input may have got there.
    bool regularEnd = exitCode == 0 || exitCode == 1 || exitCode == 2;
    EXPECT_TRUE(exitCode == 130 || regularEnd) << "exit code " << exitCode << " after:\n" << sent;
    (exitCode == 130 ? outcomes.answered : outcomes.endedByInput) += 1;

    EXPECT_TRUE(SameTerminalMode(PtyMode(run), run.modeBefore)) << "termios not restored";
    EXPECT_TRUE(LeftTheScreen(run)) << "the alternate screen was not left";
    ClosePty(run);
}

class RandomTerminalInput : public testing::TestWithParam<Place> {};

TEST_P(RandomTerminalInput, NeitherCrashesNorHangsAndRestoresTheTerminal) {
    const Place place = GetParam();
    Dice dice(seed + static_cast<std::uint32_t>(place));
    Outcomes outcomes;
    for (int round = 0; round < RoundsPerPlace(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        RunRound(place, round % 2 == 1, dice, outcomes);
        if (HasFatalFailure()) {
            return;
        }
    }
    std::cout << PlaceName(place) << ": " << outcomes.answered << " rounds answered Ctrl+C, "
              << outcomes.endedByInput << " ended by the input itself\n";
}

void PrintTo(Place place, std::ostream* out) {
    *out << PlaceName(place);
}

std::string TestName(const testing::TestParamInfo<Place>& info) {
    switch (info.param) {
        case Place::FilenameSelection:
            return "FilenameSelection";
        case Place::AffixEditor:
            return "AffixEditor";
        case Place::ConfirmDialog:
            return "ConfirmDialog";
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(Places, RandomTerminalInput,
                         testing::Values(Place::FilenameSelection, Place::AffixEditor,
                                         Place::ConfirmDialog),
                         TestName);

}  // namespace
