// The 16 colours of the PC text-mode palette as a terminal shows them: the
// VGA's exact colours, their nearest in the 256-colour palette, or the
// terminal's own 16 ANSI colours.
#pragma once

#include <cstdint>

struct RgbColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    friend bool operator==(const RgbColour&, const RgbColour&) = default;
};

// How the terminal is given the PC colours, from the shallowest to the
// deepest, so that the deeper of two modes compares greater.
enum class ColourMode : std::uint8_t {
    Ansi16,      // the terminal's 16 ANSI colours, as its theme has them
    Indexed256,  // the 256-colour palette's fixed colour cube and grey ramp
    Direct24,    // the VGA's exact colours in 24-bit colour
};

// colour 0-15.
RgbColour VgaColour(int colour);

// The ANSI colour number (0-7 the normal ones, 8-15 the bright ones) that
// shows PC colour 0-15: the two palettes order red and blue the other way.
int AnsiColour(int colour);

// The ANSI colours that show PC colour foreground (0-15) on background
// (0-15) among the terminal's themed 16: each one's AnsiColour, except for
// the pairs whose text would be hard to read in the common themes.
struct AnsiPair {
    int foreground;
    int background;
};
AnsiPair AnsiColours(int foreground, int background);

// The index (16-255) of the 256-colour palette's colour nearest to PC colour
// 0-15. The first 16 indexes are the themed ANSI colours, so never one of
// those: the cube (16-231) and the greys (232-255) are the same everywhere.
int IndexedColour(int colour);
