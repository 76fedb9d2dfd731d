// Whole runs of the program, from ColtagMain to the exit code, on the
// headless console.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "tests/converter/program_run.h"
#include "tests/support/stream_feed.h"

namespace {

// One run that ends before the list is shown. Arguments are what follows the program name, and
// lastLine is held without its newline, which the test appends before searching.
struct EarlyExitCase {
    const char* note;
    std::vector<std::string> arguments;
    int exitCode;
    std::string lastLine;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// its type. Without it a failing case would be printed as raw bytes instead of its note.
void PrintTo(const EarlyExitCase& c, std::ostream* os) {
    *os << c.note;
}

class EarlyExit : public testing::TestWithParam<EarlyExitCase> {};

TEST_P(EarlyExit, PrintsItsLinesWithoutSwitchingScreens) {
    const EarlyExitCase& c = GetParam();
    TempFolder folder;
    // The script is empty because the run must end by itself; a run that did wait for a key would
    // find no event.
    ChildRun run = RunProgram(folder, c.arguments, [] {});
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.output.empty()) << "no frame may be sent before the first wait";
    EXPECT_NE(run.printed.find("coltag "), std::string::npos) << run.printed;
    EXPECT_NE(run.printed.find("2026"), std::string::npos) << run.printed;
    // The appended newline ties the match to the end of a line, so text that goes on after the
    // expected message fails.
    EXPECT_NE(run.printed.find(c.lastLine + "\n"), std::string::npos) << run.printed;
}

// Two kinds of ending are covered, both with exit code 1: the usage line for no argument or an
// empty one, and a line that repeats the path for a description that cannot be used.
INSTANTIATE_TEST_SUITE_P(
    Driver, EarlyExit,
    testing::Values(EarlyExitCase{"no argument", {}, 1, "Usage: coltag description_file"},
                    EarlyExitCase{"an empty argument", {""}, 1, "Usage: coltag description_file"},
                    EarlyExitCase{"a missing file: the path whole",
                                  {"nofolder/a-very-long-missing-name.txt"},
                                  1,
                                  "File not found! (nofolder/a-very-long-missing-name.txt)"},
                    EarlyExitCase{"a path of UTF-8 shown as its characters",
                                  {"Sigur R\xC3\xB3s/list.txt"},
                                  1,
                                  "File not found! (Sigur R\xC3\xB3s/list.txt)"},
                    EarlyExitCase{
                        "a directory cannot be a description", {"/"}, 1, "File not found! (/)"},
                    EarlyExitCase{"a device that never ends",
                                  {"/dev/zero"},
                                  1,
                                  "Description too long! (/dev/zero: more than 64 MiB from a "
                                  "pipe or device)"}));

TEST(Driver, RefusesAPipeOfMoreThan64MiBBeforeTheScreen) {
    TempFolder folder;
    // 96 MiB of lines of 1 KiB.
    StreamFeed feed = FeedPair(false, [](int handle) {
        // 1023 letters and a newline make 1024 bytes, and 96 * 1024 such lines make 96 MiB. That
        // is 32 MiB past the limit, so the writer still has data to send when the program stops
        // reading.
        return WriteRepeated(handle, std::string(1023, 'x') + "\n", 96 * 1024);
    });
    ChildRun run = RunProgram(folder, {feed.path}, [] {});
    // The feed is ended right after the run. A writer that was cut off shows that the program
    // stopped reading early instead of draining the pipe.
    EXPECT_TRUE(WasCutOff(EndFeed(feed))) << "read on beyond the limit";
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.empty()) << "no frame may be sent before the first wait";
    // At most 13 characters of the path are expected in the message; substr takes a shorter path
    // whole. With 23 characters before it and 41 after it the line is at most 77 wide, so it fits
    // one row of 80.
    std::string line = "Description too long! (" + feed.path.substr(0, 13) +
                       ": more than 64 MiB from a pipe or device)\n";
    EXPECT_NE(run.printed.find(line), std::string::npos) << run.printed;
    // The newline belongs to the printed text and not to the screen row, so it is dropped here.
    // Row 4 must then be empty, which shows that the message did not wrap.
    EXPECT_EQ(Trimmed(Row(run, 3)), line.substr(0, line.size() - 1)) << "one line after the banner";
    EXPECT_EQ(Trimmed(Row(run, 4)), "");
}

TEST(Driver, UsageLineFollowsABlankLine) {
    TempFolder folder;
    ChildRun run = RunProgram(folder, {}, [] {});
    // The usage line stands one row lower than the "too long" message, which takes row 3 itself.
    EXPECT_EQ(Trimmed(Row(run, 3)), "");
    EXPECT_EQ(Trimmed(Row(run, 4)), "Usage: coltag description_file");
}

