// Cutting field values and file names from the description lines.
#include "converter/field_scanning.h"

#include "converter/description_file.h"
#include "converter/driver.h"
#include "converter/tag_writer.h"

FieldSet Fields;
NameAffixes Affixes;
BoundedText<255> lineBuffer;
int lineNumber = 0;

namespace {

bool RowsHoldLine(const ScreenRegion& region, int line) {
    return region.topRow <= line && line <= region.bottomRow;
}

template <int capacity>
void ExtractField(const ScreenRegion& region, int line, BoundedText<capacity>& value) {
    if (RowsHoldLine(region, line) && region.active != 0) {
        value = CutColumns(region, capacity);
    }
}

void ReadNextLine() {
    ++lineNumber;
    ReadDescriptionLine(lineBuffer);
}

}  // namespace

BoundedText<255> CutColumns(const ScreenRegion& region, int capacity) {
    BoundedText<255> cut;
    int first = region.leftColumn;
    int width = region.rightColumn - region.leftColumn + 1;
    if (first < 1 || first > lineBuffer.Length() || width < 1) {
        return cut;
    }
    cut.Assign(lineBuffer.View().substr(first - 1, width).substr(0, capacity));
    return cut;
}

void ExtractFields(int line) {
    ExtractField(Fields.titleRegion, line, Fields.titleValue);
    ExtractField(Fields.artistRegion, line, Fields.artistValue);
    ExtractField(Fields.commentRegion, line, Fields.commentValue);
    ExtractField(Fields.yearRegion, line, Fields.yearValue);
    ExtractField(Fields.albumRegion, line, Fields.albumValue);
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
        Fields.nameCut = CutColumns(Fields.filenameRegion, 13);
        ExtractFields(lineNumber);
        if (RowsHoldLine(Fields.filenameRegion, lineNumber)) {
            BuildTargetName();
            TagFile();
        }
    } while (!DescriptionAtEnd());
}

void BuildTargetName() {
    currentName.Assign(Affixes.prefix.View());
    currentName.Append(Fields.nameCut.View());
    currentName.Append(Affixes.suffix.View());
}
