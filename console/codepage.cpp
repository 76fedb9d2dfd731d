// Code page 437: its 256 characters, and the way back from Unicode.
#include "console/codepage.h"

#include <cstring>

#include "console/console.h"

namespace {

// Code 0 is blank on the PC screen, so it shows as a space; 0xFF is the
// no-break space.
// clang-format off
constexpr char32_t codePage437[256] = {
    /* 00 */ U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•',
    /* 08 */ U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    /* 10 */ U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨',
    /* 18 */ U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    /* 20 */ U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'',
    /* 28 */ U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    /* 30 */ U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7',
    /* 38 */ U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    /* 40 */ U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G',
    /* 48 */ U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    /* 50 */ U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W',
    /* 58 */ U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    /* 60 */ U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g',
    /* 68 */ U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    /* 70 */ U'p', U'q', U'r', U's', U't', U'u', U'v', U'w',
    /* 78 */ U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    /* 80 */ U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç',
    /* 88 */ U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    /* 90 */ U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù',
    /* 98 */ U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    /* A0 */ U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º',
    /* A8 */ U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    /* B0 */ U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖',
    /* B8 */ U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    /* C0 */ U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟',
    /* C8 */ U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    /* D0 */ U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫',
    /* D8 */ U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    /* E0 */ U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ',
    /* E8 */ U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    /* F0 */ U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈',
    /* F8 */ U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};
// clang-format on

}  // namespace

// The table has an entry for each value a byte can take, so the index needs no range check.
char32_t CodePage437Character(std::uint8_t code) {
    return codePage437[code];
}

// Printable ASCII is answered by arithmetic and the rest by a search of the table: U+00E9 is found
// at index 0x82 and gives 130.
int CodePage437Code(char32_t character) {
    // From 0x20 to 0x7E the table holds each character at its own value. 0x7F stays out because
    // the table has a house glyph there; U+007F itself goes on to the search and gives -1.
    if (character >= 0x20 && character < 0x7F) {
        return static_cast<int>(character);
    }
    // Entry 0 is a second space, so the search can skip it: a space has already returned as 0x20.
    for (int code = 1; code < 256; ++code) {
        if (codePage437[code] == character) {
            return code;
        }
    }
    // No entry holds U+0000, so it ends here too. UnicodeCell relies on the negative value to
    // store '?' as the cell's code.
    return -1;
}

void AppendUtf8(std::string& out, char32_t character) {
    // UTF-8 has no form for surrogates or values past U+10FFFF. Replacing them before the length
    // is chosen sends them through the three-byte branch, as EF BF BD.
    if (character > 0x10FFFF || (character >= 0xD800 && character < 0xE000)) {
        character = U'\uFFFD';
    }
    auto byte = [&out](char32_t bits) { out += static_cast<char>(bits); };
    if (character < 0x80) {
        byte(character);
    } else if (character < 0x800) {
        // The lead byte takes the bits above the low six, and the continuation byte takes those
        // six: U+00E9 gives C3 A9.
        byte(0xC0 | (character >> 6));
        byte(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+2502 gives E2 94 82.
        byte(0xE0 | (character >> 12));
        byte(0x80 | ((character >> 6) & 0x3F));
        byte(0x80 | (character & 0x3F));
    } else {
        // Four bytes carry 3, 6, 6 and 6 bits: U+1F600 gives F0 9F 98 80. The limit of U+10FFFF
        // keeps the lead byte at F4 or below.
        byte(0xF0 | (character >> 18));
        byte(0x80 | ((character >> 12) & 0x3F));
        byte(0x80 | ((character >> 6) & 0x3F));
        byte(0x80 | (character & 0x3F));
    }
}
