// The region selector: one rectangle of the description marked with the
// keyboard or the mouse, shown all the time by its highlight. The listing's
// window follows the edge being moved. One file: keys, drags and the wheel
// change the one rectangle through one state and one redraw, and apart they
// would each need the other's.
#include "selector/region_selector.h"

#include <algorithm>
#include <chrono>

#include "console/console.h"
#include "dialog/key_help_box.h"
#include "selector/listing_window.h"
#include "selector/screen_snapshot.h"
#include "selector/selection_keys.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint8_t enterKey = 13;
constexpr std::uint8_t escapeKey = 27;
constexpr std::uint8_t quitScanCode = 0x44;  // F10, as in mc
constexpr std::uint8_t leftScan = 75;
constexpr std::uint8_t rightScan = 77;
constexpr std::uint8_t upScan = 72;
constexpr std::uint8_t downScan = 80;
constexpr std::uint8_t pageUpScan = 73;
constexpr std::uint8_t pageDownScan = 81;
constexpr std::uint8_t homeScan = 71;
constexpr std::uint8_t endScan = 79;

constexpr int cellPixels = 8;
// The pointer's range outside a drag: the listing's columns and rows.
constexpr int screenRangeX = (listingColumns - 1) * cellPixels;
constexpr int listingRangeY = (listingRows - 1) * cellPixels;
constexpr std::uint8_t leftButton = 1;
constexpr std::uint8_t rightButton = 2;
// A wheel step scrolls 3 lines, or sideways 8 columns.
constexpr int wheelLines = 3;
constexpr int wheelColumns = 8;
// A drag held at an edge of the listing scrolls it a row or a column at a
// time, about 10 a second.
constexpr auto dragScrollStep = std::chrono::milliseconds(100);

struct SelectorState {
    std::uint8_t mask = 0;
    std::uint8_t widthLimit = 0;
    SelectionMode mode = FreeRectangle;
    // The mouse as the selector last saw it: a wait ends at any change since,
    // also one that a look at the keys took in meanwhile.
    MouseState latest{};
    MouseState before{};  // as the wait found it
    bool keyWaiting = false;
    bool quit = false;  // F10 came
    bool rightShift = false;
    bool leftShift = false;
};

enum class ShiftSide { None, Right, Left, Both };

// A rectangle and its mode, as a key leaves them.
struct Marking {
    ScreenRegion region;
    SelectionMode mode;
    friend bool operator==(const Marking& a, const Marking& b) {
        return a.mode == b.mode && a.region.leftColumn == b.region.leftColumn &&
               a.region.rightColumn == b.region.rightColumn && a.region.topRow == b.region.topRow &&
               a.region.bottomRow == b.region.bottomRow;
    }
};

// The list lines and columns a drag may reach.
struct DragRange {
    int firstColumn;
    int lastColumn;
    int firstLine;
    int lastLine;
};

bool SelectionEnded(const SelectorState& state) {
    return state.quit || LastKey == enterKey || LastKey == escapeKey;
}

// Halves round upwards, so a pointer between two cells counts for the later.
int CellOfPixel(int pixel) {
    return (pixel + cellPixels / 2) / cellPixels + 1;
}

// Near the right edge a drag may take the pointer past the last column.
int ScreenColumnOfPixel(int x) {
    return std::min(CellOfPixel(x), listingColumns);
}

int ScreenRowOfPixel(int y) {
    return std::min(CellOfPixel(y), listingRows);
}

int PixelOfCell(int cell) {
    return (cell - 1) * cellPixels;
}

int ReferenceTopRow() {
    return referenceRegion->topRow;
}
int ReferenceBottomRow() {
    return referenceRegion->bottomRow;
}

void ShowBlock(const ScreenRegion& region, const SelectorState& state) {
    ToggleBlockInView(region, state.mask, false);
}

// A block none of whose rows or columns is in view is brought there, its
// top line in the first row or its left column in the first column; true
// when the window moved and the listing was drawn anew.
bool BringIntoView(const ScreenRegion& region) {
    bool rowsOut = RowOfLine(region.bottomRow) < 1 || RowOfLine(region.topRow) > listingRows;
    bool columnsOut = ScreenColumnOfColumn(region.rightColumn) < 1 ||
                      ScreenColumnOfColumn(region.leftColumn) > listingColumns;
    return (rowsOut || columnsOut) &&
           ScrollListing(rowsOut ? region.topRow - Listing.top : 0,
                         columnsOut ? region.leftColumn - Listing.left : 0);
}

