// The readings of a description file: bytes as code page 437 codes, or text
// in UTF-8, ISO 8859-1 or code page 437.
#include "description/description_encoding.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "console/codepage.h"
#include "console/console.h"

// Converts between the bytes of a description list and the characters the rest of the program
// works with, in both directions. One run-wide setting steers nearly all of it, so it has to be
// chosen before lines are decoded or names encoded. Decoding turns a line into columns with tabs
// expanded, while encoding turns single characters back into the bytes of a file name. When the
// list is read as bytes, a character is just a byte's code and passes through unchanged both ways.
DescriptionEncoding descriptionEncoding = ReadAsBytes;

namespace {

constexpr int tabWidth = 8;
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr char32_t unknownCharacter = U'?';

struct EncodingName {
    std::string_view name;
    DescriptionEncoding encoding;
};

constexpr EncodingName encodingNames[] = {
    {"utf-8", Utf8Text},         {"utf8", Utf8Text},         {"latin1", Latin1Text},
    {"latin-1", Latin1Text},     {"iso-8859-1", Latin1Text}, {"cp437", CodePage437Text},
    {"cp-437", CodePage437Text},
};

// The four-iterator form of equal also compares lengths, so a mere beginning of a known name
// doesn't match. The casts matter because tolower is undefined for negative char values.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Spaces from the column after the last one up to the next tab stop.
void AppendTab(ListText<255>& columns) {
    // A tab gives at least one space, even at a stop: from 3 columns it fills up to 8, from 8 up
    // to 16. As 255 is no multiple of 8, a tab after column 248 can end only through the Full
    // test.
    do {
        columns.Append(U' ');
    } while (columns.Length() % tabWidth != 0 && !columns.Full());
}

void AppendColumn(ListText<255>& columns, char32_t character) {
    if (character == U'\t') {
        AppendTab(columns);
    } else {
        columns.Append(character);
    }
}

char32_t SingleByteCharacter(std::uint8_t byte) {
    switch (descriptionEncoding) {
        case Latin1Text:
            return byte;
        case CodePage437Text:
            // Codes below 80h stay as they are, so a tab still reaches AppendColumn as a tab.
            return byte < 0x80 ? byte : CodePage437Character(byte);
        default:
            return byte;  // a code, read as bytes
    }
}

void DecodeUtf8(std::string_view bytes, ListText<255>& columns) {
    const auto* text = reinterpret_cast<const std::uint8_t*>(bytes.data());
    auto length = static_cast<std::int32_t>(bytes.size());
    std::int32_t index = 0;
    while (index < length && !columns.Full()) {
        UChar32 character;
        // Index moves past at least one byte even when the sequence is bad, which then comes out
        // as a negative character.
        U8_NEXT(text, index, length, character);
        AppendColumn(columns,
                     character < 0 ? placeholderCharacter : static_cast<char32_t>(character));
    }
}

void DecodeSingleBytes(std::string_view bytes, ListText<255>& columns) {
    for (char byte : bytes) {
        if (columns.Full()) {
            return;
        }
        AppendColumn(columns, SingleByteCharacter(static_cast<std::uint8_t>(byte)));
    }
}

std::uint8_t CodePage437Byte(char32_t character) {
    if (character < 0x80) {
        return static_cast<std::uint8_t>(character);
    }
    // A negative code means that the code page lacks the character.
    int code = CodePage437Code(character);
    return code < 0 ? static_cast<std::uint8_t>(unknownCharacter) : static_cast<std::uint8_t>(code);
}

// The bytes of one character in the list's encoding.
std::string EncodedBytes(char32_t character) {
    std::string bytes;
    switch (descriptionEncoding) {
        case Utf8Text:
            AppendUtf8(bytes, character);
            break;
        case Latin1Text:
            // Latin-1 bytes equal the first 256 Unicode code points, so the range test is the
            // whole conversion.
            bytes += static_cast<char>(character <= 0xFF ? character : unknownCharacter);
            break;
        case CodePage437Text:
            bytes += static_cast<char>(CodePage437Byte(character));
            break;
        default:
            bytes += static_cast<char>(character);
    }
    return bytes;
}

}  // namespace

bool EncodingByName(std::string_view name, DescriptionEncoding& encoding) {
    for (const EncodingName& known : encodingNames) {
        if (SameIgnoringCase(name, known.name)) {
            encoding = known.encoding;
            return true;
        }
    }
    return false;
}

// A byte-order mark decides even when the survey met bad bytes later on; those then show as
// placeholders. Pure ASCII without a mark stays bytes, and the two single-byte text encodings are
// never detected, only named through EncodingByName.
DescriptionEncoding DetectedEncoding(const Utf8Survey& survey) {
    if (survey.byteOrderMark || (survey.valid && survey.nonAscii)) {
        return Utf8Text;
    }
    return ReadAsBytes;
}

void DecodeLine(std::string_view bytes, bool firstLine, ListText<255>& columns) {
    columns.Clear();
    if (descriptionEncoding == Utf8Text) {
        // In the other readings these three bytes are kept as ordinary columns.
        if (firstLine && bytes.starts_with(byteOrderMark)) {
            bytes.remove_prefix(byteOrderMark.size());
        }
        DecodeUtf8(bytes, columns);
    } else {
        DecodeSingleBytes(bytes, columns);
    }
}

char32_t TypedCharacter(std::uint8_t code) {
    // Code 82h stays 82h in a list read as bytes, where it equals the byte it stands for, but
    // becomes U+00E9 in a list read as text.
    return descriptionEncoding == ReadAsBytes ? code : CodePage437Character(code);
}

bool AppendEncoded(BoundedText<255>& name, char32_t character) {
    std::string bytes = EncodedBytes(character);
    // The size is tested before anything is appended, so a multi-byte character is never split:
    // with 254 of 255 bytes used, a two-byte one is refused whole.
    if (name.Length() + static_cast<int>(bytes.size()) > name.Capacity()) {
        return false;
    }
    name.Append(bytes);
    return true;
}

void DecodeName(std::string_view bytes, ListText<255>& characters) {
    // Passing false for firstLine keeps a byte-order mark that a name itself begins with.
    DecodeLine(bytes, false, characters);
}

void WriteListText(std::u32string_view characters) {
    if (descriptionEncoding != ReadAsBytes) {
        WriteCharacters(characters);
        return;
    }
    std::string bytes;
    for (char32_t code : characters) {
        // Each character here came from one byte or one typed code, so narrowing loses nothing.
        bytes += static_cast<char>(code);
    }
    WriteText(bytes);
}

ScreenCell ListCell(char32_t character, TextAttribute attribute) {
    if (descriptionEncoding != ReadAsBytes) {
        return UnicodeCell(character, attribute);
    }
    // The code goes into the cell directly, without a detour through Unicode.
    return {static_cast<std::uint8_t>(character), attribute};
}
