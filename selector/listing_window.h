// The listing: rows 1 to 22 of the screen as a window onto the description,
// 22 lines from line `top` and 80 columns from column `left`, with the
// highlight of every block shown on it. Blocks are in list coordinates
// (ScreenRegion); the window turns them into cells.
#pragma once

#include <cstdint>

#include "selector/screen_region.h"

inline constexpr int listingRows = 22;
inline constexpr int listingColumns = 80;
// A line keeps up to 255 characters.
inline constexpr int listColumnLimit = 255;

struct ListingWindow {
    int top = 1;   // the list line in row 1
    int left = 1;  // the list column in column 1
};

extern ListingWindow Listing;

// The rows and columns a block may reach: every line of the list but at
// least the 22 rows of the listing, and the widest line's columns but at
// least the listing's 80. Known once the description is indexed.
int ListRowLimit();
int ListColumnLimit();

// The window back at line 1, column 1, and no block highlighted.
void ResetListing();

// Rows 1 to 22 drawn anew from the description: the lines' characters in
// the listing's colours, the arrows that show more beyond an edge, and every
// shown block's highlight.
void DrawListing();

// The blocks whose highlight the listing draws, each with its mask, in the
// order they came; a block is shown where it is when the listing is drawn.
void ShowBlockHighlight(const ScreenRegion& region, std::uint8_t mask);
void DropBlockHighlight(const ScreenRegion& region);

// Exclusive-or of mask into the cells of the part of region that the window
// shows; the part out of view changes nothing.
void ToggleBlockInView(const ScreenRegion& region, std::uint8_t mask, bool waitForRetrace);

// Moves the window by the given lines and columns, held inside the list;
// true, and the listing drawn anew, when it moved.
bool ScrollListing(int lines, int columns);
// Moves the window as little as it takes to show line and column (0: that
// axis stays); true, and the listing drawn anew, when it moved.
bool KeepInView(int column, int line);

// The list line and column under a cell of the listing.
int LineOfRow(int row);
int ColumnOfScreenColumn(int column);
// The cell of a list line and column, which may lie outside the listing.
int RowOfLine(int line);
int ScreenColumnOfColumn(int column);

// Where the window stands, at the right end of row 23 in that row's colours,
// when the list does not fit the listing; nothing when it fits.
void ShowWindowPosition();
