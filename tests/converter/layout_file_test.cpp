// Layout files: what a marking keeps, that the text reads back to the same
// layout and places the same blocks again, and every way a text is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "converter/layout_file.h"
#include "tests/support/temp_folder.h"

namespace {

// Builds an active region from 1-based columns and rows, both ends included, in the order left,
// right, top, bottom, which differs from the usual corner pairs. Block(1, 8, 1, 10) is eight
// columns by ten rows. The anchor sits on the top row, as if the marking had begun there.
ScreenRegion Block(int left, int right, int top, int bottom) {
    ScreenRegion region;
    region.leftColumn = left;
    region.rightColumn = right;
    region.topRow = top;
    region.bottomRow = bottom;
    region.anchorRow = region.topRow;
    region.active = 1;
    return region;
}

// Stands for a field that was not marked. The layout writes such a field as the string "skipped",
// and after placing it only its active flag is compared.
const ScreenRegion skipped{};

// One marking and the list it was made on. lineCount serves twice, to turn the marking into a
// layout and to place that layout again, so the blocks that come back must equal those put in.
struct RoundTripCase {
    const char* note;
    int lineCount;
    ScreenRegion filename;
    ScreenRegion artist, title, album, comment, year;
    const char* prefix;  // typed codes, code page 437
    const char* suffix;
    bool longNames;
    // With false the cases expect "encoding": "detect" in the text. With true the given encoding
    // is named: Latin1Text as latin1, CodePage437Text as cp437.
    bool encodingGiven;
    DescriptionEncoding encoding;
    // Matched as plain substrings anywhere in the text, so an entry such as "line": 1 does not say
    // which field it belongs to; the placed blocks checked later do.
    std::vector<std::string> textHolds;  // lines the file must hold
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the case type. A failing case then shows its note instead of a dump of the struct's bytes.
void PrintTo(const RoundTripCase& c, std::ostream* out) {
    *out << c.note;
}

class LayoutRoundTrip : public testing::TestWithParam<RoundTripCase> {};

// Takes one marking the whole way round: regions to Layout, Layout to text, text to a second
// Layout, and that one back to regions on a list of the same length. Each stage feeds the next, so
// the reading and placing steps use ASSERT and stop the test, while the comparisons use EXPECT and
// report every difference.
TEST_P(LayoutRoundTrip, KeepsTheRowsAsTheyCarryOverAndPlacesTheSameBlocks) {
    const RoundTripCase& c = GetParam();
    FieldSet fields;
    fields.filenameRegion = c.filename;
    fields.artistRegion = c.artist;
    fields.titleRegion = c.title;
    fields.albumRegion = c.album;
    fields.commentRegion = c.comment;
    fields.yearRegion = c.year;
    NameAffixes affixes;
    // The affixes go in as single code page 437 bytes, but the layout text holds them as UTF-8.
    // Byte 0x81 must show up there as C3 BC, and 0xE1 as C3 9F.
    affixes.prefix.Assign(c.prefix);
    affixes.suffix.Assign(c.suffix);

    // The list length is needed because rows are kept relative to the list. A Filename block
    // ending on row 10 becomes "last" on a list of 10 lines, but stays the number 10 on a list of
    // 12.
    Layout layout =
        LayoutOfMarking(fields, affixes, c.lineCount, c.longNames, c.encodingGiven, c.encoding);
    std::string text = LayoutText(layout);
    for (const std::string& line : c.textHolds) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " not in\n" << text;
    }

    // Starts as a fresh Layout, so whatever equals the first one below must have come through the
    // text.
    Layout read;
    std::string problem;
    ASSERT_TRUE(ReadLayoutText(text, read, problem)) << problem << "\n" << text;
    EXPECT_TRUE(read == layout) << text;

