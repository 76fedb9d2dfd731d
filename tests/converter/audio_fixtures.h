// Files as a music collection holds them, built byte for byte: MPEG audio
// frames and an ID3v2 tag at the start.
#pragma once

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
