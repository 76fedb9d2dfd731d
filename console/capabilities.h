// What the terminal can do: asked once when the terminal is entered.
// The kitty keyboard protocol is asked for with CSI ? u followed by a primary
// device attributes request, so a terminal that does not know the protocol
// answers only the second and is recognised without a long wait. Replies
// come in the order of the requests, so the state of xterm's metaSendsEscape
// (asked with DECRQM in between) and the terminal's name and type (asked
// with XTVERSION and DA2, for its colours) are in hand once the attributes
// are.
#pragma once

#include <deque>
#include <string>

#include "console/input_decode.h"
#include "console/input_event.h"
#include "console/palette.h"

struct TerminalCapabilities {
    bool kittyKeyboard = false;                  // presses, releases and left/right modifiers
    ColourMode colourMode = ColourMode::Ansi16;  // the deepest the terminal has
    bool mouse = false;                          // SGR mouse reports (not the Linux console)
    // Without the kitty protocol, and not on the Linux console: the run asks
    // for xterm's modifyOtherKeys level 2 (Shift+ESC, Ctrl and Alt with any
    // key as CSI 27;m;k~) and for metaSendsEscape (Alt as an ESC prefix).
    bool xtermKeys = false;
    bool metaSendsEscapeWasSet = false;  // what the run puts back at its end
};

// Asks the terminal and reads the environment. Keys typed meanwhile stay in
// events and undecoded bytes in bytes.
TerminalCapabilities QueryCapabilities(InputDecoder& decoder, std::string& bytes,
                                       std::deque<InputEvent>& events);
