// Whole runs on lists in each reading: what the listing's cells hold, what the
// tags and names get, and a UTF-8 list refused.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/converter/program_run.h"

namespace {

// One list, how it is read, and the single screen cell to check. Row and column count from 1, as
// the listing's own columns do. A unicode of 0 expects a cell that was filled from a raw byte, so
// it also tells which reading the run chose.
struct ListingCase {
    const char* note;
    std::vector<std::string> options;
    std::string list;
    int row;
    int column;
    char32_t unicode;        // 0: a code page cell
    std::uint8_t character;  // the cell's code
};

// GoogleTest finds this overload through the argument's namespace and prints the note when a case
// fails, in place of a dump of the struct's bytes. It has to stay in the same namespace as
// ListingCase.
void PrintTo(const ListingCase& c, std::ostream* out) {
    *out << c.note;
}

class ListingTest : public testing::TestWithParam<ListingCase> {};

// Without input the run waits in the Filename selection, the listing shown.
TEST_P(ListingTest, ShowsEachCharacterInItsColumn) {
    const ListingCase& c = GetParam();
    TempFolder folder;
    folder.Write("list.txt", c.list);
    std::vector<std::string> arguments = c.options;
    arguments.push_back("list.txt");
    // The empty script gives no key at all, so the run ends with headlessScriptExhausted and its
    // cells still hold the listing. Any other exit code means the screen is not the one to look
    // at, hence the ASSERT.
    ChildRun run = RunProgram(folder, arguments, [] {});
    ASSERT_EQ(run.exitCode, headlessScriptExhausted) << run.printed;
    // The cells lie row after row, so both positions are brought down to 0: row 1, column 5 is
    // index 4.
    const ScreenCell& cell = run.cells[(c.row - 1) * screenColumnCount + c.column - 1];
    EXPECT_EQ(cell.unicode, c.unicode);
    EXPECT_EQ(cell.character, c.character);
}

// In "Mot\xC3\xB6rhead" the r is the sixth byte but the fifth character, so column 5 proves that
// columns count characters. The same "abc" expects unicode 0 when the encoding is detected and
// U'b' with --encoding utf-8: plain ASCII is read as bytes unless the option says otherwise.
INSTANTIATE_TEST_SUITE_P(
    Encodings, ListingTest,
    testing::Values(
        ListingCase{"UTF-8: the letter after an accent stays in its column",
                    {},
                    "Mot\xC3\xB6rhead\n",
                    1,
                    5,
                    U'r',
                    'r'},
        ListingCase{
            "UTF-8: the accented letter is itself", {}, "Mot\xC3\xB6rhead\n", 1, 4, U'ö', 0x94},
        ListingCase{"UTF-8: a wide character is one placeholder cell",
                    {},
                    "\xE6\x97\xA5"
                    "x\n",
                    1,
                    1,
                    U'\uFFFD',
                    '?'},
        ListingCase{"UTF-8: ... and the next character follows it",
                    {},
                    "\xE6\x97\xA5"
                    "x\n",
                    1,
                    2,
                    U'x',
                    'x'},
        ListingCase{
            "UTF-8: a bell is a placeholder, not acted on", {}, "a\ab\xC3\xA9\n", 1, 3, U'b', 'b'},
        ListingCase{
            "UTF-8: the byte-order mark takes no column", {}, "\xEF\xBB\xBFone\n", 1, 1, U'o', 'o'},
        ListingCase{"--encoding latin1", {"--encoding", "latin1"}, "Bj\xF6rk\n", 1, 3, U'ö', 0x94},
        ListingCase{"--encoding cp437", {"--encoding=cp437"}, "Bj\x94rk\n", 1, 3, U'ö', 0x94},
        ListingCase{
            "--encoding utf-8 on plain ASCII", {"--encoding", "utf-8"}, "abc\n", 1, 2, U'b', 'b'},
        ListingCase{
            "not UTF-8: bytes, as code page 437 codes", {}, "Bj\x94rk\xFF\n", 1, 3, 0, 0x94},
        ListingCase{"ASCII: bytes", {}, "abc\n", 1, 2, 0, 'b'},
        ListingCase{"a tab lines the next character up at column 9, read as bytes",
                    {},
                    "a\tb\n",
                    1,
                    9,
                    0,
                    'b'},
        ListingCase{"... and read as text", {}, "\xC3\xA9\tb\n", 1, 9, U'b', 'b'}));

// The vectors run in parallel: names[k] and titles[k] belong to line k + 1 of the list, so both
// need the same length.
struct TagCase {
    const char* note;
    std::vector<std::string> options;
    std::string list;                 // two lines: a name in columns 1-2, a title from 4
    std::vector<std::string> names;   // as the file system has them
    std::vector<std::string> titles;  // the tag bytes
};

void PrintTo(const TagCase& c, std::ostream* out) {
    *out << c.note;
}

class EncodedTagTest : public testing::TestWithParam<TagCase> {};

// The files are created under the raw bytes of names. A run that converted a name before opening
// the file would not find it, and the comparison at the end would fail.
TEST_P(EncodedTagTest, WritesIso88591ForTextAndBytesAsTheyAre) {
    const TagCase& c = GetParam();
    TempFolder folder;
    folder.Write("list.txt", c.list);
    for (const std::string& name : c.names) {
        folder.Write(name, Mp3Body('m'));
    }
    std::vector<std::string> arguments = c.options;
    arguments.push_back("list.txt");
    ChildRun run = RunProgram(folder, arguments, [] {
        PushFilenameBlock(2, 1, 2);
        PushKeyStroke(KeyEnter);
        PushKeyStroke(KeyEscape);  // Artist
        // Columns 4 to 14 are eleven characters. In "f1\tAb\tc" the tabs put Ab at column 9 and c
        // at 17, so the cut gives five spaces, Ab and four spaces. The second line ends after De
        // and gets no spaces behind it.
        PushFieldBlock(2, 4, 14);  // Title
        PushPlain(KeyEscape, 3);
    });
    ASSERT_EQ(run.exitCode, 0) << run.printed;
    for (std::size_t k = 0; k < c.names.size(); ++k) {
        SCOPED_TRACE(c.names[k]);
        // The body must come back unchanged with the tag right behind it; the empty first argument
        // stands for the skipped artist.
        EXPECT_EQ(folder.Read(c.names[k]), Mp3Body('m') + ExpectedTag("", c.titles[k]));
    }
}

// Some literals are split, or write a letter as an escape such as \x64, because a hex escape takes
// in every hex digit after it: "\xF3dz" would read the d as part of the number.
INSTANTIATE_TEST_SUITE_P(
    Encodings, EncodedTagTest,
    testing::Values(
        TagCase{"UTF-8: ISO 8859-1, the letters it lacks as their nearest",
                {},
                "f1 Mot\xC3\xB6rhead\nf2 \xC5\x81\xC3\xB3\x64\xC5\xBA\n",
                {"f1", "f2"},
                {"Mot\xF6rhead",
                 "L\xF3"
                 "dz"}},
        TagCase{"UTF-8: a name is the list's own bytes",
                {},
                "\xC3\xA9\x31 Bj\xC3\xB6rk\n\xC3\xB3\x32 \xE6\x97\xA5\n",
                {"\xC3\xA9\x31", "\xC3\xB3\x32"},
                {"Bj\xF6rk", "?"}},
        TagCase{"--encoding latin1: the bytes are ISO 8859-1 already",
                {"--encoding", "latin1"},
                "f1 Bj\xF6rk\nf\xE9 Sigur R\xF3s\n",
                {"f1", "f\xE9"},
                {"Bj\xF6rk", "Sigur R\xF3s"}},
        TagCase{"--encoding cp437: the PC's letters in ISO 8859-1",
                {"--encoding", "cp437"},
                "f1 Bj\x94rk\nf2 \x82t\x82\n",
                {"f1", "f2"},
                {"Bj\xF6rk", "\xE9t\xE9"}},
        TagCase{
            "bytes: unchanged", {}, "f1 Bj\x94rk\nf2 \xFF\n", {"f1", "f2"}, {"Bj\x94rk", "\xFF"}},
        TagCase{"tabs: the cut sees the spaces they stand for",
                {},
                "f1\tAb\tc\nf2\tDe\n",
                {"f1", "f2"},
                {"     Ab    ", "     De"}}));

TEST(Encodings, Utf8ThatIsNotIsRefusedWithWhereItBreaks) {
    TempFolder folder;
    // The bad byte follows a and b on the second line, which makes it byte 3: the count starts
    // again on each line and the CR LF before it is not included.
    folder.Write("list.txt", "fine\r\nab\xFF\r\n");
    ChildRun run = RunProgram(folder, {"--encoding", "utf-8", "list.txt"}, [] {});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.printed.find("Not valid UTF-8! (list.txt, line 2, byte 3)\n"), std::string::npos)
        << run.printed;
}

TEST(Encodings, TheTaggingLineShowsTheNameAsCharacters) {
    TempFolder folder;
    folder.Write("list.txt", "\xC3\xB4\x31 x\n");  // ô, whose code 0x93 the dialogs reshape
    folder.Write("\xC3\xB4\x31", Mp3Body('m'));
    ChildRun run = RunProgram(folder, {"list.txt"}, [] {
        PushFilenameBlock(2, 1, 1);
        PushKeyStroke(KeyEnter);
        // Skips all five fields. The file is still tagged, which is all that is needed for the
        // "Tagging" line to appear.
        PushPlain(KeyEscape, 5);
    });
    ASSERT_EQ(run.exitCode, 0) << run.printed;
    EXPECT_NE(run.printed.find("Tagging \xC3\xB4\x31 file...\n"), std::string::npos) << run.printed;
    // "Tagging " takes eight columns, so the name starts in column 9, index 8 of the third row.
    // The cell must hold the character ô itself, not only the right bytes in the printed text.
    const ScreenCell& letter = run.cells[2 * screenColumnCount + 8];
    EXPECT_EQ(letter.unicode, U'ô') << "row 3, column 9";
}

}  // namespace
