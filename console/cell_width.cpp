// A character's width on a terminal, from the Unicode properties in ICU.
#include "console/cell_width.h"

#include "console/codepage.h"
#include "console/icu_library.h"

namespace {

// Below it, only the C0 and C1 controls, DEL and the soft hyphen take other
// than one cell; code page 437's characters all take one.
constexpr char32_t firstPastLatinExtendedA = 0x180;

bool LatinTakesOneCell(char32_t character) {
    bool control = character < 0x20 || (character >= 0x7F && character < 0xA0);
    return !control && character != U'\u00AD';
}

bool GeneralCategoryDrawsNothing(UChar32 character) {
    switch (IcuCommon().u_charType(character)) {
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
    int type = IcuCommon().u_getIntPropertyValue(character, UCHAR_HANGUL_SYLLABLE_TYPE);
    return type == U_HST_VOWEL_JAMO || type == U_HST_TRAILING_JAMO;
}

bool DrawsNothing(UChar32 character) {
    return GeneralCategoryDrawsNothing(character) ||
           IcuCommon().u_hasBinaryProperty(character, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
           ConjoiningHangul(character);
}

bool DrawsWide(UChar32 character) {
    int width = IcuCommon().u_getIntPropertyValue(character, UCHAR_EAST_ASIAN_WIDTH);
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH ||
           IcuCommon().u_hasBinaryProperty(character, UCHAR_EMOJI_PRESENTATION);
}

}  // namespace

bool TakesOneCell(char32_t character) {
    if (character < firstPastLatinExtendedA) {
        return LatinTakesOneCell(character);
    }
    return CodePage437Code(character) >= 0 || PropertiesTakeOneCell(character);
}

bool PropertiesTakeOneCell(char32_t character) {
    if (character > 0x10FFFF) {
        return false;
    }
    auto codePoint = static_cast<UChar32>(character);
    return !DrawsNothing(codePoint) && !DrawsWide(codePoint);
}