    FieldSet placed;
    NameAffixes placedAffixes;
    ASSERT_TRUE(PlaceLayout(read, c.lineCount, placed, placedAffixes, problem)) << problem;
    // Two inactive regions count as equal whatever their coordinates hold, since a skipped field
    // carries no position. For active ones the four edges decide; anchorRow is not compared.
    auto same = [](const ScreenRegion& a, const ScreenRegion& b) {
        return a.active == b.active &&
               (a.active == 0 || (a.leftColumn == b.leftColumn && a.rightColumn == b.rightColumn &&
                                  a.topRow == b.topRow && a.bottomRow == b.bottomRow));
    };
    EXPECT_TRUE(same(placed.filenameRegion, c.filename));
    EXPECT_TRUE(same(placed.artistRegion, c.artist));
    EXPECT_TRUE(same(placed.titleRegion, c.title));
    EXPECT_TRUE(same(placed.albumRegion, c.album));
    EXPECT_TRUE(same(placed.commentRegion, c.comment));
    EXPECT_TRUE(same(placed.yearRegion, c.year));
    // Back in code page 437 bytes here, so this also checks the way from UTF-8 to the typed codes.
    EXPECT_EQ(std::string(placedAffixes.prefix.View()), c.prefix);
    EXPECT_EQ(std::string(placedAffixes.suffix.View()), c.suffix);
}

// The cases cover how a field's rows are kept. Rows equal to the Filename's become "rows":
// "filename". A single row above or inside the Filename block counts from the top, so row 4 within
// rows 1 to 8 is "line": 4. A single row below the block counts from the end: on 12 lines, row 12
// gives "line-from-end": 1 and row 11 gives 12 - 11 + 1 = 2.
INSTANTIATE_TEST_SUITE_P(
    EveryMode, LayoutRoundTrip,
    testing::Values(RoundTripCase{"filename to the last line, fields over its rows",
                                  10,
                                  Block(1, 8, 1, 10),
                                  Block(10, 30, 1, 10),
                                  Block(32, 60, 1, 10),
                                  skipped,
                                  skipped,
                                  skipped,
                                  "",
                                  ".mp3",
                                  false,
                                  false,
                                  ReadAsBytes,
                                  {"\"last-line\": \"last\"", "\"rows\": \"filename\"",
                                   "\"album\": \"skipped\"", "\"encoding\": \"detect\"",
                                   "\"suffix\": \".mp3\""}},
                    RoundTripCase{"a block of 22 rows on a short list reached its last line",
                                  5,
                                  Block(1, 12, 1, 5),
                                  Block(14, 20, 1, 5),
                                  skipped,
                                  skipped,
                                  skipped,
                                  skipped,
                                  "",
                                  "",
                                  false,
                                  false,
                                  ReadAsBytes,
                                  {"\"last-line\": \"last\""}},
                    RoundTripCase{
                        "header line from the top, footer line from the end, fixed last line",
                        12,
                        Block(3, 10, 3, 10),
                        Block(12, 30, 3, 10),
                        Block(32, 50, 3, 10),
                        Block(8, 37, 1, 1),
                        Block(1, 30, 12, 12),
                        Block(75, 78, 11, 11),
                        "CD1-",
                        ".mp3",
                        false,
                        true,
                        Latin1Text,
                        {"\"first-line\": 3", "\"last-line\": 10", "\"line\": 1",
                         "\"line-from-end\": 1", "\"line-from-end\": 2", "\"encoding\": \"latin1\"",
                         "\"prefix\": \"CD1-\""}},
                    RoundTripCase{"a single row inside the Filename rows counts from the top",
                                  8,
                                  Block(1, 6, 1, 8),
                                  Block(8, 20, 4, 4),
                                  skipped,
                                  skipped,
                                  skipped,
                                  skipped,
                                  "",
                                  "",
                                  false,
                                  false,
                                  ReadAsBytes,
                                  {"\"line\": 4"}},
                    RoundTripCase{"long names, a wide block, affixes beyond ASCII, cp437",
                                  30,
                                  Block(1, 70, 2, 22),
                                  skipped,
                                  Block(1, 30, 2, 22),
                                  skipped,
                                  skipped,
                                  Block(1, 4, 1, 1),
                                  "\x81",  // u with diaeresis in code page 437
                                  "\xE1.mp3",
                                  true,
                                  true,
                                  CodePage437Text,
                                  {"\"long-names\": true", "\"last-line\": 22", "\"right\": 70",
                                   "\"prefix\": \"\xC3\xBC\"", "\"suffix\": \"\xC3\x9F.mp3\"",
                                   "\"encoding\": \"cp437\""}}));

// A valid layout that each refusal case changes in one place.
const std::string validLayout = R"({
  "version": 1,
  "encoding": "detect",
  "long-names": false,
  "prefix": "",
  "suffix": ".mp3",
  "filename": {"left": 1, "right": 8, "first-line": 2, "last-line": "last"},
  "artist": {"left": 10, "right": 30, "rows": "filename"},
  "title": {"left": 32, "right": 60, "rows": "filename"},
  "album": {"left": 8, "right": 37, "line": 1},
  "comment": "skipped",
  "year": {"left": 1, "right": 4, "line-from-end": 1}
})";

