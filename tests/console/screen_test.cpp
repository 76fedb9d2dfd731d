// Unicode text on the emulated screen: one cell a character, whatever glyphs
// are loaded, and the lines it leaves on the normal screen after the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/codepage.h"
#include "console/console.h"
#include "console/screen.h"
#include "tests/support/headless_device.h"
#include "tests/support/headless_run.h"

namespace {

// The shape is of no interest, since the tests look at the character named along with the glyph.
// The rows not listed are zero.
constexpr std::uint8_t anyRows[16] = {0x18, 0x3C, 0x66, 0x66, 0x7E, 0x66, 0x66, 0x66};

// Glyphs and screen cells are global state. The font is restored before a test as well as after
// it, so a glyph loaded over 0x93 reaches neither the next test nor those outside this fixture.
class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RestoreFont();
        ResetScreen();
    }
    void TearDown() override { RestoreFont(); }
};

// ---- One character ----------------------------------------------------------

struct CharacterCase {
    // The character written, then the two things its cell keeps: the Unicode character to show and
    // a code page 437 byte beside it, which is '?' where the code page has none.
    char32_t character;
    char32_t unicode;
    std::uint8_t code;
    const char* note;
};

void PrintTo(const CharacterCase& c, std::ostream* out) {
    *out << c.note;
}

// A character that would not fill exactly one cell becomes the placeholder, whether it is too
// wide, has no width or is a control character. Letters outside the code page keep their own
// Unicode value, and their byte alone falls back to '?'.
const CharacterCase characterCases[] = {
    {U'A', U'A', 'A', "ASCII letter"},
    {U'é', U'é', 0x82, "letter code page 437 has: its code kept beside it"},
    {U'ř', U'ř', '?', "Czech letter it lacks"},
    {U'Ł', U'Ł', '?', "Polish letter it lacks"},
    {U'ô', U'ô', 0x93, "letter of a code the dialogs load a glyph over"},
    {U'中', placeholderCharacter, '?', "CJK ideograph would take two cells"},
    {U'😀', placeholderCharacter, '?', "emoji would take two cells"},
    {U'\u0301', placeholderCharacter, '?', "combining acute would take none"},
    {U'\t', placeholderCharacter, '?', "tab is no jump to a tab stop"},
    {U'\n', placeholderCharacter, '?', "line feed is no new line"},
    {U'\r', placeholderCharacter, '?', "carriage return is no return"},
    {U'\b', placeholderCharacter, '?', "backspace goes nowhere back"},
    {U'\a', placeholderCharacter, '?', "bell rings nothing"},
    {U'\uFEFF', placeholderCharacter, '?', "byte-order mark at the start of a file"},
    {U'\u0085', placeholderCharacter, '?', "C1 next line"},
};

class WriteCharacter : public ScreenTest, public testing::WithParamInterface<CharacterCase> {};

TEST_P(WriteCharacter, TakesOneCellInTheCurrentColours) {
    const CharacterCase& c = GetParam();
    SetForeground(14);
    SetBackground(1);
    MoveCursor(10, 3);
    WriteCharacters(std::u32string(1, c.character));
    const ScreenCell& cell = CellAt(10, 3);
    EXPECT_EQ(cell.unicode, c.unicode);
    EXPECT_EQ(cell.character, c.code);
    // The background is the high half of the attribute and the foreground the low half: 1 and 14
    // make 0x1E.
    EXPECT_EQ(cell.attribute, 0x1E);
    EXPECT_EQ(CursorColumn(), 11);
    EXPECT_EQ(CursorRow(), 3);
    // Matters for the bell row, where the character has to become a cell and make no sound.
    EXPECT_EQ(TakeBells(), 0);
    EXPECT_EQ(CellAt(11, 3).unicode, 0u) << "the next cell untouched";
}

INSTANTIATE_TEST_SUITE_P(Characters, WriteCharacter, testing::ValuesIn(characterCases));

// ---- Teletype ---------------------------------------------------------------

struct TeletypeCase {
    int column;  // where the text starts
    int row;
    std::u32string_view text;
    int cursorColumn;  // where it leaves the cursor
    int cursorRow;
    int lastColumn;  // where its last character is, and what that cell holds
    int lastRow;
    char32_t last;
    const char* note;
};

