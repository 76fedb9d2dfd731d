// Dry-run lines: tag fields shown as text, quoted so that spaces show.
#include "converter/tag_preview.h"

#include <string>
#include <string_view>

#include "console/console.h"
#include "converter/description_encoding.h"
#include "converter/driver.h"
#include "converter/field_set.h"

namespace {

struct TagField {
    std::string_view name;
    int offset;
    int width;
    const ScreenRegion FieldSet::*region;
};

constexpr TagField tagFields[] = {
    {"title", 3, 30, &FieldSet::titleRegion},      {"artist", 33, 30, &FieldSet::artistRegion},
    {"album", 63, 30, &FieldSet::albumRegion},     {"year", 93, 4, &FieldSet::yearRegion},
    {"comment", 97, 30, &FieldSet::commentRegion},
};

constexpr int trackMarkOffset = 125;
constexpr int trackOffset = 126;

std::string_view FieldBytes(const std::uint8_t* tag, const TagField& field) {
    return {reinterpret_cast<const char*>(tag) + field.offset,
            static_cast<std::size_t>(field.width)};
}

// Without the fill: trailing spaces and zero bytes.
std::string_view Trimmed(std::string_view bytes) {
    while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\0')) {
        bytes.remove_suffix(1);
    }
    return bytes;
}

bool HasTrack(const std::uint8_t* tag) {
    return tag[trackMarkOffset] == 0 && tag[trackOffset] != 0;
}

void WriteField(const std::uint8_t* tag, const TagField& field, bool& first) {
    WriteText(first ? " " : ", ");
    first = false;
    WriteText(field.name);
    WriteText(" \"");
    WriteTagText(Trimmed(FieldBytes(tag, field)));
    WriteText("\"");
}

void WriteTrack(const std::uint8_t* tag) {
    if (HasTrack(tag)) {
        WriteText(", track ");
        WriteText(std::to_string(tag[trackOffset]));
    }
}

void PreviewNewTag(const std::uint8_t* newTag) {
    WriteText("Would tag ");
    WriteCurrentName();
    WriteText(":");
    bool first = true;
    for (const TagField& field : tagFields) {
        if ((Fields.*field.region).active != 0) {
            WriteField(newTag, field, first);
        }
    }
    if (first) {
        WriteText(" every field blank");
    }
    WriteLine("");
}

void PreviewOverwrite(const std::uint8_t* storedTag, const std::uint8_t* newTag) {
    WriteCurrentName();
    WriteText(" is tagged already:");
    bool first = true;
    for (const TagField& field : tagFields) {
        WriteField(storedTag, field, first);
    }
    WriteTrack(storedTag);
    WriteLine("");
    WriteText("  Enter in Confirm would change");
    first = true;
    for (const TagField& field : tagFields) {
        if (FieldBytes(storedTag, field) != FieldBytes(newTag, field)) {
            WriteField(newTag, field, first);
        }
    }
    WriteLine(first ? " nothing" : "");
}

}  // namespace

void PreviewTag(const std::uint8_t* storedTag, const std::uint8_t* newTag) {
    if (storedTag == nullptr) {
        PreviewNewTag(newTag);
    } else {
        PreviewOverwrite(storedTag, newTag);
    }
}