// Nothing is typed while a block is marked, so no cursor shows; it is back
// for what comes after.
void EnterSelector(ScreenRegion& region, SelectorState& state) {
    HideCursor();
    region.active = 1;
    region.anchorRow = region.topRow;
    ShowBlockHighlight(region, state.mask);
    if (!BringIntoView(region)) {
        ShowBlock(region, state);
    }
    ShowWindowPosition();
    state.latest = LastMouseState();
    while (KeyWaitingBeforeMouse()) {
        GetKey();
    }
    if (MousePresent) {
        ShowMouse();
        LimitMouseX(0, screenRangeX);
        LimitMouseY(0, listingRangeY);
    }
}

void WaitForEvent(SelectorState& state) {
    const MouseState start = state.latest;
    state.before = start;
    for (;;) {
        LastKey = 0;
        state.latest = ReadMouse();
        state.keyWaiting = KeyWaitingBeforeMouse();
        RefreshSelectionPrompt();
        if (state.keyWaiting || (MousePresent && state.latest != start)) {
            return;
        }
        AwaitInput();
    }
}

void TakeKey(SelectorState& state) {
    LastKey = GetKey();
    const ShiftState shift = ShiftKeys();
    state.rightShift = shift.right;
    state.leftShift = shift.left;
}

// ---- Changing the rectangle -------------------------------------------------

// The old rectangle goes at retrace with the pointer hidden, the new one is
// drawn right after it: where the window moves to keep the moved edge in
// view, the listing is drawn anew with it.
void Redraw(ScreenRegion& region, const ScreenRegion& changed, const SelectorState& state,
            int focusColumn, int focusLine) {
    HideMouse();
    ToggleBlockInView(region, state.mask, true);
    region = changed;
    if (!KeepInView(focusColumn, focusLine)) {
        ShowBlock(region, state);
    }
    ShowWindowPosition();
    ShowMouse();
}

// ---- The mouse --------------------------------------------------------------

// A press outside the reference rows marks a header or footer line: the
// pointer stays on that one row.
DragRange DragRangeFrom(int pressColumn, int pressLine, const SelectorState& state) {
    DragRange range{pressColumn, std::min(pressColumn + state.widthLimit - 1, ListColumnLimit()),
                    pressLine, ListRowLimit()};
    if (state.mode == FreeRectangle) {
        return range;
    }
    if (pressLine < ReferenceTopRow() || pressLine > ReferenceBottomRow()) {
        range.lastLine = pressLine;
        return range;
    }
    range.firstLine = ReferenceTopRow();
    range.lastLine = ReferenceBottomRow();
    return range;
}

// The pointer is held inside the cells of the range that the window shows.
void LimitPointer(const DragRange& range) {
    int firstColumn = std::clamp(ScreenColumnOfColumn(range.firstColumn), 1, listingColumns);
    int lastColumn = std::clamp(ScreenColumnOfColumn(range.lastColumn), 1, listingColumns);
    int firstRow = std::clamp(RowOfLine(range.firstLine), 1, listingRows);
    int lastRow = std::clamp(RowOfLine(range.lastLine), 1, listingRows);
    LimitMouseX(PixelOfCell(firstColumn), PixelOfCell(lastColumn));
    LimitMouseY(PixelOfCell(firstRow), PixelOfCell(lastRow));
}

// Where the pointer rests at an edge of the listing beyond which the range
// goes on, the window's step that way; 0, 0 when there is none.
void DragScrollStep(const MouseState& pointer, const DragRange& range, int& lines, int& columns) {
    int column = ScreenColumnOfPixel(pointer.x);
    int row = ScreenRowOfPixel(pointer.y);
    lines = 0;
    columns = 0;
    if (row == listingRows && LineOfRow(row) < range.lastLine) {
        lines = 1;
    } else if (row == 1 && LineOfRow(row) > range.firstLine) {
        lines = -1;
    }
    if (column == listingColumns && ColumnOfScreenColumn(column) < range.lastColumn) {
        columns = 1;
    } else if (column == 1 && ColumnOfScreenColumn(column) > range.firstColumn) {
        columns = -1;
    }
}

