// The choice of colour mode from what the environment, terminfo and the
// terminal's answers tell.
#include "terminal/colour_mode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr ColourMode ansi = ColourMode::Ansi16;
constexpr ColourMode indexed = ColourMode::Indexed256;
constexpr ColourMode direct = ColourMode::Direct24;

// terminfo entries as the lookup gives them
constexpr TerminfoColours noEntry = {};
constexpr TerminfoColours eightColours = {true, 8, false};          // xterm, linux
constexpr TerminfoColours sixteenColours = {true, 16, false};       // xterm-16color
constexpr TerminfoColours indexedColours = {true, 256, false};      // xterm-256color, tmux-256color
constexpr TerminfoColours rgbFlag = {true, 256, true};              // RGB or Tc
// 0x1000000 is 2^24, the number of 24-bit colours. The flag stays false, so that the number alone
// has to decide.
constexpr TerminfoColours directNumber = {true, 0x1000000, false};  // colors#0x1000000

// Rows fill these fields by position, so a row spells out the fields before the one it is about
// and leaves the rest at defaults that stand for no answer: empty texts, no entry and -1. Moving a
// field changes what the rows mean.
struct ChoiceCase {
    const char* note;
    ColourMode mode;
    const char* colorTerm = "";
    TerminfoColours terminfo = noEntry;
    const char* version = "";  // the XTVERSION answer's text
    int terminalType = -1;     // the DA2 answer
    int firmwareVersion = -1;
    bool linuxConsole = false;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.note;
}

// Each source of facts is first tried by itself or over a weaker terminfo entry, then several
// together. The xterm limit is tested from both sides: 331 gives 24-bit colour, 330 leaves
// whatever terminfo says, so 16 or 256 colours. A DA2 version counts together with its type: 379
// of type 41 is enough, 4000 of type 1 is not.
const ChoiceCase choiceCases[] = {
    {"nothing known at all", ansi},
    // COLORTERM
    {"COLORTERM truecolor", direct, "truecolor"},
    {"COLORTERM 24bit", direct, "24bit"},
    {"COLORTERM naming a terminal says nothing of its colours", ansi, "gnome-terminal"},
    // terminfo
    {"an unknown TERM", ansi, "", noEntry},
    {"xterm's 8 colours", ansi, "", eightColours},
    {"16 colours", ansi, "", sixteenColours},
    {"xterm-256color", indexed, "", indexedColours},
    {"RGB or Tc", direct, "", rgbFlag},
    {"a number of colours of 2^24", direct, "", directNumber},
    // XTVERSION
    {"xterm 379 where TERM is xterm", direct, "", eightColours, "XTerm(379)"},
    {"xterm 331, the first with exact 24-bit colour", direct, "", eightColours, "XTerm(331)"},
    {"xterm 330 keeps what terminfo says", ansi, "", eightColours, "XTerm(330)"},
    {"xterm 330 as xterm-256color", indexed, "", indexedColours, "XTerm(330)"},
    {"kitty", direct, "", noEntry, "kitty(0.26.5)"},
    {"WezTerm, with a space before its version", direct, "", indexedColours,
     "WezTerm 20230712-072601-f4abf8fd"},
    {"foot", direct, "", noEntry, "foot(1.13.1)"},
    {"a name in other letter case", direct, "", noEntry, "wezterm 20240203"},
    {"a name that only begins like a known one", ansi, "", noEntry, "kittyish(1.0)"},
    {"tmux draws what the terminal outside it draws", indexed, "", indexedColours, "tmux 3.3a"},
    // DA2
    {"xterm's type and patch 379", direct, "", eightColours, "", 41, 379},
    {"xterm's type and patch 330", ansi, "", eightColours, "", 41, 330},
    {"a high version of another type", ansi, "", eightColours, "", 1, 4000},
    {"tmux's type", indexed, "", indexedColours, "", 84, 0},
    {"mlterm's type, where TERM is xterm", direct, "", eightColours, "", 24, 279},
    {"mlterm's type as mlterm, with no entry", direct, "", noEntry, "", 24, 0},
    // Together
    {"the deepest fact wins", direct, "", indexedColours, "XTerm(379)", 41, 379},
    {"COLORTERM over an 8-colour entry", direct, "truecolor", eightColours},
    {"the Linux console whatever COLORTERM says", ansi, "truecolor", eightColours, "", -1, -1,
     true},
};

class ColourModeChoice : public testing::TestWithParam<ChoiceCase> {};

// Facts can raise the mode but a weak one does not lower it: with COLORTERM at truecolor, an entry
// of 8 colours still gives 24-bit. The Linux console is the exception, since its row has the same
// two facts and expects 16 colours.
TEST_P(ColourModeChoice, IsTheDeepestAnyFactVouchesFor) {
    const ChoiceCase& c = GetParam();
    ColourFacts facts;
    facts.linuxConsole = c.linuxConsole;
    facts.colorTerm = c.colorTerm;
    facts.terminfo = c.terminfo;
    facts.terminalVersion = c.version;
    facts.terminalType = c.terminalType;
    facts.firmwareVersion = c.firmwareVersion;
    EXPECT_EQ(ChooseColourMode(facts), c.mode);
}

INSTANTIATE_TEST_SUITE_P(Facts, ColourModeChoice, testing::ValuesIn(choiceCases));

// --colours: the count asked for wins over what the terminal has, deeper or
// shallower; without one (0) or with a count no mode has, the terminal's.
TEST(ColourModeOfCount, IsTheModeAskedForElseTheTerminals) {
    struct Case {
        int count;
        ColourMode deepest;
        ColourMode mode;
        const char* note;
    };
    // In the rows whose count has a mode, the terminal's own mode is a different one, so an answer
    // that merely repeated the terminal's would fail. The rows with 0 and 8 are the reverse: there
    // the terminal's mode has to come back unchanged. 1 << 24 is 16777216, the count that stands
    // for 24-bit colour.
    const Case cases[] = {
        {16, direct, ansi, "16 in a 24-bit terminal"},
        {256, ansi, indexed, "256 where nothing vouches for them"},
        {1 << 24, ansi, direct,
         "24-bit where nothing vouches for it (a terminal that does not say)"},
        {1 << 24, indexed, direct, "24-bit in a 256-colour terminal"},
        {0, indexed, indexed, "none asked for"},
        {8, direct, direct, "a count no mode has"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColourModeOfCount(c.count, c.deepest), c.mode) << c.note;
    }
}

}  // namespace