// Columns and rows count from 1 on an 80 by 25 screen, and the cursor wraps as soon as column 80
// is filled. From column 79, "řé" fills 79 and 80 and leaves the cursor at column 1 of row 2. At
// column 80 of row 25 the same wrap scrolls the screen, so the ž just written is found in row 24
// and the cursor stays on row 25.
const TeletypeCase teletypeCases[] = {
    {1, 1, U"Dvořák", 7, 1, 6, 1, U'k', "a word, a cell a letter"},
    {79, 1, U"řé", 1, 2, 80, 1, U'é', "wraps past column 80"},
    {80, 4, U"žš", 2, 5, 1, 5, U'š', "the second letter on the next row"},
    {80, 25, U"ž", 1, 25, 80, 24, U'ž', "scrolls below row 25"},
    {5, 3, U"a\r\nb", 9, 3, 8, 3, U'b', "CR and LF are cells, not moves"},
    {1, 2, U"e\u0301", 3, 2, 2, 2, placeholderCharacter, "a combining accent is a cell of its own"},
};

TEST_F(ScreenTest, UnicodeTextWrapsAndScrollsLikeTeletypeOutput) {
    for (const TeletypeCase& c : teletypeCases) {
        ResetScreen();
        MoveCursor(c.column, c.row);
        WriteCharacters(c.text);
        EXPECT_EQ(CursorColumn(), c.cursorColumn) << c.note;
        EXPECT_EQ(CursorRow(), c.cursorRow) << c.note;
        EXPECT_EQ(CellAt(c.lastColumn, c.lastRow).unicode, c.last) << c.note;
    }
}

std::string TrimmedRow(int row) {
    std::string text = RowDisplay(ScreenCells, row);
    // For a blank row the search gives npos, and adding 1 wraps it to 0, so the result is the
    // empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST_F(ScreenTest, ByteOutputAndBlankingReplaceUnicodeCells) {
    struct Case {
        int writtenRow;  // where "ôř" goes before the change
        void (*change)();
        int shownRow;
        std::string shown;
        const char* note;
    };
    // In the second row "\r" returns to column 1, then 0x93 replaces the ô and x the ř. The last
    // two rows make the same change and look at different places: ending the line on row 25 moves
    // the text to row 24 and brings in a blank row below.
    const Case cases[] = {
        {25, [] { ClearScreen(); }, 25, "", "a cleared screen shows no old text"},
        {1, [] { WriteText("\r\x93x"); }, 1, "őx", "bytes over Unicode cells follow the glyph"},
        {25, [] { WriteLine(""); }, 25, "", "the row scrolled in at the bottom is blank"},
        {25, [] { WriteLine(""); }, 24, "ôř", "the row scrolled up keeps its Unicode cells"},
    };
    for (const Case& c : cases) {
        ResetScreen();
        // The Unicode ô has 0x93 as its byte, so with ő loaded there the text would read "őř" if
        // the display went by the byte instead of the Unicode character.
        LoadGlyph(0x93, anyRows, U'ő');
        MoveCursor(1, c.writtenRow);
        WriteCharacters(U"ôř");
        c.change();
        EXPECT_EQ(TrimmedRow(c.shownRow), c.shown) << c.note;
    }
}

// ---- What the run leaves on the normal screen --------------------------------

struct LeftCase {
    std::string_view bytes;  // written first, as WriteText does
    std::u32string_view characters;
    std::string printed;
    const char* note;
};

// Every run has ő loaded over 0x93 (code page 437 ô), as the dialogs do.
const LeftCase leftCases[] = {
    {"", U"Dvořák: Slovanské tance", "Dvořák: Slovanské tance\n", "letters outside code page 437"},
    {"\x93", U"\u00F4", "őô\n", "a byte 0x93 shows the glyph, a Unicode ô itself"},
    {"", U"中文 ok", "\uFFFD\uFFFD ok\n", "wide characters are placeholders"},
    {"", U"tab\there", "tab\uFFFDhere\n", "a tab is a cell of its own"},
    {"", U"ř\u00A0 \u00A0", "ř\n", "Unicode blanks at the end are trimmed"},
    {"x", U"\r\n", "x\uFFFD\uFFFD\n", "Unicode CR LF stay on the line"},
};

TEST(RunLeavesTest, UnicodeCellsAsUtf8) {
    for (const LeftCase& c : leftCases) {
        ChildRun run = RunInChild(
            HeadlessOptions{}, [] {},
            [&c] {
                LoadGlyph(0x93, anyRows, U'ő');
                WaitForRetrace();
                WriteText(c.bytes);
                WriteCharacters(c.characters);
                // Puts the cursor two rows below the text. The expected output still ends after
                // the first line, so it is the written cells that count and not where the cursor
                // stands.
                MoveCursor(1, 3);
                EndProgram(0);
            });
        EXPECT_EQ(run.exitCode, 0) << c.note;
        EXPECT_EQ(run.printed, c.printed) << c.note;
    }
}