// Returns the valid layout with the first occurrence of one piece replaced. Since later
// occurrences stay, the order of keys in validLayout decides what changes: "right": 8 hits the
// Filename block, and "rows": "filename"} hits the artist, not the title.
std::string Changed(const std::string& from, const std::string& to) {
    std::string text = validLayout;
    std::size_t at = text.find(from);
    if (at == std::string::npos) {
        // Catches a case whose search text no longer matches after an edit to validLayout. The
        // layout then goes back unchanged, so the case would be testing the valid text.
        ADD_FAILURE() << from << " is not in the layout";
        return text;
    }
    return text.replace(at, from.size(), to);
}

// The problem is the complete message, compared for equality, so a change of wording or of a limit
// in the reader has to be repeated here.
struct RefusalCase {
    const char* note;
    std::string text;
    std::string problem;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.note;
}

class LayoutRefusal : public testing::TestWithParam<RefusalCase> {};

// Reads without the run's two width flags, so the limits come from the layout text alone. The
// exact message matters as much as the refusal: it shows that the text failed for the intended
// reason and not for an earlier one.
TEST_P(LayoutRefusal, SaysWhatIsWrong) {
    Layout layout;
    std::string problem;
    EXPECT_FALSE(ReadLayoutText(GetParam().text, layout, problem));
    EXPECT_EQ(problem, GetParam().problem);
}

// Layouts made before --id3v2 and --track hold neither key.
TEST(LayoutRefusal, Id3v2AndTrackAreTakenAndOptional) {
    Layout layout;
    std::string problem;
    ASSERT_TRUE(ReadLayoutText(validLayout, layout, problem)) << problem;
    // A missing id3v2 key reads as 0 and a missing track as skipped. The other fields get no such
    // default: leaving out comment is refused as a missing key.
    EXPECT_EQ(layout.id3v2, 0);
    EXPECT_EQ(layout.fields[trackField].rows, FieldRows::Skipped);
    // The replacement ends inside an open object on purpose. It closes the title early, adds id3v2
    // and opens track, and the title's old tail, "rows": "filename"}, then completes the track.
    // The title is now 49 columns wide and stands before the id3v2 key that permits it, so its
    // width cannot be judged by the keys read so far. Columns 75 to 79 give the track its full
    // width of 5.
    std::string wide = Changed("\"left\": 32, \"right\": 60",
                               "\"left\": 32, \"right\": 80, \"rows\": \"filename\"}, "
                               "\"id3v2\": 3, \"track\": {\"left\": 75, \"right\": 79");
    ASSERT_TRUE(ReadLayoutText(wide, layout, problem)) << problem;
    EXPECT_EQ(layout.id3v2, 3);
    EXPECT_EQ(layout.fields[1].rightColumn, 80);
    EXPECT_EQ(layout.fields[trackField].rows, FieldRows::FilenameRows);
    // Writing and reading once more shows that the text carries the id3v2 version and the track
    // too, which the round-trip cases above do not set.
    Layout again;
    ASSERT_TRUE(ReadLayoutText(LayoutText(layout), again, problem)) << problem;
    EXPECT_EQ(again, layout);
}

// One layout text read under given command-line flags. An empty problem means the text must be
// accepted, and then widened tells which right column has to be 70. The trailing defaults let the
// title cases leave out the last two members.
struct WidthCase {
    const char* note;
    std::string text;
    bool id3v2Run;              // --id3v2 on the run's command line
    std::string problem;        // empty: taken
    bool longNamesRun = false;  // --long-names on it
    int widened = 1;            // the field whose right column is then 70, -1 the Filename's
};

void PrintTo(const WidthCase& c, std::ostream* out) {
    *out << c.note;
}

