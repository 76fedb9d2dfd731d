// A track number as a list writes it: "07", "7.", "7/12", "Track 7".
#pragma once

#include <string>
#include <string_view>

struct TrackNumber {
    unsigned number = 0;  // 0: the text holds no digits
    unsigned total = 0;   // after a '/' right behind the number; 0: none
};

// The first run of digits is the number, leading zeros dropped; a '/' right
// after it and digits give the total. Runs of more than 9 digits count as
// none, as no list numbers its tracks so.
TrackNumber ReadTrackNumber(std::string_view text);

// What a TRCK frame holds: "7", or "7/12" with a total; empty for none.
std::string TrackFrameText(const TrackNumber& track);
