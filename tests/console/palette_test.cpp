#include "console/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// ---- The themes a terminal's 16 colours come in ------------------------------

struct Theme {
    const char* name;
    int rgb[16];  // ANSI colours 0-15
};

constexpr Theme xtermTheme = {
    "xterm",
    {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5, 0x7F7F7F,
     0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF}};
constexpr Theme tangoTheme = {
    "VTE's Tango",
    {0x2E3436, 0xCC0000, 0x4E9A06, 0xC4A000, 0x3465A4, 0x75507B, 0x06989A, 0xD3D7CF, 0x555753,
     0xEF2929, 0x8AE234, 0xFCE94F, 0x729FCF, 0xAD7FA8, 0x34E2E2, 0xEEEEEC}};
constexpr const Theme* themes[] = {&xtermTheme, &tangoTheme};

double Linear(int channel) {
    double value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// WCAG 2's relative luminance and contrast ratio.
double Luminance(int rgb) {
    return 0.2126 * Linear(rgb >> 16 & 0xFF) + 0.7152 * Linear(rgb >> 8 & 0xFF) +
           0.0722 * Linear(rgb & 0xFF);
}

double Contrast(int rgbA, int rgbB) {
    double a = Luminance(rgbA);
    double b = Luminance(rgbB);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

constexpr double leastContrast = 3.0;

double ShownContrast(const Theme& theme, int foreground, int background) {
    AnsiPair ansi = AnsiColours(foreground, background);
    return Contrast(theme.rgb[ansi.foreground], theme.rgb[ansi.background]);
}

// ---- What the run shows --------------------------------------------------------

struct ShownPair {
    int foreground;  // PC colours
    int background;
    std::string where;
};

// The listing's yellow on blue with the masks of the seven selections
// (Filename, Artist, Title, Album, Comment, Year, Track) XORed in, each alone
// and every overlap of blocks that stay highlighted.
std::vector<ShownPair> HighlightPairs() {
    constexpr int listing = 0x1E;
    constexpr int masks[] = {0x60, 0x40, 0x30, 0x20, 0x10, 0x70, 0x50};
    std::vector<ShownPair> pairs;
    for (int chosen = 1; chosen < 1 << std::size(masks); ++chosen) {
        int attribute = listing;
        std::string where = "highlight";
        for (std::size_t k = 0; k < std::size(masks); ++k) {
            if ((chosen >> k & 1) != 0) {
                attribute ^= masks[k];
                where += " " + std::to_string(masks[k]);
            }
        }
        if (attribute != listing) {
            pairs.push_back({attribute & 15, attribute >> 4 & 15, where});
        }
    }
    return pairs;
}

// Everything else the run shows text in. The dialogs' drop shadow (dark grey
// over black) is left out: it is there to be dim.
const ShownPair otherPairs[] = {
    {14, 1, "the listing, the dialogs' frames and Enter!/ESC!"},
    {1, 14, "a dialog's title"},
    {7, 1, "the Confirm dialog's lines and check box"},
    {15, 1, "a hotkey in a dialog"},
    {12, 1, "the file name in Confirm"},
    {15, 0, "the prompt rows"},
    {10, 0, "the field name in the prompt row"},
    {7, 0, "the banner and the lines of the run; Expand filename's typed text"},
    {14, 0, "the block marker in Expand filename"},
    {0, 7, "the key help box"},
    {1, 7, "the keys in the key help box"},
};

TEST(AnsiColours, EveryHighlightReadsInBothThemes) {
    std::vector<ShownPair> pairs = HighlightPairs();
    ASSERT_EQ(pairs.size(), 127u - 15u) << "overlaps that cancel out are the listing itself";
    for (const Theme* theme : themes) {
        for (const ShownPair& pair : pairs) {
            EXPECT_GE(ShownContrast(*theme, pair.foreground, pair.background), leastContrast)
                << theme->name << ", " << pair.where << ": PC " << pair.foreground << " on "
                << pair.background;
        }
    }
}

TEST(AnsiColours, TheOtherScreensReadInBothThemes) {
    for (const Theme* theme : themes) {
        for (const ShownPair& pair : otherPairs) {
            EXPECT_GE(ShownContrast(*theme, pair.foreground, pair.background), leastContrast)
                << theme->name << ", " << pair.where;
        }
    }
}

// The themed colours measured in both palettes, before (each colour on its
// own) and as shown: the highlights of Filename, Year, Title and Album, and
// Confirm's file name, and two that read already.
TEST(AnsiColours, ContrastTable) {
    struct Row {
        int foreground, background;
        double xtermBefore, tangoBefore;  // AnsiColour of each alone
        double xtermShown, tangoShown;
        const char* note;
    };
    const Row rows[] = {
        {14, 7, 1.17, 1.17, 16.67, 8.67, "Filename: yellow on light grey"},
        {14, 6, 1.59, 2.02, 12.33, 5.04, "Year: yellow on brown"},
        {14, 2, 2.01, 2.84, 9.73, 3.58, "Title: yellow on green"},
        {14, 3, 1.84, 2.83, 10.61, 3.59, "Album: yellow on cyan"},
        {12, 1, 2.35, 1.42, 9.40, 5.10, "Confirm's file name: light red on blue"},
        {14, 5, 4.37, 5.30, 4.37, 5.30, "Artist: yellow on magenta, as it was"},
        {14, 0, 19.56, 10.18, 19.56, 10.18, "Comment: yellow on black, as it was"},
    };
    for (const Row& row : rows) {
        double xtermBefore = Contrast(xtermTheme.rgb[AnsiColour(row.foreground)],
                                      xtermTheme.rgb[AnsiColour(row.background)]);
        double tangoBefore = Contrast(tangoTheme.rgb[AnsiColour(row.foreground)],
                                      tangoTheme.rgb[AnsiColour(row.background)]);
        EXPECT_NEAR(xtermBefore, row.xtermBefore, 0.005) << row.note;
        EXPECT_NEAR(tangoBefore, row.tangoBefore, 0.005) << row.note;
        EXPECT_NEAR(ShownContrast(xtermTheme, row.foreground, row.background), row.xtermShown,
                    0.005)
            << row.note;
        EXPECT_NEAR(ShownContrast(tangoTheme, row.foreground, row.background), row.tangoShown,
                    0.005)
            << row.note;
    }
}

// A pair changes only where it would be hard to read, and then only its
// text: the background keeps its colour, which tells the highlights apart.
TEST(AnsiColours, KeepEveryPairThatReadsAndEveryBackground) {
    for (int background = 0; background < 16; ++background) {
        for (int foreground = 0; foreground < 16; ++foreground) {
            AnsiPair ansi = AnsiColours(foreground, background);
            EXPECT_EQ(ansi.background, AnsiColour(background))
                << foreground << " on " << background;
            bool readsAlready = std::all_of(std::begin(themes), std::end(themes), [&](auto* theme) {
                return Contrast(theme->rgb[AnsiColour(foreground)],
                                theme->rgb[AnsiColour(background)]) >= leastContrast;
            });
            if (readsAlready) {
                EXPECT_EQ(ansi.foreground, AnsiColour(foreground))
                    << foreground << " on " << background;
            }
        }
    }
}

}  // namespace
