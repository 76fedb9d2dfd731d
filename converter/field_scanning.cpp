// Cutting field values and file names from the description lines.
#include "converter/field_scanning.h"

#include <algorithm>
#include <vector>

#include "tags/tag_text.h"

#include "console/console.h"
#include "converter/driver.h"
#include "converter/run_summary.h"
#include "converter/tag_writer.h"
#include "converter/target_name.h"
#include "description/description_file.h"
#include "description/line_index.h"

FieldSet Fields;
NameAffixes Affixes;
ListText<255> lineBuffer;
int lineNumber = 0;

namespace {

DescriptionLineBytes lineBytes;

bool RowsHoldLine(const ScreenRegion& region, int line) {
    return region.topRow <= line && line <= region.bottomRow;
}

// ID3v1 gets the cut's first characters as bytes, ID3v2 the whole cut.
template <int capacity>
void ExtractField(const ScreenRegion& region, int line, BoundedText<capacity>& value,
                  std::string& text) {
    if (RowsHoldLine(region, line) && region.active != 0) {
        value = TagTextOf(CutColumns(region, capacity).View());
        text = Id3v2TextOf(CutColumns(region, lineBuffer.Capacity()).View());
    }
}

void ReadNextLine() {
    ++lineNumber;
    ReadDescriptionLine(lineBytes);
    DecodeLine(lineBytes.View(), lineNumber == 1, lineBuffer);
}

void KnowLines() {
    if (!LineIndexKnown()) {
        IndexDescriptionLines();
    }
}

// Reading starts at line, which is read next.
void StartAtLine(int line) {
    KnowLines();
    SeekDescriptionLine(line);
    lineNumber = line - 1;
}

const ScreenRegion* const fieldRegions[] = {
    &Fields.titleRegion, &Fields.artistRegion, &Fields.commentRegion,
    &Fields.yearRegion,  &Fields.albumRegion,  &Fields.trackRegion,
};

// The last line of each active field's rows that the list has, in order.
std::vector<int> LastLinesOfFields() {
    KnowLines();
    std::vector<int> lines;
    for (const ScreenRegion* region : fieldRegions) {
        int last = std::min(region->bottomRow, DescriptionLineCount());
        if (region->active != 0 && last >= region->topRow) {
            lines.push_back(last);
        }
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

}  // namespace

ListText<255> CutColumns(const ScreenRegion& region, int capacity) {
    ListText<255> cut;
    int first = region.leftColumn;
    int width = region.rightColumn - region.leftColumn + 1;
    if (first < 1 || first > lineBuffer.Length() || width < 1) {
        return cut;
    }
    cut.Assign(lineBuffer.View().substr(first - 1, width).substr(0, capacity));
    return cut;
}

void ExtractFields(int line) {
    ExtractField(Fields.titleRegion, line, Fields.titleValue, Fields.titleText);
    ExtractField(Fields.artistRegion, line, Fields.artistValue, Fields.artistText);
    ExtractField(Fields.commentRegion, line, Fields.commentValue, Fields.commentText);
    ExtractField(Fields.yearRegion, line, Fields.yearValue, Fields.yearText);
    ExtractField(Fields.albumRegion, line, Fields.albumValue, Fields.albumText);
    ExtractField(Fields.trackRegion, line, Fields.trackValue, Fields.trackText);
}

// Only the last line of each field's rows leaves its mark, so only those
// lines are read, in order; the index takes the reading straight to them.
void CollectFieldValues() {
    for (int line : LastLinesOfFields()) {
        StartAtLine(line);
        ReadNextLine();
        ExtractFields(lineNumber);
    }
}

// Lines above the Filename rows give no value that pass 1 has not left, and
// lines below them name no file: the pass reads the Filename rows alone.
void TagListedFiles() {
    const ScreenRegion& names = Fields.filenameRegion;
    StartAtLine(std::max(1, names.topRow));
    while (lineNumber < names.bottomRow && !DescriptionAtEnd()) {
        ReadNextLine();
        Fields.nameCut = CutColumns(names, Fields.nameCut.Capacity());
        ExtractFields(lineNumber);
        if (NameCutNamesFile()) {
            BuildTargetName();
            TagFile();
            UpdateInterruptLine();
            KeepScreenForInterrupt();
            CheckIn();
        }
    }
}
