// Cutting field values and file names from the description lines.
#include "converter/field_scanning.h"
#include "tags/tag_text.h"

#include "console/console.h"
#include "converter/driver.h"
#include "converter/run_summary.h"
#include "converter/tag_writer.h"
#include "converter/target_name.h"
#include "description/description_file.h"

FieldSet Fields;
NameAffixes Affixes;
ListText<255> lineBuffer;
int lineNumber = 0;

namespace {

constexpr int lastMarkableRow = 22;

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
        text = Id3v2TextOf(CutColumns(region, screenColumnCount).View());
    }
}

void ReadNextLine() {
    ++lineNumber;
    ReadDescriptionLine(lineBytes);
    if (lineNumber <= lastMarkableRow) {
        DecodeLine(lineBytes.View(), lineNumber == 1, lineBuffer);
    } else {
        lineBuffer.Clear();
    }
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

void CollectFieldValues() {
    lineNumber = 0;
    do {
        ReadNextLine();
        ExtractFields(lineNumber);
    } while (!DescriptionAtEnd());
}

void TagListedFiles() {
    lineNumber = 0;
    do {
        ReadNextLine();
        Fields.nameCut = CutColumns(Fields.filenameRegion, Fields.nameCut.Capacity());
        ExtractFields(lineNumber);
        if (RowsHoldLine(Fields.filenameRegion, lineNumber) && NameCutNamesFile()) {
            BuildTargetName();
            TagFile();
            UpdateInterruptLine();
            KeepScreenForInterrupt();
            CheckIn();
        }
    } while (!DescriptionAtEnd());
}
