// Reading the description file line by line, and the two passes that cut
// values and target names from the marked columns and rows.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "converter/driver.h"
#include "converter/field_scanning.h"
#include "converter/target_name.h"
#include "description/description_file.h"
#include "tests/converter/scratch_folder.h"
#include "tests/support/headless_device.h"
#include "tests/support/stream_feed.h"

namespace {

struct LineCase {
    const char* note;
    std::string bytes;
    std::vector<std::string> lines;
};

using DescriptionFileTest = ScratchFolder;

TEST_F(DescriptionFileTest, SplitsLinesAtEveryLineEnd) {
    const std::string longLine(1100, 'x');
    // These 4095 bytes and the CR make 4096, so the LF comes first in the next 4096 bytes. If a
    // reader forgot the CR at that point, the LF would count as a second line end and an empty
    // line would appear.
    const std::string firstLineFillingTheBuffer(4095, 'y');
    const std::string overBlock(descriptionBlockSize + 10, 'q');
    // Only CR followed by LF is one line end. In "one\n\rtwo" the LF ends "one" and the CR ends an
    // empty line. A line end at the very end of the text, or just before 1Ah, opens no further
    // line, yet a text with nothing in it still gives one empty line.
    const LineCase cases[] = {
        {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
        {"LF alone, as written on Linux", "one\ntwo\n", {"one", "two"}},
        {"CR alone", "one\rtwo\r", {"one", "two"}},
        {"mixed ends", "one\ntwo\r\nthree\rfour", {"one", "two", "three", "four"}},
        {"LF CR is two line ends", "one\n\rtwo", {"one", "", "two"}},
        {"empty lines kept", "one\r\n\r\n\ntwo", {"one", "", "", "two"}},
        {"no end after the last line", "one\r\ntwo", {"one", "two"}},
        {"1Ah in the middle ends the text", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
        {"1Ah right after a line end", "one\r\n\x1A", {"one"}},
        {"1Ah alone: one empty line", "\x1A", {""}},
        {"empty file: one empty line", "", {""}},
        {"a longer line keeps its first bytes and skips the rest",
         longLine + "\r\nnext",
         {longLine.substr(0, lineByteCapacity), "next"}},
        {"a line longer than a block keeps them too",
         overBlock + "\r\nnext",
         {overBlock.substr(0, lineByteCapacity), "next"}},
        {"CR LF after a long first line",
         firstLineFillingTheBuffer + "\r\nnext",
         {firstLineFillingTheBuffer.substr(0, lineByteCapacity), "next"}},
        {"bytes above 127 and control bytes as they are",
         "\x82t\xE9\b\a\r\n\xFF",
         {"\x82t\xE9\b\a", "\xFF"}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.note);
        WriteBytes("list.txt", c.bytes);
        ASSERT_EQ(OpenDescriptionFile("list.txt"), 0);
        EXPECT_EQ(ReadAllLines(), c.lines);
        // Closed before the next case writes list.txt again and opens it.
        CloseDescriptionFile();
    }
}

TEST_F(DescriptionFileTest, RewindStartsTheTextAgain) {
    WriteBytes("list.txt", "one\r\ntwo\r\n");
    ASSERT_EQ(OpenDescriptionFile("list.txt"), 0);
    EXPECT_EQ(ReadAllLines(), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(DescriptionAtEnd());
    RewindDescriptionFile();
    EXPECT_FALSE(DescriptionAtEnd());
    EXPECT_EQ(ReadAllLines(), (std::vector<std::string>{"one", "two"}));
    CloseDescriptionFile();
}

TEST_F(DescriptionFileTest, OpenReportsTheSystemsCode) {
    mkdir("folder", 0755);
    // Two codes are fixed here: 2 for a file that does not exist and 5 for one the user may not
    // read. A directory has to give some other failure.
    EXPECT_EQ(OpenDescriptionFile("missing.txt"), 2);
    std::uint8_t folderResult = OpenDescriptionFile("folder");
    EXPECT_NE(folderResult, 0) << "a directory is no description";
    EXPECT_NE(folderResult, 5);
    // Root can open a file whatever its permission bits say, so the check would fail for that user
    // and is left out.
    if (geteuid() != 0) {
        WriteBytes("locked.txt", "one\r\n");
        chmod("locked.txt", 0);
        EXPECT_EQ(OpenDescriptionFile("locked.txt"), 5);
    }
}

TEST(CutColumnsTest, CutsTheRegionsColumnsOfTheLine) {
    struct CutCase {
        const char* note;
        std::string line;
        ScreenRegion region;
        int capacity;
        std::string cut;
    };
    // Both column limits are included and count from 1: columns 4 to 10 of "01 Alpha  Beta" are
    // the five letters and two blanks. Blanks at either end stay, as trimming is left to
    // BuildTargetName. The capacity shortens what the columns gave: nine characters of "1999-2001"
    // become "1999".
    const CutCase cases[] = {
        {"inside the line", "01 Alpha  Beta", Region(4, 10, 1, 1), 30, "Alpha  "},
        {"line ends inside the columns", "01 Alp", Region(4, 10, 1, 1), 30, "Alp"},
        {"line ends at leftColumn", "01 A", Region(4, 10, 1, 1), 30, "A"},
        {"line shorter than leftColumn", "01", Region(4, 10, 1, 1), 30, ""},
        {"leading spaces stay", "01    x", Region(3, 7, 1, 1), 30, "    x"},
        {"cut to the capacity", "01 1999-2001", Region(4, 12, 1, 1), 4, "1999"},
        {"one column", "abc", Region(2, 2, 1, 1), 30, "b"},
        {"column 80, never listed", std::string(79, '.') + "Zq", Region(80, 80, 1, 1), 30, "Z"},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.note);
        // CutColumns reads the line from this global; its arguments only say which columns to take
        // and how many characters to keep.
        lineBuffer = Codes(c.line);
        EXPECT_EQ(CutColumns(c.region, c.capacity).View(), Codes(c.cut).View());
    }
}

TEST(BuildTargetNameTest, PutsTheAffixesAroundTheCutWithinThirteen) {
    struct NameCase {
        const char* note;
        std::string prefix;
        std::string cut;
        std::string suffix;
        std::string name;
    };
    // With prefix 10 and cut 12 the limit of 13 leaves three characters for the cut, "abc", and
    // none for the suffix. In the case before it 1 + 11 + 1 is exactly 13 and nothing is lost.
    const NameCase cases[] = {
        {"suffix only", "", "track01", ".mp3", "track01.mp3"},
        {"exactly 13", "a", "bcdefghijkl", "X", "abcdefghijklX"},
        {"prefix 10 and cut 12: the suffix is dropped, then the cut's end", "0123456789",
         "abcdefghijkl", ".mp3", "0123456789abc"},
        {"the blanks around the cut go", "", "  ab  ", ".mp3", "ab.mp3"},
        {"blanks inside the cut stay", "", "a  b ", ".mp3", "a  b.mp3"},
        {"empty cut", "pre", "", "suf", "presuf"},
        {"all empty", "", "", "", ""},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.note);
        Affixes.prefix.Assign(c.prefix);
        Affixes.suffix.Assign(c.suffix);
        Fields.nameCut = Codes(c.cut);
        BuildTargetName();
        EXPECT_EQ(currentName.View(), c.name);
    }
    // This test uses no fixture, so it empties the globals itself; a prefix or cut left here would
    // enter the names of later tests.
    Affixes = NameAffixes{};
    Fields = FieldSet{};
}

// A layout: the description, the Filename and Title regions (all other fields
// cancelled), and the titles the files named in it end up with.
struct LayoutCase {
    const char* note;
    std::string description;
    ScreenRegion filename;
    ScreenRegion title;
    std::vector<std::pair<std::string, std::string>> tagged;  // file, title
    // These files exist when the passes run and must keep their bytes, so a name wrongly taken
    // from the list would show as a tag on one of them.
    std::vector<std::string> untouched;
    // The defaults let a case without affixes leave out both of these members.
    std::string prefix = "";
    std::string suffix = "";
};

std::string LinesAfterThe255th() {
    std::string text = "f1 A1\r\nf2 A2\r\nf3 A3\r\n";
    for (int line = 4; line <= 256; ++line) {
        text += "-- --\r\n";
    }
    return text + "g1 B1\r\ng2 B2\r\ng3 B3\r\n";
}

// Stands above layoutCases because that table copies it while the program starts, and globals of
// one file are initialised in the order they are written.
const std::vector<std::pair<std::string, std::string>> ownTitles = {
    {"f1", "Alpha"}, {"f2", "Beta"}, {"f3", "Gamma"}};

// A region is left column, right column, top row, bottom row, and a fifth argument of 0 cancels
// it. In the partial overlap the titles are on rows 3 to 5: pass 1 ends with A5, which f1 and f2
// get as they lie above row 3, while f3 and f4 take A3 and A4 from their own rows. In the wide
// line, 2 + 73 characters put A at column 76 and E at 80.
const LayoutCase layoutCases[] = {
    {"the same rows as the files",
     "f1 Alpha\r\nf2 Beta\r\nf3 Gamma\r\n",
     Region(1, 2, 1, 3),
     Region(4, 8, 1, 3),
     ownTitles,
     {}},
    {"a header row above the files",
     "Header Album\r\nf1\r\nf2\r\n",
     Region(1, 2, 2, 3),
     Region(1, 12, 1, 1),
     {{"f1", "Header Album"}, {"f2", "Header Album"}},
     {}},
    {"a footer row below the files, known from pass 1",
     "f1\r\nf2\r\nFooter\r\n",
     Region(1, 2, 1, 2),
     Region(1, 6, 3, 3),
     {{"f1", "Footer"}, {"f2", "Footer"}},
     {}},
    {"a partial overlap: above it the region's last line",
     "f1 A1\r\nf2 A2\r\nf3 A3\r\nf4 A4\r\n-- A5\r\n",
     Region(1, 2, 1, 4),
     Region(4, 5, 3, 5),
     {{"f1", "A5"}, {"f2", "A5"}, {"f3", "A3"}, {"f4", "A4"}},
     {}},
    {"a cancelled region gives spaces",
     "f1 Alpha\r\nf2 Beta\r\n",
     Region(1, 2, 1, 2),
     Region(4, 8, 1, 2, 0),
     {{"f1", ""}, {"f2", ""}},
     {}},
    {"topRow below bottomRow covers no line",
     "f1 Alpha\r\nf2 Beta\r\nf3 Gamma\r\n",
     Region(1, 2, 1, 3),
     Region(4, 8, 3, 1),
     {{"f1", ""}, {"f2", ""}, {"f3", ""}},
     {}},
    {"a line shorter than leftColumn empties the value",
     "f1 Alpha\r\nf2\r\nf3 Gamma\r\n",
     Region(1, 2, 1, 3),
     Region(4, 8, 1, 3),
     {{"f1", "Alpha"}, {"f2", ""}, {"f3", "Gamma"}},
     {}},
    {"columns beyond 79",
     "f1" + std::string(73, '.') + "ABCDEFGHIJ\r\n",
     Region(1, 2, 1, 1),
     Region(76, 80, 1, 1),
     {{"f1", "ABCDE"}},
     {}},
    {"LF line ends",
     "f1 Alpha\nf2 Beta\nf3 Gamma\n",
     Region(1, 2, 1, 3),
     Region(4, 8, 1, 3),
     ownTitles,
     {}},
    {"CR line ends",
     "f1 Alpha\rf2 Beta\rf3 Gamma\r",
     Region(1, 2, 1, 3),
     Region(4, 8, 1, 3),
     ownTitles,
     {}},
    {"1Ah in the middle: later lines never read",
     "f1 Alpha\r\nf2 Beta\x1A\r\nf3 Gamma\r\n",
     Region(1, 2, 1, 3),
     Region(4, 8, 1, 3),
     {{"f1", "Alpha"}, {"f2", "Beta"}},
     {"f3"}},
    {"an empty file is one empty line 1, whose blank cut names no file",
     "",
     Region(1, 2, 1, 3),
     Region(4, 8, 1, 3),
     {},
     {"empty.mp3"},
     "empty",
     ".mp3"},
    {"a line of 300 characters stays one line",
     "f1 Alpha" + std::string(292, 'x') + "\r\nf2 Beta\r\n",
     Region(1, 2, 1, 2),
     Region(4, 8, 1, 2),
     {{"f1", "Alpha"}, {"f2", "Beta"}},
     {}},
    {"lines after the 255th are not the marked rows",
     LinesAfterThe255th(),
     Region(1, 2, 1, 3),
     Region(4, 5, 1, 3),
     {{"f1", "A1"}, {"f2", "A2"}, {"f3", "A3"}},
     {"g1", "g2", "g3"}},
    {"the affixes go round every cut",
     "01 Alpha\r\n02 Beta\r\n",
     Region(1, 2, 1, 2),
     Region(4, 8, 1, 2),
     {{"cd01.mp3", "Alpha"}, {"cd02.mp3", "Beta"}},
     {"01", "02"},
     "cd",
     ".mp3"},
};

// GoogleTest finds this by the type of its argument and prints the note; without it a failing case
// would appear as the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.note;
}

class LayoutTest : public ScratchFolder, public ::testing::WithParamInterface<LayoutCase> {
  protected:
    // Both passes over the description opened by path, as the driver runs
    // them, then the files as the layout leaves them.
    void RunPassesAndCheck(const LayoutCase& c, const std::string& path) {
        // The passes run in the test's own process and not in a child, so the headless device has
        // to be in place before them.
        UseHeadlessDevice(HeadlessOptions{});
        // Every file gets the same audio, so the files can differ afterwards only by the tag added
        // at the end.
        const std::string audio = AudioBytes(200);
        for (const auto& [name, title] : c.tagged) {
            WriteBytes(name, audio);
        }
        for (const std::string& name : c.untouched) {
            WriteBytes(name, audio);
        }
        Fields.filenameRegion = c.filename;
        Fields.titleRegion = c.title;
        Affixes.prefix.Assign(c.prefix);
        Affixes.suffix.Assign(c.suffix);

        // Opened once for both passes, as a FIFO could not simply be opened again. A failed
        // assertion leaves only this helper, so the FIFO test still goes on to EndFeed.
        ASSERT_EQ(OpenDescriptionFile(path), 0);
        RewindDescriptionFile();
        // Pass 1 must reach the last line before any file is tagged: a value on a row below the
        // file names, such as "Footer" on row 3, is known to f1 only because of it. The rewind
        // after it gives pass 2 the same lines again.
        CollectFieldValues();
        RewindDescriptionFile();
        TagListedFiles();
        CloseDescriptionFile();

        for (const auto& [name, title] : c.tagged) {
            SCOPED_TRACE(name);
            // The title is the only text that may differ between cases; the other text fields are
            // expected empty, since just the Title region is marked.
            EXPECT_EQ(ReadBytes(name), audio + TagBytes(title, "", "", "", "", 12));
        }
        for (const std::string& name : c.untouched) {
            SCOPED_TRACE(name);
            EXPECT_EQ(ReadBytes(name), audio);
        }
    }
};

TEST_P(LayoutTest, EachFileGetsTheCutOfItsLayout) {
    const LayoutCase& c = GetParam();
    SCOPED_TRACE(c.note);
    WriteBytes("list.txt", c.description);
    RunPassesAndCheck(c, "list.txt");
}

TEST_P(LayoutTest, AFifoGivesTheCutsOfTheFile) {
    const LayoutCase& c = GetParam();
    SCOPED_TRACE(c.note);
    // A FIFO cannot be sought back to its start, so this run shows that the rewind between the
    // passes works without seeking in the source. The expected tags are those of the ordinary
    // file.
    StreamFeed feed = FeedText(StreamKind::Fifo, c.description);
    RunPassesAndCheck(c, feed.path);
    EXPECT_EQ(EndFeed(feed), 0) << "the writer could not write all of it";
}

// Each layout runs under both tests above, once from a file and once through a FIFO.
INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTest, ::testing::ValuesIn(layoutCases));

}  // namespace

