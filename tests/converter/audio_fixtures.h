// Files as a music collection holds them, built byte for byte: MPEG audio
// frames, an ID3v2 tag at the start, an APE tag at the end.
#pragma once

#include <cstdint>
#include <string>

// MPEG 1 Layer III at 128 kbit/s and 44.1 kHz, joint stereo: 417 bytes a
// frame (144 * 128000 / 44100, no padding), header included.
inline constexpr int mpegFrameSize = 417;
inline const std::string mpegFrameHeader = "\xFF\xFB\x90\x64";

// count frames, each its header and then fill.
inline std::string MpegFrames(int count, char fill) {
    std::string frame = mpegFrameHeader + std::string(mpegFrameSize - 4, fill);
    std::string frames;
    for (int k = 0; k < count; ++k) {
        frames += frame;
    }
    return frames;
}

// An ID3v2.3 tag of ten bytes of padding and nothing else.
inline const std::string id3v2Tag =
    std::string("ID3\x03\x00\x00\x00\x00\x00\x0A", 10) + std::string(10, '\0');

inline std::string LittleEndian32(std::uint32_t value) {
    std::string bytes;
    for (int k = 0; k < 4; ++k) {
        bytes += static_cast<char>(value >> (8 * k) & 0xFF);
    }
    return bytes;
}

// The 32 bytes that open (isHeader) or close an APE tag.
inline std::string ApeHeaderOrFooter(std::uint32_t version, std::uint32_t itemsAndFooter,
                                     std::uint32_t items, bool withHeader, bool isHeader) {
    std::uint32_t flags = (withHeader ? 1u << 31 : 0) | (isHeader ? 1u << 29 : 0);
    return "APETAGEX" + LittleEndian32(version) + LittleEndian32(itemsAndFooter) +
           LittleEndian32(items) + LittleEndian32(flags) + std::string(8, '\0');
}

// An APE tag of exactly size bytes that ends in its footer: a header when
// withHeader, then one "Title" item whose text fills the rest. Where an ID3v1
// tag would begin, 128 bytes before the end, the text says "TAG" when it
// reaches so far, as a title may ("TAGS OF ...").
inline std::string ApeTag(std::size_t size, bool withHeader, std::uint32_t version = 2000) {
    const std::string key = "Title";
    std::size_t before = (withHeader ? 32 : 0) + 8 + key.size() + 1;
    std::string value(size - before - 32, 'x');
    if (size >= 128 + before && size - 128 - before + 3 <= value.size()) {
        value.replace(size - 128 - before, 3, "TAG");
    }
    std::string item = LittleEndian32(static_cast<std::uint32_t>(value.size())) +
                       LittleEndian32(0) + key + '\0' + value;
    auto itemsAndFooter = static_cast<std::uint32_t>(item.size() + 32);
    std::string tag = item + ApeHeaderOrFooter(version, itemsAndFooter, 1, withHeader, false);
    if (withHeader) {
        tag = ApeHeaderOrFooter(version, itemsAndFooter, 1, true, true) + tag;
    }
    return tag;
}