// Builds lines that carry their own number, so a row on the screen tells which list line it shows.
// Numbers start at 1, and the last line ends with a newline too.
std::string NumberedLines(int count, int width) {
    std::string text;
    for (int line = 1; line <= count; ++line) {
        std::string content = "line " + std::to_string(line) + " ";
        content.resize(static_cast<std::size_t>(width), '.');
        text += content + "\n";
    }
    return text;
}

// A list that fits shows every line and column, with no arrow and no
// position; the Filename block covers the listing's 22 rows.
TEST(Driver, ListsTwentyTwoLinesOfEightyCharactersAndPrompts) {
    TempFolder folder;
    folder.Write("list.txt", NumberedLines(22, 80));
    // With no input the run stops in the Filename selection, the listing shown.
    ChildRun shown = RunProgram(folder, {"list.txt"}, [] {}, {});
    EXPECT_EQ(shown.exitCode, headlessScriptExhausted);
    for (int row : {1, 19, 20, 22}) {
        std::string line = Row(shown, row);
        std::string number = "line " + std::to_string(row) + " ";
        EXPECT_EQ(line.substr(0, number.size()), number);
        // The dots reach the end of the line in the list, so finding them in the last three
        // columns proves that nothing was cut at the right.
        EXPECT_EQ(line.substr(line.size() - 3), "...") << "row " << row << ": all 80 columns";
        // These four bytes are the right, left, up and down arrow glyphs of code page 437. The
        // list itself contains none of them, so a match could come only from the listing's frame
        // of arrows.
        EXPECT_EQ(line.find_first_of("\x10\x11\x1e\x1f"), std::string::npos) << "an arrow";
    }
    // Cells are stored row by row from index 0, so row r, column c is at (r - 1) * 80 + c - 1.
    // Index 1 is therefore row 1, column 2, just right of the one-column block.
    EXPECT_EQ(shown.cells[1].attribute, 0x1E) << "yellow on blue beside the highlight";
    EXPECT_EQ(shown.cells[0].attribute, 0x7E) << "the Filename highlight in column 1";
    // Index 21 * 80 = 1680 is the first column of row 22, the last row of the listing.
    EXPECT_EQ(shown.cells[21 * 80].attribute, 0x7E) << "down to row 22";
    EXPECT_EQ(Trimmed(Row(shown, 23)), "Select the block of Filename!");
    EXPECT_EQ(Trimmed(Row(shown, 24)),
              "Use RightShift+Cursor, LeftShift+Cursor, Cursor keys or mouse!");
    // The prompt is 79 characters long, so the comparison leaves out column 80.
    EXPECT_EQ(Row(shown, 25).substr(0, 79),
              "Press Enter or right mouse button to accept,ESC to cancel or Shift+ESC to quit!");
}

// Past the listing's edges: an arrow in the middle of each edge beyond which
// more lies, and where the window stands at the end of row 23.
TEST(Driver, ALongerWiderListShowsArrowsAndWhereTheWindowStands) {
    TempFolder folder;
    // 30 lines of 100 characters exceed the window of 22 rows by 80 columns in both directions,
    // with the surplus below and to the right.
    folder.Write("list.txt", NumberedLines(30, 100));
    ChildRun shown = RunProgram(folder, {"list.txt"}, [] {}, {});
    EXPECT_EQ(shown.exitCode, headlessScriptExhausted);
    EXPECT_EQ(Row(shown, 22).substr(0, 8), "line 22 ");
    // Index 39 is column 40, the middle of the bottom edge. The next check uses index 79, the last
    // column, in row 11, halfway down the 22 rows.
    EXPECT_EQ(Row(shown, 22)[39], '\x1f') << "more below";
    EXPECT_EQ(Row(shown, 11)[79], '\x10') << "more to the right";
    EXPECT_EQ(Row(shown, 1)[39], '.') << "nothing above";
    EXPECT_EQ(Row(shown, 11)[0], 'l') << "nothing to the left";
    const std::string position = "lines 1-22 of 30  cols 1-80 of 100";
    EXPECT_EQ(Row(shown, 23).substr(0, 30), "Select the block of Filename! ");
    // The position text has 34 characters, so it starts at index 80 - 34 = 46. Comparing the whole
    // rest of the row also proves that nothing follows it.
    EXPECT_EQ(Row(shown, 23).substr(80 - position.size()), position) << "at the row's right end";
    EXPECT_EQ(shown.cells[0].attribute, 0x7E);
}