// Globals in one source file are initialised in the order they are defined, so these three must
// stay below validLayout, which Changed copies.
const std::string wideTitle = Changed("\"right\": 60", "\"right\": 70");
// Position 1 is just after the opening brace, so the new key goes in as the first one, ahead of
// version.
const std::string wideTitleWithKey =
    Changed("\"right\": 60", "\"right\": 70").replace(1, 0, "\"id3v2\": 4, ");

// Columns 1 to 70 in place of 1 to 8, where a Filename block without long names ends at 12
// columns.
const std::string wideFilename = Changed("\"right\": 8", "\"right\": 70");

class LayoutWidth : public testing::TestWithParam<WidthCase> {};

// The text fields are as wide as a line for a run that writes ID3v2, and
// the Filename block for one with long names, whether the layout or the
// command line asks for it; the year stays 4.
TEST_P(LayoutWidth, FollowsTheRunsId3v2) {
    const WidthCase& c = GetParam();
    Layout layout;
    std::string problem;
    // The flags only add to what the layout itself asks for: the same wide title passes with the
    // key, with the flag, or with both.
    bool taken = ReadLayoutText(c.text, layout, problem, c.id3v2Run, c.longNamesRun);
    EXPECT_EQ(taken, c.problem.empty()) << problem;
    if (taken) {
        // The Filename's columns are members of the layout itself and not an entry in fields,
        // hence the -1 to pick them. Index 1 is the title.
        EXPECT_EQ(c.widened < 0 ? layout.filenameRight : layout.fields[c.widened].rightColumn, 70);
    } else {
        EXPECT_EQ(problem, c.problem);
    }
}

// The limits in the messages follow from the left column plus the width, less one. A title at 32
// with 30 columns may end at 32 + 30 - 1 = 61, a Filename at 1 with 12 columns at 12, and a year
// at 1 with 4 columns at 4, even when id3v2 is on.
INSTANTIATE_TEST_SUITE_P(
    Runs, LayoutWidth,
    testing::Values(WidthCase{"a wide title, neither key nor --id3v2: refused", wideTitle, false,
                              "key 'title.right' is 70, not 32 to 61"},
                    WidthCase{"a wide title, the layout's key", wideTitleWithKey, false, ""},
                    WidthCase{"a wide title, --id3v2 on the command line", wideTitle, true, ""},
                    WidthCase{"a wide title, both", wideTitleWithKey, true, ""},
                    WidthCase{"a year wider than 4 with --id3v2: refused",
                              Changed("\"right\": 4", "\"right\": 5"), true,
                              "key 'year.right' is 5, not 1 to 4"},
                    WidthCase{"a wide Filename block without long names: refused", wideFilename,
                              false, "key 'filename.right' is 70, not 1 to 12", false, -1},
                    WidthCase{"a wide Filename block, --long-names on the command line",
                              wideFilename, false, "", true, -1}));

// The baseline for the refusal cases: as the unchanged text is accepted, a refusal must come from
// the one change made to it. Index 4 is the year, the field placed by line-from-end.
TEST(LayoutRefusal, TheValidLayoutIsTaken) {
    Layout layout;
    std::string problem;
    EXPECT_TRUE(ReadLayoutText(validLayout, layout, problem)) << problem;
    EXPECT_EQ(layout.fields[4].rows, FieldRows::LineFromEnd);
}

