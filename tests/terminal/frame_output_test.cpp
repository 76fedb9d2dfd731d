/*
 * Checks the bytes that BuildFrame sends by playing them into a small terminal emulator and
 * comparing its cells, colours and cursor with what the view asks for. A test edits the cells or
 * the view, the fixture's Frame builds the next frame and feeds it to the emulator, and Mismatches
 * lists what differs. The frame state and the emulated terminal both carry over from frame to
 * frame, so they have to be reset together, or the state invalidated, when a test starts afresh.
 * Some tests also pin the exact bytes, to keep frames short.
 */
#include "terminal/frame_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/cell_width.h"
#include "console/codepage.h"
#include "console/glyphs.h"
#include "console/palette.h"

namespace {

// ---- A terminal that understands exactly the sequences frames may use -------

struct TermColour {
    // The kind takes part in the comparison: Ansi 4 and Indexed 4 are unequal, so a frame that
    // sends a colour in another mode's form fails even where the numbers agree.
    enum Kind { Default, Ansi, Indexed, Rgb } kind = Default;
    int value = 0;  // ANSI 0-15, 256-colour index 0-255, or 0xRRGGBB
    friend bool operator==(const TermColour&, const TermColour&) = default;
};

// A cell left at its defaults, a space in the terminal's default colours, is what the comparison
// expects outside the screen and the hint.
struct TermCell {
    char32_t glyph = U' ';
    TermColour foreground;
    TermColour background;
    bool blink = false;
};

// It erases in the background colour in force, as terminals with bce do.
// Anything it does not know, a raw control byte other than CR, LF and BS, a
// relative move or text while the cursor waits at the right margin (where
// terminals disagree) is recorded as an error.
struct TestTerminal {
    int columns = 0;
    int rows = 0;
    std::vector<TermCell> cells;
    // Columns and rows count from 1, as in the cursor sequences.
    int column = 1;
    int row = 1;
    // Set after a character is printed in the last column: the cursor still stands there, and the
    // next character would wrap. An absolute move or a CR clears it.
    bool wrapPending = false;
    TermColour foreground;
    TermColour background;
    bool blink = false;
    bool cursorVisible = true;
    int cursorShape = 0;
    bool synchronized = false;
    // Errors pile up until the terminal is replaced, so one bad sequence makes the later
    // comparisons fail as well.
    std::vector<std::string> errors;
};

// Does not check its range: column and row must lie within the terminal. In 80 columns, column 5
// of row 3 is cell 2 * 80 + 4 = 164.
TermCell& TermAt(TestTerminal& t, int column, int row) {
    return t.cells[(row - 1) * t.columns + (column - 1)];
}
const TermCell& TermAt(const TestTerminal& t, int column, int row) {
    return t.cells[(row - 1) * t.columns + (column - 1)];
}

// A terminal full of leftovers, so that a frame that forgets a cell shows.
TestTerminal SpoiltTerminal(int columns, int rows) {
    TestTerminal t;
    t.columns = columns;
    t.rows = rows;
    t.cells.assign(columns * rows, TermCell{U'#', {TermColour::Ansi, 3}, {TermColour::Ansi, 5}});
    // The cursor starts away from home, at 40,12 in 80x25, so a first frame that took its position
    // for granted would write its text in the wrong place.
    t.column = columns / 2;
    t.row = rows / 2;
    return t;
}

TermColour Ansi(int value) {
    return {TermColour::Ansi, value};
}
TermColour Indexed(int value) {
    return {TermColour::Indexed, value};
}
TermColour Rgb(int value) {
    return {TermColour::Rgb, value};
}

void Error(TestTerminal& t, const std::string& what) {
    t.errors.push_back(what);
}

// Takes one character off the front; the text must not be empty. The lead byte gives the length,
// and a sequence cut short by the end of the text takes what is left. For ő, bytes C5 91: length
// 2, 0xC5 & 0x1F is 5, and 5 << 6 | 0x11 is 0x151.
char32_t TakeUtf8(std::string_view& bytes) {
    auto lead = static_cast<unsigned char>(bytes[0]);
    int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char32_t character = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length && i < static_cast<int>(bytes.size()); ++i) {
        character = (character << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    }
    bytes.remove_prefix(std::min<std::size_t>(length, bytes.size()));
    return character;
}

// In the last column the cursor stays and the wrap becomes pending. A second character there is
// dropped and recorded, so the cells keep what was written up to the margin.
void Print(TestTerminal& t, char32_t glyph) {
    if (t.wrapPending) {
        Error(t, "text written past the right margin");
        return;
    }
    TermAt(t, t.column, t.row) = {glyph, t.foreground, t.background, t.blink};
    if (t.column == t.columns) {
        t.wrapPending = true;
    } else {
        ++t.column;
    }
}

// An omitted parameter is stored as -1 and one past the end is not stored at all; both read as 0.
int Parameter(const std::vector<int>& parameters, std::size_t i) {
    return i < parameters.size() && parameters[i] >= 0 ? parameters[i] : 0;
}
// Moves and erases take 1 for an omitted count and for 0, so "\x1b[C" is one step right.
int Count(const std::vector<int>& parameters) {
    return std::max(Parameter(parameters, 0), 1);
}

// Goes through the parameters from left to right, as one sequence may set several things: "30;47"
// is black text and a light grey background. An omitted parameter counts as 0, the reset.
void SelectGraphicRendition(TestTerminal& t, const std::vector<int>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        int code = std::max(p[i], 0);
        if (code == 0) {
            t.foreground = t.background = TermColour{};
            t.blink = false;
        } else if (code == 5 || code == 25) {
            t.blink = code == 5;
        } else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) {
            // The last digit is the ANSI colour and the 90s are the bright half: 34 gives 4, and
            // 94 gives 4 + 8 = 12.
            t.foreground = Ansi(code % 10 + (code >= 90 ? 8 : 0));
        } else if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107)) {
            t.background = Ansi(code % 10 + (code >= 100 ? 8 : 0));
        } else if ((code == 38 || code == 48) && i + 2 < p.size() && p[i + 1] == 5 &&
                   p[i + 2] >= 0 && p[i + 2] <= 255) {
            (code == 38 ? t.foreground : t.background) = Indexed(p[i + 2]);
            // The colour's own parameters have to be skipped: in "48;5;16" the 5 would otherwise
            // be taken for blink.
            i += 2;
        } else if ((code == 38 || code == 48) && i + 4 < p.size() && p[i + 1] == 2) {
            // "48;2;170;0;0" becomes 0xAA0000, the form in which the expected colours are written.
            TermColour colour = Rgb((p[i + 2] << 16) | (p[i + 3] << 8) | p[i + 4]);
            (code == 38 ? t.foreground : t.background) = colour;
            i += 4;
        } else {
            // An incomplete 256-colour or 24-bit colour, or an index past 255, ends here too,
            // because the branches above test the parameters before they read them.
            Error(t, "unknown SGR " + std::to_string(code));
        }
    }
}

// The move is still carried out after the error, stopping at the edges, so that the rest of the
// frame can be followed.
void MoveRelative(TestTerminal& t, int columns, int rows) {
    if (t.wrapPending) {
        Error(t, "relative move from the right margin");
    }
    t.column = std::clamp(t.column + columns, 1, t.columns);
    t.row = std::clamp(t.row + rows, 1, t.rows);
    t.wrapPending = false;
}

