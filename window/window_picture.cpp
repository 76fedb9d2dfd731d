// The VGA text-mode picture of the screen.
#include "window/window_picture.h"

#include <algorithm>

#include "console/codepage.h"
#include "console/glyphs.h"
#include "console/palette.h"
#include "window/vga_font.h"

namespace {

// Paints the text screen into a pixel buffer and works out where that picture lies in a window.
// PaintPicture walks the cells; for each, PaintOf settles glyph, colours and cursor in a
// CellPaint, which PaintCell then writes out row by row. FitPicture stands apart and only does
// arithmetic on the window's size.
constexpr int glyphWidth = 8;
constexpr TextAttribute pointerMask = 0x77;

struct CellLook {
    // One byte a pixel row, pictureCellHeight of them, the leftmost pixel in bit 7; points into
    // font data that the look does not own.
    const std::uint8_t* rows;
    bool lineGraphics;  // the ninth column repeats the eighth
};

bool IsLineGraphicsCode(int code) {
    return code >= 0xC0 && code <= 0xDF;
}

// The cell's code, when its Unicode character has one: the cell's own byte
// holds it already where the cell was made by UnicodeCell.
int CodeOfUnicodeCell(const ScreenCell& cell, char32_t shown) {
    if (CodePage437Character(cell.character) == shown) {
        return cell.character;
    }
    return CodePage437Code(shown);
}

CellLook UnicodeCellLook(const ScreenCell& cell) {
    char32_t shown = DisplayedCharacter(cell);
    int code = CodeOfUnicodeCell(cell, shown);
    // Negative when the character has no code, so this check must come before standardFont is
    // indexed.
    if (code >= 0) {
        return {standardFont[code], IsLineGraphicsCode(code)};
    }
    const std::uint8_t* rows = UnicodeGlyph(shown);
    // The font is made only when it has the placeholder.
    return {rows != nullptr ? rows : UnicodeGlyph(placeholderCharacter), false};
}

CellLook LookOf(const ScreenCell& cell) {
    if (cell.unicode != 0) {
        return UnicodeCellLook(cell);
    }
    const std::uint8_t* loaded = LoadedGlyphRows(cell.character);
    // Glyphs are replaced code by code: null leaves this one standard. The ninth column goes by
    // the code even for a loaded glyph.
    return {loaded != nullptr ? loaded : standardFont[cell.character],
            IsLineGraphicsCode(cell.character)};
}

std::uint32_t PixelOf(int colour) {
    RgbColour rgb = VgaColour(colour);
    return static_cast<std::uint32_t>(rgb.red) << 16 | static_cast<std::uint32_t>(rgb.green) << 8 |
           rgb.blue;
}

int ForegroundOf(TextAttribute attribute) {
    return attribute & 15;
}

int BackgroundOf(TextAttribute attribute, bool brightBackground) {
    // Attribute 0x9F gives background 1, or 9 with brightBackground.
    bool bright = brightBackground && (attribute & 0x80) != 0;
    return ((attribute >> 4) & 7) + (bright ? 8 : 0);
}

bool IsAt(int column, int row, int atColumn, int atRow) {
    return column == atColumn && row == atRow;
}

struct CellPaint {
    CellLook look;
    std::uint32_t foreground;
    std::uint32_t background;
    bool cursor;
};

CellPaint PaintOf(const PictureView& view, int column, int row) {
    // Positions start at 1, the array at 0: row 2, column 3 is index 80 + 2 = 82.
    const ScreenCell& cell = view.cells[(row - 1) * screenColumnCount + (column - 1)];
    TextAttribute attribute = cell.attribute;
    if (view.pointerVisible && IsAt(column, row, view.pointerColumn, view.pointerRow)) {
        // Changes the local copy only, so the screen's cell keeps its attribute: 0x07 is drawn as
        // 0x70.
        attribute ^= pointerMask;
    }
    bool cursor = view.cursorVisible && view.cursorShown &&
                  IsAt(column, row, view.cursorColumn, view.cursorRow);
    return {LookOf(cell), PixelOf(ForegroundOf(attribute)),
            PixelOf(BackgroundOf(attribute, view.brightBackground)), cursor};
}

void PaintGlyphRow(const CellPaint& paint, std::uint8_t bits, std::uint32_t* out) {
    for (int x = 0; x < glyphWidth; ++x) {
        out[x] = (bits & (0x80 >> x)) != 0 ? paint.foreground : paint.background;
    }
    // Bit 0 is the eighth column's pixel. The ninth is written either way, or an earlier painting
    // would show through.
    bool ninthSet = paint.look.lineGraphics && (bits & 1) != 0;
    out[glyphWidth] = ninthSet ? paint.foreground : paint.background;
}

void PaintCell(const CellPaint& paint, std::uint32_t* topLeft) {
    for (int y = 0; y < pictureCellHeight; ++y) {
        std::uint32_t* out = topLeft + y * pictureWidth;
        if (paint.cursor && y >= cursorFirstRow && y <= cursorLastRow) {
            std::fill(out, out + pictureCellWidth, paint.foreground);
        } else {
            PaintGlyphRow(paint, paint.look.rows[y], out);
        }
    }
}

// On the axis where the picture fits, centred; where it does not, from 0.
int Offset(int windowLength, int pictureLength) {
    return std::max(0, (windowLength - pictureLength) / 2);
}

}  // namespace

void PaintPicture(const PictureView& view, std::uint32_t* pixels) {
    for (int row = 1; row <= screenRowCount; ++row) {
        for (int column = 1; column <= screenColumnCount; ++column) {
            // A row of cells takes 16 * 720 = 11520 pixels, so row 2, column 3 starts at 11520 +
            // 18 = 11538.
            std::uint32_t* topLeft = pixels + (row - 1) * pictureCellHeight * pictureWidth +
                                     (column - 1) * pictureCellWidth;
            PaintCell(PaintOf(view, column, row), topLeft);
        }
    }
}

PictureFit FitPicture(int windowWidth, int windowHeight) {
    // The tighter axis decides: 1500x1300 allows 2 across and 3 down, so the scale is 2. Without
    // the lower limit a small window would get scale 0, and MouseEventOfSdl would divide by it.
    int scale = std::max(1, std::min(windowWidth / pictureWidth, windowHeight / pictureHeight));
    int width = pictureWidth * scale;
    int height = pictureHeight * scale;
    return {scale, Offset(windowWidth, width), Offset(windowHeight, height), width, height};
}
