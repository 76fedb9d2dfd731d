// The deepest colour mode the terminal has, from what the environment,
// terminfo and the terminal's own answers tell. Each fact alone may vouch for
// a mode; the deepest any vouches for wins, and with none the 16 ANSI colours
// stay. The Linux console stays in those whatever else is said: its 16
// colours are the VGA's, and it only approximates the others.
#pragma once

#include <string>

#include "console/palette.h"
#include "terminal/input_decode.h"
#include "terminal/terminfo.h"

struct ColourFacts {
    bool linuxConsole = false;  // TERM is linux or a variant of it
    std::string colorTerm;      // COLORTERM, empty when unset
    TerminfoColours terminfo;   // the entry of TERM
    // The answers to XTVERSION and DA2, as TerminalReplies has them.
    std::string terminalVersion;
    int terminalType = -1;
    int firmwareVersion = -1;
};

// What the environment and terminfo say, through the device.
ColourFacts EnvironmentColourFacts();

// Adds what the terminal answered to the identification queries.
void AddReplyFacts(ColourFacts& facts, const TerminalReplies& replies);

ColourMode ChooseColourMode(const ColourFacts& facts);

// The mode that shows count colours (16, 256 or 1 << 24); for any other
// count, the terminal's own deepest.
ColourMode ColourModeOfCount(int count, ColourMode deepest);