// Clears a range in reading order with both ends included: the first row from its column, the last
// up to its column, those between in full. The blanks keep the foreground in force as well, and
// the comparison looks at it, so a frame must have both colours of a blank set before it erases.
void Erase(TestTerminal& t, int fromColumn, int fromRow, int toColumn, int toRow) {
    for (int row = fromRow; row <= toRow; ++row) {
        for (int column = (row == fromRow ? fromColumn : 1);
             column <= (row == toRow ? toColumn : t.columns); ++column) {
            TermAt(t, column, row) = {U' ', t.foreground, t.background, false};
        }
    }
}

// Showing or hiding the cursor twice is harmless, but synchronized output has to alternate between
// on and off. Opening it twice or closing it unopened is recorded here; one left open is found by
// Mismatches.
void PrivateMode(TestTerminal& t, int mode, bool set) {
    if (mode == 25) {
        t.cursorVisible = set;
    } else if (mode == 2026) {
        if (t.synchronized == set) {
            Error(t, "synchronized output not paired");
        }
        t.synchronized = set;
    } else {
        Error(t, "unknown mode " + std::to_string(mode));
    }
}

// The order of the tests matters: sequences with a marker are dealt with first, then those with an
// intermediate, so the branches from 'H' on see plain ones. Erases leave the cursor and a pending
// wrap alone, and J and K are known in the one form each that is tested for; anything else is an
// error.
void ControlSequence(TestTerminal& t, char marker, char intermediate, char final,
                     const std::vector<int>& p) {
    if (marker == '?' && (final == 'h' || final == 'l')) {
        PrivateMode(t, Parameter(p, 0), final == 'h');
    } else if (marker != 0) {
        Error(t, "unknown private sequence");
    } else if (intermediate == ' ' && final == 'q') {
        t.cursorShape = Parameter(p, 0);
    } else if (intermediate != 0) {
        Error(t, "unknown intermediate");
    } else if (final == 'H') {
        // The row comes first: "\x1b[6;30H" goes to column 30 of row 6. Omitted values and 0 mean
        // 1, and values past the edge stop at it.
        t.row = std::clamp(std::max(Parameter(p, 0), 1), 1, t.rows);
        t.column = std::clamp(std::max(Parameter(p, 1), 1), 1, t.columns);
        t.wrapPending = false;
    } else if (final == 'G') {
        t.column = std::clamp(Count(p), 1, t.columns);
        t.wrapPending = false;
    } else if (final >= 'A' && final <= 'D') {
        int n = Count(p);
        MoveRelative(t,
                     final == 'C'   ? n
                     : final == 'D' ? -n
                                    : 0,
                     final == 'B'   ? n
                     : final == 'A' ? -n
                                    : 0);
    } else if (final == 'J' && Parameter(p, 0) == 2) {
        Erase(t, 1, 1, t.columns, t.rows);
    } else if (final == 'K' && Parameter(p, 0) == 0) {
        Erase(t, t.column, t.row, t.columns, t.row);
    } else if (final == 'X') {
        // ECH counts the cursor's own cell: "\x1b[20X" from column 61 clears 61 to 80.
        Erase(t, t.column, t.row, std::min(t.column + Count(p) - 1, t.columns), t.row);
    } else if (final == 'm') {
        SelectGraphicRendition(t, p.empty() ? std::vector<int>{0} : p);
    } else {
        Error(t, std::string("unknown sequence ending in ") + final);
    }
}

// Splits one CSI sequence into marker, parameters, intermediate and final byte, acts on it and
// takes it off the front. If no '[' follows, or too little is left, the ESC alone is dropped, and
// what comes after it is read as ordinary text.
void ParseEscape(TestTerminal& t, std::string_view& bytes) {
    if (bytes.size() < 3 || bytes[1] != '[') {
        Error(t, "bare ESC");
        bytes.remove_prefix(1);
        return;
    }
    std::size_t i = 2;
    char marker = bytes[i] == '?' ? bytes[i++] : 0;
    // -1 means omitted: "4;80" gives 4 and 80, ";5" gives -1 and 5. The first digit turns the -1
    // into 0 before it is added.
    std::vector<int> parameters{-1};
    for (; i < bytes.size() && (std::isdigit(bytes[i]) || bytes[i] == ';'); ++i) {
        if (bytes[i] == ';') {
            parameters.push_back(-1);
        } else {
            parameters.back() = std::max(parameters.back(), 0) * 10 + (bytes[i] - '0');
        }
    }
    char intermediate = i < bytes.size() && bytes[i] == ' ' ? bytes[i++] : 0;
    char final = i < bytes.size() ? bytes[i++] : 0;
    // A single omitted parameter means there were none, which lets "\x1b[m" be recognised as a
    // reset by its empty list.
    if (parameters.size() == 1 && parameters[0] < 0) {
        parameters.clear();
    }
    ControlSequence(t, marker, intermediate, final, parameters);
    bytes.remove_prefix(i);
}

// LF and BS where a frame may send them: not from the right margin, a LF
// not on the last row (it would scroll), a BS not in column 1 (it would do
// nothing).
void ControlMove(TestTerminal& t, bool lineFeed) {
    if (t.wrapPending) {
        Error(t, lineFeed ? "LF from the right margin" : "BS from the right margin");
    } else if (lineFeed && t.row == t.rows) {
        Error(t, "LF on the last row scrolls");
    } else if (!lineFeed && t.column == 1) {
        Error(t, "BS in column 1");
    } else if (lineFeed) {
        // LF goes straight down and keeps the column. After a character in column 5 the cursor is
        // in column 6, so LF BS lands on the cell right below that character.
        ++t.row;
    } else {
        --t.column;
    }
}

// Each branch has to take at least one byte off the front, or the loop would not end. Bytes from
// 0x80 on go to the UTF-8 decoder.
void Feed(TestTerminal& t, std::string_view bytes) {
    while (!bytes.empty()) {
        auto byte = static_cast<unsigned char>(bytes[0]);
        if (byte == 0x1B) {
            ParseEscape(t, bytes);
        } else if (byte == '\r') {
            t.column = 1;
            t.wrapPending = false;
            bytes.remove_prefix(1);
        } else if (byte == '\n' || byte == '\b') {
            ControlMove(t, byte == '\n');
            bytes.remove_prefix(1);
        } else if (byte < 0x20 || byte == 0x7F) {
            Error(t, "raw control byte " + std::to_string(byte));
            bytes.remove_prefix(1);
        } else {
            Print(t, TakeUtf8(bytes));
        }
    }
}

