// Descriptions that are no regular file: FIFOs, pipes, sockets and devices,
// read once into memory up to 64 MiB and rewound there, against the same
// text read from a regular file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "description/description_file.h"
#include "tests/converter/scratch_folder.h"
#include "tests/support/stream_feed.h"

namespace {

// Checks that a description read from a stream gives the same lines and survey as one read from a
// regular file, and that the reader holds no more of a stream than its limit. Feed and FeedText
// start a writer for each kind of stream, and the reader opens the feed's path. Rewinds and second
// passes matter throughout, because a stream's bytes cannot be fetched again. The description is
// closed before EndFeed ends the feed, and EndFeed's result tells whether the writer got all its
// bytes out.
constexpr StreamKind streamKinds[] = {StreamKind::Fifo, StreamKind::Pipe, StreamKind::Socket};

// What the driver's reading of a description gives: the survey, the lines
// listed, then both passes, each after a rewind.
struct Reading {
    Utf8Survey survey;
    std::vector<std::string> listed;
    std::vector<std::string> firstPass;
    std::vector<std::string> secondPass;
};

std::vector<std::string> ListedLines() {
    std::vector<std::string> lines;
    DescriptionLineBytes line;
    // The limit of 19 leaves a longer text half read, so the rewind that follows is tried from the
    // middle as well as from the end.
    while (!DescriptionAtEnd() && lines.size() < 19) {
        ReadDescriptionLine(line);
        lines.emplace_back(line.View());
    }
    return lines;
}

Reading ReadAsTheDriverDoes(const std::string& path) {
    Reading reading;
    EXPECT_EQ(OpenDescriptionFile(path), 0) << path;
    reading.survey = SurveyDescriptionText();
    // No rewind comes before this, so the lines listed also show where the survey left the reader.
    reading.listed = ListedLines();
    RewindDescriptionFile();
    reading.firstPass = ReadAllLines();
    RewindDescriptionFile();
    reading.secondPass = ReadAllLines();
    CloseDescriptionFile();
    return reading;
}

void ExpectSameReading(const Reading& stream, const Reading& file) {
    EXPECT_EQ(stream.survey.valid, file.survey.valid);
    EXPECT_EQ(stream.survey.nonAscii, file.survey.nonAscii);
    EXPECT_EQ(stream.survey.byteOrderMark, file.survey.byteOrderMark);
    EXPECT_EQ(stream.survey.badLine, file.survey.badLine);
    EXPECT_EQ(stream.survey.badColumn, file.survey.badColumn);
    EXPECT_EQ(stream.listed, file.listed);
    EXPECT_EQ(stream.firstPass, file.firstPass);
    EXPECT_EQ(stream.secondPass, file.secondPass);
}

// Lines of 0 to 1500 bytes with every kind of line end, over several blocks,
// so that lines, line ends and cut lines meet the blocks' edges.
std::string LinesOverBlocks() {
    // LF CR is two line ends, so every fourth line is followed by an empty one.
    const char* const ends[] = {"\r\n", "\n", "\r", "\n\r"};
    std::string text;
    for (int line = 0; text.size() < 4 * descriptionBlockSize + 1000; ++line) {
        text += std::string(static_cast<std::size_t>(line * 37 % 1501),
                            static_cast<char>('a' + line % 26));
        text += ends[line % 4];
    }
    return text;
}

// Valid UTF-8 lines over two blocks, then a bad byte: the survey rewinds to
// find its line.
std::string BadByteTwoBlocksIn() {
    std::string text = "\xEF\xBB\xBF";
    while (text.size() < 2 * descriptionBlockSize + 10) {
        text += "01 Mot\xC3\xB6rhead  Ace of Spades\r\n";
    }
    // F6 can start no UTF-8 sequence. It stands in column 6 of its line, beyond the second block's
    // edge, and a valid line follows it.
    return text + "02 Bj\xF6rk\r\n03 Sigur R\xC3\xB3s\r\n";
}

struct TextCase {
    const char* note;
    std::string text;
};

using StreamReadingTest = ScratchFolder;

TEST_F(StreamReadingTest, GivesTheLinesAndSurveyOfTheSameFile) {
    const TextCase cases[] = {
        {"mixed line ends", "one\r\ntwo\nthree\rfour\n\rfive"},
        {"empty", ""},
        {"1Ah in the middle", "one\r\ntw\x1Ao\r\nthree\r\n"},
        {"1Ah, then a megabyte more", "one\r\ntwo\x1A" + std::string(1 << 20, 'x')},
        {"lines over several blocks", LinesOverBlocks()},
        {"a line longer than a block", std::string(descriptionBlockSize + 7, 'q') + "\r\nend"},
        {"UTF-8, a bad byte two blocks in", BadByteTwoBlocksIn()},
        {"UTF-8 throughout", "Bj\xC3\xB6rk\nJ\xC3\xB3ga\n"},
    };
    for (const TextCase& c : cases) {
        WriteBytes("list.txt", c.text);
        // The regular file's reading is the expected value for all three streams of the case.
        Reading file = ReadAsTheDriverDoes("list.txt");
        for (StreamKind kind : streamKinds) {
            SCOPED_TRACE(std::string(c.note) + ", " + StreamName(kind));
            // Each kind needs a fresh feed, since reading uses up the stream.
            StreamFeed feed = FeedText(kind, c.text);
            ExpectSameReading(ReadAsTheDriverDoes(feed.path), file);
            // The result is not checked, because the case with a megabyte after 1Ah may leave the
            // writer with bytes that nobody takes.
            EndFeed(feed);
        }
    }
}

TEST_F(StreamReadingTest, TakesASocketByItsProcName) {
    StreamFeed feed = FeedText(StreamKind::Socket, "one\r\ntwo\r\n");
    // Linux refuses to open a socket through this name, so the reader has to reach it in another
    // way. The name stands for a descriptor of this process, which must stay open until the
    // reading is done.
    std::string procName = "/proc/self/fd/" + std::to_string(feed.readEnd);
    ASSERT_EQ(OpenDescriptionFile(procName), 0);
    EXPECT_EQ(ReadAllLines(), (std::vector<std::string>{"one", "two"}));
    RewindDescriptionFile();
    EXPECT_EQ(ReadAllLines(), (std::vector<std::string>{"one", "two"}));
    CloseDescriptionFile();
    EndFeed(feed);
}

// Only the count and the last line are kept, as the limit cases run to more than a million lines.
struct LineCount {
    long long lines = 0;
    std::string last;
};

LineCount CountLines() {
    LineCount count;
    DescriptionLineBytes line;
    // Reads before it asks for the end, so an empty description counts as one empty line and the
    // count is never 0.
    do {
        ReadDescriptionLine(line);
        ++count.lines;
        count.last.assign(line.View());
    } while (!DescriptionAtEnd());
    return count;
}

// 63 dots and LF: 64 bytes, so that the limit is a number of lines.
const std::string dotsLine = std::string(63, '.') + "\n";
// 67,108,864 / 64 = 1,048,576 lines, with nothing left over, so the last LF is the last byte
// allowed.
constexpr long long linesToTheLimit = descriptionMemoryLimit / 64;

struct LimitCase {
    const char* note;
    long long lines;   // of dotsLine
    std::string tail;  // after them
    bool endless;      // more after the tail, as long as anyone reads
    // Whether the open must succeed; otherwise it must return descriptionTooLong.
    bool held;
};

bool WriteLimitCase(int handle, const LimitCase& c) {
    if (!WriteRepeated(handle, dotsLine, c.lines, c.tail)) {
        return false;
    }
    const std::string more(1 << 16, 'z');
    // For an endless case a failed write is the only way out, so the function then returns false
    // and never true.
    while (c.endless) {
        if (!WriteAll(handle, more)) {
            return false;
        }
    }
    return true;
}

TEST_F(StreamReadingTest, HoldsUpTo64MiBUpToTheEndOr1Ah) {
    // 1Ah right after the 64 MiB does not count against the limit, while any other byte there
    // does. The case of 16384 lines puts 1Ah just past 1 MiB, so the reader must stop there and
    // not wait for an end that never comes.
    const LimitCase cases[] = {
        {"exactly 64 MiB", linesToTheLimit, "", false, true},
        {"one byte more", linesToTheLimit, "x", false, false},
        {"64 MiB, then 1Ah and more", linesToTheLimit, "\x1Amore\n", false, true},
        {"1Ah a megabyte into an endless stream", 16384, "last\x1A", true, true},
        {"an endless stream", 0, "", true, false},
    };
    for (const LimitCase& c : cases) {
        for (StreamKind kind : streamKinds) {
            SCOPED_TRACE(std::string(c.note) + ", " + StreamName(kind));
            StreamFeed feed = Feed(kind, [&c](int handle) { return WriteLimitCase(handle, c); });
            std::uint8_t result = OpenDescriptionFile(feed.path);
            if (c.held) {
                ASSERT_EQ(result, 0);
                // Only the tail "last" and 1Ah adds a line: 16384 + 1. A tail that begins with 1Ah
                // adds none, as the text then stops right after a line end.
                bool lastLineOwn = !c.tail.empty() && c.tail.back() == '\x1A';
                long long lines = c.lines + (lastLineOwn ? 1 : 0);
                for (int pass = 1; pass <= 2; ++pass) {
                    RewindDescriptionFile();
                    LineCount count = CountLines();
                    EXPECT_EQ(count.lines, lines) << "pass " << pass;
                    EXPECT_EQ(count.last, lastLineOwn ? "last" : dotsLine.substr(0, 63));
                }
                // Only a description that was opened is closed; a refused one goes straight to
                // EndFeed.
                CloseDescriptionFile();
            } else {
                EXPECT_EQ(result, descriptionTooLong);
            }
            int writer = EndFeed(feed);
            EXPECT_EQ(WasCutOff(writer), c.endless)
                << "an endless stream is read up to the limit or 1Ah, and no more";
            EXPECT_TRUE(c.endless || writer == 0) << "the writer could not write all of it";
        }
    }
}

TEST_F(StreamReadingTest, DevicesAreHeldToo) {
    // Zero bytes hold no 1Ah, so nothing but the limit stops the reading. The next open follows
    // without a close.
    EXPECT_EQ(OpenDescriptionFile("/dev/zero"), descriptionTooLong) << "it never ends";
    WriteBytes("list.txt", "one\r\ntwo\r\n");
    ASSERT_EQ(OpenDescriptionFile("list.txt"), 0);
    EXPECT_EQ(ReadAllLines(), (std::vector<std::string>{"one", "two"}))
        << "nothing of the refused stream stays";
    CloseDescriptionFile();
    ASSERT_EQ(OpenDescriptionFile("/dev/null"), 0);
    SurveyDescriptionText();
    EXPECT_EQ(ReadAllLines(), (std::vector<std::string>{""})) << "as an empty file";
    CloseDescriptionFile();
}

TEST_F(StreamReadingTest, ARegularFileIsNotHeldWhateverItsSize) {
    {
        std::ofstream file("big.txt", std::ios::binary);
        for (long long line = 0; line < linesToTheLimit; ++line) {
            file << dotsLine;
        }
        file << "last\n";
    }
    ASSERT_EQ(OpenDescriptionFile("big.txt"), 0);
    for (int pass = 1; pass <= 2; ++pass) {
        RewindDescriptionFile();
        LineCount count = CountLines();
        EXPECT_EQ(count.lines, linesToTheLimit + 1);
        EXPECT_EQ(count.last, "last");
    }
    CloseDescriptionFile();
}

}  // namespace
