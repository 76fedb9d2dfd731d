// The character set the terminal shows: code page 437 for every one of the 256
// codes (the control codes as their glyphs too), except where a glyph has been
// loaded, which shows the Unicode character that glyph depicts until the font
// is restored. A Unicode cell shows its own character whatever is loaded.
// Whatever these give for a cell is one cell wide on a terminal and nothing
// it acts on.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"

// The code page 437 character of a code.
char32_t CodePage437Character(std::uint8_t code);

// The code of a Unicode character in code page 437, or -1 when it has none.
int CodePage437Code(char32_t character);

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

void AppendUtf8(std::string& out, char32_t character);