// "Expand filename" over a scrolled window puts back the window's own rows:
// lines 48 to 51 under the box, with the highlights they had.
TEST(Driver, TheAffixBoxOverAScrolledWindowPutsItsRowsBack) {
    TempFolder folder;
    folder.Write("list.txt", NumberedLines(60, 80));
    ChildRun shown = RunProgram(folder, {"list.txt"}, [] {
        PushShifted(KeyLeftShift, KeyEnd, 1);  // the top edge to line 60: lines 39-60 shown
        PushShifted(KeyLeftShift, KeyUp, 10);  // and back up to line 50
        PushKeyStroke(KeyEnter);
        PushKeyStroke(KeyEnter);  // no affixes; the run waits in the Artist step
    });
    EXPECT_EQ(shown.exitCode, headlessScriptExhausted);
    EXPECT_EQ(Trimmed(Row(shown, 23)).substr(0, 27), "Select the block of Artist!");
    for (int row = 1; row <= 22; ++row) {
        std::string number = "line " + std::to_string(38 + row) + " ";
        EXPECT_EQ(Row(shown, row).substr(0, number.size()), number) << "row " << row;
        const TextAttribute first = shown.cells[static_cast<std::size_t>((row - 1) * 80)].attribute;
        // Highlights are combined by XOR. The Filename block turns 0x1E into 0x7E with 0x60, and
        // the Artist block over the same column adds 0x40, giving 0x3E. Rows above the block keep
        // 0x1E.
        EXPECT_EQ(first, row >= 12 ? 0x1E ^ 0x60 ^ 0x40 : 0x1E) << "row " << row;
        // Column 5 lies outside both one-column blocks, so it must have the plain colour in all 22
        // rows.
        EXPECT_EQ(shown.cells[static_cast<std::size_t>((row - 1) * 80 + 4)].attribute, 0x1E);
    }
}

TEST(Driver, PromptWithoutAMouseNamesTheKeysOnly) {
    TempFolder folder;
    folder.Write("list.txt", "one\n");
    HeadlessOptions noMouse;
    noMouse.mouse = false;
    ChildRun shown = RunProgram(
        folder, {"list.txt"}, [] {}, noMouse);
    // The comparison includes the double spaces inside the prompt, so they are part of the
    // expected text.
    EXPECT_EQ(Trimmed(Row(shown, 24)), "Use  RightShift+Cursor, LeftShift+Cursor, Cursor  keys!");
    EXPECT_EQ(Trimmed(Row(shown, 25)),
              "Press Enter to accept, ESC to cancel or Shift+ESC to quit!");
}

// Every column of a line is a cell of its own, so that a block covers on
// screen what it cuts: a control byte shows as its glyph.
TEST(Driver, BackspaceInsideALineShowsAsItsGlyph) {
    TempFolder folder;
    folder.Write("list.txt", "abc\bX\nsecond\n");
    ChildRun shown = RunProgram(folder, {"list.txt"}, [] {});
    // The control byte takes the fourth cell and the X the fifth. Had the byte moved the cursor
    // back, the row would read "abX".
    EXPECT_EQ(Trimmed(Row(shown, 1)), "abc\bX");
    EXPECT_EQ(Trimmed(Row(shown, 2)), "second");
}

TEST(Driver, EscapeInTheFilenameSelectionPutsTheStartScreenBack) {
    TempFolder folder;
    folder.Write("list.txt", "one\ntwo\n");
    ChildRun run = RunProgram(folder, {"list.txt"}, [] { PushKeyStroke(KeyEscape); });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Trimmed(Row(run, 1)).substr(0, 7), "coltag ");
    EXPECT_EQ(run.cursorRow, 3);
    // The list was on the screen during the selection, but none of it may remain in the text the
    // run leaves behind.
    EXPECT_EQ(run.printed.find("one"), std::string::npos) << run.printed;
}

TEST(Driver, ShiftEscapeEndsTheRunFromAnySelection) {
    TempFolder folder;
    folder.Write("list.txt", "one\ntwo\n");
    ChildRun run = RunProgram(folder, {"list.txt"}, [] {
        // The Shift press is sent as an event of its own, and the Escape stroke carries the
        // modifier as well.
        HeadlessPushEvent(KeyPress(KeyLeftShift));
        PushKeyStroke(KeyEscape, ModifierShift);
    });
    // Leaving with Shift+Escape gives exit code 0, while plain Escape in the Filename selection
    // gives 1.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Trimmed(Row(run, 3)), "Interrupted by user...");
    EXPECT_NE(run.printed.find("Interrupted by user...\n"), std::string::npos) << run.printed;
}

// Three files in rows 2 to 4; names in columns 1-5, artists in 13-16, titles
// in 19-22.
const char* const threeFileList =
    "name        artist title\n"
    "a.mp3       Art1  Tit1\n"
    "b.mp3       Art2  Tit2\n"
    "c.mp3       Art3  Tit3\n";