// A row holding only Unicode blanks is not written text: the run leaves the
// rows above it.
TEST(RunLeavesTest, RowsOfUnicodeBlanksAtTheEndAreLeftOut) {
    ChildRun run = RunInChild(
        HeadlessOptions{}, [] {},
        [] {
            WriteCharacters(U"Ű");
            MoveCursor(1, 2);
            WriteCharacters(U"\u00A0 \u00A0");
            EndProgram(0);
        });
    // The second row holds a no-break space, a space and another no-break space, so it adds no
    // empty line to the output.
    EXPECT_EQ(run.printed, "Ű\n");
}

// ---- The cells as plain text ---------------------------------------------

TEST_F(ScreenTest, RowsLeftAsWhatTheirCellsShow) {
    // These cells have a byte and no Unicode character, so they come out as their code page 437
    // pictures: 0x01 as ☺ and 0xC9 as ╔. Row 2 stays untouched and gives an empty line, and the
    // 0x00 inside row 3 becomes a space because x follows it.
    CellAt(1, 1).character = 'H';
    CellAt(2, 1).character = 0x01;
    CellAt(3, 1).character = 0x00;  // blank, trimmed with the spaces after it
    CellAt(4, 1).character = 0xFF;
    CellAt(1, 3).character = 0xC9;
    CellAt(2, 3).character = 0x00;
    CellAt(3, 3).character = 'x';
    // Starts with text in it to show that the lines are appended and what was there is kept.
    std::string out = "before\n";
    AppendWrittenLines(3, out);
    EXPECT_EQ(out, "before\nH☺\n\n╔ x\n");

    out.clear();
    // Zero rows add nothing, not even a line end.
    AppendWrittenLines(0, out);
    EXPECT_EQ(out, "");
}

TEST_F(ScreenTest, UnicodeCellsLeftAsUtf8) {
    struct Case {
        std::vector<ScreenCell> row;
        std::string line;
        const char* note;
    };
    LoadGlyph(0x93, anyRows, U'ő');
    // A cell is its byte, its attribute and its Unicode character, and leaving out the last makes
    // it a byte cell that follows the loaded glyph. The last row sets a line feed and a wide
    // character directly, without WriteCharacters to replace them, so the output step has to put
    // in the placeholders or the line would break in two.
    const Case cases[] = {
        {{{'?', 7, U'ř'}, {'?', 7, U'Ł'}}, "řŁ", "letters outside code page 437"},
        {{{0x93, 7}, {0x93, 7, U'ô'}}, "őô", "the byte follows the glyph, the Unicode cell not"},
        {{{'x', 7}, {' ', 7, U' '}, {0xFF, 7, U'\u00A0'}}, "x", "Unicode blanks trimmed"},
        {{{'?', 7, U'\n'}, {'?', 7, U'中'}}, "\uFFFD\uFFFD", "hand-made cells as placeholders"},
    };
    for (const Case& c : cases) {
        ResetScreen();
        // The cells are stored row by row, so copying to the front fills row 1 from column 1.
        std::copy(c.row.begin(), c.row.end(), ScreenCells);
        std::string out;
        AppendWrittenLines(1, out);
        EXPECT_EQ(out, c.line + "\n") << c.note;
    }
}

// ---- Every line written, not only the 25 rows ---------------------------------

std::string Numbered(int number) {
    return "line " + std::to_string(number);
}

// Both ends are included, and a last number below the first writes nothing. The interrupt cases
// rely on that for zero lines before or after the keep, and NumberedLines gives an empty string
// for the same range.
void WriteNumbered(int first, int last) {
    for (int number = first; number <= last; ++number) {
        WriteLine(Numbered(number));
    }
}

std::string NumberedLines(int first, int last) {
    std::string lines;
    for (int number = first; number <= last; ++number) {
        lines += Numbered(number) + "\n";
    }
    return lines;
}

// 80 cells and more, each telling its place: a lost or doubled piece shows.
std::string LongLine(int length) {
    std::string line;
    for (int k = 0; static_cast<int>(line.size()) < length; ++k) {
        // The remainder keeps each piece to one digit, so the line has exactly the length asked
        // for.
        line += std::to_string(k % 10);
    }
    return line;
}

struct WrittenCase {
    const char* note;
    void (*write)();
    std::string printed;
};

void PrintTo(const WrittenCase& c, std::ostream* out) {
    *out << c.note;
}

