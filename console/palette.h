// The 16 colours of the PC text-mode palette as a terminal shows them: the
// VGA's exact colours, or the terminal's own 16 ANSI colours.
#pragma once

#include <cstdint>

struct RgbColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    friend bool operator==(const RgbColour&, const RgbColour&) = default;
};

// colour 0-15.
RgbColour VgaColour(int colour);

// The ANSI colour number (0-7 the normal ones, 8-15 the bright ones) that
// shows PC colour 0-15: the two palettes order red and blue the other way.
int AnsiColour(int colour);
