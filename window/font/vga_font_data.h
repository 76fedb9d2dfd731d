// The tables make_vga_font writes, for vga_font.cpp only.
#pragma once

#include <cstddef>
#include <cstdint>

struct NarrowGlyph {
    std::uint16_t codePoint;
    std::uint8_t rows[16];
};

// Sorted by code point, each code point once.
extern const NarrowGlyph narrowGlyphs[];
extern const std::size_t narrowGlyphCount;
