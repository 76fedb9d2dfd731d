// The line index: one read of the text that splits it into lines as the
// passes do, and keeps every 32nd line's start, the line count, the widest
// line in both readings a survey may choose between, and the UTF-8 survey.
#include "description/line_index.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "description/utf8_sequence.h"

namespace {

constexpr int linesPerCheckpoint = 32;
constexpr int widestKept = 255;
constexpr int tabWidth = 8;

struct LineIndex {
    bool known = false;
    int description = 0;                 // DescriptionsOpened() when it was made
    std::vector<long long> checkpoints;  // where lines 1, 33, 65, ... start
    int lineCount = 1;
    int widestInBytes = 0;  // bytes, Latin-1 and code page 437: a column a byte
    int widestInUtf8 = 0;   // UTF-8: a column a character
    Utf8Survey survey;
};

LineIndex lineIndex;
DescriptionLineBytes lineBytes;

bool IsContinuationByte(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The bytes of the form 10xxxxxx in [from, end), eight a step.
int ContinuationBytes(const unsigned char* from, const unsigned char* end) {
    int count = 0;
    constexpr std::uint64_t lowBits = 0x0101010101010101;
    for (; end - from >= 8; from += 8) {
        std::uint64_t word = Word(from);
        std::uint64_t marks = (word & ~(word << 1) & highBits) >> 7;  // a 1 in each such byte
        count += static_cast<int>((marks * lowBits) >> 56);
    }
    for (; from < end; ++from) {
        count += IsContinuationByte(*from) ? 1 : 0;
    }
    return count;
}

// Columns of a line with a tab, which takes it to the next tab stop; in
// UTF-8 a bad byte counts as a character, which only a list refused as UTF-8
// has.
void MeasureLineWithTabs(const unsigned char* bytes, int length, int& inBytes, int& inUtf8) {
    inBytes = 0;
    inUtf8 = 0;
    for (int i = 0; i < length && (inBytes < widestKept || inUtf8 < widestKept); ++i) {
        if (bytes[i] == '\t') {
            inBytes = (inBytes / tabWidth + 1) * tabWidth;
            inUtf8 = (inUtf8 / tabWidth + 1) * tabWidth;
            continue;
        }
        ++inBytes;
        inUtf8 += IsContinuationByte(bytes[i]) ? 0 : 1;
    }
}

bool IsByteOrderMarkAt(const unsigned char* bytes, int length) {
    return length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
}

// The survey of one line's kept bytes, from its first byte of 80h or above.
// A sequence cut by the end of what a line keeps is no fault: the rest of a
// longer line is never read.
bool SurveyLine(const unsigned char* bytes, const unsigned char* firstHigh, int length, long line,
                Utf8Survey& survey) {
    const unsigned char* end = bytes + length;
    const unsigned char* at = firstHigh;
    while ((at = SkipAscii(at, end)) != end) {
        survey.nonAscii = true;
        int sequence = Utf8SequenceLength(at, end - at);
        if (sequence == cutSequence && length == lineByteCapacity) {
            return true;
        }
        if (sequence <= 0) {
            survey.valid = false;
            survey.badLine = line;
            survey.badColumn = static_cast<long>(at - bytes + 1);
            return false;
        }
        at += sequence;
    }
    return true;
}

// The first byte of 80h or above in [from, end), or end; tab is set when a
// tab comes before it. Eight bytes a step while there is neither.
const unsigned char* SkipPlainAscii(const unsigned char* from, const unsigned char* end,
                                    bool& tab) {
    constexpr std::uint64_t lowBits = 0x0101010101010101;
    constexpr std::uint64_t tabs = lowBits * '\t';
    for (; end - from >= 8; from += 8) {
        std::uint64_t word = Word(from);
        std::uint64_t notTab = word ^ tabs;  // a zero byte where a tab is
        if (((word | ((notTab - lowBits) & ~notTab)) & highBits) != 0) {
            break;
        }
    }
    for (; from < end && *from < 0x80; ++from) {
        tab = tab || *from == '\t';
    }
    return from;
}

// Most lines are ASCII without a tab: their width is their length, found
// with two looks many bytes a step.
void TakeLine(int line, Utf8Survey& survey, int& widestInBytes, int& widestInUtf8) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(lineBytes.bytes.data());
    const int length = lineBytes.length;
    const unsigned char* end = bytes + length;
    bool tab = false;
    const unsigned char* firstHigh = SkipPlainAscii(bytes, end, tab);
    const bool ascii = firstHigh == end;
    int inBytes = length;
    int inUtf8 = length;
    if (tab ||
        (!ascii && std::memchr(firstHigh, '\t', static_cast<std::size_t>(end - firstHigh)))) {
        MeasureLineWithTabs(bytes, length, inBytes, inUtf8);
    } else if (!ascii && length > widestInUtf8) {
        // Without a tab a line is never wider than its bytes: only a line
        // that may be the widest so far needs its characters counted.
        inUtf8 = length - ContinuationBytes(firstHigh, end);
    }
    if (!ascii && line == 1 && IsByteOrderMarkAt(bytes, length)) {
        survey.byteOrderMark = true;
        --inUtf8;  // the mark is no column of a UTF-8 reading
    }
    if (!ascii && survey.valid) {
        SurveyLine(bytes, firstHigh, length, line, survey);
    }
    widestInBytes = std::max(widestInBytes, std::min(inBytes, widestKept));
    widestInUtf8 = std::max(widestInUtf8, std::min(inUtf8, widestKept));
}

}  // namespace

