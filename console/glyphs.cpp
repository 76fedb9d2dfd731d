// The glyphs loaded over code page 437, and what a cell shows with them.
#include "console/glyphs.h"

#include <cstring>

#include "console/cell_width.h"
#include "console/codepage.h"
#include "console/console.h"

namespace {

constexpr int glyphRowCount = 16;

// A loaded glyph's character is 0 while the code shows its code page 437 one.
char32_t loadedCharacters[256] = {};
std::uint8_t loadedRows[256][glyphRowCount] = {};
bool rowsLoaded[256] = {};

}  // namespace

char32_t DisplayedCharacter(std::uint8_t code) {
    return loadedCharacters[code] != 0 ? loadedCharacters[code] : CodePage437Character(code);
}

char32_t DisplayedCharacter(const ScreenCell& cell) {
    if (cell.unicode == 0) {
        return DisplayedCharacter(cell.character);
    }
    return TakesOneCell(cell.unicode) ? cell.unicode : placeholderCharacter;
}

bool ShowsBlank(const ScreenCell& cell) {
    char32_t shown = DisplayedCharacter(cell);
    return shown == U' ' || shown == U'\u00A0';
}

ScreenCell UnicodeCell(char32_t character, TextAttribute attribute) {
    char32_t shown = TakesOneCell(character) ? character : placeholderCharacter;
    int code = CodePage437Code(shown);
    return {static_cast<std::uint8_t>(code < 0 ? '?' : code), attribute, shown};
}

const std::uint8_t* LoadedGlyphRows(std::uint8_t code) {
    return rowsLoaded[code] ? loadedRows[code] : nullptr;
}

// A shape the terminal would act on, or draw other than one cell, keeps the
// code's own character on the terminal; its rows are kept all the same.
void LoadGlyph(std::uint8_t code, const std::uint8_t rows[16], char32_t shape) {
    std::memcpy(loadedRows[code], rows, glyphRowCount);
    rowsLoaded[code] = true;
    loadedCharacters[code] = TakesOneCell(shape) ? shape : 0;
}

void RestoreFont() {
    std::memset(loadedCharacters, 0, sizeof loadedCharacters);
    std::memset(loadedRows, 0, sizeof loadedRows);
    std::memset(rowsLoaded, 0, sizeof rowsLoaded);
}
