// The text screen as a VGA shows it in 80x25 text mode: cells of 9x16 pixels,
// a picture of 720x400, the font made from Unifont and the VGA palette. Pure
// functions over pixels; showing them in a window is the caller's business.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "console/glyphs.h"

inline constexpr int pictureCellWidth = 9;
inline constexpr int pictureCellHeight = 16;
inline constexpr int pictureWidth = screenColumnCount * pictureCellWidth;  // 720
inline constexpr int pictureHeight = screenRowCount * pictureCellHeight;   // 400
inline constexpr int picturePixelCount = pictureWidth * pictureHeight;

// The underline cursor's pixel rows in its cell, top first.
inline constexpr int cursorFirstRow = 12;
inline constexpr int cursorLastRow = 13;

// What the picture shows. Columns and rows are 1-based as in CellAt; a cursor
// or pointer off the screen shows nowhere.
struct PictureView {
    const ScreenCell* cells;  // screenCellCount of them, row by row
    int cursorColumn;
    int cursorRow;
    bool cursorVisible;
    bool cursorShown;       // the blink phase: false while the cursor blinks off
    bool brightBackground;  // attribute bit 7 a bright background, else blink (not shown)
    bool pointerVisible;
    int pointerColumn;
    int pointerRow;
};

// Writes pictureWidth x pictureHeight pixels, 0x00RRGGBB, row by row from the
// top left. A cell shows
// - a code cell: the glyph loaded over its code (LoadedGlyphRows), else the
//   code's standard glyph;
// - a Unicode cell: the standard glyph of its character's code page 437 code,
//   never a loaded one; else Unifont's narrow glyph of the character; else
//   the placeholder's. What DisplayedCharacter gives counts, so a character
//   wider than one cell is the placeholder;
// in foreground attribute & 15 on background (attribute >> 4) & 7, plus 8
// when bit 7 is set and brightBackground. The ninth pixel column repeats the
// eighth for codes 0xC0-0xDF (a Unicode cell by its code page 437 code), so
// that line graphics join; otherwise it is background.
// The pointer cell's attribute is XORed with 0x77 before anything is drawn,
// as a mouse driver's default text pointer does: both colours complemented
// within their brightness, which swaps black and light grey. The cursor, when
// visible and in its shown phase, fills rows cursorFirstRow-cursorLastRow of
// its cell, all nine columns, in the cell's (so maybe the pointer's)
// foreground.
void PaintPicture(const PictureView& view, std::uint32_t* pixels);

// Where the picture goes in a window: scale pixels a picture pixel, its top
// left corner at (x, y), width x height in all.
struct PictureFit {
    int scale;
    int x;
    int y;
    int width;
    int height;
};

// The largest whole scale at which the picture fits the window, centred, the
// rest black bars (an odd pixel left over goes to the right or bottom bar).
// A window narrower or lower than the picture gets scale 1, and on that axis
// x or y is 0: the picture is cropped on the right or at the bottom, so that
// the top left, where a screen starts, stays in view.
PictureFit FitPicture(int windowWidth, int windowHeight);