// The three bodies differ, so a tag written to the wrong file, or a body changed on the way, shows
// up when the files are read back.
void WriteThreeFiles(const TempFolder& folder) {
    folder.Write("list.txt", threeFileList);
    folder.Write("a.mp3", Mp3Body('a'));
    folder.Write("b.mp3", Mp3Body('b'));
    folder.Write("c.mp3", Mp3Body('c'));
}

// Left Shift moves the block's top edge and Right Shift its bottom and right edges. The block
// starts in column 1 over rows 1-22, even for this list of four lines. A new field starts at the
// right column of the one before and keeps its rows, so the counts below depend on each other:
// changing one shifts the later columns.
void PushThreeFieldsByKeyboard() {
    PushShifted(KeyLeftShift, KeyDown, 1);    // Filename rows 2-22
    PushShifted(KeyRightShift, KeyUp, 18);    // rows 2-4
    PushShifted(KeyRightShift, KeyRight, 4);  // columns 1-5
    PushKeyStroke(KeyEnter);
    PushKeyStroke(KeyEnter);                  // no prefix, no suffix
    PushPlain(KeyRight, 8);                   // Artist from column 5 to 13
    PushShifted(KeyRightShift, KeyRight, 3);  // columns 13-16
    PushKeyStroke(KeyEnter);
    PushPlain(KeyRight, 3);                   // Title from column 16 to 19
    PushShifted(KeyRightShift, KeyRight, 3);  // columns 19-22
    PushKeyStroke(KeyEnter);
    PushKeyStroke(KeyEscape);  // Album
    PushKeyStroke(KeyEscape);  // Comment
    PushKeyStroke(KeyEscape);  // Year
}

// Makes the same moves as the keyboard script for a terminal that reports no releases. Control
// stands in for Left Shift and Shift for Right Shift, because such a terminal cannot tell the two
// Shift keys apart.
void PushThreeFieldsByTaps() {
    PushKeyTap(KeyDown, ModifierControl);  // Left Shift+Down
    for (int i = 0; i < 18; ++i) {
        PushKeyTap(KeyUp, ModifierShift);  // Right Shift+Up
    }
    for (int i = 0; i < 4; ++i) {
        PushKeyTap(KeyRight, ModifierShift);
    }
    PushKeyTap(KeyEnter);
    PushKeyTap(KeyEnter);
    for (int i = 0; i < 8; ++i) {
        PushKeyTap(KeyRight);
    }
    for (int i = 0; i < 3; ++i) {
        PushKeyTap(KeyRight, ModifierShift);
    }
    PushKeyTap(KeyEnter);
    for (int i = 0; i < 3; ++i) {
        PushKeyTap(KeyRight);
    }
    for (int i = 0; i < 3; ++i) {
        PushKeyTap(KeyRight, ModifierShift);
    }
    PushKeyTap(KeyEnter);
    PushKeyTap(KeyEscape);
    PushKeyTap(KeyEscape);
    PushKeyTap(KeyEscape);
}

// Drags with button 1 from one corner to the other, releases, then presses and releases button 2
// to accept the block. The third argument of a report is the set of buttons held, so the release
// with 0 must come before the 2.
void PushDrag(int fromColumn, int fromRow, int toColumn, int toRow) {
    HeadlessPushEvent(MouseReport(fromColumn, fromRow, 1));
    HeadlessPushEvent(MouseReport(toColumn, toRow, 1));
    HeadlessPushEvent(MouseReport(toColumn, toRow, 0));
    HeadlessPushEvent(MouseReport(toColumn, toRow, 2));
    HeadlessPushEvent(MouseReport(toColumn, toRow, 0));
}

// The drags accept their own blocks, so the single Enter is for the affix editor that follows the
// Filename block. The three Escapes cancel Album, Comment and Year.
void PushThreeFieldsByMouse() {
    PushDrag(1, 2, 5, 4);
    PushKeyStroke(KeyEnter);  // the affix editor
    PushDrag(13, 2, 16, 4);
    PushDrag(19, 2, 22, 4);
    PushKeyStroke(KeyEscape);
    PushKeyStroke(KeyEscape);
    PushKeyStroke(KeyEscape);
}

// One way of entering the same three blocks. The scripts differ in their events, but all must lead
// to the same files and screen.
struct WholeRunCase {
    const char* note;
    void (*script)();
    // Whether the console reports key releases; the press-only script needs false.
    bool kittyKeyboard;
};

void PrintTo(const WholeRunCase& c, std::ostream* os) {
    *os << c.note;
}

class WholeRun : public testing::TestWithParam<WholeRunCase> {};

