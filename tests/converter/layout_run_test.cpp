// Whole runs with layouts: marked once with --save-layout and replayed with
// --layout and Enter alone; batches of the real binary with no terminal at
// all, on lists of other lengths, with --overwrite, and every refusal before
// anything is written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "tests/converter/program_run.h"

namespace {

// What one run of the binary left behind. The two streams stay apart so that a test can compare
// one exactly and print the other, and exitCode stays -1 unless the run ended by a normal exit.
struct BinaryRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The binary in folder with no controlling terminal, standard input empty,
// and the last layout kept in folder/state.
BinaryRun RunBinary(const TempFolder& folder, const std::string& arguments) {
    // Runs through the shell, so arguments is split into words there, and the relative out.txt and
    // err.txt land in folder because the cd comes first. The state folder is set for this one
    // command and not for the test process. The child of system() leads no process group, so
    // setsid becomes the binary instead of forking, and the exit code that comes back is the
    // binary's own.
    std::string command = "cd '" + folder.path + "' && XDG_STATE_HOME='" + folder.path +
                          "/state' setsid " COLTAG_BINARY " " + arguments +
                          " < /dev/null > out.txt 2> err.txt";
    int status = std::system(command.c_str());
    BinaryRun run;
    // system() returns a wait status, not an exit code: exit code 1 arrives as 256 on Linux.
    // WEXITSTATUS means something only after WIFEXITED.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = folder.Read("out.txt");
    run.err = folder.Read("err.txt");
    return run;
}

// The last 128 bytes, where an ID3v1 tag lies, whether or not they are one. A shorter file gives
// an empty string, which fails the comparison with a tag instead of making substr throw.
std::string TagOf(const TempFolder& folder, const std::string& name) {
    std::string bytes = folder.Read(name);
    return bytes.size() < 128 ? "" : bytes.substr(bytes.size() - 128);
}

// The bytes a newly tagged file must end with: 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128. Padded also
// cuts, so a longer text cannot shift the fields behind it. The title comes before the artist, as
// it does in the tag.
std::string Tag(const std::string& title, const std::string& artist, const std::string& album,
                const std::string& year = "") {
    return "TAG" + Padded(title, 30) + Padded(artist, 30) + Padded(album, 30) + Padded(year, 4) +
           Padded("", 30) + "\x0c";
}

// Zeros in front up to three digits, so that the list's columns stay put: 7 gives "007" and 299
// stays "299". The min keeps the unsigned subtraction from wrapping at four digits or more.
std::string Number(int n) {
    std::string text = std::to_string(n);
    return std::string(3 - std::min<std::size_t>(3, text.size()), '0') + text;
}

// An album line, then a track a line: name in columns 1-4, artist 7-16,
// title 20-29.
std::string AlbumList(const std::string& album, int tracks) {
    // "Album " fills columns 1-6, so the name starts at 7, and the layout's album block, 7-10,
    // holds exactly four letters, as in "Rock".
    std::string list = "Album " + album + "\n";
    for (int n = 1; n <= tracks; ++n) {
        // "Title 001" ends at column 28, one short of the title block's right edge, so the block
        // also reaches past the end of the line.
        list += "t" + Number(n) + "  Artist " + Number(n) + "   Title " + Number(n) + "\n";
    }
    return list;
}

// LayoutWith looks for pieces of this text literally, so its spacing and the order of its keys
// matter to the refusal cases. The list names files without an extension; the suffix turns t001
// into t001.mp3.
const std::string albumLayout = R"({
  "version": 1,
  "encoding": "detect",
  "long-names": false,
  "prefix": "",
  "suffix": ".mp3",
  "filename": {"left": 1, "right": 4, "first-line": 2, "last-line": "last"},
  "artist": {"left": 7, "right": 16, "rows": "filename"},
  "title": {"left": 20, "right": 29, "rows": "filename"},
  "album": {"left": 7, "right": 10, "line": 1},
  "comment": "skipped",
  "year": "skipped"
}
)";

struct LengthCase {
    int lines;   // of the list, the album line among them
    int tagged;  // the tracks on lines 2 to the last
};

// GoogleTest finds this through the namespace of the type and uses it to name the case; without it
// the raw bytes of the struct would be printed.
void PrintTo(const LengthCase& c, std::ostream* out) {
    *out << c.lines << " lines";
}

