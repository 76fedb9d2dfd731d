// Dry-run lines: tag fields shown as text, quoted so that spaces show.
#include "converter/tag_preview.h"

#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "console/console.h"
#include "converter/driver.h"
#include "converter/field_set.h"
#include "description/description_encoding.h"
#include "tags/tag_text.h"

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

// The names that earlier lines of this run would tag.
std::set<std::string, std::less<>> previewedNames;

// A field ends at its first zero byte, as readers take it, and its fill of
// spaces is no part of it.
std::string_view Trimmed(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\0'));
    while (!bytes.empty() && bytes.back() == ' ') {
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

// What a second "Would tag" of the same name would hide: by then the file
// ends in the tag the first line wrote, so the real run asks first.
void WriteNewTagHead(bool namedBefore) {
    WriteText("Would tag ");
    WriteCurrentName();
    WriteText(namedBefore ? " again: Confirm would ask first;" : ":");
}

// A comment of more than 28 characters takes the bytes that held the
// stored track number.
void WriteTrackLoss(const std::uint8_t* storedTag, const std::uint8_t* newTag, bool& first) {
    if (!HasTrack(storedTag) ||
        (HasTrack(newTag) && newTag[trackOffset] == storedTag[trackOffset])) {
        return;
    }
    WriteText(first ? " " : ", ");
    first = false;
    WriteText("and lose track ");
    WriteText(std::to_string(storedTag[trackOffset]));
}

void PreviewNewTag(const std::uint8_t* newTag, bool namedBefore) {
    WriteNewTagHead(namedBefore);
    bool first = true;
    for (const TagField& field : tagFields) {
        if ((Fields.*field.region).active != 0) {
            WriteField(newTag, field, first);
        }
    }
    if (first && !HasTrack(newTag)) {
        WriteText(" every field blank");
    }
    if (Fields.trackRegion.active != 0) {
        WriteTrack(newTag);
    }
    WriteLine("");
}

// A track that --track gives the tag anew.
void WriteTrackGain(const std::uint8_t* storedTag, const std::uint8_t* newTag, bool& first) {
    if (!HasTrack(newTag) ||
        (HasTrack(storedTag) && newTag[trackOffset] == storedTag[trackOffset])) {
        return;
    }
    WriteText(first ? " track " : ", track ");
    first = false;
    WriteText(std::to_string(newTag[trackOffset]));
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
    WriteTrackLoss(storedTag, newTag, first);
    WriteTrackGain(storedTag, newTag, first);
    WriteLine(first ? " nothing" : "");
}

// The field's ID3v1 bytes as the characters readers take them for, in UTF-8.
std::string Id3v1Characters(const std::uint8_t* tag, const TagField& field) {
    std::string text;
    for (char byte : Trimmed(FieldBytes(tag, field))) {
        auto code = static_cast<std::uint8_t>(byte);
        if (code < 0x80) {
            text += byte;
        } else {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

}  // namespace

void PreviewId3v2Values(const std::uint8_t* newTag, const std::string* wholeValues[5]) {
    bool first = true;
    for (std::size_t k = 0; k < std::size(tagFields); ++k) {
        const TagField& field = tagFields[k];
        const std::string& whole = *wholeValues[k];
        if ((Fields.*field.region).active == 0 || whole == Id3v1Characters(newTag, field)) {
            continue;
        }
        WriteText(first ? "  ID3v2 would get " : ", ");
        first = false;
        WriteText(field.name);
        WriteText(" \"");
        WriteUtf8(whole);
        WriteText("\"");
    }
    if (!first) {
        WriteLine("");
    }
}

void PreviewTag(const std::uint8_t* storedTag, const std::uint8_t* newTag) {
    bool namedBefore = !previewedNames.emplace(currentName.View()).second;
    if (storedTag == nullptr || namedBefore) {
        PreviewNewTag(newTag, namedBefore);
    } else {
        PreviewOverwrite(storedTag, newTag);
    }
}