// Some messages depend on the order of the checks. A right column of 256 is measured against the
// line's 255 first, while 70 passes that and fails the title's own range, 32 to 61. With left at
// 61 the range moves to 61 to 90, so 60 falls below it. Renaming filename reports the unknown key,
// not the missing one. The broken JSON is 14 bytes long, so byte 15 is the place just past its
// end.
INSTANTIATE_TEST_SUITE_P(
    EveryRefusal, LayoutRefusal,
    testing::Values(
        RefusalCase{"not JSON", "{\"version\": 1,", "not JSON, byte 15"},
        RefusalCase{"a title wider than 30 without id3v2",
                    Changed("\"left\": 32, \"right\": 60", "\"left\": 32, \"right\": 70"),
                    "key 'title.right' is 70, not 32 to 61"},
        RefusalCase{"an id3v2 version it does not write",
                    Changed("\"version\": 1,", "\"version\": 1, \"id3v2\": 2,"),
                    "key 'id3v2' is 2, not 3 to 4"},
        RefusalCase{"a track wider than 5",
                    Changed("\"comment\": \"skipped\",",
                            "\"comment\": \"skipped\", \"track\": {\"left\": 1, \"right\": 6, "
                            "\"rows\": \"filename\"},"),
                    "key 'track.right' is 6, not 1 to 5"},
        RefusalCase{"not an object", "[1, 2]", "not a JSON object"},
        RefusalCase{"no version", Changed("\"version\": 1,", ""), "missing key 'version'"},
        RefusalCase{"a later version", Changed("\"version\": 1", "\"version\": 2"),
                    "version 2; this coltag reads version 1"},
        RefusalCase{"version as text", Changed("\"version\": 1", "\"version\": \"1\""),
                    "key 'version' is not a whole number"},
        RefusalCase{"an unknown key", Changed("\"version\": 1,", "\"version\": 1, \"colour\": 3,"),
                    "unknown key 'colour'"},
        RefusalCase{"an unknown key in a block",
                    Changed("\"rows\": \"filename\"}", "\"rows\": \"filename\", \"top\": 1}"),
                    "unknown key 'artist.top'"},
        RefusalCase{"no encoding", Changed("\"encoding\": \"detect\",", ""),
                    "missing key 'encoding'"},
        RefusalCase{"an unknown encoding", Changed("\"detect\"", "\"ebcdic\""),
                    "key 'encoding' is 'ebcdic', not utf-8, latin1, cp437 or detect"},
        RefusalCase{"long-names as a number", Changed("\"long-names\": false", "\"long-names\": 0"),
                    "key 'long-names' is not true or false"},
        RefusalCase{"a prefix as a number", Changed("\"prefix\": \"\"", "\"prefix\": 7"),
                    "key 'prefix' is not a string"},
        RefusalCase{"a suffix too long", Changed("\".mp3\"", "\"12345678901234\""),
                    "key 'suffix' has 14 characters, not 0 to 13"},
        RefusalCase{"a suffix that cannot be typed", Changed("\".mp3\"", "\"\\u0007\""),
                    "key 'suffix' holds a character that cannot be typed"},
        RefusalCase{"no filename block", Changed("\"filename\": {", "\"filenames\": {"),
                    "unknown key 'filenames'"},
        RefusalCase{"a column beyond a line's 255", Changed("\"right\": 60", "\"right\": 256"),
                    "key 'title.right' is 256, not 1 to 255"},
        RefusalCase{"a column 0", Changed("\"left\": 10", "\"left\": 0"),
                    "key 'artist.left' is 0, not 1 to 255"},
        RefusalCase{"right of the left column", Changed("\"left\": 32", "\"left\": 61"),
                    "key 'title.right' is 60, not 61 to 90"},
        RefusalCase{"a Filename block wider than 12", Changed("\"right\": 8", "\"right\": 13"),
                    "key 'filename.right' is 13, not 1 to 12"},
        RefusalCase{"a year wider than 4", Changed("\"right\": 4", "\"right\": 5"),
                    "key 'year.right' is 5, not 1 to 4"},
        RefusalCase{"a first line of 0", Changed("\"first-line\": 2", "\"first-line\": 0"),
                    "key 'filename.first-line' is 0, not 1 to 999999999"},
        RefusalCase{"a last line above the first", Changed("\"last\"", "1"),
                    "key 'filename.last-line' is 1, not 2 to 999999999"},
        RefusalCase{"a last line as other text", Changed("\"last\"", "\"end\""),
                    "key 'filename.last-line' is neither a whole number nor \"last\""},
        RefusalCase{"a first line as a fraction",
                    Changed("\"first-line\": 2", "\"first-line\": 2.5"),
                    "key 'filename.first-line' is not a whole number"},
        RefusalCase{"a field neither block nor skipped", Changed("\"skipped\"", "\"none\""),
                    "key 'comment' is neither an object nor \"skipped\""},
        RefusalCase{"a field without rows", Changed(", \"line\": 1}", "}"),
                    "key 'album' needs one of rows, line and line-from-end"},
        RefusalCase{"a field with two kinds of rows",
                    Changed("\"line\": 1}", "\"line\": 1, \"rows\": \"filename\"}"),
                    "key 'album' needs one of rows, line and line-from-end"},
        RefusalCase{"rows other than the Filename's",
                    Changed("\"rows\": \"filename\"}", "\"rows\": \"all\"}"),
                    "key 'artist.rows' is not \"filename\""},
        RefusalCase{"a footer place of 0", Changed("\"line-from-end\": 1", "\"line-from-end\": 0"),
                    "key 'year.line-from-end' is 0, not 1 to 999999999"},
        RefusalCase{"a missing field", Changed("\"comment\": \"skipped\",", ""),
                    "missing key 'comment'"}));

