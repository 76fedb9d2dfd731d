// The listing's window onto the description: drawing its rows, the blocks'
// highlights over them, scrolling, and where it stands.
#include "selector/listing_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "description/description_encoding.h"
#include "description/description_file.h"
#include "description/line_index.h"
#include "selector/screen_snapshot.h"

// Shows a 22-by-80 window onto the description and keeps the block highlights in step with it.
// Listing holds the window's place, and every conversion between list coordinates and screen cells
// goes through it. ScrollListing and KeepInView change that place and call DrawListing, which
// rewrites the text, then the arrows, then the highlights of the registered blocks. Highlights are
// exclusive-or, so a second toggle of the same cells removes the first.
ListingWindow Listing;

namespace {

constexpr TextAttribute listingColours = 0x1E;  // yellow on blue
constexpr int positionRow = 23;
// The arrows, each in the middle of the edge beyond which more lies.
constexpr std::uint8_t arrowUp = 0x1E;
constexpr std::uint8_t arrowDown = 0x1F;
constexpr std::uint8_t arrowLeft = 0x11;
constexpr std::uint8_t arrowRight = 0x10;
constexpr int middleColumn = listingColumns / 2;
constexpr int middleRow = listingRows / 2;

// Holds the caller's region by address, not a copy: a redraw sees its current corners, and the
// region must outlive its entry.
struct ShownBlock {
    const ScreenRegion* region;
    std::uint8_t mask;
};

std::vector<ShownBlock> shownBlocks;
DescriptionLineBytes lineBytes;
ListText<255> lineColumns;

// Until the index is known, the list counts as exactly filling the listing, so no arrow, position
// or scrolling arises.
int LineCount() {
    return LineIndexKnown() ? DescriptionLineCount() : listingRows;
}

int WidestLine() {
    return LineIndexKnown() ? WidestDescriptionLine(descriptionEncoding) : listingColumns;
}

int LastTop() {
    return std::max(1, ListRowLimit() - listingRows + 1);
}

int LastLeft() {
    return std::max(1, ListColumnLimit() - listingColumns + 1);
}

// Reads whichever line comes next in the file, so rows must be drawn in order after a seek to
// Listing.top.
void DrawLine(int row, bool lineThere) {
    for (int column = 1; column <= listingColumns; ++column) {
        CellAt(column, row) = {' ', listingColours};
    }
    if (!lineThere) {
        return;
    }
    ReadDescriptionLine(lineBytes);
    DecodeLine(lineBytes.View(), LineOfRow(row) == 1, lineColumns);
    std::u32string_view shown = lineColumns.View();
    // A line that ends left of the window leaves its row blank; substr would throw for a start
    // beyond the text's end.
    if (Listing.left > static_cast<int>(shown.size())) {
        return;
    }
    shown = shown.substr(static_cast<std::size_t>(Listing.left - 1), listingColumns);
    for (std::size_t k = 0; k < shown.size(); ++k) {
        CellAt(static_cast<int>(k) + 1, row) = ListCell(shown[k], listingColours);
    }
}

void DrawArrow(int column, int row, std::uint8_t arrow) {
    CellAt(column, row) = {arrow, listingColours};
}

// Arrows overwrite text cells, so they come after the rows.
void DrawArrows() {
    if (Listing.top > 1) {
        DrawArrow(middleColumn, 1, arrowUp);
    }
    if (Listing.top + listingRows - 1 < LineCount()) {
        DrawArrow(middleColumn, listingRows, arrowDown);
    }
    if (Listing.left > 1) {
        DrawArrow(1, middleRow, arrowLeft);
    }
    if (Listing.left + listingColumns - 1 < WidestLine()) {
        DrawArrow(listingColumns, middleRow, arrowRight);
    }
}

// The part of region in view, in cells; false when none of it is.
bool CellsInView(const ScreenRegion& region, int& left, int& right, int& top, int& bottom) {
    // Clamping leaves an inverted range when nothing is in view: with left at 41, columns 1 to 12
    // give left 1 and right -28.
    left = std::max(1, ScreenColumnOfColumn(region.leftColumn));
    right = std::min(listingColumns, ScreenColumnOfColumn(region.rightColumn));
    top = std::max(1, RowOfLine(region.topRow));
    bottom = std::min(listingRows, RowOfLine(region.bottomRow));
    return left <= right && top <= bottom;
}

std::string Range(int first, int count, int total) {
    int last = std::min(first + count - 1, total);
    return std::to_string(first) + "-" + std::to_string(last) + " of " + std::to_string(total);
}

// Only the axes that do not fit; without room beside the prompt, the short
// form.
std::string PositionText(int room) {
    bool tall = LineCount() > listingRows;
    bool wide = WidestLine() > listingColumns;
    std::string lines = tall ? Range(Listing.top, listingRows, LineCount()) : "";
    std::string columns = wide ? Range(Listing.left, listingColumns, WidestLine()) : "";
    std::string text = tall ? "lines " + lines : "";
    text += tall && wide ? "  " : "";
    text += wide ? "cols " + columns : "";
    if (static_cast<int>(text.size()) > room) {
        text = lines + (tall && wide ? " " : "") + columns;
    }
    return text;
}

}  // namespace

