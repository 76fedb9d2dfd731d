// A character's width on a terminal, from the Unicode properties in ICU.
#include "console/cell_width.h"

#include <unicode/uchar.h>

namespace {

bool GeneralCategoryDrawsNothing(UChar32 character) {
    switch (u_charType(character)) {
        case U_UNASSIGNED:
        case U_CONTROL_CHAR:
        case U_SURROGATE:
        case U_NON_SPACING_MARK:
        case U_ENCLOSING_MARK:
        case U_FORMAT_CHAR:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
            return true;
        default:
            return false;
    }
}

// Medial vowels and final consonants join the syllable before them.
bool ConjoiningHangul(UChar32 character) {
    int type = u_getIntPropertyValue(character, UCHAR_HANGUL_SYLLABLE_TYPE);
    return type == U_HST_VOWEL_JAMO || type == U_HST_TRAILING_JAMO;
}

bool DrawsNothing(UChar32 character) {
    return GeneralCategoryDrawsNothing(character) ||
           u_hasBinaryProperty(character, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
           ConjoiningHangul(character);
}

bool DrawsWide(UChar32 character) {
    int width = u_getIntPropertyValue(character, UCHAR_EAST_ASIAN_WIDTH);
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH ||
           u_hasBinaryProperty(character, UCHAR_EMOJI_PRESENTATION);
}

}  // namespace

bool TakesOneCell(char32_t character) {
    if (character > 0x10FFFF) {
        return false;
    }
    auto codePoint = static_cast<UChar32>(character);
    return !DrawsNothing(codePoint) && !DrawsWide(codePoint);
}