void IndexDescriptionLines() {
    LineIndex index;
    RewindDescriptionFile();
    int line = 0;
    do {
        ++line;
        if ((line - 1) % linesPerCheckpoint == 0) {
            index.checkpoints.push_back(DescriptionOffset());
        }
        ReadDescriptionLine(lineBytes);
        TakeLine(line, index.survey, index.widestInBytes, index.widestInUtf8);
    } while (!DescriptionAtEnd());
    index.lineCount = line;
    index.known = true;
    index.description = DescriptionsOpened();
    lineIndex = std::move(index);
    RewindDescriptionFile();
}

void ForgetLineIndex() {
    lineIndex = LineIndex{};
}

bool LineIndexKnown() {
    return lineIndex.known && lineIndex.description == DescriptionsOpened();
}

int DescriptionLineCount() {
    return lineIndex.lineCount;
}

int WidestDescriptionLine(DescriptionEncoding encoding) {
    return encoding == Utf8Text ? lineIndex.widestInUtf8 : lineIndex.widestInBytes;
}

Utf8Survey IndexedUtf8Survey() {
    return lineIndex.survey;
}

Utf8Survey SurveyFirstLines(int lineCount) {
    Utf8Survey survey;
    int widestInBytes = 0;
    int widestInUtf8 = 0;
    RewindDescriptionFile();
    for (int line = 1; line <= lineCount && !DescriptionAtEnd(); ++line) {
        ReadDescriptionLine(lineBytes);
        TakeLine(line, survey, widestInBytes, widestInUtf8);
    }
    RewindDescriptionFile();
    return survey;
}

void SeekDescriptionLine(int line) {
    int skip = line - 1;
    if (LineIndexKnown() && skip >= 0) {
        std::size_t checkpoint = std::min<std::size_t>(
            static_cast<std::size_t>(skip / linesPerCheckpoint), lineIndex.checkpoints.size() - 1);
        SeekDescriptionFile(lineIndex.checkpoints[checkpoint]);
        skip -= static_cast<int>(checkpoint) * linesPerCheckpoint;
    } else {
        RewindDescriptionFile();
    }
    for (; skip > 0 && !DescriptionAtEnd(); --skip) {
        ReadDescriptionLine(lineBytes);
    }
}
