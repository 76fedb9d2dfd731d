// The PC text-mode palette.
#include "console/palette.h"

#include <array>

namespace {

constexpr RgbColour vgaColours[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// PC colour bits are red, green, blue from the top; ANSI numbers count them
// from the bottom. Brown is the ANSI dark yellow.
constexpr int ansiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The pairs the run shows whose text, in the themes terminals come with
// (xterm's default colours, VTE's Tango), falls below a contrast of 3:1
// (WCAG's relative luminance) against its background, with the ANSI colour
// their text takes instead, one that reads in both: yellow on the block
// highlights' green, cyan, brown and light grey (the VGA's yellow is lighter
// against them than the themes' brown, cyan and white are), and the
// Confirm dialog's light red file name on blue. Backgrounds keep their
// colour, which tells the highlights apart.
struct ReadableText {
    int foreground;
    int background;
    int ansiForeground;
};

constexpr int ansiBlack = 0;
constexpr int ansiBrightWhite = 15;

constexpr ReadableText readableTexts[] = {
    {14, 2, ansiBlack}, {14, 3, ansiBlack},       {14, 6, ansiBlack},
    {14, 7, ansiBlack}, {12, 1, ansiBrightWhite},
};

// The 256-colour palette past the ANSI colours, as xterm defines it and the
// other terminals copy: a 6x6x6 cube of these levels, then 24 greys.
constexpr int firstCubeIndex = 16;
constexpr int cubeLevels[6] = {0, 95, 135, 175, 215, 255};
constexpr int firstGreyIndex = 232;
constexpr int greyCount = 24;

constexpr RgbColour IndexedRgb(int index) {
    if (index >= firstGreyIndex) {
        auto level = static_cast<std::uint8_t>(8 + 10 * (index - firstGreyIndex));
        return {level, level, level};
    }
    int cube = index - firstCubeIndex;
    return {static_cast<std::uint8_t>(cubeLevels[cube / 36]),
            static_cast<std::uint8_t>(cubeLevels[cube / 6 % 6]),
            static_cast<std::uint8_t>(cubeLevels[cube % 6])};
}

constexpr int SquaredDistance(RgbColour a, RgbColour b) {
    int red = a.red - b.red;
    int green = a.green - b.green;
    int blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

constexpr int NearestIndex(RgbColour colour) {
    int best = firstCubeIndex;
    for (int index = firstCubeIndex; index < firstGreyIndex + greyCount; ++index) {
        if (SquaredDistance(IndexedRgb(index), colour) <
            SquaredDistance(IndexedRgb(best), colour)) {
            best = index;
        }
    }
    return best;
}

constexpr std::array<int, 16> NearestIndexes() {
    std::array<int, 16> indexes{};
    for (int colour = 0; colour < 16; ++colour) {
        indexes[colour] = NearestIndex(vgaColours[colour]);
    }
    return indexes;
}

constexpr std::array<int, 16> indexedOfPc = NearestIndexes();

}  // namespace

RgbColour VgaColour(int colour) {
    return vgaColours[colour & 15];
}

int AnsiColour(int colour) {
    return (colour & 8) + ansiOfPc[colour & 7];
}

int IndexedColour(int colour) {
    return indexedOfPc[colour & 15];
}

AnsiPair AnsiColours(int foreground, int background) {
    AnsiPair pair{AnsiColour(foreground), AnsiColour(background)};
    for (const ReadableText& text : readableTexts) {
        if (text.foreground == (foreground & 15) && text.background == (background & 15)) {
            pair.foreground = text.ansiForeground;
        }
    }
    return pair;
}
