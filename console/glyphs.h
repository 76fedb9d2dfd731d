// The glyphs loaded over code page 437 (LoadGlyph and RestoreFont of
// console.h), and what the terminal shows for a code or a cell with them.
#pragma once

#include <cstdint>

#include "console/console.h"

// What the terminal shows for a code now: its loaded glyph's character, or
// its code page 437 character.
char32_t DisplayedCharacter(std::uint8_t code);
// What the terminal shows for a cell now: its Unicode character (the
// placeholder where that takes other than one cell), or what its code shows.
char32_t DisplayedCharacter(const ScreenCell& cell);
// True when the cell shows a space or a no-break space.
bool ShowsBlank(const ScreenCell& cell);

// The 16 pixel rows of a code's loaded glyph, or nullptr when none is loaded.
const std::uint8_t* LoadedGlyphRows(std::uint8_t code);
