// The ID3v2 tag composed with TagLib from the stored tag's bytes. This file
// is the module coltag-id3v2.so (id3v2_module.h), not part of the program:
// the program reaches these operations through id3v2_loader.cpp.
#include "tags/id3v2_tag.h"

#include <taglib/commentsframe.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2synchdata.h>
#include <taglib/id3v2tag.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tfile.h>

#include <memory>

#include "tags/audio_check.h"
#include "tags/id3v2_module.h"
#include "tags/track_number.h"

namespace {

// TagLib reads a tag from a file: this one is the stored tag's bytes, held
// in memory, so that the program's own reads and writes stay its own.
class TagBytesFile : public TagLib::File {
  public:
    explicit TagBytesFile(TagLib::IOStream* stream) : TagLib::File(stream) {}
    TagLib::Tag* tag() const override { return nullptr; }
    TagLib::AudioProperties* audioProperties() const override { return nullptr; }
    bool save() override { return false; }
};

// The stored tag parsed, or an empty tag where there is none.
struct ParsedTag {
    TagLib::ByteVector bytes;
    TagLib::ByteVectorStream stream;
    TagBytesFile file;
    std::unique_ptr<TagLib::ID3v2::Tag> tag;

    explicit ParsedTag(std::string_view stored)
        : bytes(stored.data(), static_cast<unsigned int>(stored.size())),
          stream(bytes),
          file(&stream) {
        if (stored.empty()) {
            tag = std::make_unique<TagLib::ID3v2::Tag>();
        } else {
            tag = std::make_unique<TagLib::ID3v2::Tag>(&file, 0);
        }
    }
};

TagLib::String TextOf(const TagFieldValue& value) {
    return TagLib::String(std::string(value.bytes), TagLib::String::UTF8);
}

TagLib::String::Type EncodingFor(Id3v2Version version) {
    return version == Id3v2Version::v4 ? TagLib::String::UTF8 : TagLib::String::UTF16;
}

// TagLib keeps a year as TDRC and writes it as TYER into an ID3v2.3 tag.
void SetTextFrame(TagLib::ID3v2::Tag& tag, const char* id, const TagFieldValue& value,
                  Id3v2Version version) {
    if (!value.marked) {
        return;
    }
    tag.removeFrames(id);
    if (value.bytes.empty()) {
        return;
    }
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, EncodingFor(version));
    frame->setText(TextOf(value));
    tag.addFrame(frame);
}

bool IsPlainComment(const TagLib::ID3v2::Frame* frame) {
    const auto* comment = dynamic_cast<const TagLib::ID3v2::CommentsFrame*>(frame);
    return comment != nullptr && comment->description().isEmpty();
}

// The comment readers show: the one without a description. Comments with one
// (iTunes' and others' data) stay.
void SetComment(TagLib::ID3v2::Tag& tag, const TagFieldValue& value, Id3v2Version version) {
    if (!value.marked) {
        return;
    }
    TagLib::ID3v2::FrameList comments = tag.frameList("COMM");
    for (TagLib::ID3v2::Frame* frame : comments) {
        if (IsPlainComment(frame)) {
            tag.removeFrame(frame);
        }
    }
    if (value.bytes.empty()) {
        return;
    }
    auto* frame = new TagLib::ID3v2::CommentsFrame(EncodingFor(version));
    frame->setLanguage("eng");
    frame->setText(TextOf(value));
    tag.addFrame(frame);
}

bool HasPlainComment(const TagLib::ID3v2::Tag& tag) {
    for (const TagLib::ID3v2::Frame* frame : tag.frameList("COMM")) {
        if (IsPlainComment(frame)) {
            return true;
        }
    }
    return false;
}

bool Holds(const TagLib::ID3v2::Tag& tag, const char* id, const TagFieldValue& value) {
    return value.marked && !tag.frameList(id).isEmpty();
}

}  // namespace

std::string RenderId3v2(std::string_view storedTag, const TagValues& values, Id3v2Version version) {
    ParsedTag parsed(storedTag);
    TagLib::ID3v2::Tag& tag = *parsed.tag;
    SetTextFrame(tag, "TIT2", values.title, version);
    SetTextFrame(tag, "TPE1", values.artist, version);
    SetTextFrame(tag, "TALB", values.album, version);
    SetTextFrame(tag, "TDRC", values.year, version);
    SetComment(tag, values.comment, version);
    TagFieldValue track = values.track;
    std::string trackText = TrackFrameText(ReadTrackNumber(track.bytes));
    track.bytes = trackText;
    SetTextFrame(tag, "TRCK", track, version);
    TagLib::ByteVector rendered =
        tag.render(version == Id3v2Version::v4 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3);
    return {rendered.data(), rendered.size()};
}

bool Id3v2HoldsMarkedField(std::string_view storedTag, const TagValues& values) {
    if (storedTag.empty()) {
        return false;
    }
    ParsedTag parsed(storedTag);
    const TagLib::ID3v2::Tag& tag = *parsed.tag;
    return Holds(tag, "TIT2", values.title) || Holds(tag, "TPE1", values.artist) ||
           Holds(tag, "TALB", values.album) || Holds(tag, "TDRC", values.year) ||
           Holds(tag, "TRCK", values.track) || (values.comment.marked && HasPlainComment(tag));
}

std::u32string Id3v2Title(std::string_view storedTag) {
    if (storedTag.empty()) {
        return {};
    }
    ParsedTag parsed(storedTag);
    // wchar_t is UTF-32 on Linux.
    std::wstring title = parsed.tag->title().toWString();
    return {title.begin(), title.end()};
}

long Id3v2SpaceOf(const std::uint8_t* header, int length) {
    if (!BeginsWithId3v2(header, length)) {
        return 0;
    }
    TagLib::ID3v2::Header parsed(
        TagLib::ByteVector(reinterpret_cast<const char*>(header), id3v2HeaderBytes));
    return static_cast<long>(parsed.completeTagSize());
}

// The module's one exported name; everything else in it is hidden.
extern "C" [[gnu::visibility("default")]] const Id3v2Operations* ColtagId3v2Operations() {
    static const Id3v2Operations operations{RenderId3v2, Id3v2HoldsMarkedField, Id3v2Title,
                                            Id3v2SpaceOf};
    return &operations;
}
