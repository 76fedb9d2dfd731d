// Whole runs with --id3v2: the ID3v2 tag made, updated in place and the file
// rewritten, in v2.3 and v2.4 and across the two; the frames and bytes that
// stay; Confirm's question; files with other links; and a run killed before
// each system call of a write, which leaves the old file or the new one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tags/id3v2_file.h"
#include "tags/id3v2_tag.h"
#include "tests/converter/program_run.h"
#include "tests/support/id3v2_frames.h"

namespace {

// What a run of the built program leaves: its exit code, or -1 when it did not exit normally, and
// standard output and standard error together in the order written.
struct BinaryRun {
    int exitCode = -1;
    std::string out;
};

// Runs the built program through the shell, inside the test's folder. setsid takes it away from
// the controlling terminal and /dev/null gives it no input, so it cannot wait for a key.
// XDG_STATE_HOME keeps its state out of the home folder of whoever runs the tests. The arguments
// go to the shell unquoted, so spaces separate them.
BinaryRun RunBinary(const TempFolder& folder, const std::string& arguments) {
    std::string command = "cd '" + folder.path + "' && XDG_STATE_HOME='" + folder.path +
                          "/state' setsid " COLTAG_BINARY " " + arguments +
                          " < /dev/null > out.txt 2>&1";
    int status = std::system(command.c_str());
    BinaryRun run;
    // std::system gives a wait status, not an exit code, so it has to be taken apart first.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = folder.Read("out.txt");
    return run;
}

// A text padded to width characters (not bytes) for the list's columns.
std::string Column(const std::string& utf8, int width) {
    int characters = 0;
    for (char byte : utf8) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. "Łódź" is seven
        // bytes but four characters, so a width of 5 adds one space. A text longer than the width
        // is kept whole and would push the later columns to the right.
        characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    }
    return utf8 + std::string(static_cast<std::size_t>(std::max(0, width - characters)), ' ');
}

// Name in columns 1-5, year 7-10, artist 12-31, title 33-80.
std::string ListLine(const std::string& name, const std::string& year, const std::string& artist,
                     const std::string& title) {
    // The widths and the single spaces add up to 5+1+4+1+20+1 = 32, which puts the title at column
    // 33. They must agree with the blocks in Layout.
    return Column(name, 5) + " " + Column(year, 4) + " " + Column(artist, 20) + " " + title + "\n";
}

// The layout that goes with ListLine, with the ID3v2 version to write as its last key. The title
// block is 48 columns wide, more than the 30 bytes ID3v1 holds, so the two tags get different
// titles. Album and comment are skipped, which lets the tests see that stored values of these
// survive.
std::string Layout(int id3v2) {
    return R"({"version": 1, "encoding": "detect", "long-names": false, "prefix": "", "suffix": "",
  "filename": {"left": 1, "right": 5, "first-line": 1, "last-line": "last"},
  "year": {"left": 7, "right": 10, "rows": "filename"},
  "artist": {"left": 12, "right": 31, "rows": "filename"},
  "title": {"left": 33, "right": 80, "rows": "filename"},
  "album": "skipped", "comment": "skipped", "id3v2": )" +
           std::to_string(id3v2) + "}\n";
}

// The audio of most files here. Tests compare against it byte for byte to show that a run moved or
// left it but did not alter it.
const std::string audio = MpegFrames(6, 'm');
const std::string apeTag = [] {
    // An APE tag of no items: its footer alone, 32 bytes.
    std::string footer = "APETAGEX";
    // The lengths are given because these literals hold zero bytes, at which a plain conversion to
    // std::string would stop. The parts add up to 8+4+4+4+4+8 = 32.
    footer += std::string("\xD0\x07\0\0", 4) + std::string("\x20\0\0\0", 4) + std::string(4, '\0') +
              std::string(4, '\0') + std::string(8, '\0');
    return footer;
}();
// Exactly 128 bytes: 3 + 30 + 30 + 30 + 4 + 30 + 1. The last byte differs from the one a new tag
// gets, so a test can tell a kept value from a fresh one.
const std::string storedId3v1 = "TAG" + Padded("Old title", 30) + Padded("Old artist", 30) +
                                Padded("Old album", 30) + "1960" + Padded("", 30) + "\x11";
// Title, artist and year are replaced by the list's values; the comment is not marked in Layout
// and has to come through the run.
const std::vector<StoredText> oldTexts = {
    {"TIT2", "Old title"}, {"TPE1", "Old artist"}, {"TDRC", "1960"}, {"COMM", "Old comment"}};

// The stored version and padding decide how the file can be written, and inPlace is the way
// expected. padding is the free room behind the stored frames.
struct RunCase {
    const char* note;
    int storedVersion;  // 0: no ID3v2 tag
    std::size_t padding;
    bool withId3v1;
    bool withApe;
    int written;
    bool inPlace;
};

