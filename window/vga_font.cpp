// Lookups in the font that make_vga_font made.
#include "window/vga_font.h"

#include <algorithm>

#include "window/font/vga_font_data.h"

// Binary search, so narrowGlyphs must stay sorted: lower_bound gives the first entry not below the
// character, and an unequal one means nullptr.
const std::uint8_t* UnicodeGlyph(char32_t character) {
    const NarrowGlyph* end = narrowGlyphs + narrowGlyphCount;
    const NarrowGlyph* found = std::lower_bound(
        narrowGlyphs, end, character,
        [](const NarrowGlyph& glyph, char32_t wanted) { return glyph.codePoint < wanted; });
    return found != end && found->codePoint == character ? found->rows : nullptr;
}