// The corner under the pointer, held inside the range.
void FollowPointer(ScreenRegion& corner, const MouseState& pointer, const DragRange& range) {
    corner.rightColumn = std::clamp(ColumnOfScreenColumn(ScreenColumnOfPixel(pointer.x)),
                                    range.firstColumn, range.lastColumn);
    corner.bottomRow =
        std::clamp(LineOfRow(ScreenRowOfPixel(pointer.y)), range.firstLine, range.lastLine);
}

// The next change of the pointer or the buttons, each report seen on its
// own; while the pointer rests where the window can scroll, the window
// steps along about ten times a second meanwhile.
MouseState NextDragChange(const MouseState& last, const DragRange& range, ScreenRegion& region,
                          const SelectorState& state) {
    Clock::time_point nextStep = Clock::now() + dragScrollStep;
    for (;;) {
        MouseState now = ReadMouse();
        if (now != last) {
            return now;
        }
        int lines, columns;
        DragScrollStep(now, range, lines, columns);
        if (lines == 0 && columns == 0) {
            AwaitInput();
            nextStep = Clock::now() + dragScrollStep;
            continue;
        }
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextStep - Clock::now());
        if (wait.count() > 0) {
            AwaitInputFor(static_cast<int>(wait.count()));
            continue;
        }
        nextStep = Clock::now() + dragScrollStep;
        HideMouse();
        WaitForRetrace();
        if (ScrollListing(lines, columns)) {  // drawn anew, with the block as it was
            ScreenRegion moved = region;
            FollowPointer(moved, now, range);
            ToggleBlockInView(region, state.mask, false);
            region = moved;
            ShowBlock(region, state);
            LimitPointer(range);
            ShowWindowPosition();
        }
        ShowMouse();
    }
}

// The press point is the top left corner, the pointer the bottom right; the
// pointer is held where the rectangle can neither grow past the width limit
// nor leave the rows the mode allows.
void DragWithMouse(ScreenRegion& region, SelectorState& state) {
    const int pressColumn = ColumnOfScreenColumn(ScreenColumnOfPixel(state.latest.x));
    const int pressLine = LineOfRow(ScreenRowOfPixel(state.latest.y));
    const DragRange range = DragRangeFrom(pressColumn, pressLine, state);
    HideMouse();
    LimitPointer(range);
    ToggleBlockInView(region, state.mask, true);
    region.leftColumn = region.rightColumn = pressColumn;
    region.topRow = region.bottomRow = pressLine;
    ShowBlock(region, state);
    ShowMouse();
    do {
        state.latest = NextDragChange(state.latest, range, region, state);
        ScreenRegion moved = region;
        FollowPointer(moved, state.latest, range);
        Redraw(region, moved, state, 0, 0);
    } while ((state.latest.buttons & leftButton) != 0);
    LimitMouseX(0, screenRangeX);
    LimitMouseY(0, listingRangeY);
}

// The release of the right button accepts.
void AcceptOnRightRelease(SelectorState& state) {
    LastKey = enterKey;
    while ((state.latest.buttons & rightButton) != 0) {
        MouseState now = ReadMouse();
        while (now == state.latest) {
            AwaitInput();
            now = ReadMouse();
        }
        state.latest = now;
    }
}

// The wheel scrolls the window; the block stays where it is in the list.
void ScrollByWheel(const SelectorState& state) {
    int lines = (state.latest.wheelRows - state.before.wheelRows) * wheelLines;
    int columns = (state.latest.wheelColumns - state.before.wheelColumns) * wheelColumns;
    if (lines == 0 && columns == 0) {
        return;
    }
    HideMouse();
    WaitForRetrace();
    if (ScrollListing(lines, columns)) {
        ShowWindowPosition();
    }
    ShowMouse();
}

// ---- The keyboard -----------------------------------------------------------

ShiftSide SideOf(const SelectorState& state) {
    if (state.rightShift && state.leftShift) {
        return ShiftSide::Both;
    }
    if (state.rightShift) {
        return ShiftSide::Right;
    }
    if (state.leftShift) {
        return ShiftSide::Left;
    }
    return ShiftSide::None;
}

bool BelowWidthLimit(const ScreenRegion& region, const SelectorState& state) {
    return region.rightColumn - region.leftColumn < state.widthLimit - 1;
}