void PrintTo(const RunCase& c, std::ostream* out) {
    *out << c.note;
}

// A file with no ID3v2 tag is never written in place, because the new tag goes in front of the
// audio and the audio must move. With a stored tag the padding decides: 0 leaves no room for the
// longer title, while 600 or 800 bytes take it, even when the version changes.
const RunCase runCases[] = {
    {"no tag: v2.4 made", 0, 0, false, false, 4, false},
    {"no tag: v2.3 made", 0, 0, false, false, 3, false},
    {"an ID3v1 tag only: v2.4 made", 0, 0, true, false, 4, false},
    {"v2.4 with room: updated in place", 4, 600, true, false, 4, true},
    {"v2.3 with room: updated in place", 3, 600, false, false, 3, true},
    {"v2.4 without room: rewritten", 4, 0, true, false, 4, false},
    {"v2.3 without room: rewritten", 3, 0, false, false, 3, false},
    {"v2.3 with room: converted to v2.4 in place", 3, 800, true, false, 4, true},
    {"v2.4 with room: converted to v2.3", 4, 800, false, false, 3, true},
    {"v2.3 without room: converted to v2.4, rewritten", 3, 0, true, false, 4, false},
    {"an APE tag before the ID3v1 tag stays: in place", 4, 600, true, true, 4, true},
    {"an APE tag before the ID3v1 tag stays: rewritten", 4, 0, true, true, 4, false},
    {"an APE tag that ends the file stays: rewritten", 3, 0, false, true, 3, false},
};

class Id3v2RunTest : public testing::TestWithParam<RunCase> {};

// Builds a file from an optional ID3v2 tag, the audio and optional tags at the end, runs the
// program once and takes the result apart again. read.space is where the audio starts, so the
// middle part can be compared exactly.
TEST_P(Id3v2RunTest, WritesBothTagsAndKeepsTheRest) {
    const RunCase& c = GetParam();
    TempFolder folder;
    std::string stored =
        c.storedVersion == 0 ? "" : StoredId3v2Bytes(c.storedVersion, oldTexts, c.padding);
    std::string tail = (c.withApe ? apeTag : "") + (c.withId3v1 ? storedId3v1 : "");
    folder.Write("a.mp3", stored + audio + tail);
    // Mode 0640 is not what a newly created file usually gets, so a rewrite that forgot to carry
    // the mode over shows in the check of st_mode.
    chmod(folder.File("a.mp3").c_str(), 0640);
    struct stat before;
    // The inode number is kept for later: the same number afterwards means the file was written in
    // place, another one means a new file took over the name.
    stat(folder.File("a.mp3").c_str(), &before);
    std::string title = "Noc w Łodzi, a title longer than thirty";
    folder.Write("list.txt", ListLine("a.mp3", "2004", "Łódź Nocą", title));
    folder.Write("l.layout", Layout(c.written));
    // The batch run answers Confirm by itself. Without --overwrite=all it would leave every file
    // that already stores one of the marked fields.
    BinaryRun run = RunBinary(folder, "--layout l.layout --batch --overwrite=all list.txt");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("1 file tagged."), std::string::npos) << run.out;

    std::string bytes = folder.Read("a.mp3");
    ReadId3v2 read = ReadId3v2Of(bytes);
    ASSERT_TRUE(read.present);
    EXPECT_EQ(read.version, c.written);
    EXPECT_EQ(read.title, title);
    EXPECT_EQ(read.artist, "Łódź Nocą");
    EXPECT_EQ(read.year, "2004");
    // The comment, the cover and the replay gain are not in the list. They can only come from the
    // stored tag, so they must be there when one was stored and absent otherwise.
    EXPECT_EQ(read.comment, c.storedVersion == 0 ? "" : "Old comment");
    EXPECT_EQ(read.cover == coverBytes, c.storedVersion != 0);
    EXPECT_EQ(read.replayGain == "-6.0 dB", c.storedVersion != 0);
    // The audio and the APE tag byte for byte, then the ID3v1 tag as without --id3v2.
    ASSERT_GE(bytes.size(), static_cast<std::size_t>(read.space) + 128);
    std::string middle = bytes.substr(static_cast<std::size_t>(read.space),
                                      bytes.size() - static_cast<std::size_t>(read.space) - 128);
    EXPECT_EQ(middle, audio + (c.withApe ? apeTag : ""));
    std::string id3v1 = bytes.substr(bytes.size() - 128);
    std::string album = c.withId3v1 ? "Old album" : "";
    // The title is cut after 30 characters, in the middle of "than", so it needs no padding; Ł
    // becomes L while ó stays, since ISO 8859-1 has it. Album and last byte come from the stored
    // ID3v1 tag if there was one.
    std::string expectedId3v1 = "TAG" + std::string("Noc w Lodzi, a title longer th") +
                                Padded(
                                    "L\xF3"
                                    "dz Noca",
                                    30) +
                                Padded(album, 30) + "2004" + Padded("", 30) +
                                (c.withId3v1 ? "\x11" : "\x0c");
    EXPECT_EQ(id3v1, expectedId3v1);

    struct stat after;
    stat(folder.File("a.mp3").c_str(), &after);
    EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace);
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (c.inPlace) {
        // In place, the tag must fill exactly the space the old one had. A different size would
        // mean that the audio no longer starts where it did.
        EXPECT_EQ(read.space, static_cast<long>(stored.size()));
    } else {
        // A rewritten file gets fresh padding: the last id3v2Padding bytes before the audio must
        // all be zero.
        std::string padding =
            bytes.substr(static_cast<std::size_t>(read.space) - id3v2Padding, id3v2Padding);
        EXPECT_EQ(padding, std::string(id3v2Padding, '\0'));
    }
    // Nothing is left beside it.
    int entries = 0;
    // Counts what the folder holds, so a temporary file left by a rewrite gives 5 instead of 4. A
    // state folder made by the run would show in the same way.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path)) {
        ++entries;
    }
    EXPECT_EQ(entries, 4);  // a.mp3, list.txt, l.layout, out.txt
}

