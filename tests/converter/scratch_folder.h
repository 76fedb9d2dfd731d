// The converter tests' own helpers: regions, stand-in audio, tag bytes, and a
// fixture whose fresh folder is the working directory while the test runs
// (target names are resolved against it).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "converter/command_line.h"
#include "converter/confirm_overwrite.h"
#include "converter/field_set.h"
#include "converter/run_summary.h"
#include "description/description_encoding.h"
#include "description/description_file.h"
#include "selector/screen_region.h"
#include "tests/converter/audio_fixtures.h"
#include "tests/support/temp_folder.h"

// Bytes as the columns of a list read as bytes: each byte its code.
inline ListText<255> Codes(const std::string& bytes) {
    ListText<255> codes;
    for (unsigned char byte : bytes) {
        codes.Append(static_cast<char32_t>(byte));
    }
    return codes;
}

// The open description's lines as a pass sees them: one read, then the end
// test.
inline std::vector<std::string> ReadAllLines() {
    std::vector<std::string> lines;
    DescriptionLineBytes line;
    do {
        ReadDescriptionLine(line);
        lines.emplace_back(line.View());
    } while (!DescriptionAtEnd());
    return lines;
}

inline ScreenRegion Region(int left, int right, int top, int bottom, int active = 1) {
    ScreenRegion region;
    region.leftColumn = left;
    region.rightColumn = right;
    region.topRow = top;
    region.bottomRow = bottom;
    region.anchorRow = top;
    region.active = active;
    return region;
}

// Files of the working directory, also from a child run or a table's lambda.
inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Bytes that stand in for audio: MPEG frames cut to size, many byte values
// after each frame's header, but never a "T".
inline std::string AudioBytes(int size) {
    std::string bytes;
    for (int i = 0; i < size; ++i) {
        int inFrame = i % mpegFrameSize;
        char byte = inFrame < 4 ? mpegFrameHeader[inFrame] : static_cast<char>(i % 251);
        bytes += byte == 'T' ? '\0' : byte;
    }
    return bytes;
}

// The 128 bytes of a tag: each text filled with spaces to its width.
inline std::string TagBytes(const std::string& title, const std::string& artist,
                            const std::string& album, const std::string& year,
                            const std::string& comment, int genre) {
    auto field = [](const std::string& text, std::size_t width) {
        return text + std::string(width - text.size(), ' ');
    };
    return "TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4) +
           field(comment, 30) + std::string(1, static_cast<char>(genre));
}

class ScratchFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path.empty());
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path);
        Fields = FieldSet{};
        Affixes = NameAffixes{};
        OverwriteChoice = AskEachTime;
        Options = RunOptions{};
        Counts = TaggingCounts{};
        descriptionEncoding = ReadAsBytes;
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    TempFolder folder;
    std::filesystem::path previous;
};
