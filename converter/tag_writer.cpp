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
#include "tags/id3v2_file.h"
#include "tags/id3v2_tag.h"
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
            FieldValue(Fields.commentValue, Fields.commentRegion),
            FieldValue(Fields.trackValue, Fields.trackRegion)};
}

TagFieldValue WholeValue(const std::string& text, const ScreenRegion& region) {
    return {text, region.active != 0};
}

// What the ID3v2 frames get: every character, as UTF-8.
TagValues WholeMarkedValues() {
    return {WholeValue(Fields.titleText, Fields.titleRegion),
            WholeValue(Fields.artistText, Fields.artistRegion),
            WholeValue(Fields.albumText, Fields.albumRegion),
            WholeValue(Fields.yearText, Fields.yearRegion),
            WholeValue(Fields.commentText, Fields.commentRegion),
            WholeValue(Fields.trackText, Fields.trackRegion)};
}

// The open target's ID3v2 tag, read once TagFile has opened it with --id3v2.
std::string storedId3v2;

Id3v2Version WrittenVersion() {
    return Options.id3v2 == 3 ? Id3v2Version::v3 : Id3v2Version::v4;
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
    if (Options.id3v2 == 0 && TargetBeginsWithId3v2()) {
        ++Counts.withId3v2;
    }
}

void PreviewTarget(bool hasTag) {
    std::uint8_t tag[tagSize];
    ComposeMarkedTag(tag, hasTag);
    PreviewTag(hasTag ? StoredTag() : nullptr, tag);
    if (Options.id3v2 != 0) {
        // In the order of the tag's fields: title, artist, album, year, comment.
        const std::string* whole[5] = {&Fields.titleText, &Fields.artistText, &Fields.albumText,
                                       &Fields.yearText, &Fields.commentText};
        PreviewId3v2Values(tag, whole);
    }
    CountTagged();
}

void ReportChangedTarget() {
    ReportTarget("File changed meanwhile!");
    ++Counts.changed;
}

// With --id3v2, Confirm names the title a player shows now: the ID3v2
// tag's, else the ID3v1 tag's.
std::u32string StoredTitle(bool hasTag) {
    if (Options.id3v2 == 0) {
        return {};
    }
    std::u32string title = Id3v2Title(storedId3v2);
    if (title.empty() && hasTag) {
        std::string_view bytes(reinterpret_cast<const char*>(StoredTag()) + 3, 30);
        bytes = bytes.substr(0, bytes.find('\0'));
        for (char byte : bytes.substr(0, bytes.find_last_not_of(' ') + 1)) {
            title += static_cast<char32_t>(static_cast<std::uint8_t>(byte));
        }
    }
    return title;
}

void OverwriteIfConfirmed(bool hasTag) {
    bool asked = OverwriteChoice == AskEachTime;
    if (!ConfirmOverwrite(StoredTitle(hasTag))) {
        ++Counts.left;
    } else if (asked && (!TargetUnchanged(currentName) ||
                         (Options.id3v2 != 0 && !Id3v2Unchanged(storedId3v2)))) {
        ReportChangedTarget();
    } else if (WriteTag(hasTag)) {
        CountTagged();
    }
}

// With --id3v2, a stored ID3v2 tag is written over as an ID3v1 tag is.
bool HoldsStoredTag(bool hasTag) {
    return hasTag ||
           (Options.id3v2 != 0 && Id3v2HoldsMarkedField(storedId3v2, WholeMarkedValues()));
}

void ReportOtherLinks() {
    ReportTarget("File has other links!");
    ++Counts.linked;
}

// Both tags: the ID3v2 tag in place, then the ID3v1 tag as without it; or
// the file made anew with both.
bool WriteBothTags(const std::uint8_t* tag, bool hasTag) {
    std::string rendered = RenderId3v2(storedId3v2, WholeMarkedValues(), WrittenVersion());
    bool inPlace = Id3v2FitsInPlace(rendered, storedId3v2);
    if (!inPlace && TargetHasOtherLinks()) {
        ReportOtherLinks();
        return false;
    }
    WriteTagMessage();
    if (inPlace) {
        WriteId3v2InPlace(rendered, storedId3v2);
        WriteTagBytes(tag, hasTag);
    } else {
        RewriteWithId3v2(rendered, storedId3v2, tag, hasTag, currentName);
    }
    return true;
}

}  // namespace

bool WriteTag(bool hasTag) {
    std::uint8_t tag[tagSize];
    ComposeMarkedTag(tag, hasTag);
    if (Options.id3v2 != 0) {
        return WriteBothTags(tag, hasTag);
    }
    WriteTagMessage();
    WriteTagBytes(tag, hasTag);
    return true;
}

void TagFile() {
    openResult = OpenTagTarget(currentName, !Options.dryRun);
    if (openResult != 0) {
        ReportUnopenedTarget();
        CountOpenFailure();
        return;
    }
    bool hasTag = ProbeTag();
    storedId3v2 = Options.id3v2 != 0 ? ReadStoredId3v2() : std::string();
    if (!Options.anyFile && !TargetLooksLikeMpegAudio(hasTag)) {
        ReportNotMp3();
    } else if (Options.dryRun) {
        PreviewTarget(hasTag);
    } else if (HoldsStoredTag(hasTag)) {
        OverwriteIfConfirmed(hasTag);
    } else if (WriteTag(hasTag)) {
        CountTagged();
    }
    CloseTagTarget();
}
