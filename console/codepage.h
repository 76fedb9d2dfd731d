// Code page 437, the character set the terminal shows for every one of the
// 256 codes (the control codes as their glyphs too) where no glyph is loaded
// over it (glyphs.h). Each of its characters is one cell wide on a terminal
// and nothing it acts on.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"

// The code page 437 character of a code.
char32_t CodePage437Character(std::uint8_t code);

// The code of a Unicode character in code page 437, or -1 when it has none.
int CodePage437Code(char32_t character);

void AppendUtf8(std::string& out, char32_t character);
