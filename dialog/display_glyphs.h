// The toolkit's own shapes for 26 codes: a full block, thin frame pieces and
// accented letters, each with the Unicode character it depicts.
#pragma once

#include <cstdint>

inline constexpr int glyphCount = 26;
inline constexpr int glyphTableSize = 1 + glyphCount * 17;  // 443

// As stored: the code of the first glyph, then per glyph its 16 rows (top
// first, bit 7 leftmost) and the code of the next glyph, 0 after the last.
extern const std::uint8_t GlyphTable[glyphTableSize];
// The Unicode character each glyph depicts, in the order of GlyphTable.
extern const char32_t GlyphShapes[glyphCount];

// Loads the 26 glyphs into the display; with fillDesktop, first fills rows 2
// to 24 with blocks in desktopColour.
void LoadDisplayGlyphs(bool fillDesktop);
