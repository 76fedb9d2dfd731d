// make_vga_font UNIFONT_HEX OUTPUT_CPP: the window picture's font, made from
// Unifont at build time. It writes the 8x16 glyphs of the 256 codes of code
// page 437 (standardFont) and every narrow glyph of the Basic Multilingual
// Plane, sorted by code point (narrowGlyphs). A line of the .hex that is not
// "code point:32 or 64 hex digits", a code point given twice, or a code page
// 437 character or the placeholder without a narrow glyph fails the build:
// a font with holes would show them on every screen.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "console/codepage.h"
#include "console/console.h"

namespace {

// The run has three steps: main has ReadUnifont parse the whole input into one UnifontGlyphs, has
// HasEveryGlyphNeeded check it, and builds the complete source text in memory before WriteFile
// touches the output. The order matters, since WriteStandardFont dereferences lookups that only
// the check has proved to be there. Failures are told on standard error and come back as an empty
// optional or false, which main turns into exit code 1.
constexpr int glyphRowCount = 16;
// Two hex digits hold the 8 pixels of a row, so 16 rows take 32; a wide glyph has 16 pixels a row
// and takes 64.
constexpr std::size_t narrowDigitCount = 2 * glyphRowCount;
constexpr std::size_t wideDigitCount = 4 * glyphRowCount;

struct Glyph {
    std::uint8_t rows[glyphRowCount];
};

// The narrow glyphs by code point; wide ones are only checked and counted.
struct UnifontGlyphs {
    // The map's order becomes the order of narrowGlyphs, which the binary search in UnicodeGlyph
    // relies on.
    std::map<char32_t, Glyph> narrow;
    // Also holds the wide glyphs and those past U+FFFF, so that a code point given twice is caught
    // even where no glyph was stored.
    std::set<char32_t> seen;
};

// Eight digits are the most that fit 32 bits, so the value cannot overflow. "1F" gives 1 * 16 + 15
// = 31.
std::optional<std::uint32_t> ParseHex(std::string_view digits) {
    if (digits.empty() || digits.size() > 8) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (char digit : digits) {
        int nibble = digit >= '0' && digit <= '9'   ? digit - '0'
                     : digit >= 'A' && digit <= 'F' ? digit - 'A' + 10
                     : digit >= 'a' && digit <= 'f' ? digit - 'a' + 10
                                                    : -1;
        if (nibble < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint32_t>(nibble);
    }
    return value;
}

// Needs the 32 digits that ReadLine checks for: row 0 takes digits 0 and 1, row 15 takes digits 30
// and 31.
std::optional<Glyph> ParseNarrowRows(std::string_view digits) {
    Glyph glyph{};
    for (int row = 0; row < glyphRowCount; ++row) {
        std::optional<std::uint32_t> bits = ParseHex(digits.substr(2 * row, 2));
        if (!bits) {
            return std::nullopt;
        }
        glyph.rows[row] = static_cast<std::uint8_t>(*bits);
    }
    return glyph;
}

// Goes in pieces of 8 digits, the most ParseHex takes; the last may be shorter. Empty text passes,
// as the length is left to ReadLine.
bool IsHexDigits(std::string_view digits) {
    for (std::size_t at = 0; at < digits.size(); at += 8) {
        if (!ParseHex(digits.substr(at, 8))) {
            return false;
        }
    }
    return true;
}

// False on a line that is no glyph of the .hex form.
bool ReadLine(std::string_view line, UnifontGlyphs& glyphs) {
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon < 4 || colon > 6) {
        return false;
    }
    std::optional<std::uint32_t> codePoint = ParseHex(line.substr(0, colon));
    std::string_view digits = line.substr(colon + 1);
    if (!codePoint || *codePoint > 0x10FFFF || !IsHexDigits(digits) ||
        glyphs.seen.contains(*codePoint)) {
        return false;
    }
    glyphs.seen.insert(*codePoint);
    // A wide glyph is done here: its digits are checked and its code point noted, but NarrowGlyph
    // will find nothing for it.
    if (digits.size() == wideDigitCount) {
        return true;
    }
    std::optional<Glyph> glyph =
        digits.size() == narrowDigitCount ? ParseNarrowRows(digits) : std::nullopt;
    // The digits are known to be hex by now, so this is a glyph of neither length.
    if (!glyph) {
        return false;
    }
    // The table is of the Basic Multilingual Plane, whatever else the file has.
    if (*codePoint <= 0xFFFF) {
        glyphs.narrow[*codePoint] = *glyph;
    }
    return true;
}

std::optional<UnifontGlyphs> ReadUnifont(const char* path) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "make_vga_font: cannot read " << path << "\n";
        return std::nullopt;
    }
    UnifontGlyphs glyphs;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // getline leaves the carriage return of a CRLF line end, which would fail the line as a
        // bad digit.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && !ReadLine(line, glyphs)) {
            std::cerr << path << ":" << number << ": not a glyph of the .hex form\n";
            return std::nullopt;
        }
    }
    return glyphs;
}