int ListRowLimit() {
    return std::max(listingRows, LineCount());
}

int ListColumnLimit() {
    return std::clamp(WidestLine(), listingColumns, listColumnLimit);
}

void ResetListing() {
    Listing = ListingWindow{};
    shownBlocks.clear();
}

void DrawListing() {
    SeekDescriptionLine(Listing.top);
    for (int row = 1; row <= listingRows; ++row) {
        DrawLine(row, LineOfRow(row) <= LineCount() && !DescriptionAtEnd());
    }
    DrawArrows();
    // The rows were just rewritten without highlights, so one toggle per active block shows it.
    for (const ShownBlock& block : shownBlocks) {
        if (block.region->active != 0) {
            ToggleBlockInView(*block.region, block.mask, false);
        }
    }
}

void ShowBlockHighlight(const ScreenRegion& region, std::uint8_t mask) {
    // A region listed twice would be toggled twice and its highlight would vanish. The cells
    // themselves are left to the caller.
    DropBlockHighlight(region);
    shownBlocks.push_back({&region, mask});
}

void DropBlockHighlight(const ScreenRegion& region) {
    std::erase_if(shownBlocks, [&](const ShownBlock& block) { return block.region == &region; });
}

void ToggleBlockInView(const ScreenRegion& region, std::uint8_t mask, bool waitForRetrace) {
    int left, right, top, bottom;
    if (!CellsInView(region, left, right, top, bottom)) {
        // The wait happens even with nothing to toggle, so a caller's next drawing still follows a
        // retrace.
        if (waitForRetrace) {
            WaitForRetrace();
        }
        return;
    }
    ToggleHighlight(static_cast<std::uint8_t>(left), static_cast<std::uint8_t>(right),
                    static_cast<std::uint8_t>(top), static_cast<std::uint8_t>(bottom), mask,
                    waitForRetrace);
}

// On false nothing was drawn, so a caller that removed a highlight must put it back itself.
bool ScrollListing(int lines, int columns) {
    ListingWindow moved = Listing;
    moved.top = std::clamp(Listing.top + lines, 1, LastTop());
    moved.left = std::clamp(Listing.left + columns, 1, LastLeft());
    if (moved.top == Listing.top && moved.left == Listing.left) {
        return false;
    }
    Listing = moved;
    DrawListing();
    return true;
}

bool KeepInView(int column, int line) {
    int lines = 0;
    int columns = 0;
    if (line != 0 && line < Listing.top) {
        lines = line - Listing.top;
    } else if (line != 0 && line > Listing.top + listingRows - 1) {
        lines = line - (Listing.top + listingRows - 1);
    }
    if (column != 0 && column < Listing.left) {
        columns = column - Listing.left;
    } else if (column != 0 && column > Listing.left + listingColumns - 1) {
        columns = column - (Listing.left + listingColumns - 1);
    }
    return (lines != 0 || columns != 0) && ScrollListing(lines, columns);
}

int LineOfRow(int row) {
    return Listing.top + row - 1;
}

int ColumnOfScreenColumn(int column) {
    return Listing.left + column - 1;
}

int RowOfLine(int line) {
    return line - Listing.top + 1;
}

int ScreenColumnOfColumn(int column) {
    return column - Listing.left + 1;
}

void ShowWindowPosition() {
    const int start = SelectionPromptLength() + 2;
    // Taken before the blanks are written, so the row keeps its colours.
    const TextAttribute colours = CellAt(listingColumns, positionRow).attribute;
    std::string text = PositionText(listingColumns - start + 1);
    // Text that still does not fit is dropped, but the blanks below erase the previous position.
    if (static_cast<int>(text.size()) > listingColumns - start + 1) {
        text.clear();
    }
    for (int column = start; column <= listingColumns; ++column) {
        CellAt(column, positionRow) = {' ', colours};
    }
    // Right-aligned: 17 characters start in column 64 and end in column 80.
    int first = listingColumns - static_cast<int>(text.size()) + 1;
    for (std::size_t k = 0; k < text.size(); ++k) {
        CellAt(first + static_cast<int>(k), positionRow) = {static_cast<std::uint8_t>(text[k]),
                                                            colours};
    }
}
