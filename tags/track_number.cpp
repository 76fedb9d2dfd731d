// Track numbers read from a list's column.
#include "tags/track_number.h"

namespace {

constexpr std::size_t longestNumber = 9;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digits from position on, as a number; position moves past them. 0 for
// none, or for more than longestNumber of them.
unsigned ReadDigits(std::string_view text, std::size_t& position) {
    std::size_t start = position;
    unsigned value = 0;
    while (position < text.size() && IsDigit(text[position])) {
        value = value * 10 + static_cast<unsigned>(text[position] - '0');
        ++position;
        if (position - start > longestNumber) {
            while (position < text.size() && IsDigit(text[position])) {
                ++position;
            }
            return 0;
        }
    }
    return value;
}

}  // namespace

TrackNumber ReadTrackNumber(std::string_view text) {
    TrackNumber track;
    std::size_t position = 0;
    while (position < text.size() && !IsDigit(text[position])) {
        ++position;
    }
    track.number = ReadDigits(text, position);
    if (track.number != 0 && position + 1 < text.size() && text[position] == '/') {
        ++position;
        track.total = ReadDigits(text, position);
    }
    return track;
}

std::string TrackFrameText(const TrackNumber& track) {
    if (track.number == 0) {
        return {};
    }
    std::string text = std::to_string(track.number);
    if (track.total != 0) {
        text.push_back('/');
        text.append(std::to_string(track.total));
    }
    return text;
}
