// Decoding what a terminal sends: keys in the kitty keyboard protocol and in
// the xterm forms (CSI and SS3 sequences with modifier parameters, CSI 27;m;k~,
// CSI k;m u, Alt as an ESC prefix, control bytes, UTF-8 text), SGR mouse
// reports, and the replies to the capability queries: DA1, DA2, XTVERSION,
// the kitty keyboard flags and DECRQM. Table-driven; beyond the tables, the
// key strings the terminfo entry of the terminal names.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/input_event.h"
#include "terminal/terminfo.h"

struct TerminalReplies {
    bool primaryAttributes = false;  // CSI ? ... c came
    bool kittyFlags = false;         // CSI ? flags u came
    int kittyFlagValue = 0;
    // xterm's metaSendsEscape (mode 1036) as DECRQM reported it: 1 set, 2 reset,
    // 3 always set, 4 always reset; 0 not recognised, or no report came.
    int metaSendsEscapeState = 0;
    // XTVERSION's text (DCS > | text ST), as "XTerm(379)"; empty when none came.
    std::string terminalVersion;
    // DA2 (CSI > Pp ; Pv ; Pc c): the terminal type and its version; -1 when
    // no such answer came.
    int terminalType = -1;
    int firmwareVersion = -1;
    friend bool operator==(const TerminalReplies&, const TerminalReplies&) = default;
};

struct InputDecoder {
    bool kittyActive = false;        // key events carry presses and releases
    unsigned char mouseButtons = 0;  // buttons held, as the mouse reports told
    bool droppingSequence = false;   // the rest of an overlong sequence is still to come
    bool droppingString = false;     // the rest of an overlong control string is still to come
    // Inside tmux or screen, which send two ESC presses that come close as
    // ESC ESC: that pair is two Escape keys there, never Alt+ESC.
    bool escapePairIsTwoKeys = false;
    // Keys the terminal's terminfo entry names beyond the tables, as
    // KeysBeyondTables keeps them; whoever sets it keeps them alive.
    std::span<const TerminfoKey> terminfoKeys;
};

// Of the keys a terminfo entry names, those whose strings begin with ESC and
// whose first piece the tables make nothing of (no key, no reply), each
// string once, the first key named by it kept. The tables keep the meaning
// of every sequence they know, and a reply stays a reply, whatever the entry
// says.
std::vector<TerminfoKey> KeysBeyondTables(std::span<const TerminfoKey> keys);

// Decodes the complete sequences at the start of bytes into events and
// replies, and returns how many bytes it used. A tail that may still grow (a
// lone ESC, a partial sequence or UTF-8 character) is left for the next call,
// unless final is set: then a lone ESC is the Escape key and any other partial
// tail is dropped. A sequence that runs on past a limit means nothing and is
// dropped up to its end, however the reads fall. ESC P starts a control
// string only as an XTVERSION answer (ESC P > |), and is Alt+Shift+P
// otherwise; the start of one waits as a partial sequence does, but with
// final it is Alt+Shift+P and the keys after it.
//
// Where the tables make nothing of what begins with ESC (an unknown sequence,
// or a tail they no longer wait for), the longest of the decoder's terminfo
// keys that the bytes begin with is that key. While the tables, or a longer
// terminfo string, may still grow out of the bytes, they wait as a partial
// sequence does.
std::size_t DecodeInput(InputDecoder& decoder, std::string_view bytes, bool final,
                        std::vector<InputEvent>& events, TerminalReplies& replies);