// The text here is valid in itself; it fails only against a list of lineCount lines.
struct FitCase {
    const char* note;
    std::string text;
    int lineCount;
    std::string problem;
};

void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.note;
}

class LayoutFit : public testing::TestWithParam<FitCase> {};

// Reading has to succeed first, which shows that the reader accepts line numbers without knowing
// any list. The refusal comes from PlaceLayout, where the list's length is known.
TEST_P(LayoutFit, RefusesBlocksTheListLacks) {
    Layout layout;
    std::string problem;
    ASSERT_TRUE(ReadLayoutText(GetParam().text, layout, problem)) << problem;
    FieldSet fields;
    NameAffixes affixes;
    EXPECT_FALSE(PlaceLayout(layout, GetParam().lineCount, fields, affixes, problem));
    EXPECT_EQ(problem, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    EveryMisfit, LayoutFit,
    testing::Values(FitCase{"a Filename block that starts below the list",
                            Changed("\"first-line\": 2", "\"first-line\": 6"), 5,
                            "the Filename block starts at line 6, beyond the list's 5 lines"},
                    FitCase{"a header line the list lacks", Changed("\"line\": 1", "\"line\": 9"),
                            5, "the album line 9 is beyond the list's 5 lines"},
                    FitCase{"a footer place beyond a long list",
                            Changed("\"line-from-end\": 1", "\"line-from-end\": 301"), 300,
                            "the year line 301 from the end is beyond the list's 300 lines"},
                    FitCase{"a footer place beyond a short list",
                            Changed("\"line-from-end\": 1", "\"line-from-end\": 4"), 2,
                            "the year line 4 from the end is beyond the list's 2 lines"}));

}  // namespace

namespace {

// Runs at the same time (a loop of batches sent to the background) keep the
// last layout side by side: no save takes another's half-written file, and
// the file left is always a whole layout.
TEST(LayoutSaving, RunsAtTheSameTimeEachSaveWhole) {
    TempFolder folder;
    const std::string path = folder.File("last.layout");
    Layout layout;
    std::string problem;
    // Parsed before the forks, so every child inherits the same finished layout and the saves
    // differ in nothing but their timing.
    ASSERT_TRUE(ReadLayoutText(validLayout, layout, problem)) << problem;
    constexpr int writers = 4;
    pid_t children[writers];
    // Taken by reference, since the parent stores each process id here for the wait below. Four
    // children with 200 rounds each make 800 saves to a single path.
    for (pid_t& child : children) {
        child = fork();
        if (child == 0) {
            for (int round = 0; round < 200; ++round) {
                std::string why;
                if (!SaveLayout(path, layout, false, why)) {
                    // _exit ends the child at once, without running destructors or exit handlers.
                    // A plain return would let the child carry on with the parent's part of the
                    // test and clean up the folder that the others still write to. The status is
                    // all the parent learns; the text in why stays behind.
                    _exit(1);
                }
            }
            _exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        // All children are waited for before the file is loaded, so the checks below see the
        // result of the last save and not one in progress.
        waitpid(child, &status, 0);
        // A child killed by a signal has no valid exit status, so WIFEXITED is asked first; such
        // an end counts as a failure as well.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    Layout loaded;
    EXPECT_TRUE(LoadLayout(path, loaded, problem)) << problem;
    // The struct keyword is required, because stat is also the name of the function called on the
    // next line.
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    // The saved file must have the permissions of an ordinarily created one, 0666 less the
    // process's umask: with a umask of 022 that is 0644. A private mode such as the 0600 that
    // mkstemp gives its files would fail here.
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~static_cast<unsigned>([] {
                                         // umask can be read only by setting it, so it is set to 0
                                         // for a moment and put back straight away.
                                         mode_t mask = umask(0);
                                         umask(mask);
                                         return mask;
                                     }()));
}

}  // namespace
