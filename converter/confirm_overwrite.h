// Asking before a tag is written over.
#pragma once

#include <cstdint>

enum OverwriteChoiceValue : std::uint8_t {
    AskEachTime = 0,
    OverwriteAll = 1,
    SkipAll = 2,
};

extern std::uint8_t OverwriteChoice;

// Whether the open, tagged target named currentName is written over: the
// "Confirm" dialog asks, unless an earlier answer was kept for all files; F1
// there shows its keys.
bool ConfirmOverwrite();
