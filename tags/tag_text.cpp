// Tag field texts in ISO 8859-1: composed with ICU's NFC, then the characters
// ISO 8859-1 lacks spelt with ICU's Latin-ASCII rules, through ICU's C
// functions as loaded when a field first needs them.
#include "tags/tag_text.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "console/codepage.h"
#include "console/console.h"
#include "console/icu_library.h"

namespace {

constexpr char32_t lastIso88591 = 0xFF;
constexpr char32_t lastUnicode = 0x10FFFF;
constexpr UChar32 replacementCharacter = 0xFFFD;

bool InIso88591(char32_t character) {
    return character <= lastIso88591;
}

// Latin-ASCII alone would also turn é into e and Ø into O: its filter keeps
// it to the characters ISO 8859-1 lacks.
UTransliterator* CreateLatinLetters() {
    const IcuI18nFunctions& icu = IcuI18n();
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    UTransliterator* transliterator =
        icu.utrans_openU(u"Latin-ASCII", -1, UTRANS_FORWARD, nullptr, 0, &parseError, &status);
    if (U_FAILURE(status) || transliterator == nullptr) {
        return nullptr;
    }
    icu.utrans_setFilter(transliterator, u"[\\u0100-\\U0010FFFF]", -1, &status);
    return U_SUCCESS(status) ? transliterator : nullptr;
}

// Built once and kept for the run: parsing the rules costs far more than
// spelling a field. Null when ICU cannot build it, and then every character
// outside ISO 8859-1 is '?'.
UTransliterator* LatinLetters() {
    static UTransliterator* const latinLetters = CreateLatinLetters();
    return latinLetters;
}

// Surrogates and values past U+10FFFF are no characters: U+FFFD, and so '?'.
std::u16string Utf16Text(std::u32string_view text) {
    std::u16string utf16;
    for (char32_t character : text) {
        bool valid = character <= lastUnicode && !U_IS_SURROGATE(character);
        UChar32 code = valid ? static_cast<UChar32>(character) : replacementCharacter;
        if (U_IS_BMP(code)) {
            utf16 += static_cast<char16_t>(code);
        } else {
            utf16 += static_cast<char16_t>(U16_LEAD(code));
            utf16 += static_cast<char16_t>(U16_TRAIL(code));
        }
    }
    return utf16;
}

// NFC makes e and a combining acute the é that ISO 8859-1 has. Without ICU's
// normalisation data the text goes on as it is.
std::u16string Composed(const std::u16string& text) {
    const IcuCommonFunctions& icu = IcuCommon();
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = icu.unorm2_getNFCInstance(&status);
    if (U_FAILURE(status)) {
        return text;
    }
    auto length = static_cast<int32_t>(text.size());
    std::u16string composed(text.size() + 16, u'\0');
    int32_t needed = icu.unorm2_normalize(nfc, text.data(), length, composed.data(),
                                          static_cast<int32_t>(composed.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        composed.resize(static_cast<std::size_t>(needed));
        needed = icu.unorm2_normalize(nfc, text.data(), length, composed.data(), needed, &status);
    }
    if (U_FAILURE(status)) {
        return text;
    }
    composed.resize(static_cast<std::size_t>(needed));
    return composed;
}

// Latin-ASCII spells a character in up to a few letters; where the room
// runs short the text is spelt again from its start in more.
void SpellLatinLetters(UTransliterator* latinLetters, std::u16string& text) {
    for (std::size_t room = 4 * text.size() + 16;; room *= 2) {
        std::u16string spelt = text;
        spelt.resize(room, u'\0');
        auto length = static_cast<int32_t>(text.size());
        int32_t limit = length;
        UErrorCode status = U_ZERO_ERROR;
        IcuI18n().utrans_transUChars(latinLetters, spelt.data(), &length,
                                     static_cast<int32_t>(room), 0, &limit, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            continue;
        }
        if (U_SUCCESS(status)) {
            spelt.resize(static_cast<std::size_t>(length));
            text = spelt;
        }
        return;
    }
}

// One byte a character, '?' for each one still outside ISO 8859-1.
BoundedText<255> Iso88591Bytes(const std::u16string& text) {
    BoundedText<255> bytes;
    auto length = static_cast<int32_t>(text.size());
    for (int32_t index = 0; index < length && !bytes.Full();) {
        UChar32 character;
        U16_NEXT(text.data(), index, length, character);
        bool inIso88591 = InIso88591(static_cast<char32_t>(character));
        bytes.Append(inIso88591 ? static_cast<std::uint8_t>(character) : std::uint8_t{'?'});
    }
    return bytes;
}

// UTF-16 as UTF-8; a lone surrogate is U+FFFD.
std::string Utf8Bytes(const std::u16string& text) {
    std::string utf8;
    auto length = static_cast<int32_t>(text.size());
    for (int32_t index = 0; index < length;) {
        UChar32 character;
        U16_NEXT(text.data(), index, length, character);
        AppendUtf8(utf8, static_cast<char32_t>(character));
    }
    return utf8;
}

// Text wholly in ISO 8859-1 is already composed and needs no letters spelt.
BoundedText<255> CopiedBytes(std::u32string_view text) {
    BoundedText<255> bytes;
    for (char32_t character : text) {
        bytes.Append(static_cast<std::uint8_t>(character));
    }
    return bytes;
}

}  // namespace

BoundedText<255> Iso88591TagText(std::u32string_view text) {
    if (std::all_of(text.begin(), text.end(), InIso88591)) {
        return CopiedBytes(text);
    }
    std::u16string spelt = Composed(Utf16Text(text));
    if (UTransliterator* latinLetters = LatinLetters()) {
        SpellLatinLetters(latinLetters, spelt);
    }
    return Iso88591Bytes(spelt);
}

BoundedText<255> TagTextOf(std::u32string_view columns) {
    if (descriptionEncoding != ReadAsBytes) {
        return Iso88591TagText(columns);
    }
    BoundedText<255> bytes;
    for (char32_t code : columns) {
        bytes.Append(static_cast<std::uint8_t>(code));
    }
    return bytes;
}

std::string Id3v2TextOf(std::u32string_view columns) {
    while (!columns.empty() && columns.back() == U' ') {
        columns.remove_suffix(1);
    }
    // Read as bytes, a byte is the character ID3v1 readers take it for.
    return Utf8Bytes(Composed(Utf16Text(columns)));
}

void WriteTagText(std::string_view bytes) {
    if (descriptionEncoding == ReadAsBytes) {
        WriteText(bytes);
        return;
    }
    std::u32string characters;
    for (char byte : bytes) {
        characters += static_cast<char32_t>(static_cast<std::uint8_t>(byte));
    }
    WriteCharacters(characters);
}
