// Cutting field values and file names from the description lines.
#include "converter/field_scanning.h"

#include "console/console.h"
#include "converter/command_line.h"
#include "converter/description_file.h"
#include "converter/driver.h"
#include "converter/run_summary.h"
#include "converter/tag_writer.h"

FieldSet Fields;
NameAffixes Affixes;
ListText<255> lineBuffer;
int lineNumber = 0;
bool nameMayBeCut = false;

namespace {

constexpr int lastMarkableRow = 22;
constexpr int shortNameLength = 13;
constexpr int shortNameBlockWidth = 12;

DescriptionLineBytes lineBytes;

bool RowsHoldLine(const ScreenRegion& region, int line) {
    return region.topRow <= line && line <= region.bottomRow;
}

template <int capacity>
void ExtractField(const ScreenRegion& region, int line, BoundedText<capacity>& value) {
    if (RowsHoldLine(region, line) && region.active != 0) {
        value = TagTextOf(CutColumns(region, capacity).View());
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

// With long names the block is as wide as the longest name, so the spaces
// that pad a shorter one are no part of it.
std::u32string_view CutName() {
    std::u32string_view cut = Fields.nameCut.View();
    while (Options.longNames && !cut.empty() && cut.back() == U' ') {
        cut.remove_suffix(1);
    }
    return cut;
}

void AppendTyped(ListText<255>& name, const BoundedText<13>& typed) {
    for (int k = 0; k < typed.Length(); ++k) {
        name.Append(TypedCharacter(typed.At(k)));
    }
}

int FilenameBlockWidth() {
    return Fields.filenameRegion.rightColumn - Fields.filenameRegion.leftColumn + 1;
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
        Fields.nameCut = CutColumns(Fields.filenameRegion, Fields.nameCut.Capacity());
        ExtractFields(lineNumber);
        if (RowsHoldLine(Fields.filenameRegion, lineNumber)) {
            BuildTargetName();
            TagFile();
            UpdateInterruptLine();
            KeepScreenForInterrupt();
            CheckIn();
        }
    } while (!DescriptionAtEnd());
}

void BuildTargetName() {
    ListText<255> name;
    AppendTyped(name, Affixes.prefix);
    name.Append(CutName());
    AppendTyped(name, Affixes.suffix);
    nameMayBeCut = false;
    if (!Options.longNames) {
        nameMayBeCut =
            FilenameBlockWidth() >= shortNameBlockWidth || name.Length() > shortNameLength;
        name.Assign(name.View().substr(0, shortNameLength));
    }
    currentName.Clear();
    for (char32_t character : name.View()) {
        if (!AppendEncoded(currentName, character)) {
            return;
        }
    }
}