// The check and WriteStandardFont must share this test: a code excused from the check but not
// written blank could dereference a null pointer.
bool IsBlankCode(int code) {
    return code == 0x00 || code == 0x20 || code == 0xFF;
}

const Glyph* NarrowGlyph(const UnifontGlyphs& glyphs, char32_t character) {
    auto found = glyphs.narrow.find(character);
    return found == glyphs.narrow.end() ? nullptr : &found->second;
}

bool HasEveryGlyphNeeded(const UnifontGlyphs& glyphs) {
    // A gap does not end the loop, so one run names every missing glyph.
    bool complete = true;
    for (int code = 0; code < 256; ++code) {
        char32_t character = CodePage437Character(static_cast<std::uint8_t>(code));
        if (!IsBlankCode(code) && NarrowGlyph(glyphs, character) == nullptr) {
            std::fprintf(stderr, "make_vga_font: no narrow glyph for code %02X (U+%04X)\n", code,
                         static_cast<unsigned>(character));
            complete = false;
        }
    }
    if (NarrowGlyph(glyphs, placeholderCharacter) == nullptr) {
        std::cerr << "make_vga_font: no narrow glyph for the placeholder U+FFFD\n";
        complete = false;
    }
    return complete;
}

std::string HexByte(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
    return text;
}

void WriteRows(std::ostream& out, const std::uint8_t* rows) {
    out << "{";
    for (int row = 0; row < glyphRowCount; ++row) {
        out << (row == 0 ? "" : ", ") << HexByte(rows[row]);
    }
    out << "}";
}

void WriteStandardFont(std::ostream& out, const UnifontGlyphs& glyphs) {
    static constexpr std::uint8_t blankRows[glyphRowCount] = {};
    out << "const std::uint8_t standardFont[256][16] = {\n";
    for (int code = 0; code < 256; ++code) {
        char32_t character = CodePage437Character(static_cast<std::uint8_t>(code));
        char note[32];
        std::snprintf(note, sizeof note, "/* %02X U+%04X */ ", code,
                      static_cast<unsigned>(character));
        out << "    " << note;
        WriteRows(out, IsBlankCode(code) ? blankRows : NarrowGlyph(glyphs, character)->rows);
        out << ",\n";
    }
    out << "};\n\n";
}

void WriteNarrowGlyphs(std::ostream& out, const UnifontGlyphs& glyphs) {
    out << "const NarrowGlyph narrowGlyphs[] = {\n";
    for (const auto& [codePoint, glyph] : glyphs.narrow) {
        char key[16];
        std::snprintf(key, sizeof key, "0x%04X", static_cast<unsigned>(codePoint));
        out << "    {" << key << ", ";
        WriteRows(out, glyph.rows);
        out << "},\n";
    }
    out << "};\n";
    // The header declares the array without a size, so its users need the count written out.
    out << "const std::size_t narrowGlyphCount = " << glyphs.narrow.size() << ";\n";
}

std::string FontSource(const UnifontGlyphs& glyphs) {
    std::ostringstream out;
    // The included headers declare the tables extern; without them these const definitions would
    // be local to the generated file and the program would not link.
    out << "// Made by make_vga_font from Unifont's .hex glyphs at build time; edits are lost.\n"
           "#include \"window/font/vga_font_data.h\"\n"
           "#include \"window/vga_font.h\"\n\n"
           "// clang-format off\n";
    WriteStandardFont(out, glyphs);
    WriteNarrowGlyphs(out, glyphs);
    out << "// clang-format on\n";
    return out.str();
}

// Through a temporary file, so that a failed run leaves no output that looks
// up to date.
bool WriteFile(const std::string& path, const std::string& text) {
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        // The flush brings a full disk to light here; an error while the destructor closes the
        // file would go unnoticed.
        if (!(out << text) || !out.flush()) {
            std::cerr << "make_vga_font: cannot write " << temporary << "\n";
            return false;
        }
    }
    // The block above has closed the stream, so the whole text is in the file before it takes the
    // output's name.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::cerr << "make_vga_font: cannot rename " << temporary << " to " << path << "\n";
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_vga_font UNIFONT_HEX OUTPUT_CPP\n";
        return 2;
    }
    std::optional<UnifontGlyphs> glyphs = ReadUnifont(argv[1]);
    if (!glyphs || !HasEveryGlyphNeeded(*glyphs)) {
        return 1;
    }
    return WriteFile(argv[2], FontSource(*glyphs)) ? 0 : 1;
}
