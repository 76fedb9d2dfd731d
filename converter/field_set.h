// What the user marks and what the converter cuts from the description lines.
#pragma once

#include <string>

#include "console/bounded_text.h"
#include "description/description_encoding.h"
#include "selector/screen_region.h"

struct FieldSet {
    ScreenRegion filenameRegion;
    ScreenRegion artistRegion;
    ScreenRegion titleRegion;
    ScreenRegion albumRegion;
    ScreenRegion commentRegion;
    ScreenRegion yearRegion;
    ScreenRegion trackRegion;  // --track: marked after Year
    BoundedText<30> titleValue;
    BoundedText<30> artistValue;
    BoundedText<30> albumValue;
    BoundedText<4> yearValue;
    BoundedText<30> commentValue;
    BoundedText<5> trackValue;
    ListText<255> nameCut;  // as wide as the Filename block may be
    // What ID3v2 frames get: the values whole, as UTF-8.
    std::string titleText;
    std::string artistText;
    std::string albumText;
    std::string yearText;
    std::string commentText;
    std::string trackText;
};

// The tag values hold the bytes their fields get; the affixes hold what was
// typed, as code page 437 codes.
struct NameAffixes {
    BoundedText<13> prefix;
    BoundedText<13> suffix;
};

extern FieldSet Fields;
extern NameAffixes Affixes;
