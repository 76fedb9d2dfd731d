// The key help that F1 lays over a step: a framed box that lists the step's
// keys, taken away by the next key or click with the screen as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// F1 as the steps see it: the scan code after the 0 of an extended key from
// GetKey, and the make code a keyboard hook receives.
inline constexpr std::uint8_t helpScanCode = 0x3B;
// '?' opens the same box where it types nothing (xfce4-terminal takes F1 for
// its own manual): the character from GetKey, and for a hook the make code
// of the key it is on.
inline constexpr std::uint8_t helpCharacter = '?';
inline constexpr std::uint8_t helpCharacterScanCode = 0x35;

// One line of the box: keys as the user presses them and what they do. A line
// without keys goes on with the action of the line above.
struct KeyHelpLine {
    std::string_view keys;
    std::string_view action;
};

struct KeyHelp {
    std::string_view title;
    std::span<const KeyHelpLine> lines;
    bool mouse = false;  // there is a mouse: the last line tells that a click closes the box
};

// Draws the box in the middle of the screen, with the cursor behind its last
// line, and waits for a key or a mouse button press (the keyboard must be
// unhooked). That key, or the press and its release, is taken and reaches no
// step; mouse moves meanwhile are taken too. Then every cell and the cursor's
// place are put back; the cursor's visibility, the text colours and the
// pointer are never touched. A line longer than the screen is cut.
void ShowKeyHelp(const KeyHelp& help);
