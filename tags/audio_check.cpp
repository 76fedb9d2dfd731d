// Recognising MPEG audio and the tags around it from a few of a file's bytes.
#include "tags/audio_check.h"

#include <cstring>

namespace {

constexpr int id3v2HeaderSize = 10;
constexpr int frameHeaderSize = 4;

// What a frame header says of its frame's length.
struct FrameHeader {
    int version;  // the header's two bits: 3 MPEG 1, 2 MPEG 2, 0 MPEG 2.5
    int layer;    // 1, 2 or 3
    int bitRate;  // bit/s
    int sampleRate;
    int padding;  // one byte (Layer I: one slot of four) added to the frame
};

// kbit/s for bit-rate indexes 1 to 14: MPEG 1 Layer I, II and III, then
// MPEG 2 and 2.5 Layer I, and MPEG 2 and 2.5 Layers II and III.
constexpr int bitRates[5][14] = {
    {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};
// MPEG 2 has half of these, MPEG 2.5 a quarter.
constexpr int mpeg1SampleRates[3] = {44100, 48000, 32000};

constexpr int mpeg1 = 3;
constexpr int mpeg2 = 2;
constexpr int reservedVersion = 1;

int BitRateTable(int version, int layer) {
    if (version == mpeg1) {
        return layer - 1;
    }
    return layer == 1 ? 3 : 4;
}

// The four bytes at bytes as a frame header, or false when they are none: no
// sync, a reserved version, layer or sample rate, or a bit rate that no
// header gives a length for (index 0, the free format) or that is invalid.
bool ReadFrameHeader(const std::uint8_t* bytes, FrameHeader& header) {
    if (bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0) {
        return false;
    }
    int version = (bytes[1] >> 3) & 3;
    int layerBits = (bytes[1] >> 1) & 3;
    int bitRateIndex = bytes[2] >> 4;
    int sampleRateIndex = (bytes[2] >> 2) & 3;
    if (version == reservedVersion || layerBits == 0 || bitRateIndex == 0 || bitRateIndex == 15 ||
        sampleRateIndex == 3) {
        return false;
    }
    header.version = version;
    header.layer = 4 - layerBits;
    header.bitRate = bitRates[BitRateTable(version, header.layer)][bitRateIndex - 1] * 1000;
    int divisor = version == mpeg1 ? 1 : (version == mpeg2 ? 2 : 4);
    header.sampleRate = mpeg1SampleRates[sampleRateIndex] / divisor;
    header.padding = (bytes[2] >> 1) & 1;
    return true;
}

// The frame's bytes, its header included. A Layer I frame holds 384 samples
// in slots of four bytes; Layer II 1152, and Layer III as many in MPEG 1 but
// 576 in MPEG 2 and 2.5.
int FrameLength(const FrameHeader& header) {
    if (header.layer == 1) {
        return (12 * header.bitRate / header.sampleRate + header.padding) * 4;
    }
    int factor = header.layer == 3 && header.version != mpeg1 ? 72 : 144;
    return factor * header.bitRate / header.sampleRate + header.padding;
}

bool SameStream(const FrameHeader& first, const FrameHeader& next) {
    return first.version == next.version && first.layer == next.layer &&
           first.sampleRate == next.sampleRate;
}

std::uint32_t LittleEndian(const std::uint8_t* bytes) {
    std::uint32_t value = 0;
    for (int k = 3; k >= 0; --k) {
        value = value << 8 | bytes[k];
    }
    return value;
}

constexpr std::uint32_t apeVersion1 = 1000;
constexpr std::uint32_t apeVersion2 = 2000;
constexpr std::uint32_t apeHasHeader = 1u << 31;
constexpr std::uint32_t apeIsHeader = 1u << 29;

}  // namespace

bool BeginsWithId3v2(const std::uint8_t* head, int length) {
    if (length < id3v2HeaderSize || std::memcmp(head, "ID3", 3) != 0 || head[3] == 0xFF ||
        head[4] == 0xFF) {
        return false;
    }
    for (int k = 6; k < id3v2HeaderSize; ++k) {
        if (head[k] >= 0x80) {
            return false;
        }
    }
    return true;
}

bool BeginsWithMpegFrames(const std::uint8_t* head, int length, off_t fileSize) {
    FrameHeader first;
    if (length < frameHeaderSize || !ReadFrameHeader(head, first)) {
        return false;
    }
    int next = FrameLength(first);
    if (fileSize < next + frameHeaderSize) {
        return true;
    }
    FrameHeader second;
    return length >= next + frameHeaderSize && ReadFrameHeader(head + next, second) &&
           SameStream(first, second);
}

// The tag size in the footer counts the items and the footer; a header, when
// the flags say there is one, comes before them. APE tags 1.0 have no header
// and no flags.
bool IsApeFooter(const std::uint8_t* footer, off_t fileSize) {
    if (std::memcmp(footer, "APETAGEX", 8) != 0) {
        return false;
    }
    std::uint32_t version = LittleEndian(footer + 8);
    std::uint32_t size = LittleEndian(footer + 12);
    std::uint32_t flags = version == apeVersion2 ? LittleEndian(footer + 20) : 0;
    if ((version != apeVersion1 && version != apeVersion2) || (flags & apeIsHeader) != 0 ||
        size < apeFooterSize) {
        return false;
    }
    off_t whole = static_cast<off_t>(size) + ((flags & apeHasHeader) != 0 ? apeFooterSize : 0);
    return whole <= fileSize;
}