std::string TermRowText(const TestTerminal& t, int row) {
    std::string text;
    for (int column = 1; column <= t.columns; ++column) {
        AppendUtf8(text, TermAt(t, column, row).glyph);
    }
    // For a row of blanks nothing is found, and npos + 1 is 0, so the text is empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// ---- What the terminal should show --------------------------------------------

// The VGA text-mode palette, the ANSI number and the nearest 256-colour index
// of each PC colour, written out on their own rather than taken from the
// palette under test. The indexes, cube levels 0 95 135 175 215 255 and greys
// 8+10k: 0x55 is nearest 95 and 0xAA nearest 175, but the greys 0x555555 and
// 0xAAAAAA are nearer the ramp's 88 and 168 than the cube's 95 and 175.
constexpr int vgaRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                            0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                            0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// PC colours have blue in bit 0 and red in bit 2, ANSI the other way round, so 1 and 4 change
// places, as do 3 and 6. The bright half is the same plus 8.
constexpr int ansiOfPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
// A cube index is 16 + 36 * red + 6 * green + blue, in levels 0 to 5: brown has the levels 3, 1
// and 0, so 16 + 108 + 6 = 130. A grey 8 + 10k is index 232 + k: 88 is 240 and 168 is 248.
constexpr int indexOfPc[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                               240, 63, 83, 87, 203, 207, 227, 231};

TermColour Expected(int pcColour, ColourMode mode) {
    switch (mode) {
        case ColourMode::Direct24:
            return Rgb(vgaRgb[pcColour]);
        case ColourMode::Indexed256:
            return Indexed(indexOfPc[pcColour]);
        case ColourMode::Ansi16:
            break;
    }
    return Ansi(ansiOfPc[pcColour]);
}

const char* Name(ColourMode mode) {
    return mode == ColourMode::Direct24     ? "24-bit colour"
           : mode == ColourMode::Indexed256 ? "256 colours"
                                            : "16 colours";
}

// The tests that run through the modes take them from here, so a mode missing from this list goes
// unchecked there.
constexpr ColourMode colourModes[] = {ColourMode::Ansi16, ColourMode::Indexed256,
                                      ColourMode::Direct24};

// A Unicode cell shows its own character, or the placeholder where that
// takes other than one cell; a byte cell shows what its code shows.
char32_t ExpectedGlyph(const ScreenCell& cell) {
    if (cell.unicode == 0) {
        // This depends on the glyphs loaded at the time of the comparison, so a frame has to be
        // compared before the font changes again.
        return DisplayedCharacter(cell.character);
    }
    return TakesOneCell(cell.unicode) ? cell.unicode : placeholderCharacter;
}

// In 16 colours a few pairs take other text colours, to be readable in the
// terminals' themes (the palette's tests measure them); their backgrounds
// and every other colour are the table's.
TermColour ExpectedForeground(int foreground, int background, ColourMode mode) {
    if (mode == ColourMode::Ansi16) {
        return Ansi(AnsiColours(foreground, background).foreground);
    }
    return Expected(foreground, mode);
}

// Bits 0 to 3 are the foreground, 4 to 6 the background, and the high bit either brightens the
// background or blinks, not both. 0x9E is colour 14 on background 1: with bright backgrounds that
// is 9 and steady, without them 1 and blinking.
TermCell ExpectedCell(const ScreenCell& cell, const FrameView& view) {
    bool highBit = (cell.attribute & 0x80) != 0;
    int background = ((cell.attribute >> 4) & 7) + (highBit && view.brightBackground ? 8 : 0);
    return {ExpectedGlyph(cell),
            ExpectedForeground(cell.attribute & 15, background, view.colourMode),
            Expected(background, view.colourMode), highBit && !view.brightBackground};
}

// Test hints are ASCII; a control byte shows as "?".
char32_t ExpectedHintGlyph(const FrameView& view, int column) {
    // Columns count from 1, so the hint's last byte belongs to the column equal to its length. One
    // byte is one cell here, which holds for ASCII alone.
    if (view.hint == nullptr || column > static_cast<int>(std::strlen(view.hint))) {
        return U' ';
    }
    auto byte = static_cast<unsigned char>(view.hint[column - 1]);
    return byte < 0x20 || byte == 0x7F ? U'?' : byte;
}

bool SameCell(const TermCell& a, const TermCell& b) {
    return a.glyph == b.glyph && a.foreground == b.foreground && a.background == b.background &&
           a.blink == b.blink;
}

// Expects three regions: the screen at the top left, the hint in the row right below it, and
// blanks in default colours everywhere else. The view's cells are counted in rows of the screen's
// width, whatever the terminal's. At most five cells are named, as one wrong move can spoil
// hundreds.
std::string ScreenMismatches(const TestTerminal& t, const FrameView& view) {
    std::ostringstream report;
    int shown = 0;
    for (int row = 1; row <= t.rows; ++row) {
        for (int column = 1; column <= t.columns; ++column) {
            TermCell want;
            if (row <= screenRowCount && column <= screenColumnCount) {
                want = ExpectedCell(view.cells[(row - 1) * screenColumnCount + column - 1], view);
            } else if (row == screenRowCount + 1) {
                want.glyph = ExpectedHintGlyph(view, column);
            }
            if (!SameCell(TermAt(t, column, row), want) && shown++ < 5) {
                report << "cell " << column << "," << row << " differs; ";
            }
        }
    }
    return report.str();
}

// Everything wrong with what the terminal shows; empty when it shows the view.
std::string Mismatches(const TestTerminal& t, const FrameView& view) {
    std::ostringstream report;
    for (const std::string& error : t.errors) {
        report << error << "; ";
    }
    report << ScreenMismatches(t, view);
    if (t.synchronized) {
        report << "synchronized output left open; ";
    }
    if (t.cursorVisible != view.cursorVisible) {
        report << "cursor visibility; ";
    }
    // A hidden cursor may be anywhere, so its place is not compared. A visible one must also not
    // be waiting at the margin, which would look right but wrap the next character. Shape 4 is the
    // steady underline.
    if (view.cursorVisible && (t.column != view.cursorColumn || t.row != view.cursorRow ||
                               t.wrapPending || t.cursorShape != 4)) {
        report << "cursor at " << t.column << "," << t.row << " shape " << t.cursorShape << "; ";
    }
    return report.str();
}

// ---- Fixture ----------------------------------------------------------------

class FrameTest : public ::testing::Test {
  protected:
    ScreenCell cells[screenCellCount];
    // Points at the fixture's own cells, so an edit to a cell is in the next frame without
    // touching the view.
    FrameView view{};
    // What BuildFrame remembers of the terminal between frames. It must describe the terminal
    // below: one reset without the other gives wrong frames.
    FrameState state;
    TestTerminal terminal;

    // Tests with a table call this again for each row. It does not reset the state, so they assign
    // a new FrameState themselves; with the old one the frame would be built against a terminal
    // that has just been replaced.
    void SetUp() override {
        // Loaded glyphs are kept outside the fixture, so they would otherwise reach into the next
        // test or table row.
        RestoreFont();
        for (int index = 0; index < screenCellCount; ++index) {
            // Lower-case letters in white on blue, which lets tests find their capitals and digits
            // in a frame.
            cells[index] = {static_cast<std::uint8_t>('a' + index % 26), 0x1F};
        }
        view = {cells,          10,     5, true, true, ColourMode::Direct24, screenColumnCount,
                screenRowCount, nullptr};
        terminal = SpoiltTerminal(screenColumnCount, screenRowCount);
    }
    void TearDown() override { RestoreFont(); }

    ScreenCell& Cell(int column, int row) {
        return cells[(row - 1) * screenColumnCount + column - 1];
    }

    // The new terminal is full of leftovers while the state still describes the old one, so the
    // next frame has to notice the new size from the view and repaint.
    void Resize(int columns, int rows) {
        view.terminalColumns = columns;
        view.terminalRows = rows;
        terminal = SpoiltTerminal(columns, rows);
    }

    // Builds the next frame and shows it on the terminal.
    std::string Frame() {
        // Text already in the buffer stands for output queued earlier, which a frame must leave in
        // place.
        std::string out = "pending";
        BuildFrame(view, state, out);
        EXPECT_EQ(out.substr(0, 7), "pending") << "a frame only appends";
        out.erase(0, 7);
        // An unchanged frame is wholly empty, without even the pair that opens and closes
        // synchronized output.
        if (!out.empty()) {
            EXPECT_EQ(out.rfind("\x1b[?2026h", 0), 0u) << "frame opens synchronized output";
            EXPECT_TRUE(out.ends_with("\x1b[?2026l")) << "frame closes synchronized output";
        }
        Feed(terminal, out);
        return out;
    }
};

std::string Utf8(char32_t character) {
    std::string text;
    AppendUtf8(text, character);
    return text;
}

// The bytes below space that a frame sends: ESC and the cursor moves.
bool MayBeSent(unsigned char byte) {
    return byte >= 0x20 || byte == 0x1B || byte == '\r' || byte == '\n' || byte == '\b';
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// ---- Palette ----------------------------------------------------------------

TEST(PaletteTest, VgaColoursTheirAnsiNumbersAndTheirNearestIndexes) {
    struct Case {
        int pc;
        RgbColour rgb;
        int ansi;
        int indexed;
        const char* note;
    };
    const Case cases[] = {
        {0, {0x00, 0x00, 0x00}, 0, 16, "black: the cube's, not the themed 0"},
        {1, {0x00, 0x00, 0xAA}, 4, 19, "blue is ANSI 4; 0xAA is nearest 175"},
        {3, {0x00, 0xAA, 0xAA}, 6, 37, "cyan is ANSI 6"},
        {4, {0xAA, 0x00, 0x00}, 1, 124, "red is ANSI 1"},
        {6, {0xAA, 0x55, 0x00}, 3, 130, "brown: half green, ANSI dark yellow; 0x55 nearest 95"},
        {7, {0xAA, 0xAA, 0xAA}, 7, 248, "light grey: the ramp's 168, nearer than the cube"},
        {8, {0x55, 0x55, 0x55}, 8, 240, "dark grey is bright black; the ramp's 88"},
        {9, {0x55, 0x55, 0xFF}, 12, 63, "light blue"},
        {12, {0xFF, 0x55, 0x55}, 9, 203, "light red"},
        {14, {0xFF, 0xFF, 0x55}, 11, 227, "yellow"},
        {15, {0xFF, 0xFF, 0xFF}, 15, 231, "white: the cube's corner, not the themed 15"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VgaColour(c.pc), c.rgb) << c.note;
        EXPECT_EQ(AnsiColour(c.pc), c.ansi) << c.note;
        EXPECT_EQ(IndexedColour(c.pc), c.indexed) << c.note;
    }
}

// ---- Frames -----------------------------------------------------------------

TEST_F(FrameTest, FirstFramePaintsEverythingAndAnUnchangedOneSendsNothing) {
    std::string first = Frame();
    EXPECT_EQ(Mismatches(terminal, view), "");
    // The 2000 cells take a byte each, which leaves under 600 bytes for moves, colours and the
    // cursor.
    EXPECT_LT(first.size(), 2600u);
    EXPECT_EQ(Frame(), "");
    view.cursorVisible = false;
    Frame();
    EXPECT_EQ(Frame(), "") << "hidden cursor";
}

TEST_F(FrameTest, OneChangedCellSendsAHandfulOfBytes) {
    struct Case {
        int column;
        int row;
        std::uint8_t code;
        const char* note;
    };
    const Case cases[] = {
        {11, 5, 'X', "right of the cursor"},
        {40, 12, 0xCE, "box piece in mid screen"},
        {1, 1, 0x01, "control code at home"},
        {80, 1, 'X', "last column, the terminal then waits to wrap"},
        {80, 25, 0xFF, "last cell"},
        {1, 25, 0x1B, "ESC code in the bottom row"},
    };
    for (const Case& c : cases) {
        // Each row starts from a fresh screen and state, so the frame measured holds nothing but
        // the one change.
        SetUp();
        state = FrameState();
        Frame();
        Cell(c.column, c.row).character = c.code;
        std::string frame = Frame();
        // Opening and closing synchronized output takes 16 of these bytes; the move, the character
        // and the cursor's return share the rest.
        EXPECT_LT(frame.size(), 40u) << c.note;
        EXPECT_NE(frame.find(Utf8(CodePage437Character(c.code))), std::string::npos) << c.note;
        EXPECT_EQ(Mismatches(terminal, view), "") << c.note;
    }
}

TEST_F(FrameTest, ChangesAFewCellsApartRewriteTheCellsBetween) {
    Frame();
    Cell(20, 7) = {'X', 0x1F};
    Cell(23, 7) = {'Y', 0x1F};
    Cell(60, 7) = {'Z', 0x1F};
    std::string frame = Frame();
    // The capitals mark the changed cells. Columns 21 and 22 lie between X and Y: writing them
    // again is 2 bytes, while "\x1b[2C" is 4.
    std::string between = frame.substr(frame.find('X'), frame.find('Y') - frame.find('X'));
    EXPECT_EQ(between.find('\x1b'), std::string::npos) << "two cells are cheaper than a move";
    std::string further = frame.substr(frame.find('Y'), frame.find('Z') - frame.find('Y'));
    EXPECT_LT(further.size(), 10u) << "a long gap is a move";
    EXPECT_EQ(Mismatches(terminal, view), "");
}

// The move between two changed cells of one colour, painted in screen order.
TEST_F(FrameTest, ShortMovesAreCarriageReturnLineFeedAndBackspace) {
    struct Case {
        int firstColumn;
        int firstRow;
        int secondColumn;
        int secondRow;
        std::string move;
        const char* note;
    };
    // After X in column 5 the cursor is in column 6, and the moves start from there. Three LFs
    // beat a sequence of 4 bytes and four only equal it, where the sequence is expected. From
    // column 10 back to 3, "\x1b[7D" is 4 bytes against seven BS. After column 80 the wrap is
    // pending, so CR or an absolute move has to come first.
    const Case cases[] = {
        {5, 3, 1, 4, "\r\n", "start of the next row: CR LF"},
        {5, 3, 5, 4, "\n\b", "the cell below: LF BS"},
        {5, 3, 4, 5, "\n\n\b\b", "two down, two left"},
        {5, 3, 6, 6, "\n\n\n", "three down in the same column"},
        {5, 3, 6, 7, "\x1b[4B", "four down: the sequence is as short"},
        {5, 3, 3, 4, "\n\b\b\b", "three left of the cell below: LF and BS"},
        {9, 3, 3, 4, "\n\x1b[7D", "further left: LF, then a move"},
        {5, 24, 5, 25, "\n\b", "into the last row"},
        {80, 3, 1, 4, "\r\n", "from the right margin: CR first"},
        {80, 3, 80, 4, "\x1b[4;80H", "from the right margin, no relative move"},
    };
    for (const Case& c : cases) {
        SetUp();
        state = FrameState();
        view.cursorVisible = false;
        Frame();
        Cell(c.firstColumn, c.firstRow) = {'X', 0x1F};
        Cell(c.secondColumn, c.secondRow) = {'Y', 0x1F};
        std::string frame = Frame();
        std::size_t x = frame.find('X');
        ASSERT_NE(x, std::string::npos) << c.note;
        EXPECT_EQ(frame.substr(x + 1, frame.find('Y') - x - 1), c.move) << c.note;
        EXPECT_EQ(Mismatches(terminal, view), "") << c.note;
    }
}

// The selector moving a highlighted block of 22 rows right by one column:
// in each row the block's left cell goes back to the listing's colours and
// the cell right of it takes the highlight. Painted colour by colour, each
// colour is set once and the cells below one another are LF BS apart.
TEST_F(FrameTest, OneColumnStepOfABlockPaintsColourByColour) {
    constexpr TextAttribute listing = 0x1E;      // yellow on blue
    constexpr TextAttribute highlighted = 0x7E;  // yellow on light grey
    struct Case {
        ColourMode mode;
        std::string highlight;  // the SGR from the listing's colours to the highlight's
    };
    const Case cases[] = {
        {ColourMode::Direct24, "\x1b[48;2;170;170;170m"},
        {ColourMode::Indexed256, "\x1b[48;5;248m"},
        // The themes' light grey is too light for their yellow: black text.
        {ColourMode::Ansi16, "\x1b[30;47m"},
    };
    // Rows 2 to 23, each of its own letter, B to W: one column of them.
    std::string letters = "B";
    // Gives "B\n\bC\n\bD" and so on to W: after each letter the cursor is one column too far
    // right, and LF BS brings it under that letter.
    for (char letter = 'C'; letter <= 'W'; ++letter) {
        letters += "\n\b";
        letters += letter;
    }
    for (const Case& c : cases) {
        SetUp();
        state = FrameState();
        view.colourMode = c.mode;
        // With the cursor hidden a frame ends at its last cell, without a move back, so the whole
        // frame can be written out below.
        view.cursorVisible = false;
        for (int index = 0; index < screenCellCount; ++index) {
            int row = index / screenColumnCount + 1;
            int column = index % screenColumnCount + 1;
            bool inBlock = row >= 2 && row <= 23 && column >= 10 && column <= 14;
            cells[index] = {static_cast<std::uint8_t>('A' + row - 1),
                            inBlock ? highlighted : listing};
        }
        Frame();
        // Changing this one cell makes it the last one painted. The start of the measured frame
        // then does not depend on the order in which the full paint went.
        Cell(80, 25).character = 'z';
        Frame();  // the listing's colours in force, the cursor at the right margin
        for (int row = 2; row <= 23; ++row) {
            Cell(10, row).attribute = listing;
            Cell(15, row).attribute = highlighted;
        }
        // From the margin the absolute move is the shortest; the cells going
        // back to the listing's colours first, those being in force.
        std::string expected = "\x1b[?2026h\x1b[2;10H" + letters + "\x1b[2;15H" + c.highlight +
                               letters + "\x1b[?2026l";
        EXPECT_EQ(Frame(), expected) << Name(c.mode);
        EXPECT_EQ(Mismatches(terminal, view), "") << Name(c.mode);
    }
}

// Eight colours one after another, twice. In 16 colours going colour by
// colour would cost a move for every cell, more than the short SGRs, so the
// row is written in screen order; in 256 colours each SGR costs more than
// the moves between the two cells of its colour, so the row goes colour by
// colour, the one in force (blue) first.
TEST_F(FrameTest, ManyColoursAlongARowGoInTheShorterOrder) {
    struct Case {
        ColourMode mode;
        std::string frame;
    };
    // In 16 colours an SGR is 5 bytes, so two cells of one colour cost 10 in screen order, but 5
    // and two moves of 4, so 13, colour by colour. In 256 colours the SGR is 10 or 11 bytes: 20 or
    // 22 in screen order against 18 or 19.
    const Case cases[] = {
        {ColourMode::Ansi16,
         "\x1b[?2026h\x1b[6;30H"
         "\x1b[40ma\x1b[44mb\x1b[42mc\x1b[46md\x1b[41me\x1b[45mf\x1b[43mg\x1b[47mh"
         "\x1b[40mi\x1b[44mj\x1b[42mk\x1b[46ml\x1b[41mm\x1b[45mn\x1b[43mo\x1b[47mp"
         "\x1b[?2026l"},
        {ColourMode::Indexed256,
         "\x1b[?2026h\x1b[6;31Hb\x1b[7Cj\x1b[10D"
         "\x1b[48;5;16ma\x1b[7Ci\x1b[7D\x1b[48;5;34mc\x1b[7Ck\x1b[8D"
         "\x1b[48;5;37md\x1b[7Cl\x1b[8D\x1b[48;5;124me\x1b[7Cm\x1b[8D"
         "\x1b[48;5;127mf\x1b[7Cn\x1b[8D\x1b[48;5;130mg\x1b[7Co\x1b[8D"
         "\x1b[48;5;248mh\x1b[7Cp\x1b[?2026l"},
    };
    for (const Case& c : cases) {
        SetUp();
        state = FrameState();
        view.colourMode = c.mode;
        view.cursorVisible = false;
        Frame();
        for (int i = 0; i < 16; ++i) {
            // White on each of the backgrounds 0 to 7, twice over. Cells 1 and 9, the letters b
            // and j, are on blue, which is in force from the rest of the screen.
            Cell(30 + i, 6) = {static_cast<std::uint8_t>('a' + i),
                               static_cast<TextAttribute>((i % 8) << 4 | 0x0F)};
        }
        EXPECT_EQ(Frame(), c.frame) << Name(c.mode);
        EXPECT_EQ(Mismatches(terminal, view), "") << Name(c.mode);
    }
}

// Two colours taking turns: each colour's cells are written with it once,
// the cursor stepping over the others and back.
TEST_F(FrameTest, TwoColoursTakingTurnsAreWrittenColourByColour) {
    struct Case {
        ColourMode mode;
        std::string red;  // the SGR from the blue background to the red
    };
    const Case cases[] = {
        {ColourMode::Direct24, "\x1b[48;2;170;0;0m"},
        {ColourMode::Indexed256, "\x1b[48;5;124m"},
        {ColourMode::Ansi16, "\x1b[41m"},
    };
    for (const Case& c : cases) {
        SetUp();
        state = FrameState();
        view.colourMode = c.mode;
        view.cursorVisible = false;
        Frame();
        const TextAttribute attributes[] = {0x1F, 0x4F, 0x1F, 0x4F};
        // Digits differ from the letters underneath, so all four cells change, also the two that
        // stay white on blue.
        for (int i = 0; i < 4; ++i) {
            Cell(30 + i, 6) = {static_cast<std::uint8_t>('0' + i), attributes[i]};
        }
        // After 0 in column 30 the cursor is in 31: one step right reaches 2 in column 32, and two
        // BS from 33 return to 31 for the red 1. One more step reaches 3.
        EXPECT_EQ(Frame(), "\x1b[?2026h\x1b[6;30H0\x1b[C2\b\b" + c.red + "1\x1b[C3\x1b[?2026l")
            << Name(c.mode);
        EXPECT_EQ(Mismatches(terminal, view), "") << Name(c.mode);
    }
}

// The terminal's colours are those of the old mode everywhere: a change of
// mode alone repaints it all.
TEST_F(FrameTest, ChangeOfColourModeRepaintsEverything) {
    for (ColourMode from : colourModes) {
        for (ColourMode to : colourModes) {
            if (from == to) {
                continue;
            }
            SetUp();
            state = FrameState();
            view.colourMode = from;
            Frame();
            // Nothing but the mode changes between the two frames, so the state has to remember
            // which mode the terminal was painted in.
            view.colourMode = to;
            std::string repaint = Frame();
            EXPECT_NE(repaint.find("\x1b[2J"), std::string::npos)
                << Name(from) << " to " << Name(to);
            EXPECT_EQ(Mismatches(terminal, view), "") << Name(from) << " to " << Name(to);
        }
    }
}

TEST_F(FrameTest, ColourChangesSendOnlyWhatDiffers) {
    Frame();
    // The three cells share their foreground and just the last has a new background, so one
    // foreground and one background SGR are enough.
    Cell(30, 3).attribute = 0x1E;  // yellow on blue
    Cell(31, 3).attribute = 0x1E;
    Cell(32, 3).attribute = 0x4E;  // yellow on red
    std::string frame = Frame();
    EXPECT_EQ(Occurrences(frame, "38;2;255;255;85"), 1u) << "foreground set once";
    EXPECT_EQ(Occurrences(frame, "48;2;170;0;0"), 1u);
    EXPECT_EQ(Occurrences(frame, "48;2;0;0;170"), 0u) << "blue background already in force";
    EXPECT_EQ(Mismatches(terminal, view), "");
}

TEST_F(FrameTest, LoadedGlyphRepaintsTheCellsOfItsCode) {
    const std::uint8_t rows[16] = {0xC0};
    for (int column = 1; column <= 5; ++column) {
        Cell(column, 9).character = 0xD1;
    }
    Frame();
    // The cells stay as they are; the frame has to find out by itself that their code now shows
    // something else.
    LoadGlyph(0xD1, rows, U'▎');
    std::string loaded = Frame();
    EXPECT_EQ(Occurrences(loaded, Utf8(U'▎')), 5u);
    EXPECT_EQ(Mismatches(terminal, view), "");
    LoadGlyph(0xD1, rows, U'▎');
    EXPECT_EQ(Frame(), "") << "loading again changes nothing";
    RestoreFont();
    EXPECT_EQ(Occurrences(Frame(), Utf8(U'╤')), 5u);
    EXPECT_EQ(Mismatches(terminal, view), "");
}

// The dialogs load glyphs over codes of letters and line graphics; text from
// the user's files in Unicode cells of those codes must not change with them.
TEST_F(FrameTest, UnicodeCellsShowThemselvesWhateverGlyphIsLoaded) {
    struct Case {
        std::uint8_t code;
        char32_t shape;    // loaded over code
        char32_t unicode;  // code's own code page 437 character
        const char* note;
    };
    const Case cases[] = {
        {0x93, U'ő', U'ô', "Hungarian ő over ô: a title's ô stays"},
        {0xD1, U'▎', U'╤', "a frame edge over a line graphic"},
        {0xD9, U'├', U'┘', "a join over a corner"},
    };
    const std::uint8_t rows[16] = {0xC0};
    for (const Case& c : cases) {
        SetUp();
        state = FrameState();
        // The two neighbours share a code and colours and differ in the Unicode field alone, so a
        // glyph loaded over the code may change the first and not the second.
        Cell(5, 4) = {c.code, 0x1F};
        Cell(6, 4) = {c.code, 0x1F, c.unicode};
        Frame();
        LoadGlyph(c.code, rows, c.shape);
        std::string loaded = Frame();
        EXPECT_EQ(TermAt(terminal, 5, 4).glyph, c.shape) << c.note;
        EXPECT_EQ(TermAt(terminal, 6, 4).glyph, c.unicode) << c.note;
        // If the character is not in the frame, the Unicode cell was not sent again, which its
        // unchanged look on the terminal could not show.
        EXPECT_EQ(Occurrences(loaded, Utf8(c.unicode)), 0u) << c.note << ": Unicode cell resent";
        EXPECT_EQ(Mismatches(terminal, view), "") << c.note;
        RestoreFont();
        Frame();
        EXPECT_EQ(TermAt(terminal, 5, 4).glyph, c.unicode) << c.note << ": font restored";
        EXPECT_EQ(Mismatches(terminal, view), "") << c.note;
    }
}

TEST_F(FrameTest, UnicodeCellsOutsideTheCodePageReachTheTerminalAsThemselves) {
    const std::u32string text = U"Dvořák – Łódź, Őrség";
    for (std::size_t i = 0; i < text.size(); ++i) {
        Cell(static_cast<int>(i) + 1, 7) = UnicodeCell(text[i], 0x1F);
    }
    std::string frame = Frame();
    std::string utf8;
    for (char32_t character : text) {
        AppendUtf8(utf8, character);
    }
    EXPECT_NE(frame.find(utf8), std::string::npos) << "written in one run";
    // Both sides are UTF-8, so the part to compare is measured in bytes, not in cells.
    EXPECT_EQ(TermRowText(terminal, 7).substr(0, utf8.size()), utf8);
    EXPECT_EQ(Mismatches(terminal, view), "");
}

// Cells are written directly by drawing code; whatever a Unicode field
// holds, the terminal gets one cell of text it does not act on.
TEST_F(FrameTest, HandMadeUnicodeCellsCannotControlOrWidenTheTerminal) {
    struct Case {
        char32_t unicode;
        const char* note;
    };
    const Case cases[] = {
        {U'\x1B', "ESC would start a sequence"},
        {U'\n', "line feed would move the cursor"},
        {U'\u009B', "C1 CSI"},
        {U'中', "wide ideograph would push the row right"},
        {U'😀', "emoji"},
        {U'\u200D', "zero-width joiner would pull it left"},
        {static_cast<char32_t>(0xD800), "lone surrogate has no UTF-8"},
        {static_cast<char32_t>(0x110000), "beyond Unicode"},
    };
    for (const Case& c : cases) {
        SetUp();
        state = FrameState();
        Cell(20, 8) = {'?', 0x1F, c.unicode};
        std::string frame = Frame();
        EXPECT_EQ(TermAt(terminal, 20, 8).glyph, placeholderCharacter) << c.note;
        // The cell to the right shows whether the text moved or widened: index 7 * 80 + 20 = 580
        // is 8 past a multiple of 26, so it must still be 'i'.
        EXPECT_EQ(TermAt(terminal, 21, 8).glyph, U'a' + (7 * 80 + 20) % 26) << c.note;
        for (char byte : frame) {
            auto b = static_cast<unsigned char>(byte);
            EXPECT_TRUE(MayBeSent(b)) << c.note;
        }
        // The C1 control U+009B is C2 9B in UTF-8, two bytes that pass the check above, so it is
        // looked for separately.
        EXPECT_EQ(Occurrences(frame, "\xc2\x9b"), 0u) << c.note;
        EXPECT_EQ(Mismatches(terminal, view), "") << c.note;
    }
}

// Every attribute once, checked against the terminal's view of the colours.
TEST_F(FrameTest, EveryAttributeInEachColourMode) {
    for (int attribute = 0; attribute < 256; ++attribute) {
        // Every third cell, up to index 765, with white on blue left between them, so that the
        // colours also have to change back.
        cells[attribute * 3] = {'A', static_cast<TextAttribute>(attribute)};
    }
    for (ColourMode mode : colourModes) {
        for (bool brightBackground : {true, false}) {
            // The state is kept from one combination to the next, so a change of mode or of the
            // meaning of the high bit has to repaint the cells by itself.
            view.colourMode = mode;
            view.brightBackground = brightBackground;
            Frame();
            EXPECT_EQ(Mismatches(terminal, view), "")
                << Name(mode) << ", bright background " << brightBackground;
        }
    }
}

TEST_F(FrameTest, HighBitIsBrightBackgroundOrBlink) {
    struct Case {
        ColourMode mode;
        bool brightBackground;
        TermColour foreground;  // yellow
        TermColour background;
        bool blink;
        const char* note;
    };
    const Case cases[] = {
        {ColourMode::Ansi16, true, Ansi(11), Ansi(12), false, "light blue behind, steady"},
        {ColourMode::Ansi16, false, Ansi(11), Ansi(4), true, "dark blue behind, blinking"},
        {ColourMode::Indexed256, true, Indexed(227), Indexed(63), false, "light blue, steady"},
        {ColourMode::Indexed256, false, Indexed(227), Indexed(19), true, "dark blue, blinking"},
        {ColourMode::Direct24, true, Rgb(0xFFFF55), Rgb(0x5555FF), false, "light blue, steady"},
        {ColourMode::Direct24, false, Rgb(0xFFFF55), Rgb(0x0000AA), true, "dark blue, blinking"},
    };
    for (const Case& c : cases) {
        // The cases follow one another on the same terminal, so blinking set by one has to be gone
        // in the next.
        Cell(5, 5) = {'B', 0x9E};
        view.colourMode = c.mode;
        view.brightBackground = c.brightBackground;
        Frame();
        const TermCell& shown = TermAt(terminal, 5, 5);
        EXPECT_EQ(shown.foreground, c.foreground) << Name(c.mode) << ": " << c.note;
        EXPECT_EQ(shown.background, c.background) << Name(c.mode) << ": " << c.note;
        EXPECT_EQ(shown.blink, c.blink) << Name(c.mode) << ": " << c.note;
        EXPECT_EQ(Mismatches(terminal, view), "") << Name(c.mode) << ": " << c.note;
    }
}

// Rows that end in blanks: the listing's (a short line, then blanks in its
// colours), a blank highlighted row, a row of two colours of blanks, and a
// row whose blanks are too few to be worth an erase.
void FillRowsEndingInBlanks(ScreenCell* cells) {
    auto at = [cells](int column, int row) -> ScreenCell& {
        return cells[(row - 1) * screenColumnCount + column - 1];
    };
    for (int column = 4; column <= screenColumnCount; ++column) {
        at(column, 3) = {' ', 0x1E};
        at(column, 4) = {' ', 0x7E};
    }
    for (int column = 40; column <= screenColumnCount; ++column) {
        // Columns 40 to 60 cannot be part of an erase to the end of the row, as 61 to 80 have
        // another background; they are written as spaces.
        at(column, 6) = {' ', static_cast<TextAttribute>(column <= 60 ? 0x1E : 0x2E)};
    }
    // Two spaces are 2 bytes and the shortest erase, "\x1b[K", is 3.
    at(79, 7) = {' ', 0x1F};
    at(80, 7) = {' ', 0x1F};
}

TEST_F(FrameTest, TrailingBlanksAreOneEraseWhereTheTerminalErasesInTheBackground) {
    struct Case {
        bool bce;
        bool ech;
        int columns;
        const char* lastTwenty;  // the erase of a row's last 20 cells, or nullptr: none
        const char* note;
    };
    // In the rows with 100 columns, 81 to 100 must stay in default colours, which an erase to the
    // end of the row would paint over.
    const Case cases[] = {
        {true, true, 80, "\x1b[K", "bce in a terminal of the screen's width: EL"},
        {true, false, 80, "\x1b[K", "EL needs no ECH"},
        {false, true, 80, nullptr, "without bce an erase would leave the default colours"},
        {true, true, 100, "\x1b[20X", "a wider terminal: ECH, which stops at the screen's edge"},
        {true, false, 100, nullptr, "a wider terminal without ECH: EL would reach past it"},
    };
    for (const Case& c : cases) {
        SetUp();
        state = FrameState();
        Resize(c.columns, screenRowCount);
        view.erasing = {c.bce, c.ech};
        FillRowsEndingInBlanks(cells);
        std::string frame = Frame();
        EXPECT_EQ(Mismatches(terminal, view), "") << c.note;
        // The screen holds no capital letters here, so each X in the frame ends an ECH. The three
        // erases are those of rows 3, 4 and 6.
        std::size_t erases = Occurrences(frame, "\x1b[K") + Occurrences(frame, "X");
        EXPECT_EQ(erases, c.lastTwenty == nullptr ? 0u : 3u) << c.note << ": " << frame;

        // The cursor stays where an erase began, so the cursor shown below
        // that cell is one LF away, and the colours are the erased cells'.
        for (int column = 61; column <= screenColumnCount; ++column) {
            Cell(column, 6).attribute = 0x4E;
        }
        Cell(3, 3) = {'Q', 0x1E};
        view.cursorColumn = 61;
        view.cursorRow = 7;
        std::string next = Frame();
        EXPECT_EQ(Mismatches(terminal, view), "") << c.note << ", the frame after";
        if (c.lastTwenty != nullptr) {
            EXPECT_TRUE(next.find(std::string(c.lastTwenty) + "\n\x1b[?2026l") != std::string::npos)
                << c.note << ": " << next;
        }
    }
}

// Without bce the bytes are those of a frame that never erases; with it the
// first frame of a screen of short lines is far shorter.
TEST_F(FrameTest, ErasingShortensTheFirstFrameOfShortLines) {
    std::string sizes[2];
    for (bool bce : {false, true}) {
        SetUp();
        state = FrameState();
        view.erasing = {bce, true};
        for (int index = 0; index < screenCellCount; ++index) {
            bool text = index % screenColumnCount < 20;
            cells[index] = {static_cast<std::uint8_t>(text ? 'a' + index % 26 : ' '), 0x1E};
        }
        std::string frame = Frame();
        EXPECT_EQ(Mismatches(terminal, view), "") << "bce " << bce;
        sizes[bce] = frame;
    }
    EXPECT_EQ(Occurrences(sizes[0], "\x1b[K"), 0u);
    EXPECT_EQ(Occurrences(sizes[1], "\x1b[K"), 25u);
    // Each row's 60 blanks are 3 bytes instead.
    EXPECT_EQ(sizes[0].size() - sizes[1].size(), 25u * (60u - 3u));
}

TEST_F(FrameTest, CursorIsAnUnderlineWhereTheScreenHasIt) {
    Frame();
    EXPECT_EQ(terminal.cursorShape, 4);
    view.cursorVisible = false;
    std::string hidden = Frame();
    EXPECT_NE(hidden.find("\x1b[?25l"), std::string::npos);
    EXPECT_EQ(Mismatches(terminal, view), "");

    // The move is held back, not forgotten: the frame that shows the cursor again has to bring it
    // here first.
    view.cursorColumn = 70;
    view.cursorRow = 20;
    EXPECT_EQ(Frame(), "") << "a hidden cursor's moves are not sent";
    view.cursorVisible = true;
    std::string shown = Frame();
    // The shape is sent before the cursor is shown, so it does not appear in another shape first.
    EXPECT_NE(shown.find("\x1b[4 q\x1b[?25h"), std::string::npos);
    EXPECT_EQ(Mismatches(terminal, view), "");

    view.cursorColumn = 71;
    std::string moved = Frame();
    EXPECT_EQ(moved.find("?25h"), std::string::npos) << "already visible";
    EXPECT_EQ(Mismatches(terminal, view), "");
}

TEST_F(FrameTest, CursorReturnsAfterTheCellsAreWritten) {
    Frame();
    // Writing the last cell leaves the cursor waiting at the margin; the comparison fails unless
    // the move back to column 1 has cleared that.
    Cell(80, 25).character = 'Q';
    Cell(80, 24).character = 'R';
    view.cursorColumn = 1;
    view.cursorRow = 25;
    Frame();
    EXPECT_EQ(Mismatches(terminal, view), "");
}

TEST_F(FrameTest, TooSmallTerminalGetsANoticeThenARepaint) {
    Frame();
    Resize(70, 20);
    Frame();
    // The view's cells are not on the terminal now, so the rows and the errors are looked at
    // directly instead of through Mismatches. The notice is 67 characters long and just fits.
    EXPECT_EQ(TermRowText(terminal, 1),
              "coltag needs a terminal of at least 80x25; this is 70x20. F1/?=keys")
        << "one row, also on 70 columns";
    EXPECT_FALSE(terminal.cursorVisible);
    EXPECT_TRUE(terminal.errors.empty());
    EXPECT_EQ(Frame(), "") << "the notice stays";

    Resize(20, 3);
    Frame();
    // Lines break between words: "terminal" would make this row 23 long. The next two rows are
    // exactly 20, so each ends at the margin, and the words about the keys find no row left.
    EXPECT_EQ(TermRowText(terminal, 1), "coltag needs a");
    EXPECT_EQ(TermRowText(terminal, 2), "terminal of at least");
    EXPECT_EQ(TermRowText(terminal, 3), "80x25; this is 20x3.");
    EXPECT_TRUE(terminal.errors.empty()) << "nothing beyond the last row";

    Resize(5, 2);
    Frame();
    // A word longer than the row is split, and what finds no row is left out.
    EXPECT_EQ(TermRowText(terminal, 1), "colta");
    EXPECT_EQ(TermRowText(terminal, 2), "g");
    EXPECT_TRUE(terminal.errors.empty());

    Resize(80, 25);
    Frame();
    EXPECT_EQ(Mismatches(terminal, view), "") << "the whole screen comes back";
}

TEST_F(FrameTest, HintRowBelowTheScreen) {
    view.hint = "Keys here: Shift+arrow is RightShift+arrow.";
    Frame();
    EXPECT_EQ(Mismatches(terminal, view), "") << "no row for it on 80x25";

    Resize(100, 30);
    Frame();
    EXPECT_EQ(TermRowText(terminal, 26), view.hint);
    EXPECT_EQ(Mismatches(terminal, view), "") << "the rest of the terminal is blank";
    EXPECT_EQ(TermAt(terminal, 1, 26).background, TermColour{}) << "default colours";
    EXPECT_EQ(Frame(), "");

    // Much shorter than the hint before, so the rest of the old one has to be cleared.
    view.hint = "Short.";
    view.cursorVisible = false;
    Frame();
    EXPECT_EQ(TermRowText(terminal, 26), "Short.");
    // After the hint the terminal is in default colours with its cursor outside the screen; a
    // wrong record of either would show in this cell.
    Cell(7, 25).character = '!';  // right above where the hint ended
    Frame();
    EXPECT_EQ(Mismatches(terminal, view), "");
    view.hint = nullptr;
    Frame();
    EXPECT_EQ(TermRowText(terminal, 26), "");
    EXPECT_EQ(Mismatches(terminal, view), "");
}

TEST_F(FrameTest, HintIsCutToTheTerminalAndCannotControlIt) {
    // The view keeps just the pointer, so the string has to live as long as the frames. The é
    // comes after 5 + 200 bytes, far beyond column 90, where the comparison by single bytes does
    // not reach it.
    std::string longHint = "\x1b[31m" + std::string(200, 'h') + "é";
    view.hint = longHint.c_str();
    Resize(90, 26);
    Frame();
    // The ESC takes a cell as '?', so 5 cells of the would-be sequence and 85 letters fill the 90
    // columns.
    EXPECT_EQ(TermRowText(terminal, 26), "?[31m" + std::string(85, 'h'));
    EXPECT_EQ(Mismatches(terminal, view), "");
}

TEST_F(FrameTest, InvalidatedFrameRepaintsASpoiltTerminal) {
    Frame();
    terminal = SpoiltTerminal(screenColumnCount, screenRowCount);
    // The view is unchanged, so without this the state would still match it and the next frame
    // would be empty.
    InvalidateFrame(state);
    Frame();
    EXPECT_EQ(Mismatches(terminal, view), "");
}

TEST_F(FrameTest, NoScreenByteReachesTheTerminalRaw) {
    for (int code = 0; code < 256; ++code) {
        // Every seventh cell, up to index 1785, so all 256 codes fit among the 2000 cells.
        cells[code * 7] = {static_cast<std::uint8_t>(code), 0x07};
    }
    std::string frame = Frame();
    for (char byte : frame) {
        auto b = static_cast<unsigned char>(byte);
        // ESC, CR, LF and BS pass here because moves use them. Sent raw as a cell's text they
        // would still act on the terminal and show as a mismatch below.
        EXPECT_TRUE(MayBeSent(b)) << "byte " << static_cast<int>(b);
    }
    EXPECT_EQ(Mismatches(terminal, view), "");
}

// Random edits over many frames in terminals with and without room beside and
// below the screen; each frame must leave the terminal showing the view.
TEST_F(FrameTest, RandomEditsKeepTheTerminalInStep) {
    // The fixed seed repeats the same edits on each run with one standard library; the
    // distributions may differ between libraries.
    std::mt19937 random(2024);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const std::uint8_t rows[16] = {};
    // Holds both what code 0x93 shows by itself, ô, and the ő loaded over it below, next to
    // characters that have to be replaced by the placeholder.
    const char32_t letters[] = {U'ô', U'ő', U'ř', U'╤', U'\u00A0', U'中', U'\x1B'};
    // Exactly as wide as the second terminal, so that writing it ends at the right margin.
    const std::string wideHint(83, 'w');
    const char* hints[] = {"hint", "a longer hint", nullptr, wideHint.c_str()};
    // The first size has no room beside or below the screen; the second has 3 columns, a row for
    // the hint and a blank one. The state carries over from one to the other.
    for (auto [columns, lines] : {std::pair{80, 25}, std::pair{83, 27}}) {
        Resize(columns, lines);
        for (int frame = 0; frame < 300; ++frame) {
            for (int edits = pick(0, 12); edits > 0; --edits) {
                int index = pick(0, screenCellCount - 1);
                // Runs of up to four cells give the frame neighbours to write together; the second
                // condition stops a run at the end of the screen.
                for (int run = pick(1, 4); run > 0 && index < screenCellCount; --run, ++index) {
                    cells[index] = {
                        static_cast<std::uint8_t>(pick(0, 255)),
                        static_cast<TextAttribute>(pick(0, 3) == 0 ? pick(0, 255) : 0x1F)};
                    if (pick(0, 5) == 0) {
                        cells[index].unicode = letters[pick(0, 6)];
                    }
                }
            }
            view.cursorVisible = pick(0, 3) != 0;
            view.cursorColumn = pick(1, 80);
            view.cursorRow = pick(1, 25);
            if (pick(0, 40) == 0) {
                LoadGlyph(static_cast<std::uint8_t>(pick(0, 255)), rows, U'▒');
                LoadGlyph(0x93, rows, U'ő');
            }
            if (pick(0, 40) == 0) {
                RestoreFont();
            }
            if (pick(0, 10) == 0) {
                view.hint = hints[pick(0, 3)];
            }
            Frame();
            std::string wrong = Mismatches(terminal, view);
            // Stops at the first bad frame, as those after it would start from a terminal that is
            // already wrong.
            ASSERT_EQ(wrong, "") << columns << "x" << lines << " frame " << frame;
        }
    }
}

}  // namespace