INSTANTIATE_TEST_SUITE_P(Runs, Id3v2RunTest, testing::ValuesIn(runCases));

// taken tells whether the layout is accepted with these options or refused before any file is
// touched.
struct KeylessCase {
    const char* note;
    std::string options;
    bool taken;
};

void PrintTo(const KeylessCase& c, std::ostream* out) {
    *out << c.note;
}

const KeylessCase keylessCases[] = {
    {"--id3v2 on the command line", "--id3v2", true},
    {"--id3v2=3 on the command line", "--id3v2=3", true},
    {"no --id3v2: the title block is too wide for ID3v1", "", false},
};

class KeylessLayoutTest : public testing::TestWithParam<KeylessCase> {};

// A layout made without --id3v2 holds no key "id3v2"; the command line's
// --id3v2 lets its title block be as wide as the listing.
TEST_P(KeylessLayoutTest, TheCommandLinesId3v2WidensTheBlocks) {
    const KeylessCase& c = GetParam();
    TempFolder folder;
    folder.Write("a.mp3", audio);
    std::string title = "A title of forty-eight columns, every one of it";
    folder.Write("list.txt", ListLine("a.mp3", "2004", "Artist", title));
    std::string layout = Layout(4);
    // Cuts the twelve characters of , "id3v2": 4 and leaves the closing brace, so the rest is
    // still valid JSON. The text must match Layout's spacing exactly; if it is not found, erase
    // throws.
    layout.erase(layout.find(", \"id3v2\": 4"), 12);
    folder.Write("l.layout", layout);
    BinaryRun run = RunBinary(folder, c.options + " --layout l.layout --batch list.txt");
    if (c.taken) {
        ASSERT_EQ(run.exitCode, 0) << run.out;
        ReadId3v2 read = ReadId3v2Of(folder.Read("a.mp3"));
        EXPECT_EQ(read.title, title);
        // A bare --id3v2 means version 2.4; only =3 asks for the older one.
        EXPECT_EQ(read.version, c.options == "--id3v2=3" ? 3 : 4);
    } else {
        EXPECT_NE(run.exitCode, 0) << run.out;
        // Without ID3v2 a title may have at most 30 columns. The block starts at 33, so its right
        // edge can be no further than 33 + 29 = 62.
        EXPECT_NE(run.out.find("key 'title.right' is 80, not 33 to 62"), std::string::npos)
            << run.out;
        EXPECT_EQ(folder.Read("a.mp3"), audio);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, KeylessLayoutTest, testing::ValuesIn(keylessCases));

// Both ID3v1 texts are given without their padding; the test fills them up to 30 bytes before it
// compares.
struct ScriptCase {
    const char* note;
    std::string artist;
    std::string title;
    std::string id3v1Artist;  // 30 bytes of ISO 8859-1
    std::string id3v1Title;
};

void PrintTo(const ScriptCase& c, std::ostream* out) {
    *out << c.note;
}

// The ID3v1 texts show the two ways out for a letter ISO 8859-1 lacks: its nearest plain letter,
// as ż to z, or one question mark for each character, not each byte. "Группа крови" becomes six
// marks, the space and five marks.
const ScriptCase scriptCases[] = {
    {"Polish", "Łódź Nocą", "Zażółć gęślą jaźń",
     "L\xF3"
     "dz Noca",
     "Zaz\xF3"
     "lc gesla jazn"},
    {"Cyrillic", "Кино", "Группа крови", "????", "?????? ?????"},
    {"CJK", "東京事変", "閃光少女", "????", "????"},
    {"a title of 48 columns", "Band", std::string(48, 'x'), "Band", std::string(30, 'x')},
};

class ScriptTest : public testing::TestWithParam<ScriptCase> {};

// ID3v2 has every character; ID3v1 keeps its 30 bytes as without --id3v2.
TEST_P(ScriptTest, Id3v2GetsTheCharactersAndId3v1ItsBytes) {
    const ScriptCase& c = GetParam();
    for (int version : {3, 4}) {
        TempFolder folder;
        folder.Write("a.mp3", audio);
        // The three spaces behind the title must not reach the ID3v2 tag, since the title read
        // back is compared without them. For the title of 48 characters they lie beyond column 80,
        // outside the block.
        folder.Write("list.txt", ListLine("a.mp3", "1984", c.artist, c.title + "   "));
        folder.Write("l.layout", Layout(version));
        BinaryRun run = RunBinary(folder, "--layout l.layout --batch list.txt");
        ASSERT_EQ(run.exitCode, 0) << run.out;
        std::string bytes = folder.Read("a.mp3");
        ReadId3v2 read = ReadId3v2Of(bytes);
        EXPECT_EQ(read.artist, c.artist) << "v2." << version;
        EXPECT_EQ(read.title, c.title) << "v2." << version;
        std::string id3v1 = bytes.substr(bytes.size() - 128);
        // The title follows the three bytes "TAG" and the artist follows the title's 30 bytes,
        // hence the offsets 3 and 33.
        EXPECT_EQ(id3v1.substr(3, 30), Padded(c.id3v1Title, 30)) << "v2." << version;
        EXPECT_EQ(id3v1.substr(33, 30), Padded(c.id3v1Artist, 30)) << "v2." << version;
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, ScriptTest, testing::ValuesIn(scriptCases));

// asked tells whether the program should find a value it would overwrite, in either kind of tag,
// and so put the question.
struct ConfirmCase {
    const char* note;
    std::vector<StoredText> stored;  // the ID3v2 tag's texts
    bool withId3v1;
    bool asked;
};

void PrintTo(const ConfirmCase& c, std::ostream* out) {
    *out << c.note;
}

// The layout marks year, artist and title; a batch answers Confirm with none.
const ConfirmCase confirmCases[] = {
    {"an ID3v2 title", {{"TIT2", "Old"}}, false, true},
    {"an ID3v2 year", {{"TDRC", "1999"}}, false, true},
    {"an ID3v1 tag", {}, true, true},
    {"an ID3v2 tag with other frames only", {}, false, false},
    {"an ID3v2 album and comment, both skipped", {{"TALB", "Old"}, {"COMM", "Old"}}, false, false},
};

class ConfirmTest : public testing::TestWithParam<ConfirmCase> {};

TEST_P(ConfirmTest, AsksWhenAMarkedFieldIsStored) {
    const ConfirmCase& c = GetParam();
    TempFolder folder;
    // The ID3v2 tag is there in every case, even with no texts, and its 500 bytes of padding leave
    // room. What differs is only which fields are stored.
    std::string old = StoredId3v2Bytes(4, c.stored, 500) + audio + (c.withId3v1 ? storedId3v1 : "");
    folder.Write("a.mp3", old);
    folder.Write("list.txt", ListLine("a.mp3", "2004", "Artist", "Title"));
    folder.Write("l.layout", Layout(4));
    // No --overwrite here, so a question shows by its effect: the batch declines and the file
    // stays byte for byte. Declining is not an error, and the exit code is 0 either way.
    BinaryRun run = RunBinary(folder, "--layout l.layout --batch list.txt");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    if (c.asked) {
        EXPECT_NE(run.out.find("1 left as it was."), std::string::npos) << run.out;
        EXPECT_EQ(folder.Read("a.mp3"), old);
    } else {
        EXPECT_NE(run.out.find("1 file tagged."), std::string::npos) << run.out;
        EXPECT_EQ(ReadId3v2Of(folder.Read("a.mp3")).title, "Title");
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, ConfirmTest, testing::ValuesIn(confirmCases));

// The same new title for both cases; only the room in the stored tag decides whether the file can
// be written without a new one taking its name.
struct LinkCase {
    const char* note;
    std::size_t padding;  // of the stored tag; 0 leaves no room
    bool tagged;
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.note;
}

const LinkCase linkCases[] = {
    {"a tag that needs a rewrite: refused", 0, false},
    {"a tag that fits in place: written, for both names", 600, true},
};

class LinkTest : public testing::TestWithParam<LinkCase> {};

// A rewrite ends in a rename, which would give a.mp3 a new file while b.mp3 kept the old one, and
// the two names would part. Writing in place changes the one file both names share, so that is
// still allowed.
TEST_P(LinkTest, AFileWithOtherLinksIsNotRenamedOver) {
    const LinkCase& c = GetParam();
    TempFolder folder;
    std::string old = StoredId3v2Bytes(4, {{"TPE1", "Old"}}, c.padding) + audio;
    folder.Write("a.mp3", old);
    ASSERT_EQ(link(folder.File("a.mp3").c_str(), folder.File("b.mp3").c_str()), 0);
    folder.Write("list.txt", ListLine("a.mp3", "2004", "Artist", "A longer title than before"));
    folder.Write("l.layout", Layout(4));
    BinaryRun run = RunBinary(folder, "--layout l.layout --batch --overwrite=all list.txt");
    if (c.tagged) {
        EXPECT_EQ(run.exitCode, 0) << run.out;
        // Only a.mp3 is in the list. Reading the title through b.mp3 proves that the link still
        // holds.
        EXPECT_EQ(ReadId3v2Of(folder.Read("b.mp3")).title, "A longer title than before");
        EXPECT_EQ(folder.Read("a.mp3"), folder.Read("b.mp3"));
    } else {
        EXPECT_EQ(run.exitCode, 2) << run.out;
        EXPECT_NE(run.out.find("File has other links! (a.mp3)"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("1 has other links."), std::string::npos) << run.out;
        EXPECT_EQ(folder.Read("a.mp3"), old);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, LinkTest, testing::ValuesIn(linkCases));

// A kill before the Nth write step of the run (beforeWriteStep counts them
// in the child); every N until the run ends on its own.
int stepsToKill = 0;
// Set to 0 before each run. The child counts in its own copy, so what it adds does not come back
// to the test.
int stepsTaken = 0;
// A child that ends without reporting back, as a kill leaves it.
constexpr int killedExit = 99;
// What ChildRun holds as the exit code after such an end. KillTest looks for this value and not
// for killedExit, which only the ended process itself gives.
constexpr int unreportedExit = -2;

// _exit leaves at once, without flushing streams or running destructors and exit handlers, so no
// cleanup can hide what a kill would leave. With stepsToKill at 0 the counts never meet and
// nothing is ended.
void KillAtStep() {
    if (++stepsTaken == stepsToKill) {
        _exit(killedExit);
    }
}

// rewritten is the way the case is meant to go; the test checks it on a whole run before it starts
// killing.
struct KillCase {
    const char* note;
    int storedVersion;
    std::size_t padding;
    int written;
    bool rewritten;
};

void PrintTo(const KillCase& c, std::ostream* out) {
    *out << c.note;
}

const KillCase killCases[] = {
    {"v2.4 rewritten", 4, 0, 4, true},
    {"v2.3 rewritten as v2.4", 3, 0, 4, true},
    {"no ID3v2 tag, v2.3 made", 0, 0, 3, true},
    {"v2.4 written in place", 4, 900, 4, false},
};

class KillTest : public testing::TestWithParam<KillCase> {};

// One undisturbed run gives the new file to compare with. Then the same run is repeated from the
// old file and ended before step 1, 2, 3 and so on; after each the file must equal the old or the
// new one, nothing between.
TEST_P(KillTest, LeavesTheOldFileOrTheNewOne) {
    const KillCase& c = GetParam();
    TempFolder folder;
    std::string old =
        (c.storedVersion == 0 ? "" : StoredId3v2Bytes(c.storedVersion, oldTexts, c.padding)) +
        MpegFrames(300, 'm') + storedId3v1;
    folder.Write("list.txt",
                 ListLine("a.mp3", "2004", "An artist of twenty", std::string(48, 't')));
    folder.Write("l.layout", Layout(c.written));
    std::vector<std::string> arguments = {"--layout", "l.layout", "--batch", "--overwrite=all",
                                          "list.txt"};
    // The new file, as a run that is not killed leaves it.
    folder.Write("a.mp3", old);
    struct stat before;
    stat(folder.File("a.mp3").c_str(), &before);
    ChildRun whole = RunProgram(folder, arguments, [] {});
    ASSERT_EQ(whole.exitCode, 0) << whole.printed;
    struct stat after;
    stat(folder.File("a.mp3").c_str(), &after);
    // Makes sure that the case really takes the path its note names; otherwise the kills would
    // test the wrong kind of write.
    ASSERT_EQ(after.st_ino != before.st_ino, c.rewritten);
    std::string renewed = folder.Read("a.mp3");
    // If old and new were equal, the comparison after each kill would hold whatever happened.
    ASSERT_NE(renewed, old);
    // Set only now, so that the whole run above was not counted or ended.
    beforeWriteStep = KillAtStep;
    int killed = 0;
    // The loop has no end condition of its own. A run with five steps is killed for 1 to 5, and at
    // 6 it finishes by itself, which leads to the break.
    for (stepsToKill = 1;; ++stepsToKill) {
        // Each run starts from the old file again, since a kill after the last change leaves the
        // new one behind.
        folder.Write("a.mp3", old);
        stepsTaken = 0;
        ChildRun run = RunProgram(folder, arguments, [] {});
        std::string now = folder.Read("a.mp3");
        // EXPECT_TRUE on a comparison keeps the whole binary files out of the failure message.
        EXPECT_TRUE(now == old || now == renewed) << "killed before step " << stepsToKill;
        if (run.exitCode != unreportedExit) {
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_TRUE(now == renewed);
            break;
        }
        ++killed;
        // Stops the test if the runs never get to their end, for instance because the steps grow
        // with each try.
        ASSERT_LT(stepsToKill, 100);
    }
    beforeWriteStep = nullptr;
    // At least one run must have been ended; with none the hook was never reached and the loop
    // proved nothing.
    EXPECT_GE(killed, 1);
}

INSTANTIATE_TEST_SUITE_P(Runs, KillTest, testing::ValuesIn(killCases));

struct CopyCase {
    const char* note;
    std::size_t bytesPerCall;  // at most, for each call that copies
    int copyingCalls;          // the calls that copy before the rest fail; -1: all copy
    int error;                 // what the failing calls give
    bool tagged;
};

void PrintTo(const CopyCase& c, std::ostream* out) {
    *out << c.note;
}

// StubbornCopy is called through a plain function pointer and cannot carry a case along, so the
// case and the call count are globals. Both are set before the run starts, and the child takes
// them over.
CopyCase copyCase;
int copyCallsMade = 0;

ssize_t StubbornCopy(int from, off_t* fromPosition, int to, off_t* toPosition, std::size_t count,
                     unsigned int flags) {
    // With copyingCalls at -1 the first test fails and no call is refused. With 1000 bytes and one
    // copying call, the first call moves up to 1000 bytes and the second returns -1 with the
    // case's errno.
    if (copyCase.copyingCalls >= 0 && copyCallsMade++ >= copyCase.copyingCalls) {
        errno = copyCase.error;
        return -1;
    }
    // copy_file_range may copy less than it was asked to. The cap forces that on every call, so
    // the program has to go on from where the last one stopped.
    return copy_file_range(from, fromPosition, to, toPosition,
                           std::min(count, copyCase.bytesPerCall), flags);
}

// A file system that refuses the system's copy gets the audio through the
// program, from wherever the system's copy stopped; any other failure is the
// run-time error stop with the file as it was.
const CopyCase copyCases[] = {
    {"refused at once, as across file systems", 0, 0, EXDEV, true},
    {"not supported by the file system", 0, 0, EOPNOTSUPP, true},
    {"refused after a part was copied", 1000, 1, EINVAL, true},
    {"short copies all the way", 777, -1, 0, true},
    {"a read error stops the run", 1000, 2, EIO, false},
};

class CopyTest : public testing::TestWithParam<CopyCase> {};

TEST_P(CopyTest, TheAudioIsCopiedWholeOrTheFileLeft) {
    const CopyCase& c = GetParam();
    TempFolder folder;
    // A stored tag without room for the longer title: the file is made anew.
    std::string old = StoredId3v2Bytes(4, oldTexts, 0) + MpegFrames(300, 'm') + storedId3v1;
    folder.Write("list.txt",
                 ListLine("a.mp3", "2004", "An artist of twenty", std::string(48, 'T')));
    folder.Write("l.layout", Layout(4));
    std::vector<std::string> arguments = {"--layout", "l.layout", "--batch", "--overwrite=all",
                                          "list.txt"};
    folder.Write("a.mp3", old);
    // A run with the system's own copy gives the file that every other way of copying must match.
    ASSERT_EQ(RunProgram(folder, arguments, [] {}).exitCode, 0);
    std::string renewed = folder.Read("a.mp3");
    folder.Write("a.mp3", old);
    copyCase = c;
    copyCallsMade = 0;
    bodyCopy = StubbornCopy;
    ChildRun run = RunProgram(folder, arguments, [] {});
    // Puts the real call back, because the pointer is shared by all tests in this program.
    bodyCopy = copy_file_range;
    if (c.tagged) {
        EXPECT_EQ(run.exitCode, 0) << run.printed;
        EXPECT_TRUE(folder.Read("a.mp3") == renewed);
    } else {
        // After a real read error, part of the new file is already written, yet the name must
        // still lead to the old one.
        EXPECT_NE(run.exitCode, 0) << run.printed;
        EXPECT_TRUE(folder.Read("a.mp3") == old);
    }
    // The new file is built beside the target under a name starting with .coltag-. It has to be
    // gone after a failure as well as after a success.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".coltag-")) << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, CopyTest, testing::ValuesIn(copyCases));

}  // namespace

namespace {

// line is the whole extra line a dry run should print, with its indentation and newline.
struct PreviewCase {
    const char* note;
    std::string artist;
    std::string title;
    std::string line;  // empty: no ID3v2 line
};

void PrintTo(const PreviewCase& c, std::ostream* out) {
    *out << c.note;
}

// Only fields that ID3v1 would change are listed, title before artist. The year never appears, as
// its four digits fit both tags.
const PreviewCase previewCases[] = {
    {"values ID3v1 holds whole: no line", "Band", "Title", ""},
    {"ISO 8859-1 letters: no line", "Sigur Rós", "Glósóli", ""},
    {"letters ID3v1 spells otherwise", "Łódź Nocą", "Title",
     "  ID3v2 would get artist \"Łódź Nocą\"\n"},
    {"a title longer than 30 and Cyrillic", "Кино", std::string(40, 't'),
     "  ID3v2 would get title \"" + std::string(40, 't') + "\", artist \"Кино\"\n"},
};

class PreviewTest : public testing::TestWithParam<PreviewCase> {};

TEST_P(PreviewTest, ADryRunShowsTheId3v2ValuesWhereTheyDiffer) {
    const PreviewCase& c = GetParam();
    TempFolder folder;
    folder.Write("a.mp3", audio);
    folder.Write("list.txt", ListLine("a.mp3", "2004", c.artist, c.title));
    folder.Write("l.layout", Layout(4));
    BinaryRun run = RunBinary(folder, "--layout l.layout --batch -n list.txt");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    std::size_t head = run.out.find("Would tag a.mp3:");
    ASSERT_NE(head, std::string::npos) << run.out;
    // Takes the one line after "Would tag a.mp3:" and its newline. If no further newline exists,
    // npos + 1 wraps to 0, the length becomes huge and substr gives the rest of the output.
    std::size_t next = run.out.find('\n', head) + 1;
    std::string after = run.out.substr(next, run.out.find('\n', next) + 1 - next);
    if (c.line.empty()) {
        EXPECT_EQ(after.find("ID3v2"), std::string::npos) << run.out;
    } else {
        EXPECT_EQ(after, c.line) << run.out;
    }
    // A dry run must not write, so the file is still the bare audio.
    EXPECT_EQ(folder.Read("a.mp3"), audio);
}

INSTANTIATE_TEST_SUITE_P(Runs, PreviewTest, testing::ValuesIn(previewCases));

}  // namespace

namespace {

// Name in columns 1-6, the track in 8-12, the title in 14-40.
std::string TrackLayout() {
    // Only name, track and title are marked; the column numbers must agree with the lines that
    // TrackRunTest builds.
    return R"({"version": 1, "encoding": "detect", "long-names": false, "prefix": "", "suffix": "",
  "filename": {"left": 1, "right": 6, "first-line": 1, "last-line": "last"},
  "title": {"left": 14, "right": 40, "rows": "filename"},
  "artist": "skipped", "album": "skipped", "comment": "skipped", "year": "skipped",
  "track": {"left": 8, "right": 12, "rows": "filename"}, "id3v2": 4}
)";
}

// frame is the text of the TRCK frame; an empty one expects no frame.
struct TrackRunCase {
    const char* listed;
    int id3v1Track;  // 0: none
    std::string frame;
};

// ID3v1 has a single byte for the track, so "7/12" gives 7 there and keeps its total only in the
// frame. 256 does not fit in a byte and goes to the frame alone. Leading zeros and other
// characters around the number are dropped in both.
const TrackRunCase trackRunCases[] = {
    {"07", 7, "7"}, {"7.", 7, "7"},    {"7/12", 7, "7/12"},
    {"A7", 7, "7"}, {"256", 0, "256"}, {"", 0, ""},
};

// A layout's Track block takes --track along, batch or not.
TEST(TrackRunTest, EveryFileGetsItsTrackInBothTags) {
    TempFolder folder;
    std::string list;
    int n = 0;
    for (const TrackRunCase& c : trackRunCases) {
        // The names are six characters long, t1.mp3 to t6.mp3, and fill the Filename block
        // exactly. A tenth case would make the name too long for it.
        std::string name = "t" + std::to_string(++n) + ".mp3";
        folder.Write(name, audio);
        list += Column(name, 6) + " " + Column(c.listed, 5) + " Title " + std::to_string(n) + "\n";
    }
    folder.Write("list.txt", list);
    folder.Write("l.layout", TrackLayout());
    BinaryRun run = RunBinary(folder, "--layout l.layout --batch list.txt");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    n = 0;
    for (const TrackRunCase& c : trackRunCases) {
        SCOPED_TRACE(c.listed);
        std::string bytes = folder.Read("t" + std::to_string(++n) + ".mp3");
        std::string id3v1 = bytes.substr(bytes.size() - 128);
        if (c.id3v1Track != 0) {
            // In ID3v1.1 a zero at offset 125 marks the byte after it as the track number. Without
            // a track both bytes still belong to the comment and hold its spaces.
            EXPECT_EQ(id3v1[125], '\0');
            EXPECT_EQ(static_cast<unsigned char>(id3v1[126]), c.id3v1Track);
        } else {
            EXPECT_EQ(id3v1.substr(125, 2), "  ");
        }
        TagLib::ByteVector data(bytes.data(), static_cast<unsigned>(bytes.size()));
        TagLib::ByteVectorStream stream(data);
        // TagLib reads from memory here, so data and stream must outlive file. The false leaves
        // out the audio properties, which are not needed for the frames.
        TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
        TagLib::ID3v2::FrameList frames = file.ID3v2Tag()->frameList("TRCK");
        EXPECT_EQ(frames.isEmpty() ? "" : frames.front()->toString().to8Bit(true), c.frame);
    }
}

}  // namespace

namespace {

// The seventh selection: over the Filename rows, after Year; ESC skips it.
TEST(TrackSelectionTest, MarkedAfterYearOrSkipped) {
    for (bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "marked" : "skipped");
        TempFolder folder;
        folder.Write("list.txt", "a.mp3 07 x\nb.mp3 12 y\n");
        // Title, artist, album and year are the 94 bytes after "TAG"; 28 comment bytes bring the
        // zero to offset 125 and track 5 to 126, 128 bytes in all.
        std::string stored =
            "TAG" + Padded("", 30 * 3 + 4) + std::string(28, ' ') + '\0' + '\x05' + '\x11';
        folder.Write("a.mp3", audio);
        folder.Write("b.mp3", audio + stored);
        ChildRun run = RunProgram(folder, {"--track", "--overwrite=all", "list.txt"}, [marked] {
            PushFilenameBlock(5, 1, 2);
            PushKeyStroke(KeyEnter);  // no prefix or suffix
            for (int skipped = 0; skipped < 5; ++skipped) {
                PushKeyStroke(KeyEscape);  // Artist to Year
            }
            if (marked) {
                PushFieldBlock(5, 7, 8);
            } else {
                PushKeyStroke(KeyEscape);
            }
        });
        ASSERT_EQ(run.exitCode, 0) << run.printed;
        std::string a = folder.Read("a.mp3");
        std::string b = folder.Read("b.mp3");
        // The last three bytes are the zero, the track and the closing byte, so this takes the
        // first two. Skipped, a.mp3 gets a comment's spaces and b.mp3 keeps its track 5; marked,
        // they get 7 and 12.
        EXPECT_EQ(a.substr(a.size() - 3, 2), marked ? std::string("\0\x07", 2) : "  ");
        EXPECT_EQ(b.substr(b.size() - 3, 2),
                  marked ? std::string("\0\x0c", 2) : std::string("\0\x05", 2));
    }
}

}  // namespace

namespace {

// Another tagger's title in the ID3v2 tag, at the same size, while Confirm
// asks: the ID3v1 checks cannot see it.
void RetitleTheId3v2Tag() {
    std::ifstream in("a.mp3", std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The stored title is UTF-16: "Old" little-endian.
    std::size_t at = bytes.find(std::string("O\0l\0d\0", 6));
    ASSERT_NE(at, std::string::npos);
    std::FILE* file = std::fopen("a.mp3", "r+b");
    std::fseek(file, static_cast<long>(at), SEEK_SET);
    // Six bytes replace six, and "r+b" opens without cutting the file, so its size and all other
    // bytes stay as they were. The title now reads "New title".
    std::fwrite("N\0e\0w\0", 1, 6, file);
    std::fclose(file);
}

// Runs the same keys twice, with and without the change. The unchanged round shows that Enter does
// write here, so the old file in the other round is due to the check and not to a refused
// question.
TEST(Id3v2ChangedTest, AnId3v2TagChangedWhileConfirmAskedIsLeftAlone) {
    for (bool changed : {true, false}) {
        SCOPED_TRACE(changed ? "changed" : "unchanged");
        TempFolder folder;
        folder.Write("list.txt", "a.mp3 Title\n");
        folder.Write("a.mp3", StoredId3v2Bytes(4, {{"TIT2", "Old title"}}, 200, false) + audio);
        ChildRun run = RunProgram(folder, {"--id3v2", "list.txt"}, [changed] {
            PushFilenameBlock(5, 1, 1);
            PushKeyStroke(KeyEnter);
            PushKeyStroke(KeyEscape);  // Artist
            PushFieldBlock(5, 7, 11);  // Title
            PushPlain(KeyEscape, 3);
            if (changed) {
                // Queued after the last ESC and before Enter, so it runs once the question stands
                // on the screen and before it is answered.
                HeadlessPushAction(RetitleTheId3v2Tag);
            }
            PushKeyStroke(KeyEnter);
        });
        std::string title = ReadId3v2Of(folder.Read("a.mp3")).title;
        if (changed) {
            EXPECT_EQ(run.exitCode, 2) << run.printed;
            EXPECT_NE(run.printed.find("File changed meanwhile! (a.mp3)"), std::string::npos)
                << run.printed;
            // The other program's title must stay, not the list's "Title" and not the one stored
            // at the start.
            EXPECT_EQ(title, "New title");
        } else {
            EXPECT_EQ(run.exitCode, 0) << run.printed;
            EXPECT_EQ(title, "Title");
        }
    }
}

}  // namespace
