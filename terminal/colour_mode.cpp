// Choosing the colour mode.
#include "terminal/colour_mode.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "terminal/terminal_device.h"

namespace {

// Terminals that name themselves in their XTVERSION answer, as "XTerm(379)"
// or "WezTerm 20230712-072601-f4abf8fd", and draw 24-bit colour from the
// version given on (0: every version that answers). xterm draws it exactly
// from patch 331 on (its directColor resource, on by default); before, it
// took the nearest of its 256 colours. The others have drawn it since before
// they answered XTVERSION. Names compare without regard to case.
struct DirectColourTerminal {
    std::string_view name;
    int firstVersion;
};

constexpr int firstDirectColourXterm = 331;

constexpr DirectColourTerminal directColourTerminals[] = {
    {"XTerm", firstDirectColourXterm},
    {"kitty", 0},
    {"WezTerm", 0},
    {"foot", 0},
    {"iTerm2", 0},
    {"Konsole", 0},
    {"contour", 0},
    {"mintty", 0},
};

// xterm's DA2 answer: type 41 (a VT420, its default decTerminalID) and its
// patch number as the version.
constexpr int xtermTerminalType = 41;
// mlterm's: type 24 (a VT320's number, which it keeps), whatever its
// version; it draws 24-bit colour but sets neither COLORTERM nor a TERM
// that says so.
constexpr int mltermTerminalType = 24;

constexpr int directColourNumber = 1 << 24;

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The leading number of text, -1 when it starts with none.
int LeadingNumber(std::string_view text) {
    int number = -1;
    for (char digit : text) {
        if (digit < '0' || digit > '9' || number > 9'999'999) {
            break;
        }
        number = std::max(number, 0) * 10 + (digit - '0');
    }
    return number;
}

ColourMode ColorTermMode(std::string_view colorTerm) {
    return colorTerm == "truecolor" || colorTerm == "24bit" ? ColourMode::Direct24
                                                            : ColourMode::Ansi16;
}

// A number of colours of 2^24 is how some entries (the *-direct ones of old)
// say so instead of with RGB.
ColourMode TerminfoMode(const TerminfoColours& terminfo) {
    if (!terminfo.known) {
        return ColourMode::Ansi16;
    }
    if (terminfo.directColour || terminfo.colours >= directColourNumber) {
        return ColourMode::Direct24;
    }
    return terminfo.colours >= 256 ? ColourMode::Indexed256 : ColourMode::Ansi16;
}

ColourMode VersionMode(std::string_view version) {
    const std::size_t nameEnd = std::min(version.find_first_of("( "), version.size());
    const std::string_view name = version.substr(0, nameEnd);
    const int number = LeadingNumber(version.substr(std::min(nameEnd + 1, version.size())));
    for (const DirectColourTerminal& terminal : directColourTerminals) {
        if (SameLetters(name, terminal.name) &&
            (terminal.firstVersion == 0 || number >= terminal.firstVersion)) {
            return ColourMode::Direct24;
        }
    }
    return ColourMode::Ansi16;
}

ColourMode SecondaryAttributesMode(int terminalType, int firmwareVersion) {
    bool direct =
        (terminalType == xtermTerminalType && firmwareVersion >= firstDirectColourXterm) ||
        terminalType == mltermTerminalType;
    return direct ? ColourMode::Direct24 : ColourMode::Ansi16;
}

}  // namespace

ColourFacts EnvironmentColourFacts() {
    ColourFacts facts;
    const char* colorTerm = device->environment("COLORTERM");
    facts.colorTerm = colorTerm != nullptr ? colorTerm : "";
    const char* term = device->environment("TERM");
    facts.linuxConsole = term != nullptr && std::strncmp(term, "linux", 5) == 0;
    facts.terminfo = device->terminfoColours(term);
    return facts;
}

void AddReplyFacts(ColourFacts& facts, const TerminalReplies& replies) {
    facts.terminalVersion = replies.terminalVersion;
    facts.terminalType = replies.terminalType;
    facts.firmwareVersion = replies.firmwareVersion;
}

ColourMode ColourModeOfCount(int count, ColourMode deepest) {
    switch (count) {
        case 16:
            return ColourMode::Ansi16;
        case 256:
            return ColourMode::Indexed256;
        case directColourNumber:
            return ColourMode::Direct24;
        default:
            return deepest;
    }
}

ColourMode ChooseColourMode(const ColourFacts& facts) {
    if (facts.linuxConsole) {
        return ColourMode::Ansi16;
    }
    return std::max({ColorTermMode(facts.colorTerm), TerminfoMode(facts.terminfo),
                     VersionMode(facts.terminalVersion),
                     SecondaryAttributesMode(facts.terminalType, facts.firmwareVersion)});
}