// The write function runs in the child and printed is the whole text expected from it. A line
// wider than 80 cells takes several rows but must be joined again, 120 cells being rows of 80 and
// 40. When joining, the blank in column 80 before " y" wraps belongs to the line and must not be
// trimmed like one at the end.
const WrittenCase writtenCases[] = {
    {"30 lines: those scrolled off first, in order", [] { WriteNumbered(1, 30); },
     NumberedLines(1, 30)},
    {"a line of 120 cells is one line", [] { WriteLine(LongLine(120)); }, LongLine(120) + "\n"},
    {"a line of exactly 80 cells is one line, not a blank one after it",
     [] {
         WriteLine(LongLine(80));
         WriteLine("next");
     },
     LongLine(80) + "\nnext\n"},
    {"a wrapped line whose first row scrolled off and second did not",
     [] {
         // Three lines, two rows for the long one and 23 more lines make 28 rows, and the cursor
         // moves on to a 29th. Four rows have then scrolled off: the three lines and the first 80
         // cells of the long one, whose other 40 are still on the screen.
         WriteNumbered(1, 3);
         WriteLine(LongLine(120));
         WriteNumbered(4, 26);
     },
     NumberedLines(1, 3) + LongLine(120) + "\n" + NumberedLines(4, 26)},
    {"wrapped lines scrolled off whole",
     [] {
         // Twenty lines of two rows each are 40 rows, with the cursor on a 41st, so 16 rows or
         // eight whole lines have scrolled off.
         for (int k = 0; k < 20; ++k) {
             WriteLine(LongLine(130));
         }
     },
     [] {
         std::string lines;
         for (int k = 0; k < 20; ++k) {
             lines += LongLine(130) + "\n";
         }
         return lines;
     }()},
    {"a blank at the end of a wrapped row is the line's",
     [] { WriteLine(std::string(79, 'x') + " y"); }, std::string(79, 'x') + " y\n"},
    {"Unicode characters that scrolled off stay themselves",
     [] {
         WriteCharacters(U"Dvořák: Slovanské tance");
         WriteLine("");
         WriteNumbered(1, 30);
     },
     "Dvořák: Slovanské tance\n" + NumberedLines(1, 30)},
    {"a cleared screen drops the lines before",
     [] {
         // Six of the thirty lines have scrolled off by the time of the clearing, and the output
         // shows that these are dropped together with the visible ones.
         WriteNumbered(1, 30);
         ClearScreen();
         WriteLine("after");
     },
     "after\n"},
    {"a last line without a line end",
     [] {
         WriteNumbered(1, 30);
         WriteText("last");
     },
     NumberedLines(1, 30) + "last\n"},
    {"80 cells and no line end", [] { WriteText(LongLine(80)); }, LongLine(80) + "\n"},
};

// Needs no ScreenTest, since the text is written to the screen of a child run and not to the one
// in this process.
class WrittenLines : public testing::TestWithParam<WrittenCase> {};

TEST_P(WrittenLines, ReachTheNormalScreenWhole) {
    const WrittenCase& c = GetParam();
    ChildRun run = RunInChild(
        HeadlessOptions{}, [] {},
        [&c] {
            WaitForRetrace();
            c.write();
            EndProgram(0);
        });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.printed, c.printed);
}

INSTANTIATE_TEST_SUITE_P(RunLeaves, WrittenLines, testing::ValuesIn(writtenCases));

// An interrupt puts back the screen kept for it: the lines written after the
// keep are gone from the screen, and so from what the run leaves, while those
// that scrolled off before it stay, each once.
TEST(RunLeavesTest, AnInterruptKeepsTheLinesWrittenBeforeTheKeepOnce) {
    struct Case {
        int before;  // lines written before the keep
        int after;   // and after it
    };
    // With 30 lines before the keep, six have already scrolled off. With 3 before and 40 after,
    // the kept lines scroll off later and are also put back, so they could be printed twice. With
    // 24 before, the cursor stands on row 25 and the single line after scrolls the screen by one.
    const Case cases[] = {{30, 0}, {30, 30}, {3, 40}, {0, 30}, {24, 1}};
    for (const Case& c : cases) {
        ChildRun run = RunInChild(
            HeadlessOptions{}, [] { HeadlessPushEvent(KeyPress('c', ModifierControl)); },
            [&c] {
                WaitForRetrace();
                WriteNumbered(1, c.before);
                KeepScreenForInterrupt();
                SetInterruptLine("Interrupted.");
                WriteNumbered(c.before + 1, c.before + c.after);
                // Meets the Ctrl+C queued before the run, which ends the program with 130, so no
                // EndProgram follows.
                GetKey();
            });
        EXPECT_EQ(run.exitCode, 130);
        EXPECT_EQ(run.printed, NumberedLines(1, c.before) + "Interrupted.\n")
            << c.before << " lines before the keep, " << c.after << " after";
    }
}

}  // namespace
