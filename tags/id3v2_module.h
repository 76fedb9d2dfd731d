// What the ID3v2 module (coltag-id3v2.so, built from id3v2_tag.cpp with
// TagLib) gives the program: the operations of id3v2_tag.h, in one record
// that its only exported function returns. The program loads it with --id3v2
// only, so that TagLib costs nothing in any other run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tags/id3v2_tag.h"

struct Id3v2Operations {
    std::string (*renderId3v2)(std::string_view storedTag, const TagValues& values,
                               Id3v2Version version);
    bool (*id3v2HoldsMarkedField)(std::string_view storedTag, const TagValues& values);
    std::u32string (*id3v2Title)(std::string_view storedTag);
    long (*id3v2SpaceOf)(const std::uint8_t* header, int length);
};

// The module's file, and the name of the function in it that returns its
// record.
inline constexpr const char* id3v2ModuleFile = "coltag-id3v2.so";
inline constexpr const char* id3v2OperationsName = "ColtagId3v2Operations";
