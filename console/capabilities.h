// What the terminal can do: asked once when the terminal is entered.
// The kitty keyboard protocol is asked for with CSI ? u followed by a primary
// device attributes request, so a terminal that does not know the protocol
// answers only the second and is recognised without a long wait.
#pragma once

#include <deque>
#include <string>

#include "console/input_decode.h"
#include "console/input_event.h"

struct TerminalCapabilities {
    bool kittyKeyboard = false;  // presses, releases and left/right modifiers
    bool trueColour = false;     // COLORTERM truecolor or 24bit
    bool mouse = false;          // SGR mouse reports (not the Linux console)
};

// Asks the terminal and reads the environment. Keys typed meanwhile stay in
// events and undecoded bytes in bytes.
TerminalCapabilities QueryCapabilities(InputDecoder& decoder, std::string& bytes,
                                       std::deque<InputEvent>& events);
