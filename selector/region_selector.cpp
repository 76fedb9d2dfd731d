// The region selector: one rectangle of the listing marked with the keyboard
// or the mouse, shown all the time by its highlight.
#include "selector/region_selector.h"

#include <algorithm>

#include "console/console.h"
#include "dialog/key_help_box.h"
#include "selector/screen_snapshot.h"
#include "selector/selection_keys.h"

namespace {

constexpr std::uint8_t enterKey = 13;
constexpr std::uint8_t escapeKey = 27;
constexpr std::uint8_t quitScanCode = 0x44;  // F10, as in mc
constexpr std::uint8_t leftScan = 75;
constexpr std::uint8_t rightScan = 77;
constexpr std::uint8_t upScan = 72;
constexpr std::uint8_t downScan = 80;

constexpr int lastListingRow = 22;
constexpr int cellPixels = 8;
// The pointer's range outside a drag: columns 1 to 80, rows 1 to 22.
constexpr int screenRangeX = (screenColumnCount - 1) * cellPixels;
constexpr int listingRangeY = (lastListingRow - 1) * cellPixels;
constexpr std::uint8_t leftButton = 1;
constexpr std::uint8_t rightButton = 2;

struct SelectorState {
    std::uint8_t mask = 0;
    std::uint8_t widthLimit = 0;
    SelectionMode mode = FreeRectangle;
    // The mouse as the selector last saw it: a wait ends at any change since,
    // also one that a look at the keys took in meanwhile.
    MouseState latest{};
    bool keyWaiting = false;
    bool quit = false;  // F10 came
    bool rightShift = false;
    bool leftShift = false;
    int step = 1;
};

enum class ShiftSide { None, Right, Left, Both };

struct PixelRange {
    int minimum;
    int maximum;
};

bool SelectionEnded(const SelectorState& state) {
    return state.quit || LastKey == enterKey || LastKey == escapeKey;
}

void ToggleRegion(const ScreenRegion& region, std::uint8_t mask, bool waitForRetrace) {
    ToggleHighlight(static_cast<std::uint8_t>(region.leftColumn),
                    static_cast<std::uint8_t>(region.rightColumn),
                    static_cast<std::uint8_t>(region.topRow),
                    static_cast<std::uint8_t>(region.bottomRow), mask, waitForRetrace);
}

// Every change of the rectangle is bracketed by these two: the old one goes at
// retrace with the pointer hidden, the new one is drawn right after it.
void BeginRedraw(const ScreenRegion& region, const SelectorState& state) {
    HideMouse();
    ToggleRegion(region, state.mask, true);
}

void EndRedraw(const ScreenRegion& region, const SelectorState& state) {
    ToggleRegion(region, state.mask, false);
    ShowMouse();
}

void MoveEdge(std::int8_t& edge, int delta) {
    edge = static_cast<std::int8_t>(edge + delta);
}

// Halves round upwards, so a pointer between two cells counts for the later.
int CellOfPixel(int pixel) {
    return (pixel + cellPixels / 2) / cellPixels + 1;
}

// Near the right edge a drag may take the pointer past the last column.
std::int8_t ColumnOfPixel(int x) {
    return static_cast<std::int8_t>(std::min(CellOfPixel(x), screenColumnCount));
}

std::int8_t RowOfPixel(int y) {
    return static_cast<std::int8_t>(CellOfPixel(y));
}

int ReferenceTopRow() {
    return referenceRegion->topRow;
}
int ReferenceBottomRow() {
    return referenceRegion->bottomRow;
}

void EnterSelector(ScreenRegion& region, SelectorState& state) {
    ToggleRegion(region, state.mask, false);
    region.active = 1;
    region.anchorRow = region.topRow;
    state.latest = LastMouseState();
    while (KeyWaiting()) {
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
    for (;;) {
        LastKey = 0;
        state.latest = ReadMouse();
        state.keyWaiting = KeyWaiting();
        RefreshSelectionPrompt();
        if (state.keyWaiting || (MousePresent && state.latest != start)) {
            return;
        }
        AwaitInput();
    }
}

// The first state that differs from last, each report seen on its own.
MouseState NextMouseChange(const MouseState& last) {
    MouseState now = ReadMouse();
    while (now == last) {
        AwaitInput();
        now = ReadMouse();
    }
    return now;
}

void TakeKey(SelectorState& state) {
    LastKey = GetKey();
    const ShiftState shift = ShiftKeys();
    state.rightShift = shift.right;
    state.leftShift = shift.left;
}

// A press outside the reference rows marks a header or footer line: the
// pointer stays on that one row.
PixelRange DragRowRange(int pressY, const SelectorState& state) {
    if (state.mode == FreeRectangle) {
        return {pressY, listingRangeY};
    }
    const int pressRow = RowOfPixel(pressY);
    if (pressRow < ReferenceTopRow() || pressRow > ReferenceBottomRow()) {
        return {pressY, pressY};
    }
    return {(ReferenceTopRow() - 1) * cellPixels, (ReferenceBottomRow() - 1) * cellPixels};
}

// The press point is the top left corner, the pointer the bottom right; the
// pointer is held where the rectangle can neither grow past the width limit
// nor leave the rows the mode allows.
void DragWithMouse(ScreenRegion& region, SelectorState& state) {
    const int pressX = state.latest.x;
    const int pressY = state.latest.y;
    const PixelRange rows = DragRowRange(pressY, state);
    HideMouse();
    LimitMouseX(pressX, pressX + (state.widthLimit - 1) * cellPixels);
    LimitMouseY(rows.minimum, rows.maximum);
    ToggleRegion(region, state.mask, true);
    region.leftColumn = ColumnOfPixel(pressX);
    region.rightColumn = region.leftColumn;
    region.topRow = RowOfPixel(pressY);
    region.bottomRow = region.topRow;
    ToggleRegion(region, state.mask, false);
    ShowMouse();
    do {
        state.latest = NextMouseChange(state.latest);
        BeginRedraw(region, state);
        region.rightColumn = ColumnOfPixel(state.latest.x);
        region.bottomRow = RowOfPixel(state.latest.y);
        EndRedraw(region, state);
    } while ((state.latest.buttons & leftButton) != 0);
    LimitMouseX(0, screenRangeX);
    LimitMouseY(0, listingRangeY);
}

// The release of the right button accepts.
void AcceptOnRightRelease(SelectorState& state) {
    LastKey = enterKey;
    while ((state.latest.buttons & rightButton) != 0) {
        state.latest = NextMouseChange(state.latest);
    }
}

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

void LeftKeyAction(ScreenRegion& region, const SelectorState& state, ShiftSide side) {
    if (side == ShiftSide::None && region.leftColumn > 1) {
        BeginRedraw(region, state);
        MoveEdge(region.leftColumn, -state.step);
        MoveEdge(region.rightColumn, -state.step);
        EndRedraw(region, state);
    }
    if (side == ShiftSide::Right && region.rightColumn > region.leftColumn) {
        BeginRedraw(region, state);
        MoveEdge(region.rightColumn, -state.step);
        EndRedraw(region, state);
    }
    if (side == ShiftSide::Left && region.leftColumn > 1 && BelowWidthLimit(region, state)) {
        BeginRedraw(region, state);
        MoveEdge(region.leftColumn, -state.step);
        EndRedraw(region, state);
    }
}

void RightKeyAction(ScreenRegion& region, const SelectorState& state, ShiftSide side) {
    if (side == ShiftSide::None && region.rightColumn < screenColumnCount) {
        BeginRedraw(region, state);
        MoveEdge(region.leftColumn, state.step);
        MoveEdge(region.rightColumn, state.step);
        EndRedraw(region, state);
    }
    if (side == ShiftSide::Right && region.rightColumn < screenColumnCount &&
        BelowWidthLimit(region, state)) {
        BeginRedraw(region, state);
        MoveEdge(region.rightColumn, state.step);
        EndRedraw(region, state);
    }
    if (side == ShiftSide::Left && region.leftColumn < region.rightColumn) {
        BeginRedraw(region, state);
        MoveEdge(region.leftColumn, state.step);
        EndRedraw(region, state);
    }
}

bool MovesVertically(const SelectorState& state) {
    return state.mode == SingleRow || state.mode == FreeRectangle;
}

void CollapseToAnchor(ScreenRegion& region, SelectorState& state) {
    BeginRedraw(region, state);
    region.topRow = region.anchorRow;
    region.bottomRow = region.anchorRow;
    state.mode = SingleRow;
    EndRedraw(region, state);
}

void ExpandToReferenceRows(ScreenRegion& region, SelectorState& state) {
    BeginRedraw(region, state);
    region.anchorRow = region.topRow;
    region.topRow = static_cast<std::int8_t>(ReferenceTopRow());
    region.bottomRow = static_cast<std::int8_t>(ReferenceBottomRow());
    state.mode = FilenameRows;
    EndRedraw(region, state);
}

void UpKeyAction(ScreenRegion& region, SelectorState& state, ShiftSide side) {
    if (side == ShiftSide::None && region.topRow > 1 && MovesVertically(state)) {
        BeginRedraw(region, state);
        MoveEdge(region.topRow, -state.step);
        MoveEdge(region.bottomRow, -state.step);
        EndRedraw(region, state);
    }
    if (side == ShiftSide::Right && state.mode == FreeRectangle &&
        region.bottomRow > region.topRow) {
        BeginRedraw(region, state);
        MoveEdge(region.bottomRow, -state.step);
        EndRedraw(region, state);
    }
    if (side == ShiftSide::Right && state.mode == FilenameRows &&
        region.bottomRow > region.topRow) {
        CollapseToAnchor(region, state);
    }
    if (side == ShiftSide::Left && state.mode == FreeRectangle && region.topRow > 1) {
        BeginRedraw(region, state);
        MoveEdge(region.topRow, -state.step);
        EndRedraw(region, state);
    }
    if (side == ShiftSide::Left && state.mode == FilenameRows && region.bottomRow > region.topRow) {
        CollapseToAnchor(region, state);
    }
}

void DownKeyAction(ScreenRegion& region, SelectorState& state, ShiftSide side) {
    if (side == ShiftSide::None && region.bottomRow < lastListingRow && MovesVertically(state)) {
        BeginRedraw(region, state);
        MoveEdge(region.topRow, state.step);
        MoveEdge(region.bottomRow, state.step);
        EndRedraw(region, state);
    }
    if (side == ShiftSide::Right && state.mode == FreeRectangle &&
        region.bottomRow < lastListingRow) {
        BeginRedraw(region, state);
        MoveEdge(region.bottomRow, state.step);
        EndRedraw(region, state);
    }
    if (side == ShiftSide::Right && state.mode == SingleRow) {
        ExpandToReferenceRows(region, state);
    }
    if (side == ShiftSide::Left && state.mode == FreeRectangle &&
        region.topRow < region.bottomRow) {
        BeginRedraw(region, state);
        MoveEdge(region.topRow, state.step);
        EndRedraw(region, state);
    }
    if (side == ShiftSide::Left && state.mode == SingleRow) {
        ExpandToReferenceRows(region, state);
    }
}

void KeyboardAction(ScreenRegion& region, SelectorState& state) {
    const ShiftSide side = SideOf(state);
    if (side == ShiftSide::Both) {
        return;
    }
    switch (LastKey) {
        case leftScan:
            LeftKeyAction(region, state, side);
            break;
        case rightScan:
            RightKeyAction(region, state, side);
            break;
        case upScan:
            UpKeyAction(region, state, side);
            break;
        case downScan:
            DownKeyAction(region, state, side);
            break;
        default:
            break;
    }
}

// The buttons as the wait found them, also when a key came with them.
void MouseAction(ScreenRegion& region, SelectorState& state) {
    if (MousePresent && (state.latest.buttons & leftButton) != 0) {
        DragWithMouse(region, state);
    }
    if (MousePresent && (state.latest.buttons & rightButton) != 0) {
        AcceptOnRightRelease(state);
    }
}

// Marking the reference rows themselves is the Filename step. The box takes
// the key or click that closes it, so the pass has nothing more to do.
void ShowHelp(const ScreenRegion& region, const SelectorState& state) {
    ShowSelectionKeys(state.mode, &region == referenceRegion);
    LastKey = 0;
}

// One event a pass: what was typed ahead meanwhile is dropped, except that its
// last key, when it is Enter or ESC, ends the selection.
void DropTypeAhead() {
    while (KeyWaiting()) {
        LastKey = GetKey();
    }
}

void RunPass(ScreenRegion& region, SelectorState& state) {
    WaitForEvent(state);
    state.rightShift = false;
    state.leftShift = false;
    state.step = 1;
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
    if (state.quit || (LastKey == escapeKey && (state.rightShift || state.leftShift))) {
        RestoreScreen();
        WriteText("Interrupted by user...");
        EndProgram(0);
    }
    HideMouse();
    if (LastKey == escapeKey) {
        ToggleRegion(region, state.mask, true);
        region.active = 0;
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
