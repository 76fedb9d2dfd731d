// The description reader's blocks: lines and line ends that straddle a block
// edge, lines cut at the line bytes' capacity, and the UTF-8 survey.
#include <gtest/gtest.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "description/description_file.h"
#include "tests/converter/scratch_folder.h"

namespace {

// Checks how a description's bytes become lines and a UTF-8 survey, above all where something is
// split between two blocks of the file. The tests write their bytes to list.txt in a scratch
// folder, open it, read or survey it, and compare the result with what is expected. The reader's
// calls take no handle and work on the one open description, so it is closed before the next case
// opens its own. Filler moves a text to a block's edge, and the random test takes its expected
// values from ICU instead of a table.
constexpr int block = descriptionBlockSize;

// size bytes of whole lines of dots ended by LF: a shorter one, then lines
// of 100 bytes. Their lines go into lines.
std::string Filler(int size, std::vector<std::string>& lines) {
    // The odd piece comes first. For size 250 it is 49 dots and LF, then two lines of 99 dots and
    // LF: 50 + 200 bytes in three lines. The size must not be negative, or the length of the first
    // line could wrap to a huge one.
    std::string text;
    if (size % 100 != 0) {
        // A remainder of 1 gives an empty line, just its LF.
        lines.emplace_back(size % 100 - 1, '.');
        text += lines.back() + "\n";
    }
    for (int i = 0; i < size / 100; ++i) {
        lines.emplace_back(99, '.');
        text += lines.back() + "\n";
    }
    return text;
}

// A text put where its first `before` bytes are the last ones of a block.
struct EdgeCase {
    const char* note;
    std::string text;
    // The rest of the text starts the next block. With "one\r\ntwo" and 4, CR is the block's last
    // byte and LF the first of the next. When it equals the text's size, the file ends exactly at
    // the edge.
    int before;
    std::vector<std::string> lines;
};

// The blocks a case is tried at the end of.
constexpr int edges[] = {1, 2};

using BlockReadingTest = ScratchFolder;

TEST_F(BlockReadingTest, LinesAndLineEndsStraddleTheBlockEdge) {
    // Longer than a block, so it meets an edge wherever it starts. With 50 bytes before the edge,
    // it fills the whole next block and 50 bytes of the one after.
    const std::string overBlock(block + 100, 'y');
    // With 2001 bytes before the edge, the 2000 z and CR end the block and LF starts the next. At
    // edge 1 this needs a block of at least 2001 bytes, or Filler would get a negative size.
    const std::string longLine(2000, 'z');
    // The expected lines follow two rules besides the line ends: 1Ah ends the text, and a text
    // that stops right after a line end has no empty line after it. So "one\r\n" and 1Ah give
    // "one" alone, while 1Ah inside "two" still leaves the line "tw".
    const EdgeCase cases[] = {
        {"a line straddles the edge", "straddling\nnext", 5, {"straddling", "next"}},
        {"CR ending a block, LF starting the next: one line end", "one\r\ntwo", 4, {"one", "two"}},
        {"CR ending a block, CR starting the next: an empty line between",
         "one\r\rtwo",
         4,
         {"one", "", "two"}},
        {"CR ending a block, text starting the next", "one\rtwo", 4, {"one", "two"}},
        {"CR LF ending a block", "one\r\ntwo", 5, {"one", "two"}},
        {"LF ending a block", "one\ntwo", 4, {"one", "two"}},
        {"LF starting a block", "one\ntwo", 3, {"one", "two"}},
        {"CR LF starting a block", "one\r\ntwo", 3, {"one", "two"}},
        {"1Ah starting a block after a line end", "one\r\n\x1Atwo\r\n", 5, {"one"}},
        {"1Ah starting a block after CR", "one\r\x1A\ntwo", 4, {"one"}},
        {"1Ah starting a block inside a line", "one\r\ntw\x1Ao\r\n", 7, {"one", "tw"}},
        {"1Ah before the edge, more blocks after it",
         "one\x1A" + overBlock + "\r\ntwo",
         10,
         {"one"}},
        {"the file ends at the edge", "one\r\n", 5, {"one"}},
        {"the file ends at the edge with CR", "one\r", 4, {"one"}},
        {"a line longer than a block keeps its first 1024 bytes",
         overBlock + "\r\nnext",
         50,
         {overBlock.substr(0, lineByteCapacity), "next"}},
        {"the skipped rest's CR LF split by the edge",
         longLine + "\r\nnext",
         2001,
         {longLine.substr(0, lineByteCapacity), "next"}},
    };
    for (const EdgeCase& c : cases) {
        for (int edge : edges) {
            SCOPED_TRACE(std::string(c.note) + ", block " + std::to_string(edge));
            std::vector<std::string> lines;
            // Filler takes up what the edge leaves before the text, so byte c.before of the text
            // is the first of a block. It also puts its own lines into lines, which is why the
            // case's lines are appended only afterwards.
            std::string bytes = Filler(edge * block - c.before, lines) + c.text;
            lines.insert(lines.end(), c.lines.begin(), c.lines.end());
            WriteBytes("list.txt", bytes);
            // A failed open ends the whole test here, since there would be nothing to read.
            ASSERT_EQ(OpenDescriptionFile("list.txt"), 0);
            EXPECT_EQ(ReadAllLines(), lines);
            CloseDescriptionFile();
        }
    }
}

struct LineCase {
    const char* note;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST_F(BlockReadingTest, LongLinesKeepTheirFirst1024Bytes) {
    const std::string full(lineByteCapacity, 'x');
    const std::string five(5000, 'v');
    // These texts start at the file's first byte, without filler. What does not fit is dropped up
    // to the line's end and never becomes a line of its own: in the 1025 byte case the "w" is lost
    // and "next" follows. The cut takes no notice of UTF-8: 1023 x and C3 fill the line, and A9
    // goes with the rest.
    const LineCase cases[] = {
        {"exactly 1024 bytes", full + "\r\nnext", {full, "next"}},
        {"1025 bytes", full + "w\r\nnext", {full, "next"}},
        {"5000 bytes, CR LF", five + "\r\nnext\r\n", {five.substr(0, lineByteCapacity), "next"}},
        {"CR right after the cut", full + "\rnext", {full, "next"}},
        {"LF right after the cut", full + "\nnext", {full, "next"}},
        {"a sequence cut in two: bytes as they are",
         full.substr(1) + "\xC3\xA9\nnext",
         {full.substr(1) + "\xC3", "next"}},
        {"the last line, without an end", five, {five.substr(0, lineByteCapacity)}},
        {"1Ah in the skipped rest ends the text",
         five + "\x1A\r\nnext",
         {five.substr(0, lineByteCapacity)}},
        {"empty lines after a long one",
         five + "\r\n\r\n\nnext",
         {five.substr(0, lineByteCapacity), "", "", "next"}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.note);
        WriteBytes("list.txt", c.bytes);
        ASSERT_EQ(OpenDescriptionFile("list.txt"), 0);
        EXPECT_EQ(ReadAllLines(), c.lines);
        CloseDescriptionFile();
    }
}

struct SurveyCase {
    const char* note;
    std::string bytes;
    bool valid;
    // Set by a byte-order mark and by bad bytes as well, but not by bytes after 1Ah.
    bool nonAscii;
    bool byteOrderMark;
    long badLine;  // 0 for valid text
    // Counted in bytes from 1, and compared as it stands, so it must be 0 for valid text.
    long badColumn;
};

Utf8Survey SurveyOf(const std::string& bytes) {
    WriteBytes("list.txt", bytes);
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so do not
    // compile in a function that returns one.
    EXPECT_EQ(OpenDescriptionFile("list.txt"), 0);
    Utf8Survey survey = SurveyDescriptionText();
    CloseDescriptionFile();
    return survey;
}

void ExpectSurvey(const Utf8Survey& survey, const SurveyCase& c, long lineOffset = 0) {
    EXPECT_EQ(survey.valid, c.valid);
    EXPECT_EQ(survey.nonAscii, c.nonAscii);
    EXPECT_EQ(survey.byteOrderMark, c.byteOrderMark);
    EXPECT_EQ(survey.badLine, c.valid ? 0 : c.badLine + lineOffset);
    EXPECT_EQ(survey.badColumn, c.badColumn);
}

using Utf8SurveyTest = ScratchFolder;

TEST_F(Utf8SurveyTest, FindsTheFirstBadByte) {
    // A bad sequence is reported at its first byte, not where it breaks: "ab", E2 82 and "Z" give
    // column 3. Columns count bytes: "Mot", C3 B6, "rhead" and a space take 11, so C0 is at 12,
    // and a byte-order mark takes 3. Some literals are in two parts because a hex escape swallows
    // every hex digit after it, and "ab" or "cd" would be taken into it.
    const SurveyCase cases[] = {
        {"empty file", "", true, false, false, 0, 0},
        {"ASCII lines", "01 Alpha\r\n02 Beta\r\n", true, false, false, 0, 0},
        {"two bytes", "Bj\xC3\xB6rk", true, true, false, 0, 0},
        {"smallest two-byte form U+0080", "\xC2\x80", true, true, false, 0, 0},
        {"largest two-byte form U+07FF", "\xDF\xBF", true, true, false, 0, 0},
        {"smallest three-byte form U+0800", "\xE0\xA0\x80", true, true, false, 0, 0},
        {"last before the surrogates U+D7FF", "\xED\x9F\xBF", true, true, false, 0, 0},
        {"first after the surrogates U+E000", "\xEE\x80\x80", true, true, false, 0, 0},
        {"U+FFFF", "\xEF\xBF\xBF", true, true, false, 0, 0},
        {"smallest four-byte form U+10000", "\xF0\x90\x80\x80", true, true, false, 0, 0},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", true, true, false, 0, 0},
        {"byte-order mark alone", "\xEF\xBB\xBF", true, true, true, 0, 0},
        {"byte-order mark and ASCII", "\xEF\xBB\xBFtrack01 Alpha\r\n", true, true, true, 0, 0},
        {"U+FEFF later is no byte-order mark", "a\xEF\xBB\xBF", true, true, false, 0, 0},
        {"overlong C0 80", "ab\xC0\x80", false, true, false, 1, 3},
        {"overlong C1 BF", "\xC1\xBF", false, true, false, 1, 1},
        {"overlong E0 9F BF", "x\xE0\x9F\xBF", false, true, false, 1, 2},
        {"overlong F0 8F BF BF", "x\xF0\x8F\xBF\xBF", false, true, false, 1, 2},
        {"surrogate U+D800", "x\xED\xA0\x80", false, true, false, 1, 2},
        {"surrogate U+DFFF", "x\xED\xBF\xBF", false, true, false, 1, 2},
        {"U+110000", "x\xF4\x90\x80\x80", false, true, false, 1, 2},
        {"F5 lead", "x\xF5\x80\x80\x80", false, true, false, 1, 2},
        {"FF", "\xFF", false, true, false, 1, 1},
        {"stray continuation first", "\x80", false, true, false, 1, 1},
        {"stray continuation after a sequence", "\xC3\xA9\xA9", false, true, false, 1, 3},
        {"five bytes of a four-byte form", "\xF0\x90\x80\x80\x80", false, true, false, 1, 5},
        {"cut by ASCII", "ab\xE2\x82Z", false, true, false, 1, 3},
        {"cut by a line end", "ab\xC3\r\nc", false, true, false, 1, 3},
        {"cut by the file's end", "ab\xF0\x9F\x98", false, true, false, 1, 3},
        {"cut by 1Ah", "ab\xE2\x82\x1A\xAC", false, true, false, 1, 3},
        {"after 1Ah nothing counts", "ab\x1A\xFF", true, false, false, 0, 0},
        {"a byte-order mark, then a bad byte",
         "\xEF\xBB\xBF"
         "ab\x80",
         false, true, true, 1, 6},
        {"columns count bytes", "Mot\xC3\xB6rhead \xC0\xAF", false, true, false, 1, 12},
        {"line 3 after CR LF", "one\r\ntwo\r\nth\xFFree", false, true, false, 3, 3},
        {"line 3 after LF", "one\ntwo\nth\xFFree", false, true, false, 3, 3},
        {"line 3 after CR", "one\rtwo\rth\xFFree", false, true, false, 3, 3},
        {"LF first", "\n\xFF", false, true, false, 2, 1},
        {"LF CR is two line ends", "one\n\r\xFF", false, true, false, 3, 1},
        {"after empty lines", "a\r\n\r\n\xFF", false, true, false, 3, 1},
        {"only the first bad byte", "ok\r\n\xFF\r\n\x80", false, true, false, 2, 1},
    };
    for (const SurveyCase& c : cases) {
        SCOPED_TRACE(c.note);
        ExpectSurvey(SurveyOf(c.bytes), c);
    }
}

TEST_F(Utf8SurveyTest, SequencesAndLineEndsStraddleTheBlockEdge) {
    struct EdgeSurveyCase {
        SurveyCase survey;  // its text put so that...
        int before;         // ...its first `before` bytes end a block
    };
    // The survey has to carry a half-read sequence, a pending CR and the column over the edge.
    // "abcdef" and FF with 3 bytes before the edge must still give column 7, not 4. A sequence
    // left open when the block ends is bad if 1Ah, ASCII or the file's end comes next.
    const EdgeSurveyCase cases[] = {
        {{"two bytes split", "\xC3\xA9", true, true, false, 0, 0}, 1},
        {{"three bytes split after one", "\xE2\x82\xAC", true, true, false, 0, 0}, 1},
        {{"three bytes split after two", "\xE2\x82\xAC", true, true, false, 0, 0}, 2},
        {{"four bytes split after one", "\xF0\x9F\x98\x80", true, true, false, 0, 0}, 1},
        {{"four bytes split after two", "\xF0\x9F\x98\x80", true, true, false, 0, 0}, 2},
        {{"four bytes split after three", "\xF0\x9F\x98\x80", true, true, false, 0, 0}, 3},
        {{"a surrogate split", "ab\xED\xA0\x80", false, true, false, 1, 3}, 3},
        {{"cut by ASCII after the edge", "ab\xE2\x82Z", false, true, false, 1, 3}, 4},
        {{"stray continuation first in a block", "ab\x80", false, true, false, 1, 3}, 2},
        {{"1Ah starting a block cuts a sequence", "ab\xC3\x1A\xA9", false, true, false, 1, 3}, 3},
        {{"the file's end at the edge cuts a sequence", "ab\xE2\x82", false, true, false, 1, 3}, 4},
        {{"1Ah before the edge, a bad byte after it",
          "ab\x1A"
          "cd\xFF",
          true, false, false, 0, 0},
         3},
        {{"CR LF split: one line end", "one\r\ntwo\xFF", false, true, false, 2, 4}, 4},
        {{"CR, then CR in the next block", "one\r\rx\xFF", false, true, false, 3, 2}, 4},
        {{"a bad byte on a line over the edge", "abcdef\xFF", false, true, false, 1, 7}, 3},
    };
    for (const EdgeSurveyCase& c : cases) {
        for (int edge : edges) {
            SCOPED_TRACE(std::string(c.survey.note) + ", block " + std::to_string(edge));
            std::vector<std::string> fillerLines;
            // The filler ends with LF, so the case's text starts in column 1 and only its line
            // number moves, by the number of filler lines.
            std::string filler = Filler(edge * block - c.before, fillerLines);
            ExpectSurvey(SurveyOf(filler + c.survey.bytes), c.survey,
                         static_cast<long>(fillerLines.size()));
        }
    }
}

TEST_F(Utf8SurveyTest, LeavesTheFileAtItsStart) {
    // The first text is valid up to 1Ah, the second stops the survey at a bad byte. Both read as
    // two lines, so one set of checks serves both ways out of the survey.
    const std::string texts[] = {"one\r\ntwo\r\n\x1Athree\r\n", "one\r\n\xFFtwo\r\n"};
    for (const std::string& text : texts) {
        WriteBytes("list.txt", text);
        ASSERT_EQ(OpenDescriptionFile("list.txt"), 0);
        DescriptionLineBytes line;
        // Moves off the start first. The survey must then go back to the beginning of the file,
        // and not merely to where it was called.
        ReadDescriptionLine(line);
        SurveyDescriptionText();
        EXPECT_FALSE(DescriptionAtEnd());
        std::vector<std::string> lines = ReadAllLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "one");
        EXPECT_EQ(lines.size(), 2u);
        CloseDescriptionFile();
    }
}

// Where ICU's U8_NEXT first meets an ill-formed sequence, or -1.
long FirstIllFormed(const std::string& text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        // U8_NEXT moves i past what it reads, so the start is kept beforehand. The result is an
        // offset from 0, to which the caller adds 1 for the column.
        std::int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            return start;
        }
    }
    return -1;
}