void LeftKeyAction(Marking& marking, const SelectorState& state, ShiftSide side) {
    ScreenRegion& region = marking.region;
    if (side == ShiftSide::None && region.leftColumn > 1) {
        --region.leftColumn;
        --region.rightColumn;
    }
    if (side == ShiftSide::Right && region.rightColumn > region.leftColumn) {
        --region.rightColumn;
    }
    if (side == ShiftSide::Left && region.leftColumn > 1 && BelowWidthLimit(region, state)) {
        --region.leftColumn;
    }
}

void RightKeyAction(Marking& marking, const SelectorState& state, ShiftSide side) {
    ScreenRegion& region = marking.region;
    if (side == ShiftSide::None && region.rightColumn < ListColumnLimit()) {
        ++region.leftColumn;
        ++region.rightColumn;
    }
    if (side == ShiftSide::Right && region.rightColumn < ListColumnLimit() &&
        BelowWidthLimit(region, state)) {
        ++region.rightColumn;
    }
    if (side == ShiftSide::Left && region.leftColumn < region.rightColumn) {
        ++region.leftColumn;
    }
}

bool MovesVertically(SelectionMode mode) {
    return mode == SingleRow || mode == FreeRectangle;
}

void CollapseToAnchor(Marking& marking) {
    marking.region.topRow = marking.region.anchorRow;
    marking.region.bottomRow = marking.region.anchorRow;
    marking.mode = SingleRow;
}

void ExpandToReferenceRows(Marking& marking) {
    marking.region.anchorRow = marking.region.topRow;
    marking.region.topRow = ReferenceTopRow();
    marking.region.bottomRow = ReferenceBottomRow();
    marking.mode = FilenameRows;
}

void UpKeyAction(Marking& marking, ShiftSide side) {
    ScreenRegion& region = marking.region;
    const SelectionMode mode = marking.mode;
    if (side == ShiftSide::None && region.topRow > 1 && MovesVertically(mode)) {
        --region.topRow;
        --region.bottomRow;
    }
    if (side == ShiftSide::Right && mode == FreeRectangle && region.bottomRow > region.topRow) {
        --region.bottomRow;
    }
    if (side == ShiftSide::Left && mode == FreeRectangle && region.topRow > 1) {
        --region.topRow;
    }
    if (side != ShiftSide::None && mode == FilenameRows && region.bottomRow > region.topRow) {
        CollapseToAnchor(marking);
    }
}

void DownKeyAction(Marking& marking, ShiftSide side) {
    ScreenRegion& region = marking.region;
    const SelectionMode mode = marking.mode;
    if (side == ShiftSide::None && region.bottomRow < ListRowLimit() && MovesVertically(mode)) {
        ++region.topRow;
        ++region.bottomRow;
    }
    if (side == ShiftSide::Right && mode == FreeRectangle && region.bottomRow < ListRowLimit()) {
        ++region.bottomRow;
    }
    if (side == ShiftSide::Left && mode == FreeRectangle && region.topRow < region.bottomRow) {
        ++region.topRow;
    }
    if (side != ShiftSide::None && mode == SingleRow) {
        ExpandToReferenceRows(marking);
    }
}

// A page is 22 presses of Up or Down; Home and End press them until
// nothing more changes.
constexpr int untilUnchanged = -1;

struct KeyMove {
    std::uint8_t scanCode;
    std::uint8_t arrowScanCode;
    int presses;
};

constexpr KeyMove keyMoves[] = {
    {leftScan, leftScan, 1},
    {rightScan, rightScan, 1},
    {upScan, upScan, 1},
    {downScan, downScan, 1},
    {pageUpScan, upScan, listingRows},
    {pageDownScan, downScan, listingRows},
    {homeScan, upScan, untilUnchanged},
    {endScan, downScan, untilUnchanged},
};

void PressArrow(Marking& marking, std::uint8_t arrow, const SelectorState& state, ShiftSide side) {
    switch (arrow) {
        case leftScan:
            LeftKeyAction(marking, state, side);
            break;
        case rightScan:
            RightKeyAction(marking, state, side);
            break;
        case upScan:
            UpKeyAction(marking, side);
            break;
        default:
            DownKeyAction(marking, side);
            break;
    }
}

