// How the description file's bytes become the characters of the listing, the
// cuts and the names. A list is read either as bytes, each byte a code page
// 437 code as the PC showed it, or as text in one encoding, each character
// itself. A tab stands for the spaces up to the next tab stop (columns 1, 9,
// 17, ...) in every reading.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/bounded_text.h"
#include "console/console.h"
#include "description/description_file.h"

enum DescriptionEncoding : std::uint8_t {
    ReadAsBytes = 0,
    Utf8Text = 1,
    Latin1Text = 2,
    CodePage437Text = 3,
};

// The reading of this run; chosen once the file is open.
extern DescriptionEncoding descriptionEncoding;

// Characters of the list: read as bytes, each is the byte's code; read as
// text, each is a Unicode character.
template <int capacity>
using ListText = BoundedText<capacity, char32_t>;

// The encoding that --encoding names, in any case; false for an unknown name.
bool EncodingByName(std::string_view name, DescriptionEncoding& encoding);
// The names EncodingByName knows, for a message.
inline constexpr std::string_view knownEncodingNames =
    "utf-8 (utf8), latin1 (latin-1, iso-8859-1), cp437 (cp-437)";

// The encoding of a file whose text the survey describes: UTF-8 when it is
// valid UTF-8 with a character beyond ASCII, or when it starts with a
// byte-order mark; otherwise bytes.
DescriptionEncoding DetectedEncoding(const Utf8Survey& survey);

// A line's bytes as columns, tabs expanded, at most 255 of them. A byte-order
// mark at the start of the first line is no column. Bytes that are not UTF-8
// in a UTF-8 reading are the placeholder, one column a bad sequence.
void DecodeLine(std::string_view bytes, bool firstLine, ListText<255>& columns);

// A typed character (a code page 437 code) as a character of the list.
char32_t TypedCharacter(std::uint8_t code);

// Appends a character of the list to name in the list's own encoding: what a
// file system holds for it. A character the encoding has not got is '?'.
// False, and name unchanged, when its bytes would not all fit.
bool AppendEncoded(BoundedText<255>& name, char32_t character);

// A name's bytes back as characters of the list, for showing it.
void DecodeName(std::string_view bytes, ListText<255>& characters);

// Characters of the list at the cursor: codes as the console shows them,
// Unicode characters each as itself.
void WriteListText(std::u32string_view characters);
// The cell that shows a character of the list so, in the colours of attribute.
ScreenCell ListCell(char32_t character, TextAttribute attribute);
