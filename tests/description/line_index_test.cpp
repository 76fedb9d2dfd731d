// The line index: the count of lines as the passes count them, the widest
// line in each reading, the UTF-8 survey line by line, and the way to any
// line from the nearest start kept.
#include "description/line_index.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "description/description_file.h"
#include "tests/converter/scratch_folder.h"

namespace {

// Tests the index that IndexDescriptionLines builds over the open description, and the calls that
// answer from it. The table cases write a text, open it, index it, and check the line count, the
// widest line in three readings and the survey. The other tests seek to single lines, open a
// second description after an indexed one, and survey only the first lines without an index. All
// calls work on the one open description, so the index has to be built after each open.
struct IndexCase {
    const char* note;
    std::string text;
    int lines;
    int widestInBytes;
    int widestInUtf8;
    bool valid;
    long badLine = 0;
    long badColumn = 0;
    bool byteOrderMark = false;
};

// gtest finds this by the type's namespace and prints the note in place of the struct's raw bytes.
// It must stay in the same namespace as IndexCase.
void PrintTo(const IndexCase& c, std::ostream* out) {
    *out << c.note;
}

// Tab stops are 8 columns apart: "a" and a tab reach 8 and "b" makes 9, while two tabs make 16. A
// tab can level the readings: the two-byte letter ends at column 2 or 1, but after the tab "xy"
// ends at 10 in both. In UTF-8, a stray FF or a cut C3 takes one column and a lone 80 takes none,
// hence 4 and 4 but 2 and 1.
const IndexCase indexCases[] = {
    {"an empty text is one line", "", 1, 0, 0, true},
    {"a last line without its end", "ab\ncde", 2, 3, 3, true},
    {"CR LF, CR and LF each end one line", "a\r\nbb\rccc\nd\n", 4, 3, 3, true},
    {"1Ah ends the text",
     "abc\nde\x1A"
     "fghijklmnop\nq\n",
     2, 3, 3, true},
    {"a tab runs to the next stop", "a\tb\n\t\t\n", 2, 16, 16, true},
    {"UTF-8 counts characters", "Bj\xC3\xB6rk Gu\xC3\xB0mundsd\xC3\xB3ttir\n", 1, 23, 20, true},
    {"a tab after a wide character", "\xC3\xB6\txy\n", 1, 10, 10, true},
    {"the byte-order mark is no UTF-8 column",
     "\xEF\xBB\xBF"
     "abc\n",
     1, 6, 3, true, 0, 0, true},
    {"a line of 300 columns keeps 255", std::string(300, 'x') + "\n", 1, 255, 255, true},
    {"a bad byte: its line and byte column", "ok\n\xC3\xB6k\nab\xFFz\n", 3, 4, 4, false, 3, 3},
    {"a sequence cut by its line's end is bad", "abc\xC3\nd\n", 2, 4, 4, false, 1, 4},
    {"a bad byte far down", std::string(5000, '\n') + "x\x80\n", 5001, 2, 1, false, 5001, 2},
};

// ScratchFolder is already a gtest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LineIndexTable : public ScratchFolder, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(LineIndexTable, CountsMeasuresAndSurveysTheText) {
    const IndexCase& c = GetParam();
    WriteBytes("list.txt", c.text);
    ASSERT_EQ(OpenDescriptionFile("list.txt"), 0);
    IndexDescriptionLines();
    EXPECT_TRUE(LineIndexKnown());
    EXPECT_EQ(DescriptionLineCount(), c.lines);
    EXPECT_EQ(WidestDescriptionLine(ReadAsBytes), c.widestInBytes);
    // In Latin-1 each byte is one character, so the width equals that of the plain bytes.
    EXPECT_EQ(WidestDescriptionLine(Latin1Text), c.widestInBytes);
    EXPECT_EQ(WidestDescriptionLine(Utf8Text), c.widestInUtf8);
    const Utf8Survey survey = IndexedUtf8Survey();
    EXPECT_EQ(survey.valid, c.valid);
    EXPECT_EQ(survey.badLine, c.badLine);
    EXPECT_EQ(survey.badColumn, c.badColumn);
    EXPECT_EQ(survey.byteOrderMark, c.byteOrderMark);
    // nonAscii is compared for valid texts only.
    if (c.valid) {  // the whole text's survey agrees
        const Utf8Survey whole = SurveyDescriptionText();
        EXPECT_EQ(whole.valid, survey.valid);
        EXPECT_EQ(whole.nonAscii, survey.nonAscii);
    }
    CloseDescriptionFile();
}