// The moved edge the window keeps in view: the leading one where both
// moved; a change of mode moves the window only to bring the block into
// view.
void FocusOf(const Marking& before, const Marking& after, std::uint8_t arrow, int& column,
             int& line) {
    const ScreenRegion& a = before.region;
    const ScreenRegion& b = after.region;
    column = 0;
    line = 0;
    if (before.mode != after.mode) {
        return;
    }
    bool rightMoved = a.rightColumn != b.rightColumn;
    bool leftMoved = a.leftColumn != b.leftColumn;
    if (rightMoved && (!leftMoved || arrow == rightScan)) {
        column = b.rightColumn;
    } else if (leftMoved) {
        column = b.leftColumn;
    }
    bool bottomMoved = a.bottomRow != b.bottomRow;
    bool topMoved = a.topRow != b.topRow;
    if (bottomMoved && (!topMoved || arrow == downScan)) {
        line = b.bottomRow;
    } else if (topMoved) {
        line = b.topRow;
    }
}

void KeyboardAction(ScreenRegion& region, SelectorState& state) {
    const ShiftSide side = SideOf(state);
    const auto move = std::find_if(std::begin(keyMoves), std::end(keyMoves),
                                   [](const KeyMove& m) { return m.scanCode == LastKey; });
    if (side == ShiftSide::Both || move == std::end(keyMoves)) {
        return;
    }
    const Marking before{region, state.mode};
    Marking after = before;
    for (int press = 0; move->presses == untilUnchanged || press < move->presses; ++press) {
        const Marking last = after;
        PressArrow(after, move->arrowScanCode, state, side);
        if (after == last) {
            break;
        }
    }
    if (after == before) {
        return;
    }
    int column, line;
    FocusOf(before, after, move->arrowScanCode, column, line);
    state.mode = after.mode;
    Redraw(region, after.region, state, column, line);
    BringIntoView(region);
}

// The buttons as the wait found them, also when a key came with them.
void MouseAction(ScreenRegion& region, SelectorState& state) {
    if (!MousePresent) {
        return;
    }
    ScrollByWheel(state);
    if ((state.latest.buttons & leftButton) != 0) {
        DragWithMouse(region, state);
    }
    if ((state.latest.buttons & rightButton) != 0) {
        AcceptOnRightRelease(state);
    }
}

// Marking the reference rows themselves is the Filename step. The box takes
// the key or click that closes it, so the pass has nothing more to do.
void ShowHelp(const ScreenRegion& region, const SelectorState& state) {
    ShowSelectionKeys(state.mode, &region == referenceRegion);
    HideCursor();  // the box shows it again as it closes
    LastKey = 0;
}

// One event a pass: what was typed ahead meanwhile is dropped, except that its
// last key, when it is Enter or ESC, ends the selection.
void DropTypeAhead() {
    while (KeyWaitingBeforeMouse()) {
        LastKey = GetKey();
    }
}

void RunPass(ScreenRegion& region, SelectorState& state) {
    WaitForEvent(state);
    state.rightShift = false;
    state.leftShift = false;
    if (state.keyWaiting) {
        TakeKey(state);
    }
    if (LastKey == helpCharacter) {
        ShowHelp(region, state);
    } else if (LastKey == 0) {
        if (state.keyWaiting) {
            LastKey = GetKey();
        }
        if (LastKey == helpScanCode) {
            ShowHelp(region, state);
        } else if (LastKey == quitScanCode) {
            state.quit = true;
        } else {
            MouseAction(region, state);
            KeyboardAction(region, state);
        }
    }
    if (!SelectionEnded(state)) {
        DropTypeAhead();
    }
}

void LeaveSelector(ScreenRegion& region, const SelectorState& state) {
    ShowCursor();
    if (state.quit || (LastKey == escapeKey && (state.rightShift || state.leftShift))) {
        RestoreScreen();
        WriteText("Interrupted by user...");
        EndProgram(0);
    }
    HideMouse();
    if (LastKey == escapeKey) {
        ToggleBlockInView(region, state.mask, true);
        region.active = 0;
        DropBlockHighlight(region);
    }
}

}  // namespace

void SelectRegion(ScreenRegion& region, std::uint8_t mask, std::uint8_t widthLimit,
                  SelectionMode mode) {
    SelectorState state;
    state.mask = mask;
    state.widthLimit = widthLimit;
    state.mode = mode;
    EnterSelector(region, state);
    do {
        RunPass(region, state);
    } while (!SelectionEnded(state));
    LeaveSelector(region, state);
}
