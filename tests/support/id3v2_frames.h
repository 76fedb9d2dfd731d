// ID3v2 tags for the tests, built and read back with TagLib: stored tags with
// the frames a collection's files carry (a cover, lyrics, a TXXX, replay
// gain), and what a file's tag holds after a run.
#pragma once

#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2synchdata.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/relativevolumeframe.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>
#include <taglib/unsynchronizedlyricsframe.h>

#include <cstring>
#include <string>
#include <vector>

inline const std::string coverBytes = "\x89PNG\r\n\x1a\n" + std::string(3000, 'c');

struct StoredText {
    std::string id;  // TIT2, TPE1, TALB, TDRC, COMM
    std::string utf8;
};

inline TagLib::String Utf8(const std::string& text) {
    return TagLib::String(text, TagLib::String::UTF8);
}

inline void AddStoredText(TagLib::ID3v2::Tag& tag, const StoredText& text) {
    if (text.id == "COMM") {
        auto* comment = new TagLib::ID3v2::CommentsFrame(TagLib::String::UTF16);
        comment->setLanguage("eng");
        comment->setText(Utf8(text.utf8));
        tag.addFrame(comment);
        return;
    }
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame(TagLib::ByteVector(text.id.c_str(), 4),
                                                             TagLib::String::UTF16);
    frame->setText(Utf8(text.utf8));
    tag.addFrame(frame);
}

// The frames that a run must keep: a front cover, lyrics, replay gain as
// TXXX, and in a v2.4 tag RVA2.
inline void AddOtherFrames(TagLib::ID3v2::Tag& tag, int version) {
    auto* cover = new TagLib::ID3v2::AttachedPictureFrame;
    cover->setMimeType("image/png");
    cover->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    cover->setPicture(
        TagLib::ByteVector(coverBytes.data(), static_cast<unsigned>(coverBytes.size())));
    tag.addFrame(cover);
    auto* lyrics = new TagLib::ID3v2::UnsynchronizedLyricsFrame(TagLib::String::UTF16);
    lyrics->setLanguage("eng");
    lyrics->setText("la la la");
    tag.addFrame(lyrics);
    if (version == 4) {
        auto* gain = new TagLib::ID3v2::RelativeVolumeFrame;
        gain->setIdentification("track");
        gain->setVolumeAdjustment(-3.5f);
        tag.addFrame(gain);
    }
    // Last and in ISO 8859-1, so that the tag's frames end in a byte other
    // than 0 (a UTF-16 text ends in one) and its padding can be told from it.
    auto* replayGain = new TagLib::ID3v2::UserTextIdentificationFrame(TagLib::String::Latin1);
    replayGain->setDescription("replaygain_track_gain");
    replayGain->setText("-6.0 dB");
    tag.addFrame(replayGain);
}

// A stored tag of the version with the texts and the other frames, then
// padding zero bytes.
inline std::string StoredId3v2Bytes(int version, const std::vector<StoredText>& texts,
                                    std::size_t padding, bool otherFrames = true) {
    TagLib::ID3v2::Tag tag;
    for (const StoredText& text : texts) {
        AddStoredText(tag, text);
    }
    if (otherFrames) {
        AddOtherFrames(tag, version);
    }
    TagLib::ByteVector rendered = tag.render(version == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4);
    std::string bytes(rendered.data(), rendered.size());
    bytes.resize(bytes.find_last_not_of('\0') + 1);
    bytes.resize(bytes.size() + padding, '\0');
    TagLib::ByteVector size =
        TagLib::ID3v2::SynchData::fromUInt(static_cast<unsigned>(bytes.size() - 10));
    std::memcpy(bytes.data() + 6, size.data(), 4);
    return bytes;
}

// What a file's ID3v2 tag holds, as TagLib reads it.
struct ReadId3v2 {
    bool present = false;
    int version = 0;
    long space = 0;  // header included
    std::string title, artist, album, comment, commentLanguage, year;
    std::vector<std::string> frameIds;
    std::string cover;
    std::string lyrics;
    std::string replayGain;
    bool hasRva2 = false;
    int titleEncoding = -1;  // TagLib::String::Type of TIT2
};

inline std::string Text(const TagLib::String& text) {
    return text.to8Bit(true);
}

inline ReadId3v2 ReadId3v2Of(const std::string& fileBytes) {
    ReadId3v2 read;
    TagLib::ByteVector bytes(fileBytes.data(), static_cast<unsigned>(fileBytes.size()));
    TagLib::ByteVectorStream stream(bytes);
    TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag(false);
    if (tag == nullptr || tag->header()->majorVersion() == 0) {
        return read;
    }
    read.present = true;
    read.version = static_cast<int>(tag->header()->majorVersion());
    read.space = static_cast<long>(tag->header()->completeTagSize());
    read.title = Text(tag->title());
    read.artist = Text(tag->artist());
    read.album = Text(tag->album());
    read.comment = Text(tag->comment());
    read.year =
        tag->frameList("TDRC").isEmpty() ? "" : Text(tag->frameList("TDRC").front()->toString());
    for (TagLib::ID3v2::Frame* frame : tag->frameList()) {
        read.frameIds.emplace_back(frame->frameID().data(), 4);
        if (auto* comment = dynamic_cast<TagLib::ID3v2::CommentsFrame*>(frame)) {
            read.commentLanguage =
                std::string(comment->language().data(), comment->language().size());
        } else if (auto* cover = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame)) {
            read.cover = std::string(cover->picture().data(), cover->picture().size());
        } else if (auto* lyrics = dynamic_cast<TagLib::ID3v2::UnsynchronizedLyricsFrame*>(frame)) {
            read.lyrics = Text(lyrics->text());
        } else if (auto* user = dynamic_cast<TagLib::ID3v2::UserTextIdentificationFrame*>(frame)) {
            read.replayGain = Text(user->fieldList().back());
        } else if (dynamic_cast<TagLib::ID3v2::RelativeVolumeFrame*>(frame) != nullptr) {
            read.hasRva2 = true;
        } else if (frame->frameID() == "TIT2") {
            read.titleEncoding =
                static_cast<TagLib::ID3v2::TextIdentificationFrame*>(frame)->textEncoding();
        }
    }
    return read;
}
