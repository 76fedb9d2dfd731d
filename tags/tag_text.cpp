// Tag field texts in ISO 8859-1: composed with ICU's NFC, then the characters
// ISO 8859-1 lacks spelt with ICU's Latin-ASCII rules.
#include "tags/tag_text.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "console/console.h"

namespace {

constexpr char32_t lastIso88591 = 0xFF;
constexpr char32_t lastUnicode = 0x10FFFF;
constexpr UChar32 replacementCharacter = 0xFFFD;

bool InIso88591(char32_t character) {
    return character <= lastIso88591;
}

// Latin-ASCII alone would also turn é into e and Ø into O: its filter keeps
// it to the characters ISO 8859-1 lacks.
std::unique_ptr<icu::Transliterator> CreateLatinLetters() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> transliterator(
        icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status) || transliterator == nullptr) {
        return nullptr;
    }
    transliterator->adoptFilter(new icu::UnicodeSet(lastIso88591 + 1, lastUnicode));
    return transliterator;
}

// Built once: parsing the rules costs far more than spelling a field. Null
// when ICU cannot build it, and then every character outside ISO 8859-1 is
// '?'.
const icu::Transliterator* LatinLetters() {
    static const std::unique_ptr<icu::Transliterator> latinLetters = CreateLatinLetters();
    return latinLetters.get();
}

// Surrogates and values past U+10FFFF are no characters: U+FFFD, and so '?'.
icu::UnicodeString Utf16Text(std::u32string_view text) {
    icu::UnicodeString utf16;
    for (char32_t character : text) {
        bool valid = character <= lastUnicode && !U_IS_SURROGATE(character);
        utf16.append(valid ? static_cast<UChar32>(character) : replacementCharacter);
    }
    return utf16;
}

// NFC makes e and a combining acute the é that ISO 8859-1 has. Without ICU's
// normalisation data the text goes on as it is.
icu::UnicodeString Composed(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return text;
    }
    icu::UnicodeString composed = nfc->normalize(text, status);
    return U_SUCCESS(status) ? composed : text;
}

// One byte a character, '?' for each one still outside ISO 8859-1.
BoundedText<255> Iso88591Bytes(const icu::UnicodeString& text) {
    BoundedText<255> bytes;
    for (int32_t index = 0; index < text.length() && !bytes.Full();) {
        UChar32 character = text.char32At(index);
        index += U16_LENGTH(character);
        bool inIso88591 = InIso88591(static_cast<char32_t>(character));
        bytes.Append(inIso88591 ? static_cast<std::uint8_t>(character) : std::uint8_t{'?'});
    }
    return bytes;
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
    icu::UnicodeString spelt = Composed(Utf16Text(text));
    if (const icu::Transliterator* latinLetters = LatinLetters()) {
        latinLetters->transliterate(spelt);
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
    std::string text;
    Composed(Utf16Text(columns)).toUTF8String(text);
    return text;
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
