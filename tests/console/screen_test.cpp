// Unicode text on the emulated screen: one cell a character, whatever glyphs
// are loaded, and the lines it leaves on the normal screen after the run.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "console/codepage.h"
#include "console/console.h"
#include "console/headless_device.h"
#include "console/screen.h"
#include "tests/support/headless_run.h"

namespace {

constexpr std::uint8_t anyRows[16] = {0x18, 0x3C, 0x66, 0x66, 0x7E, 0x66, 0x66, 0x66};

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
    char32_t character;
    char32_t unicode;
    std::uint8_t code;
    const char* note;
};

void PrintTo(const CharacterCase& c, std::ostream* out) {
    *out << c.note;
}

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
    EXPECT_EQ(cell.attribute, 0x1E);
    EXPECT_EQ(CursorColumn(), 11);
    EXPECT_EQ(CursorRow(), 3);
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
    const Case cases[] = {
        {25, [] { ClearScreen(); }, 25, "", "a cleared screen shows no old text"},
        {1, [] { WriteText("\r\x93x"); }, 1, "őx", "bytes over Unicode cells follow the glyph"},
        {25, [] { WriteLine(""); }, 25, "", "the row scrolled in at the bottom is blank"},
        {25, [] { WriteLine(""); }, 24, "ôř", "the row scrolled up keeps its Unicode cells"},
    };
    for (const Case& c : cases) {
        ResetScreen();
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
    EXPECT_EQ(run.printed, "Ű\n");
}

}  // namespace
