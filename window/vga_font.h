// The window picture's font, made from GNU Unifont when the program is built:
// 8x16 glyphs, 16 rows top first, bit 7 the leftmost pixel.
#pragma once

#include <cstdint>

// The standard shape of each code of code page 437: Unifont's glyph for the
// code's Unicode character. Codes 0x00, 0x20 and 0xFF are blank.
extern const std::uint8_t standardFont[256][16];

// Unifont's narrow glyph for a character of the Basic Multilingual Plane, or
// nullptr where Unifont has none (wide glyphs, unassigned code points,
// anything past U+FFFF). The placeholder U+FFFD always has one.
const std::uint8_t* UnicodeGlyph(char32_t character);
