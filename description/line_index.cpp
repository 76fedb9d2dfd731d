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

// Columns of a line that is not plain ASCII without tabs; in UTF-8 a bad
// byte counts as a character, which only a list refused as UTF-8 has.
void MeasureLine(const unsigned char* bytes, int length, int& inBytes, int& inUtf8) {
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

// The survey of one line's kept bytes. A sequence cut by the end of what a
// line keeps is no fault: the rest of a longer line is never read.
bool SurveyLine(const unsigned char* bytes, int length, long line, Utf8Survey& survey) {
    const unsigned char* end = bytes + length;
    const unsigned char* at = bytes;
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

void TakeLine(int line, Utf8Survey& survey, int& widestInBytes, int& widestInUtf8) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(lineBytes.bytes.data());
    const int length = lineBytes.length;
    if (line == 1 && IsByteOrderMarkAt(bytes, length)) {
        survey.byteOrderMark = true;
    }
    bool plain = SkipAscii(bytes, bytes + length) == bytes + length &&
                 std::memchr(bytes, '\t', static_cast<std::size_t>(length)) == nullptr;
    int inBytes = std::min(length, widestKept);
    int inUtf8 = inBytes;
    if (!plain) {
        MeasureLine(bytes, length, inBytes, inUtf8);
        if (line == 1 && survey.byteOrderMark) {
            --inUtf8;  // the mark is no column of a UTF-8 reading
        }
        if (survey.valid) {
            SurveyLine(bytes, length, line, survey);
        }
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
