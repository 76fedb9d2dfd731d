// Asking before a tag is written over.
#pragma once

#include <cstdint>
#include <string_view>

enum OverwriteChoiceValue : std::uint8_t {
    AskEachTime = 0,
    OverwriteAll = 1,
    SkipAll = 2,
};

extern std::uint8_t OverwriteChoice;

// Whether the open, tagged target named currentName is written over: the
// "Confirm" dialog asks, unless an earlier answer was kept for all files; F1
// there shows its keys. Its first line names the file, and the stored title
// where one is given (its first 24 characters).
bool ConfirmOverwrite(std::u32string_view storedTitle = {});