class LayoutOnListsOfOtherLengths : public testing::TestWithParam<LengthCase> {};

// The Filename block goes "to the last line" of every list, however long.
TEST_P(LayoutOnListsOfOtherLengths, TagsTheTracksTheBlocksReach) {
    const LengthCase& c = GetParam();
    TempFolder folder;
    int tracks = c.lines - 1;
    folder.Write("tracks.txt", AlbumList("Rock", tracks));
    folder.Write("rock.layout", albumLayout);
    for (int n = 1; n <= tracks; ++n) {
        folder.Write("t" + Number(n) + ".mp3", Mp3Body('m'));
    }
    BinaryRun run = RunBinary(folder, "--layout rock.layout --batch tracks.txt");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find(std::to_string(c.tagged) + " files tagged."), std::string::npos)
        << run.out;
    for (int n = 1; n <= tracks; ++n) {
        std::string expected = n <= c.tagged
                                   ? Tag("Title " + Number(n), "Artist " + Number(n), "Rock")
                                   : std::string(Mp3Body('m').substr(Mp3Body('m').size() - 128));
        // Stops at the first wrong track, so that one fault in a list of 299 does not print 299
        // failures.
        ASSERT_EQ(TagOf(folder, "t" + Number(n) + ".mp3"), expected) << "track " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(OneShape, LayoutOnListsOfOtherLengths,
                         testing::Values(LengthCase{5, 4}, LengthCase{22, 21},
                                         LengthCase{300, 299}));

struct OverwriteCase {
    const char* note;
    std::string options;
    bool storedTagWritten;  // a.mp3's stored tag replaced
    std::string summary;
};

void PrintTo(const OverwriteCase& c, std::ostream* out) {
    *out << c.note;
}

// The skipped fields keep the stored year and genre.
const std::string overwrittenTag = "TAG" + Padded("Title 001", 30) + Padded("Artist 001", 30) +
                                   Padded("Rock", 30) + "1999" + Padded("", 30) + "\x11";

class BatchOverwrite : public testing::TestWithParam<OverwriteCase> {};

TEST_P(BatchOverwrite, AnswersConfirmAsTheOptionSays) {
    const OverwriteCase& c = GetParam();
    TempFolder folder;
    folder.Write("tracks.txt", AlbumList("Rock", 2));
    folder.Write("rock.layout", albumLayout);
    // Only t001 has a tag to lose, so the overwrite option decides about this file alone; t002 is
    // tagged under every answer except in the dry run.
    folder.Write("t001.mp3", Mp3Body('m') + storedTag);
    folder.Write("t002.mp3", Mp3Body('m'));
    BinaryRun run = RunBinary(folder, "--layout rock.layout -b " + c.options + " tracks.txt");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(c.summary), std::string::npos) << run.out;
    EXPECT_EQ(TagOf(folder, "t001.mp3"), c.storedTagWritten ? overwrittenTag : storedTag);
    // The search does not take "--overwrite=none" for a dry run, since its n follows an equals
    // sign and not a hyphen.
    bool dryRun = c.options.find("-n") != std::string::npos;
    EXPECT_EQ(TagOf(folder, "t002.mp3"), dryRun ? Mp3Body('m').substr(Mp3Body('m').size() - 128)
                                                : Tag("Title 002", "Artist 002", "Rock"));
}

// The options cover both spellings, with an equals sign and as a separate word. The dry run is
// paired with all, so its summary counts both files although neither may change.
INSTANTIATE_TEST_SUITE_P(
    EveryAnswer, BatchOverwrite,
    testing::Values(OverwriteCase{"none by default", "", false, "1 file tagged, 1 left as it was."},
                    OverwriteCase{"none", "--overwrite=none", false,
                                  "1 file tagged, 1 left as it was."},
                    OverwriteCase{"all", "--overwrite all", true, "2 files tagged."},
                    OverwriteCase{"a dry run writes nothing", "--overwrite=all -n", false,
                                  "Dry run, nothing was written: 2 files would be tagged."}));

struct RefusalRun {
    const char* note;
    std::string layout;  // written as the.layout; empty: none
    std::string list;
    std::string options;
    std::string line;  // the one line on standard output or error
};