INSTANTIATE_TEST_SUITE_P(Texts, LineIndexTable, ::testing::ValuesIn(indexCases));

class LineIndexTest : public ScratchFolder {};

// Lines count from 1. The result is a copy, because the bytes read live only as long as this call.
std::string LineAt(int line) {
    SeekDescriptionLine(line);
    DescriptionLineBytes bytes;
    ReadDescriptionLine(bytes);
    return std::string(bytes.View());
}

// Lines 1, the last before and the first after a kept start, and the last
// one, from any order of visits; CR LF ends and blocks of the file between.
TEST_F(LineIndexTest, ReachesEveryLineFromTheNearestStart) {
    std::string text;
    for (int n = 1; n <= 5000; ++n) {
        text += "line " + std::to_string(n) + std::string(static_cast<std::size_t>(n % 97), '.') +
                (n % 2 == 0 ? "\r\n" : "\n");
    }
    WriteBytes("list.txt", text);
    ASSERT_EQ(OpenDescriptionFile("list.txt"), 0);
    IndexDescriptionLines();
    // The visits go backwards as well as forwards, so a seek may not rely on where the last read
    // stopped.
    for (int line : {5000, 1, 32, 33, 64, 65, 4999, 2500, 1}) {
        std::string expected =
            "line " + std::to_string(line) + std::string(static_cast<std::size_t>(line % 97), '.');
        EXPECT_EQ(LineAt(line), expected) << "line " << line;
    }
    CloseDescriptionFile();
}

// A newly opened description is not taken for the one indexed before.
TEST_F(LineIndexTest, IsForgottenWhenAnotherDescriptionOpens) {
    WriteBytes("one.txt", "a\nb\nc\n");
    WriteBytes("two.txt", "x\n");
    ASSERT_EQ(OpenDescriptionFile("one.txt"), 0);
    IndexDescriptionLines();
    CloseDescriptionFile();
    // No index is built for this file. If the old one stayed, it would claim three lines for a
    // text that has one.
    ASSERT_EQ(OpenDescriptionFile("two.txt"), 0);
    EXPECT_FALSE(LineIndexKnown());
    EXPECT_EQ(LineAt(1), "x") << "read from the start without an index";
    CloseDescriptionFile();
}

TEST_F(LineIndexTest, FirstLinesAloneChooseTheFirstScreen) {
    WriteBytes("list.txt", "plain\nascii\nBj\xC3\xB6rk\n\xFF\n");
    ASSERT_EQ(OpenDescriptionFile("list.txt"), 0);
    Utf8Survey two = SurveyFirstLines(2);
    EXPECT_TRUE(two.valid);
    EXPECT_FALSE(two.nonAscii);
    Utf8Survey three = SurveyFirstLines(3);
    EXPECT_TRUE(three.valid);
    EXPECT_TRUE(three.nonAscii);
    Utf8Survey four = SurveyFirstLines(4);
    EXPECT_FALSE(four.valid);
    EXPECT_EQ(four.badLine, 4);
    DescriptionLineBytes bytes;
    ReadDescriptionLine(bytes);
    EXPECT_EQ(bytes.View(), "plain") << "left at the start";
    CloseDescriptionFile();
}

}  // namespace
