// Writing ID3v1 tags into the files named by the description: the run's
// handling of one target, its report lines, "Confirm" and the counts.
#include "converter/tag_writer.h"

#include <cstring>
#include <string>
#include <string_view>

#include "console/console.h"
#include "converter/command_line.h"
#include "converter/confirm_overwrite.h"
#include "converter/driver.h"
#include "converter/field_set.h"
#include "converter/run_summary.h"
#include "converter/tag_preview.h"
#include "tags/id3v1_tag.h"
#include "tags/tag_target.h"

namespace {

template <int capacity>
TagFieldValue FieldValue(const BoundedText<capacity>& value, const ScreenRegion& region) {
    return {value.View(), region.active != 0};
}

TagValues MarkedValues() {
    return {FieldValue(Fields.titleValue, Fields.titleRegion),
            FieldValue(Fields.artistValue, Fields.artistRegion),
            FieldValue(Fields.albumValue, Fields.albumRegion),
            FieldValue(Fields.yearValue, Fields.yearRegion),
            FieldValue(Fields.commentValue, Fields.commentRegion)};
}

void ComposeMarkedTag(std::uint8_t* tag, bool hasTag) {
    ComposeTag(MarkedValues(), hasTag ? StoredTag() : nullptr, tag);
}

// A report line in the form of them all: what is wrong, then the name and
// any detail in parentheses.
void ReportTarget(std::string_view problem, const std::string& detail = "") {
    WriteText(problem);
    WriteText(" (");
    WriteCurrentName();
    WriteLine(detail + ")");
}

void ReportUnopenedTarget() {
    switch (openResult) {
        case targetNotRegular:
            ReportTarget("Not a regular file!");
            break;
        case targetTooManyOpenFiles:
            ReportTarget("Too many open files!");
            break;
        case targetOutOfMemory:
            ReportTarget("Out of memory!");
            break;
        case targetCannotOpen:
            ReportTarget("Cannot open file!", std::string(": ") + std::strerror(TargetOpenError()));
            break;
        default:
            ReportOpenError();
    }
}

void ReportNotMp3() {
    ReportTarget("Not an MP3 file!");
    ++Counts.notMp3;
}

void WriteTagMessage() {
    WriteText("Tagging ");
    WriteCurrentName();
    WriteLine(" file...");
}

void CountTagged() {
    ++Counts.tagged;
    if (TargetBeginsWithId3v2()) {
        ++Counts.withId3v2;
    }
}

void PreviewTarget(bool hasTag) {
    std::uint8_t tag[tagSize];
    ComposeMarkedTag(tag, hasTag);
    PreviewTag(hasTag ? StoredTag() : nullptr, tag);
    CountTagged();
}

void ReportChangedTarget() {
    ReportTarget("File changed meanwhile!");
    ++Counts.changed;
}

void OverwriteIfConfirmed() {
    bool asked = OverwriteChoice == AskEachTime;
    if (!ConfirmOverwrite()) {
        ++Counts.left;
    } else if (asked && !TargetUnchanged(currentName)) {
        ReportChangedTarget();
    } else {
        WriteTag(true);
        CountTagged();
    }
}

}  // namespace

void WriteTag(bool hasTag) {
    std::uint8_t tag[tagSize];
    ComposeMarkedTag(tag, hasTag);
    WriteTagMessage();
    WriteTagBytes(tag, hasTag);
}

void TagFile() {
    openResult = OpenTagTarget(currentName, !Options.dryRun);
    if (openResult != 0) {
        ReportUnopenedTarget();
        CountOpenFailure();
        return;
    }
    bool hasTag = ProbeTag();
    if (!Options.anyFile && !TargetLooksLikeMpegAudio(hasTag)) {
        ReportNotMp3();
    } else if (Options.dryRun) {
        PreviewTarget(hasTag);
    } else if (hasTag) {
        OverwriteIfConfirmed();
    } else {
        WriteTag(false);
        CountTagged();
    }
    CloseTagTarget();
}
