// What the terminal can do. The environment tells some of it at once; the
// rest the terminal answers, among its input, some time after it was asked.
// The kitty keyboard protocol is asked for with CSI ? u followed by a primary
// device attributes request, so a terminal that does not know the protocol
// answers only the second. Replies come in the order of the requests, so the
// whole answer (xterm's metaSendsEscape state, and the terminal's name and
// type, asked with XTVERSION and DA2 for its colours) is in hand once the
// attributes are.
#pragma once

#include <vector>

#include "console/palette.h"
#include "terminal/colour_mode.h"
#include "terminal/input_decode.h"

struct TerminalCapabilities {
    bool kittyKeyboard = false;                  // presses, releases and left/right modifiers
    ColourMode colourMode = ColourMode::Ansi16;  // the deepest the terminal has
    bool mouse = false;                          // SGR mouse reports (not the Linux console)
    // Without the kitty protocol, and not on the Linux console: the run asks
    // for xterm's modifyOtherKeys level 2 (Shift+ESC, Ctrl and Alt with any
    // key as CSI 27;m;k~) and for metaSendsEscape (Alt as an ESC prefix).
    bool xtermKeys = false;
    bool metaSendsEscapeWasSet = false;  // what the run puts back at its end
    ColourFacts colourFacts;             // what the colour mode was chosen from; TERM linux too
    // The keys the terminfo entry of TERM names beyond the decoding tables.
    std::vector<TerminfoKey> terminfoKeys;
    TerminfoErasing erasing;  // what terminfo says of TERM's erasing
};

// Reads the environment and sends the questions; it does not wait. The
// colour mode is the one the environment and terminfo vouch for.
TerminalCapabilities AskCapabilities();

// Takes up the terminal's replies: the whole answer, or what came of it
// before the wait for it ran out (nothing at all from a silent terminal).
// The colour mode may get deeper by what the terminal says it is.
void TakeUpAnswer(TerminalCapabilities& capabilities, const TerminalReplies& replies);

// Whether the terminal is inside tmux or GNU screen (TERM tmux* or screen*,
// or TMUX or STY set). They do not pass the request for metaSendsEscape on,
// so Alt with a letter may reach the program as the letter alone. A device
// that reads its keys itself is inside none.
bool InsideMultiplexer();