// Random short texts of pieces: ASCII, a lone byte, or a lead byte with the
// trail bytes its form asks for (sometimes one short), lead and trail bytes
// taken at the edges of their ranges, where forms turn ill-formed.
std::string RandomText(std::mt19937& random) {
    // C0, C1, F5 and FF can start no valid sequence. E0, ED, F0 and F4 allow only part of the
    // usual range for their first trail byte.
    static const unsigned char leads[] = {0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED,
                                          0xEE, 0xEF, 0xF0, 0xF3, 0xF4, 0xF5, 0xFF};
    // 7F and C0 lie just outside the trail bytes 80 to BF. 9F and A0 part good from bad after E0
    // and ED, 8F and 90 after F0 and F4. BB and BF after EF can make a byte-order mark.
    static const unsigned char trails[] = {0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBB, 0xBF, 0xC0};
    auto pick = [&random](auto& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, std::size(from) - 1)(random)];
    };
    auto chance = [&random](int percent) {
        return std::uniform_int_distribution<int>(1, 100)(random) <= percent;
    };
    std::string text;
    for (int pieces = std::uniform_int_distribution<int>(1, 4)(random); pieces > 0; --pieces) {
        // One piece in five is "a". The second draw is made only for the other 80 percent, so lone
        // bytes come to 12 percent and sequences to 68.
        if (chance(20)) {
            text += 'a';
        } else if (chance(15)) {
            text += static_cast<char>(pick(trails));
        } else {
            unsigned char lead = pick(leads);
            int trailCount = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
            // One short leaves a two-byte form as a bare lead, which what follows may cut off or
            // complete.
            trailCount -= chance(10) ? 1 : 0;
            text += static_cast<char>(lead);
            for (int i = 0; i < trailCount; ++i) {
                text += static_cast<char>(pick(trails));
            }
        }
    }
    return text;
}