TEST_P(WholeRun, TagsEveryListedFile) {
    TempFolder folder;
    WriteThreeFiles(folder);
    HeadlessOptions options;
    options.kittyKeyboard = GetParam().kittyKeyboard;
    ChildRun run = RunProgram(folder, {"list.txt"}, GetParam().script, options);
    // A failed run ends the test here, since the checks of files and rows below would only repeat
    // the failure.
    ASSERT_EQ(run.exitCode, 0) << run.printed;
    // The file must be its old bytes followed by the tag, so this also proves that the body was
    // not touched.
    EXPECT_EQ(folder.Read("a.mp3"), Mp3Body('a') + ExpectedTag("Art1", "Tit1"));
    EXPECT_EQ(folder.Read("b.mp3"), Mp3Body('b') + ExpectedTag("Art2", "Tit2"));
    EXPECT_EQ(folder.Read("c.mp3"), Mp3Body('c') + ExpectedTag("Art3", "Tit3"));
    EXPECT_EQ(Trimmed(Row(run, 3)), "Tagging a.mp3 file...");
    EXPECT_EQ(Trimmed(Row(run, 4)), "Tagging b.mp3 file...");
    EXPECT_EQ(Trimmed(Row(run, 5)), "Tagging c.mp3 file...");
    EXPECT_EQ(Trimmed(Row(run, 6)), "3 files tagged.");
    // Index 2 * 80 is the first cell of row 3, where the first "Tagging" line begins.
    EXPECT_EQ(run.cells[2 * screenColumnCount].attribute, 0x0F)
        << "white on black, as the last prompt left it";
    // The summary is in row 6, so the cursor must rest on the row below it.
    EXPECT_EQ(run.cursorRow, 7);
    EXPECT_EQ(run.cursorColumn, 2) << "a grey space at the cursor";
    EXPECT_NE(run.printed.find("Tagging c.mp3 file...\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Driver, WholeRun,
                         testing::Values(WholeRunCase{"keyboard with presses and releases",
                                                      PushThreeFieldsByKeyboard, true},
                                         WholeRunCase{"keyboard of a press-only terminal",
                                                      PushThreeFieldsByTaps, false},
                                         WholeRunCase{"mouse", PushThreeFieldsByMouse, true}));

// A run on the three files whose list comes through a pipe, as <(...) gives
// it, against the same run on the list as a file.
TEST(Driver, TagsFromAPipeAsFromAFile) {
    TempFolder fromFile;
    WriteThreeFiles(fromFile);
    ChildRun fileRun = RunProgram(fromFile, {"list.txt"}, PushThreeFieldsByKeyboard);
    ASSERT_EQ(fileRun.exitCode, 0) << fileRun.printed;

    TempFolder fromPipe;
    WriteThreeFiles(fromPipe);
    StreamFeed feed = FeedText(StreamKind::Pipe, threeFileList);
    ChildRun pipeRun = RunProgram(fromPipe, {feed.path}, PushThreeFieldsByKeyboard);
    // The feed is ended before the assertion on the run, because a failed ASSERT leaves the test
    // at once and would skip it.
    EXPECT_EQ(EndFeed(feed), 0) << "the writer could not write all of it";
    ASSERT_EQ(pipeRun.exitCode, 0) << pipeRun.printed;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
        EXPECT_EQ(fromPipe.Read(name), fromFile.Read(name)) << name;
    }
    // The two runs use different folders, yet their output can be equal because no file is
    // missing: the summary names the folder only when some are.
    EXPECT_EQ(pipeRun.printed, fileRun.printed);
    EXPECT_NE(pipeRun.printed.find("3 files tagged."), std::string::npos) << pipeRun.printed;
}

TEST(Driver, PrefixAndSuffixAreTypedAroundEveryName) {
    TempFolder folder;
    folder.Write("list.txt", "x\n1\n2\n");
    folder.Write("t1.mp3", Mp3Body('1'));
    folder.Write("t2.mp3", Mp3Body('2'));
    ChildRun run = RunProgram(folder, {"list.txt"}, [] {
        PushShifted(KeyLeftShift, KeyDown, 1);
        // The block starts at rows 1-22. One step down at the top skips the "x" line, and 19 steps
        // up at the bottom end it at row 3, leaving the names "1" and "2".
        PushShifted(KeyRightShift, KeyUp, 19);  // rows 2-3
        PushKeyStroke(KeyEnter);
        PushTyping("t");
        // Moves from the prefix to the suffix, so that "1" becomes "t1.mp3".
        PushKeyStroke(KeyRight);
        PushTyping(".mp3");
        PushKeyStroke(KeyEnter);
        // Cancels all five fields: Artist, Title, Album, Comment and Year.
        for (int field = 0; field < 5; ++field) {
            PushKeyStroke(KeyEscape);
        }
    });
    ASSERT_EQ(run.exitCode, 0) << run.printed;
    // An ID3v1 tag is 128 bytes long and is appended even when no field was selected.
    EXPECT_EQ(folder.Read("t1.mp3").size(), Mp3Body('1').size() + 128u);
    EXPECT_EQ(folder.Read("t2.mp3").size(), Mp3Body('2').size() + 128u);
    EXPECT_EQ(Trimmed(Row(run, 3)), "Tagging t1.mp3 file...");
}

// Runs in which one rule of the driver decides what each file gets: the other
// fields are cancelled, so a tag holds spaces where they would be.
struct SelectionCase {
    const char* note;
    std::string description;
    void (*script)();
    std::vector<std::pair<std::string, std::string>> tagged;  // file, its tag
    // Files that must come back byte for byte, written with the same body as the tagged ones.
    std::vector<std::string> untouched;
};

void PushCancelledArtistThenTitle() {
    PushShifted(KeyLeftShift, KeyDown, 1);
    PushShifted(KeyRightShift, KeyUp, 18);
    PushShifted(KeyRightShift, KeyRight, 4);
    PushKeyStroke(KeyEnter);
    PushKeyStroke(KeyEnter);
    PushPlain(KeyRight, 8);
    PushShifted(KeyRightShift, KeyRight, 3);
    PushKeyStroke(KeyEscape);  // Artist cancelled over columns 13-16
    // Title starts as one column at 16, the right edge of the cancelled block. In "a.mp3
    // Art1  Tit1" that column holds the last character of "Art1", so the title becomes "1".
    PushKeyStroke(KeyEnter);   // Title as it starts
    PushPlain(KeyEscape, 3);
}

// Leaves the rows as they start and widens the block by one column to take in both digits. A list
// longer than the window shows whether the default rows stop at the window or at the list's end.
void PushDefaultRowsTwoColumns() {
    PushShifted(KeyRightShift, KeyRight, 1);  // columns 1-2, rows 1-22
    PushKeyStroke(KeyEnter);
    PushKeyStroke(KeyEnter);
    PushPlain(KeyEscape, 5);
}

// Pads numbers below 10 with a zero, so 7 gives "07" and names stay two columns wide up to 99.
std::string TwoDigits(int number) {
    return (number < 10 ? "0" : "") + std::to_string(number);
}

// A list whose line n names the file "nn" in columns 1-2.
std::string TwoDigitNames(int count) {
    std::string text;
    for (int line = 1; line <= count; ++line) {
        text += TwoDigits(line) + "\n";
    }
    return text;
}

// Both ends are included. All five fields are cancelled in the case that uses this, so the
// expected tag has no artist and no title.
std::vector<std::pair<std::string, std::string>> SpacesTagged(int first, int last) {
    std::vector<std::pair<std::string, std::string>> files;
    for (int number = first; number <= last; ++number) {
        files.emplace_back(TwoDigits(number), ExpectedTag("", ""));
    }
    return files;
}

void PrintTo(const SelectionCase& c, std::ostream* out) {
    *out << c.note;
}

class SelectionRun : public testing::TestWithParam<SelectionCase> {};

TEST_P(SelectionRun, GivesEachFileItsTag) {
    const SelectionCase& c = GetParam();
    TempFolder folder;
    folder.Write("list.txt", c.description);
    // The files must exist before the run starts. They share one body, so a difference afterwards
    // can come only from the tag.
    for (const auto& [name, tag] : c.tagged) {
        folder.Write(name, Mp3Body('m'));
    }
    for (const std::string& name : c.untouched) {
        folder.Write(name, Mp3Body('m'));
    }
    ChildRun run = RunProgram(folder, {"list.txt"}, c.script);
    ASSERT_EQ(run.exitCode, 0) << run.printed;
    for (const auto& [name, tag] : c.tagged) {
        EXPECT_EQ(folder.Read(name), Mp3Body('m') + tag) << name;
    }
    for (const std::string& name : c.untouched) {
        EXPECT_EQ(folder.Read(name), Mp3Body('m')) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Driver, SelectionRun,
    testing::Values(
        SelectionCase{"ESC on Artist: Title starts at the cancelled region's right column",
                      threeFileList,
                      PushCancelledArtistThenTitle,
                      {{"a.mp3", ExpectedTag("", "1")},
                       {"b.mp3", ExpectedTag("", "2")},
                       {"c.mp3", ExpectedTag("", "3")}},
                      {}},
        SelectionCase{"30 lines: the default rows reach every line",
                      TwoDigitNames(30),
                      PushDefaultRowsTwoColumns,
                      SpacesTagged(1, 30),
                      {}}));

}  // namespace

namespace {

// Keys typed while the terminal is too small wait behind the size notice:
// they reach the hidden selection only once the screen shows again.
TEST(Driver, KeysWaitWhileTheScreenIsHidden) {
    // Both passes send the same keys. The pass without the resize shows that they have no visible
    // effect, and the other that they were kept rather than dropped.
    for (bool enlarged : {false, true}) {
        SCOPED_TRACE(enlarged ? "then made large enough" : "still too small");
        TempFolder folder;
        folder.Write("list.txt", "a.mp3\n");
        HeadlessOptions small;
        // One row fewer than the 25 the screen needs, so the run starts behind the size notice.
        small.rows = 24;
        ChildRun run = RunProgram(
            folder, {"list.txt"},
            [enlarged] {
                PushShifted(KeyRightShift, KeyRight, 3);
                PushKeyStroke(KeyEnter);
                if (enlarged) {
                    // The resize comes after the keys, so they are already waiting when the screen
                    // is shown. Enter then accepts the Filename block and opens the affix editor.
                    HeadlessPushResize(80, 25);
                }
            },
            small);
        EXPECT_EQ(run.exitCode, headlessScriptExhausted);
        bool editorShown = false;
        for (int row = 1; row <= 25; ++row) {
            editorShown = editorShown || Row(run, row).find("Expand filename") != std::string::npos;
        }
        EXPECT_EQ(editorShown, enlarged) << "the Filename block was accepted unseen";
    }
}

}  // namespace

namespace {

// ---- Every line the run wrote reaches the normal screen ------------------------

// Runs over 22 files: with the banner and the summary more lines than the 25
// rows of the screen hold, so the first ones have scrolled off by the end.
constexpr int manyFiles = 22;

// One run described by functions of the file number, from 1 to manyFiles. The members are plain
// function pointers, so a lambda in the table must capture nothing and return exactly std::string.
struct TranscriptCase {
    const char* note;
    std::vector<std::string> arguments;
    std::string (*listLine)(int number);  // line number of the list
    std::string (*fileName)(int number);
    std::string (*content)(int number);  // of file number; empty: there is none
    void (*script)();
    std::string (*reportLine)(int number);              // what the run writes for the file
    // Less than manyFiles when the run is stopped before its last file.
    int reported;                                       // the files reported, from the first
    std::string (*trailer)(const std::string& folder);  // the lines after the reports
    int exitCode;
};

void PrintTo(const TranscriptCase& c, std::ostream* os) {
    *os << c.note;
}

// Gives "07 Track 07": the name in columns 1-2 and the title in columns 4-11, which the key script
// selects.
std::string TrackLine(int number) {
    return TwoDigits(number) + " Track " + TwoDigits(number);
}

// Files 5 and 17 are missing, 2 and 11 begin with an ID3v2 tag.
std::string SomeMissing(int number) {
    if (number == 5 || number == 17) {
        return "";
    }
    return (number == 2 || number == 11 ? id3v2Tag : "") + Mp3Body('m');
}

// All files carry the same stored tag, whose values the dry run over stored tags spells out in its
// expected lines.
std::string AllTaggedAlready(int) {
    return Mp3Body('m') + storedTag;
}

// Names of 73 characters: each report line takes two rows of the screen.
std::string LongUtf8Name(int number) {
    return TwoDigits(number) +
           " - Sigur Rós – Glósóli (live at the harbour hall, the second night).mp3";
}

// Tagged already, the last file stops the run in "Confirm".
std::string LastTaggedAlready(int number) {
    return number == manyFiles ? AllTaggedAlready(number) : Mp3Body('m');
}

// Names in columns 1-2 of rows 1-22, titles in columns 4-11.
void PushNamesAndTitles() {
    PushFilenameBlock(2, 1, manyFiles);
    PushKeyStroke(KeyEnter);   // no prefix, no suffix
    PushKeyStroke(KeyEscape);  // Artist
    // Artist was cancelled as it started, so Title begins at column 2, the right edge of the
    // names. The first argument is that starting column and the others are the columns wanted.
    PushFieldBlock(2, 4, 11);  // Title
    PushPlain(KeyEscape, 3);
}

// The block is 73 characters wide, fewer than the bytes of a name, so names come out whole only if
// columns are counted in characters. The five Escapes cancel the fields before tagging begins.
void PushLongNamesThenCtrlC() {
    PushFilenameBlock(73, 1, manyFiles);
    PushKeyStroke(KeyEnter);
    PushPlain(KeyEscape, 5);
    HeadlessPushEvent(KeyPress('c', ModifierControl));  // in "Confirm"
}

// Asks SomeMissing which files are absent, so the expected report cannot drift from the files
// created. It therefore suits only cases that use SomeMissing as their content.
std::string NotFoundOr(int number, const std::string& line) {
    return SomeMissing(number).empty() ? "File not found! (" + TwoDigits(number) + ")" : line;
}

// The 2 stands for files 5 and 17. The folder must be passed in resolved form, as the program
// prints it.
std::string LookedUpIn(const std::string& folder) {
    return "2 not found (names are looked up in " + folder + ").\n";
}

constexpr char withId3v2[] =
    "2 tagged files also begin with an ID3v2 tag, which most players show instead; "
    "--id3v2 writes the values there too.\n";

// The first two cases share list, files and keys, so they differ only in the dry-run switch and
// the wording it brings. The exit code is 2 when files were not found, 0 when all were handled and
// 130 after Ctrl+C, the usual 128 plus the number of SIGINT.
const TranscriptCase transcriptCases[] = {
    {"a run: a line per file, the summary and the ID3v2 note",
     {"list.txt"},
     TrackLine,
     TwoDigits,
     SomeMissing,
     PushNamesAndTitles,
     [](int n) { return NotFoundOr(n, "Tagging " + TwoDigits(n) + " file..."); },
     manyFiles,
     [](const std::string& folder) { return "20 files tagged, " + LookedUpIn(folder) + withId3v2; },
     2},
    {"a dry run: a line per file and the summary",
     {"-n", "list.txt"},
     TrackLine,
     TwoDigits,
     SomeMissing,
     PushNamesAndTitles,
     [](int n) {
         return NotFoundOr(n,
                           "Would tag " + TwoDigits(n) + ": title \"Track " + TwoDigits(n) + "\"");
     },
     manyFiles,
     [](const std::string& folder) {
         return "Dry run, nothing was written: 20 files would be tagged, " + LookedUpIn(folder) +
                withId3v2;
     },
     2},
    {"a dry run over stored tags: lines wider than the screen stay whole",
     {"--dry-run", "list.txt"},
     TrackLine,
     TwoDigits,
     AllTaggedAlready,
     PushNamesAndTitles,
     [](int n) {
         // Two lines are expected per file. The first is 83 columns wide with these values, so it
         // wraps on the screen but must be printed without a break.
         return TwoDigits(n) +
                " is tagged already: title \"Old\", artist \"Band\", album \"\", year \"1999\", "
                "comment \"\"\n  Enter in Confirm would change title \"Track " +
                TwoDigits(n) + "\"";
     },
     manyFiles,
     [](const std::string&) {
         // The explicit std::string sets the lambda's return type. A bare literal would make it
         // const char*, and the lambda would no longer convert to the trailer's pointer type.
         return std::string("Dry run, nothing was written: 22 files would be tagged.\n");
     },
     0},
    {"Ctrl+C in Confirm: long UTF-8 names, each line once, then the interrupt line",
     {"--long-names", "list.txt"},
     LongUtf8Name,
     LongUtf8Name,
     LastTaggedAlready,
     PushLongNamesThenCtrlC,
     [](int n) { return "Tagging " + LongUtf8Name(n) + " file..."; },
     manyFiles - 1,
     [](const std::string&) { return std::string("Interrupted: 21 files tagged.\n"); },
     130},
};

// Resolves symbolic links, since the temporary folder may be reached through one. If the path
// cannot be resolved it is returned as given.
std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? resolved : path;
}

class RunLeaves : public testing::TestWithParam<TranscriptCase> {};

TEST_P(RunLeaves, EveryLineItWroteInOrder) {
    const TranscriptCase& c = GetParam();
    TempFolder folder;
    std::string list;
    for (int number = 1; number <= manyFiles; ++number) {
        list += c.listLine(number) + "\n";
        // A file without content is not created, but its line has already gone into the list, so
        // the program looks for a file that does not exist.
        if (std::string content = c.content(number); !content.empty()) {
            folder.Write(c.fileName(number), content);
        }
    }
    folder.Write("list.txt", list);
    ChildRun run = RunProgram(folder, c.arguments, c.script);
    EXPECT_EQ(run.exitCode, c.exitCode);

    // Takes the text up to and including the second newline. With fewer than two newlines the
    // inner npos + 1 wraps to 0 and the banner is empty, so the check below fails instead of
    // reading out of range.
    std::string banner =
        run.printed.substr(0, run.printed.find('\n', run.printed.find('\n') + 1) + 1);
    EXPECT_EQ(banner.substr(0, 7), "coltag ") << run.printed;
    EXPECT_NE(banner.find("\nCopyright (c) 2026 "), std::string::npos) << run.printed;
    std::string expected;
    for (int number = 1; number <= c.reported; ++number) {
        expected += c.reportLine(number) + "\n";
    }
    expected += c.trailer(RealPath(folder.path));
    // Comparing everything after the banner at once catches a line that is lost, repeated, out of
    // order or added at the end, including lines that have scrolled off the 25 rows.
    EXPECT_EQ(run.printed.substr(banner.size()), expected);
}

INSTANTIATE_TEST_SUITE_P(Driver, RunLeaves, testing::ValuesIn(transcriptCases));

}  // namespace
