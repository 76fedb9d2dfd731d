// Running one selection on the headless console in a child process, the way
// the driver runs it: a start screen saved, the listing in yellow on blue, the
// prompt below it; the region and LastKey it left behind brought back.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "selector/region_selector.h"
#include "tests/support/headless_run.h"

inline constexpr TextAttribute listingAttribute = 0x1E;
// The start screen: two banner lines, the cursor below them.
inline constexpr const char* startBannerTop = "coltag banner";
inline constexpr const char* startBannerBottom = "second line";

struct Box {
    int left;
    int right;
    int top;
    int bottom;
    friend bool operator==(const Box&, const Box&) = default;
};

std::string Describe(const Box& box);
Box BoxOf(const ScreenRegion& region);

struct Selection {
    HeadlessOptions options{};  // options.mouse decides whether ResetMouse finds one
    Box start{1, 1, 1, 22};
    Box reference{1, 12, 3, 10};  // only its rows count
    bool marksReference = false;  // the region marked is the reference, as the Filename block is
    std::uint8_t mask = 0x60;
    std::uint8_t widthLimit = 12;
    SelectionMode mode = FreeRectangle;
    // Runs in the child right before SelectRegion, after the listing is drawn.
    std::function<void()> beforeSelecting = [] {};
    // When not empty: the description whose listing the selection marks,
    // read as bytes, instead of 19 lines that stand for one.
    std::string list;
};

struct SelectionRun {
    ChildRun child;
    bool reported = false;  // SelectRegion returned and what follows came back
    ScreenRegion region{};
    std::uint8_t lastKey = 0;
    bool mousePresent = false;
    // The pointer is hidden on return and one ShowMouse shows it again: the
    // selector hid it on leaving and every HideMouse of the redraws was matched.
    // ShowMouse never counts above shown, so the first half needs its own look.
    bool pointerHiddenOnce = false;
    int pendingInput = 0;  // script items never read
    int listingTop = 0;    // where the listing's window stood at the end
    int listingLeft = 0;
};

SelectionRun RunSelection(const Selection& selection, const std::function<void()>& script);

// An empty read: time passing with nothing typed.
void PushPause(int count = 1);

enum class Terminal { Kitty, PressOnlyCtrl, PressOnlyAlt };
enum class Side { None, Right, Left, Both };

struct Stroke {
    std::uint32_t key;  // a TerminalKey or a character (upper case for shifted letters)
    Side side = Side::None;
};

HeadlessOptions OptionsFor(Terminal terminal);
const char* NameOf(Terminal terminal);
const char* NameOf(Side side);
void PrintTo(Terminal terminal, std::ostream* os);

// A key with Shift sides held as the terminal reports it: on a kitty terminal
// the Shift keys are pressed around the key; a press-only terminal sends one
// tap, Shift standing for the right Shift and Ctrl or Alt for the left.
void PushStroke(Terminal terminal, const Stroke& stroke);

// The attribute every listing cell should have with only region highlighted.
// Returns a description of the first cell that differs, empty if none.
// With the window at top and left, region is in list lines and columns.
std::string HighlightMismatch(const ChildRun& child, const Box& region, std::uint8_t mask,
                              int top = 1, int left = 1);