TEST_F(Utf8SurveyTest, AgreesWithIcuOnRandomTexts) {
    // The fixed seed repeats the same texts from run to run with the same standard library, so a
    // failure can be met again.
    std::mt19937 random(20240611);
    const std::string edgeFiller(block - 4, 'a');  // one line up to 4 bytes before the edge
    int validTexts = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = RandomText(random);
        // Every fourth round starts the text 4 bytes before the edge, so that any text over 4
        // bytes crosses it.
        std::string filler = round % 4 == 0 ? edgeFiller : std::string();
        SCOPED_TRACE(testing::PrintToString(text) + (filler.empty() ? "" : " at the edge"));
        long bad = FirstIllFormed(text);
        validTexts += bad < 0;
        Utf8Survey survey = SurveyOf(filler + text);
        EXPECT_EQ(survey.valid, bad < 0);
        EXPECT_EQ(survey.badLine, bad < 0 ? 0 : 1);
        // The filler has no line end, so its bytes count in the column: an offset of 0 behind
        // block - 4 bytes gives column block - 3.
        EXPECT_EQ(survey.badColumn, bad < 0 ? 0 : static_cast<long>(filler.size()) + bad + 1);
        // The text alone decides this, as the filler is ASCII. It holds for the whole text, even
        // past the first bad byte.
        EXPECT_EQ(survey.nonAscii,
                  std::any_of(text.begin(), text.end(), [](char b) { return (b & 0x80) != 0; }));
        // The mark counts only as the file's first bytes, so never behind a filler.
        EXPECT_EQ(survey.byteOrderMark, filler.empty() && text.starts_with("\xEF\xBB\xBF"));
    }
    EXPECT_GT(validTexts, 100) << "the random texts must hold valid ones too";
}

}  // namespace