void PrintTo(const RefusalRun& c, std::ostream* out) {
    *out << c.note;
}

// Replaces the first match in a copy, so the from text must be long enough to single out its key:
// "left": 7 alone would hit the artist, and only with "right": 10 does it reach the album. A text
// that is not found fails the test instead of leaving a case with an unchanged layout.
std::string LayoutWith(const std::string& from, const std::string& to) {
    std::string text = albumLayout;
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

class BatchRefusal : public testing::TestWithParam<RefusalRun> {};

TEST_P(BatchRefusal, SaysOneLineAndWritesNothing) {
    const RefusalRun& c = GetParam();
    TempFolder folder;
    folder.Write("tracks.txt", c.list);
    // With no layout text the file is not created, which is how the first case gets its missing
    // file.
    if (!c.layout.empty()) {
        folder.Write("the.layout", c.layout);
    }
    folder.Write("t001.mp3", Mp3Body('m'));
    BinaryRun run = RunBinary(folder, c.options + " tracks.txt");
    EXPECT_EQ(run.exitCode, 1);
    // Joining the streams checks that the line stands on one of them and that the other is empty.
    EXPECT_EQ(run.out + run.err, c.line + "\n");
    // Compares the whole file and not only its end, so a change anywhere in it shows.
    EXPECT_EQ(folder.Read("t001.mp3"), Mp3Body('m'));
}

const std::string twoTracks = AlbumList("Rock", 2);

// Positions in the messages count from 1. In "tracks: 1-4" the t and r could still begin the JSON
// word true, so the a, byte 3, is the first that cannot fit. In the list that is not UTF-8, "Album
// R" takes seven bytes and \xF6 is byte 8; the c after it is written \x63 because a plain c would
// be read as one more hex digit of the escape.
INSTANTIATE_TEST_SUITE_P(
    EveryRefusal, BatchRefusal,
    testing::Values(
        RefusalRun{"no layout file", "", twoTracks, "--layout the.layout -b",
                   "Layout refused! (the.layout: No such file or directory)"},
        RefusalRun{"not JSON", "tracks: 1-4\n", twoTracks, "--layout the.layout -b",
                   "Layout refused! (the.layout: not JSON, byte 3)"},
        RefusalRun{"a bad version", LayoutWith("\"version\": 1", "\"version\": 7"), twoTracks,
                   "--layout the.layout -b",
                   "Layout refused! (the.layout: version 7; this coltag reads version 1)"},
        RefusalRun{"a missing key", LayoutWith("\"year\": \"skipped\"", "\"years\": \"skipped\""),
                   twoTracks, "--layout the.layout -b",
                   "Layout refused! (the.layout: unknown key 'years')"},
        RefusalRun{"a wrong type",
                   LayoutWith("\"left\": 7, \"right\": 10", "\"left\": \"7\", \"right\": 10"),
                   twoTracks, "--layout the.layout -b",
                   "Layout refused! (the.layout: key 'album.left' is not a whole number)"},
        RefusalRun{"a number out of range", LayoutWith("\"first-line\": 2", "\"first-line\": 0"),
                   twoTracks, "--layout the.layout -b",
                   "Layout refused! (the.layout: key 'filename.first-line' is 0, not 1 to "
                   "999999999)"},
        RefusalRun{"a header line the list lacks", LayoutWith("\"line\": 1", "\"line\": 5"),
                   twoTracks, "--layout the.layout -b",
                   "Layout refused! (the.layout: the album line 5 is beyond the list's 3 lines)"},
        RefusalRun{"a Filename block with no line", albumLayout, "Album Rock\n",
                   "--layout the.layout -b",
                   "Layout refused! (the.layout: the Filename block starts at line 2, beyond the "
                   "list's 1 lines)"},
        RefusalRun{"another encoding on the command line", LayoutWith("\"detect\"", "\"latin1\""),
                   twoTracks, "--encoding cp437 --layout the.layout -b",
                   "Layout refused! (the.layout: made for latin1, the list is read in cp437)"},
        RefusalRun{"a UTF-8 layout on a list that is not", LayoutWith("\"detect\"", "\"utf-8\""),
                   "Album R\xF6\x63k\nt001\n", "--layout the.layout -b",
                   "Layout refused! (the.layout: made for utf-8, the list is not UTF-8 at line 1, "
                   "byte 8)"},
        RefusalRun{"a batch without a layout", "", twoTracks, "--batch",
                   "coltag: --batch needs --layout FILE (coltag --help lists the options)"},
        RefusalRun{"a batch that would ask", albumLayout, twoTracks,
                   "--layout the.layout -b --overwrite=ask",
                   "coltag: --overwrite=ask needs a screen; a batch takes all or none (coltag "
                   "--help lists the options)"}));

// Album 1 marked by keys and kept with --save-layout; album 2, of another
// length, tagged with --layout and Enter alone: the Filename block, Expand
// filename (its suffix kept), Artist and Title; the skipped fields ask
// nothing. The run keeps last.layout, which a batch then names as "last".
TEST(LayoutReplay, MarkedOnceTagsTheNextAlbumsWithEnterAlone) {
    TempFolder folder;
    std::string state = folder.path + "/state";
    // RunProgram's child process inherits this, so last.layout is kept in the test's folder and
    // not in the user's own state.
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    folder.Write("one.txt",
                 "Rock One\n"
                 "a   Art1  Tit1\n"
                 "b   Art2  Tit2\n");
    folder.Write("a.mp3", Mp3Body('a'));
    folder.Write("b.mp3", Mp3Body('b'));
    ChildRun first = RunProgram(folder, {"--save-layout", "rock.layout", "one.txt"}, [] {
        // The selection starts at rows 1-22, and moving its top down by one leaves out the album
        // line. Its bottom lies past the three lines of this list.
        PushShifted(KeyLeftShift, KeyDown, 1);  // Filename rows 2-22, column 1
        PushKeyStroke(KeyEnter);
        PushKeyStroke(KeyRight);  // on to the suffix
        PushTyping(".mp3");
        PushKeyStroke(KeyEnter);
        // Four steps right go from column 1 to 5, then three with Shift widen the block to 8. The
        // title block starts from 8, the right edge of this one.
        PushFieldBlock(1, 5, 8);    // Artist
        PushFieldBlock(8, 11, 14);  // Title
        PushKeyStroke(KeyEscape);   // Album
        PushKeyStroke(KeyEscape);   // Comment
        PushKeyStroke(KeyEscape);   // Year
    });
    ASSERT_EQ(first.exitCode, 0) << first.printed;
    EXPECT_EQ(TagOf(folder, "b.mp3"), Tag("Tit2", "Art2", ""));
    // The layout saved by name and the one kept as the last must be the same, byte for byte.
    EXPECT_EQ(folder.Read("rock.layout"), folder.Read("state/coltag/last.layout"));

    folder.Write("two.txt",
                 "Rock Two\n"
                 "c   Art3  Tit3\n"
                 "d   Art4  Tit4\n"
                 "e   Art5  Tit5\n");
    for (const char* name : {"c.mp3", "d.mp3", "e.mp3"}) {
        folder.Write(name, Mp3Body('c'));
    }
    // One Enter each for the Filename block, Expand filename, Artist and Title.
    ChildRun second =
        RunProgram(folder, {"--layout", "rock.layout", "two.txt"}, [] { PushPlain(KeyEnter, 4); });
    // Later tests in this process must not inherit the folder. The batch below still finds
    // last.layout, since RunBinary names the same state folder itself.
    unsetenv("XDG_STATE_HOME");
    ASSERT_EQ(second.exitCode, 0) << second.printed;
    EXPECT_EQ(TagOf(folder, "c.mp3"), Tag("Tit3", "Art3", ""));
    EXPECT_EQ(TagOf(folder, "e.mp3"), Tag("Tit5", "Art5", ""));

    folder.Write("three.txt", "Rock Three\nf   Art6  Tit6\n");
    folder.Write("f.mp3", Mp3Body('f'));
    BinaryRun third = RunBinary(folder, "--layout last --batch three.txt");
    EXPECT_EQ(third.exitCode, 0) << third.out;
    // The whole output is compared, so a batch that printed a prompt or a notice would fail here.
    EXPECT_EQ(third.out, "Tagging f.mp3 file...\n1 file tagged.\n");
    EXPECT_EQ(TagOf(folder, "f.mp3"), Tag("Tit6", "Art6", ""));
}

}  // namespace