namespace {

// The names are numbered by the line they stand on, so firstName and lastName are both row numbers
// and the numbers in the file names.
struct LongListCase {
    const char* note;
    int lines;      // the album on line 2, the year on the last line
    int firstName;  // the Filename rows
    int lastName;
};

void PrintTo(const LongListCase& c, std::ostream* out) {
    *out << c.note;
}

// "Album Number N" on line 2, names "fNNNNNN" with their titles from line 3,
// the year alone on the last line.
std::string LongList(int lines) {
    std::string text = "a list of tracks\nAlbum Number " + std::to_string(lines) + "\n";
    char line[64];
    for (int n = 3; n < lines; ++n) {
        std::snprintf(line, sizeof line, "f%06d Title %d\n", n, n);
        text += line;
    }
    return text + "1999\n";
}

std::string NameOfLine(int n) {
    char name[16];
    // Has to match the format in LongList, or the files made from it would not be the ones the
    // list names. Seven characters and the closing zero fit the buffer.
    std::snprintf(name, sizeof name, "f%06d", n);
    return name;
}

class LongListPasses : public ScratchFolder, public ::testing::WithParamInterface<LongListCase> {};

// Lines past the listing's 22 rows are tagged like the others; a header row
// and a footer row may be any line, the footer known before the files above
// it are tagged.
TEST_P(LongListPasses, TagEveryFileWithTheHeaderAndFooterRows) {
    const LongListCase& c = GetParam();
    UseHeadlessDevice(HeadlessOptions{});
    WriteBytes("list.txt", LongList(c.lines));
    const std::string audio = AudioBytes(200);
    // Files are made for the marked rows only, so the longest list needs 20 of them and not one
    // for each line.
    for (int n = c.firstName; n <= c.lastName; ++n) {
        WriteBytes(NameOfLine(n), audio);
    }
    WriteBytes(NameOfLine(c.firstName - 1), audio);  // above the rows: untouched
    Fields = FieldSet{};
    // The name fills columns 1 to 7 and a blank column 8, so the title starts at 9. Twelve columns
    // hold "Title 99999", which is 11, and the album's twenty hold "Album Number 100000", which is
    // 19.
    Fields.filenameRegion = Region(1, 7, c.firstName, c.lastName);
    Fields.titleRegion = Region(9, 20, c.firstName, c.lastName);
    Fields.albumRegion = Region(1, 20, 2, 2);
    // The last row is 100000 in the longest case, more than 16 bits can hold, so row numbers must
    // be kept in something wider all the way through.
    Fields.yearRegion = Region(1, 4, c.lines, c.lines);
    Affixes = NameAffixes{};
    // Emptied because the number of tagged files is compared exactly below.
    Counts = TaggingCounts{};

    ASSERT_EQ(OpenDescriptionFile("list.txt"), 0);
    CollectFieldValues();
    TagListedFiles();
    CloseDescriptionFile();

    const std::string album = "Album Number " + std::to_string(c.lines);
    // The contents are checked for the first, middle and last file; the count below covers the
    // others, for instance 99999 - 99980 + 1 = 20.
    for (int n : {c.firstName, (c.firstName + c.lastName) / 2, c.lastName}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(ReadBytes(NameOfLine(n)),
                  audio + TagBytes("Title " + std::to_string(n), "", album, "1999", "", 12));
    }
    EXPECT_EQ(Counts.tagged, c.lastName - c.firstName + 1);
    // In the last case this name, f099979, stands in the list just above the marked rows, so the
    // top row is tested exactly. In the two shorter lists the row above is the album line and the
    // file is not named at all.
    EXPECT_EQ(ReadBytes(NameOfLine(c.firstName - 1)), audio);
}

INSTANTIATE_TEST_SUITE_P(Lists, LongListPasses,
                         ::testing::Values(LongListCase{"30 lines, every track", 30, 3, 29},
                                           LongListCase{"300 lines, every track", 300, 3, 299},
                                           LongListCase{"100,000 lines, tracks near the end",
                                                        100000, 99980, 99999}));

}  // namespace
