// The bytes of written tags, the targets that are tagged and those that are
// refused, and writes that fail on a full disk.
#include "converter/tag_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "console/console.h"
#include "converter/driver.h"
#include "dialog/key_state_table.h"
#include "tests/converter/scratch_folder.h"
#include "tests/support/headless_device.h"
#include "tests/support/headless_run.h"

namespace {

// The text of the screen row, blanks at the end dropped.
std::string ScreenLine(const ScreenCell* cells, int row) {
    std::string text = RowText(cells, row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

struct FieldValues {
    std::string title, artist, album, year, comment;
};

// Which of title, artist, album, year and comment were accepted.
struct ActiveFields {
    bool title = true, artist = true, album = true, year = true, comment = true;
};

void MarkFields(const FieldValues& values, const ActiveFields& active) {
    Fields.titleValue.Assign(values.title);
    Fields.artistValue.Assign(values.artist);
    Fields.albumValue.Assign(values.album);
    Fields.yearValue.Assign(values.year);
    Fields.commentValue.Assign(values.comment);
    Fields.titleRegion = Region(1, 30, 1, 1, active.title);
    Fields.artistRegion = Region(1, 30, 1, 1, active.artist);
    Fields.albumRegion = Region(1, 30, 1, 1, active.album);
    Fields.yearRegion = Region(1, 4, 1, 1, active.year);
    Fields.commentRegion = Region(1, 30, 1, 1, active.comment);
}

const FieldValues newValues = {"Blue Monday", "New Order", "Power, Corruption", "1983",
                               "Remastered"};
const std::string storedTag =
    TagBytes("Old title", "Old artist", "Old album", "1960", "Old comment", 17);
const std::string audio = AudioBytes(200);

// A tag as ID3v1.1 stores a track number: the comment's last two bytes are a 0
// and the track.
std::string WithTrack(std::string tag, int track) {
    tag[125] = '\0';
    tag[126] = static_cast<char>(track);
    return tag;
}

FieldValues WithComment(const std::string& comment) {
    FieldValues values = newValues;
    values.comment = comment;
    return values;
}

std::string NewTagWithComment(const std::string& comment, int genre) {
    return TagBytes("Blue Monday", "New Order", "Power, Corruption", "1983", comment, genre);
}

const std::string comment28 = "1234567890123456789012345678";
const std::string comment29 = comment28 + "9";
const std::string comment30 = comment29 + "0";

struct TagCase {
    const char* note;
    std::string before;
    FieldValues values;
    ActiveFields active;
    std::string after;
};

const TagCase tagCases[] = {
    {"new tag, all fields accepted",
     audio,
     newValues,
     {},
     audio + TagBytes("Blue Monday", "New Order", "Power, Corruption", "1983", "Remastered", 12)},
    {"new tag, all fields cancelled: 124 spaces and genre 12",
     audio,
     newValues,
     {false, false, false, false, false},
     audio + "TAG" + std::string(124, ' ') + "\x0C"},
    {"overwrite keeps cancelled title and year and the genre",
     audio + storedTag,
     newValues,
     {false, true, true, false, true},
     audio + TagBytes("Old title", "New Order", "Power, Corruption", "1960", "Remastered", 17)},
    {"overwrite of a tag full of zero bytes leaves none",
     audio + "TAG" + std::string(125, '\0'),
     newValues,
     {},
     audio + TagBytes("Blue Monday", "New Order", "Power, Corruption", "1983", "Remastered", 0)},
    {"a value of 30 characters has no space after it",
     audio,
     {"123456789012345678901234567890", "", "", "", ""},
     {},
     audio + TagBytes("123456789012345678901234567890", "", "", "", "", 12)},
    {"an accepted field with an empty cut is spaces",
     audio + storedTag,
     {"", "", "", "", ""},
     {},
     audio + TagBytes("", "", "", "", "", 17)},
    {"lower-case tag is no tag: appended behind it",
     audio.substr(0, 72) + "tag" + audio.substr(0, 125),
     newValues,
     {},
     audio.substr(0, 72) + "tag" + audio.substr(0, 125) +
         TagBytes("Blue Monday", "New Order", "Power, Corruption", "1983", "Remastered", 12)},
    {"a file of 128 bytes that is a tag counts as tagged",
     storedTag,
     newValues,
     {},
     TagBytes("Blue Monday", "New Order", "Power, Corruption", "1983", "Remastered", 17)},
    {"a file of 100 bytes gets a tag appended",
     audio.substr(0, 100),
     newValues,
     {},
     audio.substr(0, 100) +
         TagBytes("Blue Monday", "New Order", "Power, Corruption", "1983", "Remastered", 12)},
    {"a stored track stays beside a short comment",
     audio + WithTrack(storedTag, 7),
     newValues,
     {},
     audio + WithTrack(NewTagWithComment("Remastered", 17), 7)},
    {"a stored track stays beside an empty comment",
     audio + WithTrack(storedTag, 3),
     WithComment(""),
     {},
     audio + WithTrack(NewTagWithComment("", 17), 3)},
    {"a stored track above 127 stays beside a comment of exactly 28 characters",
     audio + WithTrack(storedTag, 200),
     WithComment(comment28),
     {},
     audio + WithTrack(NewTagWithComment(comment28, 17), 200)},
    {"a comment of 29 characters takes the track's place",
     audio + WithTrack(storedTag, 7),
     WithComment(comment29),
     {},
     audio + NewTagWithComment(comment29, 17)},
    {"a comment of 30 characters takes the track's place",
     audio + WithTrack(storedTag, 7),
     WithComment(comment30),
     {},
     audio + NewTagWithComment(comment30, 17)},
    {"a cancelled comment keeps the stored comment and track",
     audio + WithTrack(storedTag, 7),
     newValues,
     {true, true, true, true, false},
     audio + WithTrack(NewTagWithComment("Old comment", 17), 7)},
    {"a 0 with no track after it is padded over",
     audio + WithTrack(storedTag, 0),
     newValues,
     {},
     audio + NewTagWithComment("Remastered", 17)},
    {"a plain ID3v1 comment to its last byte holds no track: padded over",
     audio + TagBytes("Old title", "Old artist", "Old album", "1960",
                      "A comment of thirty characters", 17),
     newValues,
     {},
     audio + NewTagWithComment("Remastered", 17)},
    {"untagged bytes that look like a track give an appended tag none",
     audio + WithTrack(std::string(tagSize, 'x'), 7),
     newValues,
     {},
     audio + WithTrack(std::string(tagSize, 'x'), 7) + NewTagWithComment("Remastered", 12)},
};

void PrintTo(const TagCase& c, std::ostream* out) {
    *out << c.note;
}

class TagBytesTest : public ScratchFolder, public ::testing::WithParamInterface<TagCase> {};

TEST_P(TagBytesTest, WritesTheTagBytes) {
    const TagCase& c = GetParam();
    SCOPED_TRACE(c.note);
    UseHeadlessDevice(HeadlessOptions{});
    ClearScreen();
    OverwriteChoice = OverwriteAll;
    WriteBytes("song.mp3", c.before);
    MarkFields(c.values, c.active);
    currentName.Assign("song.mp3");

    TagFile();

    EXPECT_EQ(ReadBytes("song.mp3"), c.after);
    EXPECT_EQ(openResult, 0);
    EXPECT_EQ(ScreenLine(ScreenCells, 1), "Tagging song.mp3 file...");
    EXPECT_EQ(CursorRow(), 2) << "one line for one file";
}

INSTANTIATE_TEST_SUITE_P(Tags, TagBytesTest, ::testing::ValuesIn(tagCases));

using TagWriterTest = ScratchFolder;

TEST_F(TagWriterTest, RefusedOverwriteWritesNothing) {
    UseHeadlessDevice(HeadlessOptions{});
    ClearScreen();
    OverwriteChoice = SkipAll;
    KeyStateTable[scanEnter] = 0;
    WriteBytes("song.mp3", audio + storedTag);
    MarkFields(newValues, {});
    currentName.Assign("song.mp3");

    TagFile();

    EXPECT_EQ(ReadBytes("song.mp3"), audio + storedTag);
    EXPECT_EQ(ScreenLine(ScreenCells, 1), "");
    EXPECT_EQ(CursorRow(), 1);
}

// What a target is decides whether it gets a tag: only MPEG audio does,
// unless --any-file is given, and the dry run tells the same.
enum class Verdict { Refused, Appended, Overwritten };

struct TargetCase {
    const char* note;
    std::string bytes;
    bool anyFile;
    Verdict verdict;
};

void PrintTo(const TargetCase& c, std::ostream* out) {
    *out << c.note;
}

// count frames of length bytes each: the four bytes of header, then filler.
std::string Frames(const char* header, int length, int count) {
    std::string frames;
    for (int k = 0; k < count; ++k) {
        frames += std::string(header, 4) + std::string(static_cast<std::size_t>(length) - 4, 'm');
    }
    return frames;
}

const std::string jpeg = std::string(
                             "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01"
                             "\x00\x00",
                             20) +
                         std::string(600, '\x80') + "\xFF\xD9";
const std::string text = "A text file\nnamed in the list by mistake\n";

const TargetCase targetCases[] = {
    {"a JPEG picture", jpeg, false, Verdict::Refused},
    {"a text file", text, false, Verdict::Refused},
    {"an empty file", "", false, Verdict::Refused},
    {"a file of 6 bytes", "hello\n", false, Verdict::Refused},
    {"MPEG 1 Layer III: the next frame header where the first frame's length says",
     MpegFrames(3, 'm'), false, Verdict::Appended},
    {"MPEG 1 Layer I at 384 kbit/s, 44.1 kHz: frames of 416 bytes",
     Frames("\xFF\xFF\xC0\x00", 416, 2), false, Verdict::Appended},
    {"MPEG 2 Layer III at 64 kbit/s, 22.05 kHz: frames of 208 bytes",
     Frames("\xFF\xF3\x80\x64", 208, 4), false, Verdict::Appended},
    {"the longest frame, MPEG 2.5 Layer II at 160 kbit/s, 8 kHz, padded: 2881 bytes",
     Frames("\xFF\xE5\xEA\x00", 2881, 2), false, Verdict::Appended},
    {"a frame cut short by the end of the file", AudioBytes(300), false, Verdict::Appended},
    {"a lone frame header with no frame after it", mpegFrameHeader + std::string(1000, '\0'), false,
     Verdict::Refused},
    {"a frame header, then one of another sample rate",
     mpegFrameHeader + std::string(413, 'm') + "\xFF\xFB\x94\x64" + std::string(500, 'm'), false,
     Verdict::Refused},
    {"a sync with the bit-rate index 15 that no frame has", Frames("\xFF\xFB\xF0\x64", 417, 2),
     false, Verdict::Refused},
    {"an ID3v2 tag at the start", id3v2Tag + text, false, Verdict::Appended},
    {"\"ID3\" with a size that is not syncsafe",
     std::string("ID3\x03\x00\x00\x00\x00\x01\x80", 10) + text, false, Verdict::Refused},
    {"only an ID3v1 tag at the end", text + storedTag, false, Verdict::Overwritten},
    {"only an APE tag at the end", text + ApeTag(100, true), false, Verdict::Appended},
    {"an ID3v1 tag after an APE tag is the one written over", text + ApeTag(100, true) + storedTag,
     false, Verdict::Overwritten},
    {"--any-file: a JPEG picture", jpeg, true, Verdict::Appended},
    {"--any-file: a text file", text, true, Verdict::Appended},
    {"--any-file: an empty file", "", true, Verdict::Appended},
};

std::string TaggedTarget(const TargetCase& c) {
    switch (c.verdict) {
        case Verdict::Refused:
            return c.bytes;
        case Verdict::Appended:
            return c.bytes + NewTagWithComment("Remastered", 12);
        case Verdict::Overwritten:
            return c.bytes.substr(0, c.bytes.size() - tagSize) +
                   NewTagWithComment("Remastered", 17);
    }
    return "";
}

std::string FirstLineStart(const TargetCase& c) {
    if (c.verdict == Verdict::Refused) {
        return "Not an MP3 file! (song.mp3)";
    }
    if (!Options.dryRun) {
        return "Tagging song.mp3 file...";
    }
    return c.verdict == Verdict::Appended ? "Would tag song.mp3: " : "song.mp3 is tagged already: ";
}

class TargetKindTest : public ScratchFolder, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TargetKindTest, OnlyMpegAudioIsTagged) {
    const TargetCase& c = GetParam();
    SCOPED_TRACE(c.note);
    for (bool dryRun : {true, false}) {
        SCOPED_TRACE(dryRun ? "dry run" : "real run");
        UseHeadlessDevice(HeadlessOptions{});
        ClearScreen();
        Counts = TaggingCounts{};
        Options.dryRun = dryRun;
        Options.anyFile = c.anyFile;
        OverwriteChoice = OverwriteAll;
        WriteBytes("song.mp3", c.bytes);
        MarkFields(newValues, {});
        currentName.Assign("song.mp3");

        TagFile();

        bool refused = c.verdict == Verdict::Refused;
        std::string line = ScreenLine(ScreenCells, 1);
        EXPECT_EQ(line.substr(0, FirstLineStart(c).size()), FirstLineStart(c)) << line;
        EXPECT_EQ(ReadBytes("song.mp3"), dryRun ? c.bytes : TaggedTarget(c));
        EXPECT_EQ(Counts.notMp3, refused ? 1 : 0);
        EXPECT_EQ(Counts.tagged, refused ? 0 : 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, TargetKindTest, ::testing::ValuesIn(targetCases));

// An APE tag whose footer ends the file, so that the "TAG" 128 bytes before
// the end lies inside it: in the header's "APETAGEX" or in an item. The new
// tag goes behind it, and "Confirm" is not asked: had it been, the choice to
// keep every tag would leave the file as it was.
struct ApeCase {
    const char* note;
    std::string apeTag;
};

void PrintTo(const ApeCase& c, std::ostream* out) {
    *out << c.note;
}

class ApeTagTest : public ScratchFolder, public ::testing::WithParamInterface<ApeCase> {};

TEST_P(ApeTagTest, IsNoId3v1Tag) {
    const ApeCase& c = GetParam();
    SCOPED_TRACE(c.note);
    const std::string before = MpegFrames(2, 'm') + c.apeTag;
    ASSERT_EQ(before.substr(before.size() - tagSize, 3), "TAG") << "where an ID3v1 tag would be";
    MarkFields(newValues, {});
    currentName.Assign("song.mp3");
    OverwriteChoice = SkipAll;
    KeyStateTable[scanEnter] = 0;
    WriteBytes("song.mp3", before);

    UseHeadlessDevice(HeadlessOptions{});
    ClearScreen();
    Options.dryRun = true;
    TagFile();
    std::string preview = ScreenLine(ScreenCells, 1);
    EXPECT_EQ(preview.substr(0, 19), "Would tag song.mp3:") << preview;

    UseHeadlessDevice(HeadlessOptions{});
    ClearScreen();
    Options.dryRun = false;
    TagFile();
    EXPECT_EQ(ScreenLine(ScreenCells, 1), "Tagging song.mp3 file...");
    EXPECT_EQ(ReadBytes("song.mp3"), before + NewTagWithComment("Remastered", 12));
    EXPECT_EQ(Counts.left, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ape, ApeTagTest,
    ::testing::Values(ApeCase{"APEv2, 131 bytes with a header: APETAGEX at size - 131",
                              ApeTag(131, true)},
                      ApeCase{"APEv2, 160 bytes without a header", ApeTag(160, false)},
                      ApeCase{"APEv2, 200 bytes with a header", ApeTag(200, true)},
                      ApeCase{"APE 1.0, 160 bytes", ApeTag(160, false, 1000)}));

struct RefusedCase {
    const char* note;
    std::function<void()> prepare;
    std::string name;
    std::string line;
    std::string contentBefore;  // checked afterwards when the file was made
    int TaggingCounts::*count;  // where the summary counts it
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.note;
}

class RefusedTargetTest : public ScratchFolder,
                          public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTargetTest, ReportsAndLeavesItAlone) {
    const RefusedCase& c = GetParam();
    SCOPED_TRACE(c.note);
    c.prepare();
    for (bool dryRun : {true, false}) {
        SCOPED_TRACE(dryRun ? "dry run" : "real run");
        UseHeadlessDevice(HeadlessOptions{});
        ClearScreen();
        Counts = TaggingCounts{};
        Options.dryRun = dryRun;
        OverwriteChoice = OverwriteAll;
        MarkFields(newValues, {});
        currentName.Assign(c.name);

        alarm(10);  // a target that blocks ends the test binary instead of hanging it
        TagFile();
        alarm(0);

        EXPECT_EQ(ScreenLine(ScreenCells, 1), c.line);
        EXPECT_EQ(CursorRow(), 2) << "only the report line";
        if (!c.contentBefore.empty()) {
            EXPECT_EQ(ReadBytes(c.name), c.contentBefore);
        }
        EXPECT_EQ(Counts.*c.count, 1);
        EXPECT_EQ(Counts.tagged, 0);
    }
}

void MakeSocket(const char* name) {
    int handle = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, name);
    EXPECT_EQ(bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(handle);
}

const RefusedCase refusedCases[] = {
    {"write-protected, for root as well",
     [] {
         WriteBytes("ro.mp3", audio);
         chmod("ro.mp3", 0444);
     },
     "ro.mp3", "File is read only! (ro.mp3)", audio, &TaggingCounts::readOnly},
    {"tagged and write-protected",
     [] {
         WriteBytes("ro.mp3", audio + storedTag);
         chmod("ro.mp3", 0444);
     },
     "ro.mp3", "File is read only! (ro.mp3)", audio + storedTag, &TaggingCounts::readOnly},
    {"missing", [] {}, "missing.mp3", "File not found! (missing.mp3)", "",
     &TaggingCounts::notFound},
    {"a directory", [] { mkdir("folder.mp3", 0755); }, "folder.mp3", "File not found! (folder.mp3)",
     "", &TaggingCounts::notFound},
    {"a file named as if it were a folder", [] { WriteBytes("song.mp3", audio); }, "song.mp3/a.mp3",
     "File not found! (song.mp3/a.mp3)", "", &TaggingCounts::notFound},
    {"a FIFO without a writer: never waited on", [] { mkfifo("pipe.mp3", 0644); }, "pipe.mp3",
     "Not a regular file! (pipe.mp3)", "", &TaggingCounts::unopened},
    {"a device is never written", [] {}, "/dev/null", "Not a regular file! (/dev/null)", "",
     &TaggingCounts::unopened},
    {"a link to a device", [] { EXPECT_EQ(symlink("/dev/zero", "zero.mp3"), 0); }, "zero.mp3",
     "Not a regular file! (zero.mp3)", "", &TaggingCounts::unopened},
    {"a socket", [] { MakeSocket("socket.mp3"); }, "socket.mp3", "Not a regular file! (socket.mp3)",
     "", &TaggingCounts::unopened},
    {"a link that leads to itself: the system's reason",
     [] { EXPECT_EQ(symlink("loop.mp3", "loop.mp3"), 0); }, "loop.mp3",
     "Cannot open file! (loop.mp3: " + std::string(std::strerror(ELOOP)) + ")", "",
     &TaggingCounts::unopened},
    {"an empty name", [] {}, "", "File not found! ()", "", &TaggingCounts::notFound},
};

INSTANTIATE_TEST_SUITE_P(Targets, RefusedTargetTest, ::testing::ValuesIn(refusedCases));

TEST_F(TagWriterTest, EmptyNameIsNotFound) {
    UseHeadlessDevice(HeadlessOptions{});
    currentName.Clear();
    TagFile();
    EXPECT_EQ(openResult, 2);
}

// Every descriptor below the limit is taken, so the open fails with EMFILE.
TEST_F(TagWriterTest, TooManyOpenFilesIsSaidSo) {
    WriteBytes("song.mp3", audio);
    MarkFields(newValues, {});
    currentName.Assign("song.mp3");
    ChildRun run = RunInChild(
        HeadlessOptions{}, [] {},
        [] {
            ClearScreen();
            int lowestFree = open("/dev/null", O_RDONLY);
            close(lowestFree);
            rlim_t limit = static_cast<rlim_t>(lowestFree);
            rlimit files = {limit, limit};
            setrlimit(RLIMIT_NOFILE, &files);
            TagFile();
            WriteSummary();
        });
    EXPECT_TRUE(run.returned);
    EXPECT_EQ(ScreenLine(run.cells.data(), 1), "Too many open files! (song.mp3)");
    EXPECT_EQ(ScreenLine(run.cells.data(), 2), "1 could not be opened.");
    EXPECT_EQ(ReadBytes("song.mp3"), audio);
}

// Writes that go wrong as on a full disk or quota: the file-size limit makes
// the write fail (no room at all) or come out short (room for 50 bytes);
// an injected write puts half the tag. Either way the file stays as it was:
// an append is cut off again, the stored tag's bytes are written back.
struct FullDiskCase {
    const char* note;
    bool tagged;
    int room;  // bytes the file-size limit leaves from where the tag goes; -1 no limit
    PositionedWrite write;
    int exitCode;
    const char* report;
};

void PrintTo(const FullDiskCase& c, std::ostream* out) {
    *out << c.note;
}

// Puts half of the first write's bytes, as a write into a full quota may;
// later writes go through.
ssize_t FirstWriteHalf(int handle, const void* bytes, std::size_t count, off_t position) {
    static bool cut = false;
    std::size_t put = cut ? count : count / 2;
    cut = true;
    return pwrite(handle, bytes, put, position);
}

class FullDiskTest : public ScratchFolder, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDiskTest, AWriteCutShortLeavesTheFileAsItWas) {
    const FullDiskCase& c = GetParam();
    SCOPED_TRACE(c.note);
    const std::string before = c.tagged ? audio + storedTag : audio;
    WriteBytes("song.mp3", before);
    MarkFields(newValues, {});
    currentName.Assign("song.mp3");
    OverwriteChoice = OverwriteAll;

    ChildRun run = RunInChild(
        HeadlessOptions{}, [] {},
        [&] {
            ClearScreen();
            std::signal(SIGXFSZ, SIG_IGN);
            if (c.room >= 0) {
                std::size_t tagAt = before.size() - (c.tagged ? tagSize : 0);
                rlim_t limit = tagAt + static_cast<rlim_t>(c.room);
                rlimit fileSize = {limit, limit};
                setrlimit(RLIMIT_FSIZE, &fileSize);
            }
            if (c.write != nullptr) {
                tagWrite = c.write;
            }
            TagFile();
        });

    EXPECT_FALSE(run.returned);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(ScreenLine(run.cells.data(), 1), "Tagging song.mp3 file...");
    EXPECT_EQ(ScreenLine(run.cells.data(), 2), c.report);
    EXPECT_EQ(ReadBytes("song.mp3"), before);
}

INSTANTIATE_TEST_SUITE_P(
    Disk, FullDiskTest,
    ::testing::Values(FullDiskCase{"append, no room at all: EFBIG", false, 0, nullptr, 27,
                                   "Runtime error 027 at WriteTag."},
                      FullDiskCase{"append, room for part of the tag: a short write", false, 50,
                                   nullptr, 101, "Runtime error 101 at WriteTag."},
                      FullDiskCase{"append, half of it written", false, -1, FirstWriteHalf, 101,
                                   "Runtime error 101 at WriteTag."},
                      FullDiskCase{"overwrite, the file-size limit 50 bytes into the stored tag",
                                   true, 50, nullptr, 101, "Runtime error 101 at WriteTag."},
                      FullDiskCase{"overwrite, half of it written", true, -1, FirstWriteHalf, 101,
                                   "Runtime error 101 at WriteTag."}));

// What a Python script given path prints, errors included.
std::string RunPython(const std::string& script, const std::string& path) {
    const std::string command = "/usr/bin/python3 -c '" + script + "' " + path + " 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        pclose(pipe);
    }
    return output;
}

// Debian's mutagen, as an ID3v1 reader that owes nothing to this writer.
std::string ReadWithMutagen(const std::string& path) {
    return RunPython(
        "import sys\n"
        "from mutagen.id3 import ID3\n"
        "t = ID3(sys.argv[1])\n"
        "g = lambda k: \"/\".join(str(f.text[0]) for f in t.getall(k))\n"
        "print(\"|\".join([g(\"TIT2\"), g(\"TPE1\"), g(\"TALB\"), g(\"TDRC\"), g(\"COMM\"),"
        " \"/\".join(t[\"TCON\"].genres)]))",
        path);
}

// mutagen's APEv2 reader: the title item of the file's APE tag.
std::string ReadApeTitleWithMutagen(const std::string& path) {
    return RunPython(
        "import sys\n"
        "from mutagen.apev2 import APEv2\n"
        "print(APEv2(sys.argv[1])[\"Title\"])",
        path);
}

TEST_F(TagWriterTest, AnIndependentReaderReadsTheTag) {
    if (std::system("/usr/bin/python3 -c 'import mutagen' 2>/dev/null") != 0) {
        GTEST_SKIP() << "needs Debian's python3-mutagen";
    }
    UseHeadlessDevice(HeadlessOptions{});
    WriteBytes("song.mp3", audio);
    MarkFields(newValues, {});
    currentName.Assign("song.mp3");
    TagFile();
    EXPECT_EQ(ReadWithMutagen(folder.File("song.mp3")),
              "Blue Monday|New Order|Power, Corruption|1983|Remastered|Other\n");

    MarkFields({"Ceremony", "", "", "1981", ""}, {true, false, false, true, false});
    OverwriteChoice = OverwriteAll;
    TagFile();
    EXPECT_EQ(ReadWithMutagen(folder.File("song.mp3")),
              "Ceremony|New Order|Power, Corruption|1981|Remastered|Other\n")
        << "an overwrite keeps the cancelled fields";
}

// The APE tag stays whole before the new ID3v1 tag, where APE readers look.
TEST_F(TagWriterTest, AnIndependentReaderReadsBothTags) {
    if (std::system("/usr/bin/python3 -c 'import mutagen' 2>/dev/null") != 0) {
        GTEST_SKIP() << "needs Debian's python3-mutagen";
    }
    UseHeadlessDevice(HeadlessOptions{});
    WriteBytes("song.mp3", MpegFrames(2, 'm') + ApeTag(200, true));
    std::string apeTitle = ReadApeTitleWithMutagen(folder.File("song.mp3"));
    ASSERT_EQ(apeTitle, std::string(26, 'x') + "TAG" + std::string(93, 'x') + "\n")
        << "an APE tag as mutagen reads it";
    MarkFields(newValues, {});
    currentName.Assign("song.mp3");
    TagFile();
    EXPECT_EQ(ReadApeTitleWithMutagen(folder.File("song.mp3")), apeTitle);
    EXPECT_EQ(ReadWithMutagen(folder.File("song.mp3")),
              "Blue Monday|New Order|Power, Corruption|1983|Remastered|Other\n");
}

}  // namespace
