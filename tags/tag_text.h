// The text of a tag field: ID3v1 readers take its bytes as ISO 8859-1; a
// list read as bytes gives its bytes as they are.
#pragma once

#include <string>
#include <string_view>

#include "console/bounded_text.h"
#include "description/description_encoding.h"

// Unicode text spelt in ISO 8859-1, composed first (e and a combining acute
// are é): a character outside it becomes its closest Latin letters where it
// has them (ř r, Ł L, Œ OE, “ "), otherwise one '?'. Greek, Cyrillic and other
// scripts are not romanised. Control characters stay as they are; the bytes
// past 255 are cut.
BoundedText<255> Iso88591TagText(std::u32string_view text);

// A cut as the bytes of a tag field: read as bytes, the bytes themselves;
// read as text, ISO 8859-1.
BoundedText<255> TagTextOf(std::u32string_view columns);

// A cut as the UTF-8 text of an ID3v2 frame: every character, composed,
// blanks at the end dropped; read as bytes, each byte the ISO 8859-1
// character that ID3v1 readers take it for.
std::string Id3v2TextOf(std::u32string_view columns);

// The bytes of a tag field at the cursor: code page 437 for a list read as
// bytes, ISO 8859-1 otherwise.
void WriteTagText(std::string_view bytes);
