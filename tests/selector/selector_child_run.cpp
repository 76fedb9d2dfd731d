/*
 * Runs one region selection in a forked child against the scripted headless terminal and hands the
 * outcome back to the calling test. RunSelection draws the screen, calls SelectRegion and sends
 * the selector's leftovers through a temporary file, while the screen cells come back in the
 * ChildRun that RunInChild returns. PushStroke and PushPause add to the input script, so they
 * belong in the script callback, which runs in the child after the device has been reset.
 * HighlightMismatch then checks the returned cells in the parent.
 */
#include "tests/selector/selector_child_run.h"

#include <cstdio>

#include <unistd.h>

#include "console/mouse.h"
#include "description/description_encoding.h"
#include "description/description_file.h"
#include "description/line_index.h"
#include "selector/listing_window.h"
#include "selector/screen_snapshot.h"

namespace {

// Crosses the temporary file as raw bytes, which works because parent and child are the same
// program image. A member that owns memory, such as a std::string, would arrive as a pointer into
// the dead child.
struct Report {
    ScreenRegion region;
    std::uint8_t lastKey;
    bool mousePresent;
    bool pointerHiddenOnce;
    int pendingInput;
    int listingTop;
    int listingLeft;
};

ScreenRegion RegionOf(const Box& box) {
    // Only the four edges come from the box; RunSelection fills anchorRow and active itself.
    ScreenRegion region;
    region.leftColumn = box.left;
    region.rightColumn = box.right;
    region.topRow = box.top;
    region.bottomRow = box.bottom;
    return region;
}

// The list in a file of the child's own, opened and indexed as the driver
// does, and its listing drawn.
void ListDescription(const std::string& list) {
    // mkstemp writes the chosen name over the X's, so this has to be a writable array.
    char path[] = "/tmp/coltag-list-XXXXXX";
    int handle = mkstemp(path);
    if (handle < 0 ||
        write(handle, list.data(), list.size()) != static_cast<ssize_t>(list.size())) {
        // Leaving this way skips SendResultAndExit: the parent reads no data and sees exitCode -2,
        // not this number.
        std::_Exit(90);
    }
    close(handle);
    descriptionEncoding = ReadAsBytes;
    if (OpenDescriptionFile(path) != 0) {
        std::_Exit(91);
    }
    // With the name removed now, nothing stays in /tmp however the child ends; a descriptor still
    // open on the file keeps working.
    unlink(path);
    IndexDescriptionLines();
    ResetListing();
    DrawListing();
}

// The driver's screen up to the selection: banner, start snapshot, mouse,
// listing, prompt.
void PrepareScreen(const std::string& list) {
    WriteLine(startBannerTop);
    WriteLine(startBannerBottom);
    // Taken while the banner is on the screen; after ClearScreen the snapshot would no longer hold
    // the start screen.
    SaveScreen();
    MousePresent = ResetMouse();
    // Background 1 and foreground 14 make 1 * 16 + 14 = 0x1E, the listingAttribute that
    // HighlightMismatch expects in blank cells too, so the colours come before ClearScreen.
    SetBackground(1);
    SetForeground(14);
    ClearScreen();
    if (!list.empty()) {
        ListDescription(list);
    } else {
        for (int row = 1; row <= 19; ++row) {
            WriteLine("track" + std::to_string(row) + ".mp3  Some Artist  Some Title");
        }
    }
    ShowSelectionPrompt(BoundedText<255>("Filename"));
}

// The keys whose Shift sides a press-only terminal gives by stand-ins.
bool IsArrow(std::uint32_t key) {
    return key == KeyLeft || key == KeyRight || key == KeyUp || key == KeyDown ||
           key == KeyPageUp || key == KeyPageDown || key == KeyHome || key == KeyEnd;
}

bool IsCharacter(std::uint32_t key) {
    return key >= 32 && key < 127;
}

std::uint32_t LowerCase(std::uint32_t c) {
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

// Nests the events as fingers would: Side::Both gives right Shift down, left Shift down, key down,
// key up, left up, right up. Each is a script item of its own, so the program takes them in over
// six waits.
void PushKittyStroke(const Stroke& stroke) {
    const bool right = stroke.side == Side::Right || stroke.side == Side::Both;
    const bool left = stroke.side == Side::Left || stroke.side == Side::Both;
    const std::uint8_t modifiers = stroke.side == Side::None ? 0 : ModifierShift;
    if (right) {
        HeadlessPushEvent(KeyPress(KeyRightShift, ModifierShift));
    }
    if (left) {
        HeadlessPushEvent(KeyPress(KeyLeftShift, ModifierShift));
    }
    // The key code is the unshifted one and the text keeps the case: 'F' goes out as key 'f' with
    // text 'F'. Shift comes from the side alone, never from the upper case letter.
    const std::uint32_t text = IsCharacter(stroke.key) ? stroke.key : 0;
    HeadlessPushEvent(KeyPress(LowerCase(stroke.key), modifiers, text));
    HeadlessPushEvent(KeyRelease(LowerCase(stroke.key), modifiers));
    if (left) {
        HeadlessPushEvent(KeyRelease(KeyLeftShift));
    }
    if (right) {
        HeadlessPushEvent(KeyRelease(KeyRightShift));
    }
}

void PushTappedStroke(Terminal terminal, const Stroke& stroke) {
    // Left with KeyUp becomes Alt or Control alone, and Both adds Shift to it. Left with 'F'
    // becomes plain Shift, the same as Right.
    const std::uint8_t leftModifier =
        terminal == Terminal::PressOnlyAlt ? ModifierAlt : ModifierControl;
    std::uint8_t modifiers = 0;
    if (!IsArrow(stroke.key)) {
        // Shift is all such a terminal has for the other keys.
        modifiers = stroke.side == Side::None ? 0 : ModifierShift;
    } else if (stroke.side == Side::Right) {
        modifiers = ModifierShift;
    } else if (stroke.side == Side::Left) {
        modifiers = leftModifier;
    } else if (stroke.side == Side::Both) {
        modifiers = static_cast<std::uint8_t>(ModifierShift | leftModifier);
    }
    const std::uint32_t text = IsCharacter(stroke.key) ? stroke.key : 0;
    HeadlessPushEvent(KeyTap(LowerCase(stroke.key), modifiers, text));
}

}  // namespace

std::string Describe(const Box& box) {
    return "columns " + std::to_string(box.left) + "-" + std::to_string(box.right) + ", rows " +
           std::to_string(box.top) + "-" + std::to_string(box.bottom);
}

Box BoxOf(const ScreenRegion& region) {
    return {region.leftColumn, region.rightColumn, region.topRow, region.bottomRow};
}

SelectionRun RunSelection(const Selection& selection, const std::function<void()>& script) {
    SelectionRun run;
    // Opened before the fork so that the child inherits the descriptor; memory the child changes
    // never reaches the parent.
    std::FILE* reportFile = std::tmpfile();
    if (reportFile == nullptr) {
        return run;
    }
    run.child = RunInChild(selection.options, script, [&] {
        PrepareScreen(selection.list);
        ScreenRegion reference = RegionOf(selection.reference);
        ScreenRegion region = RegionOf(selection.start);
        region.anchorRow = -1;  // the selector sets both itself
        region.active = 0;
        // When the reference itself is marked, both names mean one object, so changes the selector
        // makes to region show through referenceRegion at once. The pointer is good only while
        // this lambda runs.
        referenceRegion = selection.marksReference ? &region : &reference;
        selection.beforeSelecting();
        SelectRegion(region, selection.mask, selection.widthLimit, selection.mode);
        Report sent{};
        sent.region = region;
        sent.lastKey = LastKey;
        sent.mousePresent = MousePresent;
        // Has to be read before the ShowMouse below, which changes the state being asked about.
        const bool hiddenOnReturn = !MousePointerShown();
        ShowMouse();
        sent.pointerHiddenOnce = hiddenOnReturn && MousePointerShown();
        sent.pendingInput = HeadlessPendingInput();
        sent.listingTop = Listing.top;
        sent.listingLeft = Listing.left;
        std::fwrite(&sent, sizeof sent, 1, reportFile);
        // The child ends through _exit, which does not flush stdio buffers; without this the
        // report would be lost.
        std::fflush(reportFile);
    });
    Report received{};
    // Parent and child share one file offset after the fork, and the child's write has moved it to
    // the end.
    std::rewind(reportFile);
    // A child that ended inside SelectRegion wrote nothing, so reported stays false and run.child
    // tells how it ended.
    if (std::fread(&received, sizeof received, 1, reportFile) == 1) {
        run.reported = true;
        run.region = received.region;
        run.lastKey = received.lastKey;
        run.mousePresent = received.mousePresent;
        run.pointerHiddenOnce = received.pointerHiddenOnce;
        run.pendingInput = received.pendingInput;
        run.listingTop = received.listingTop;
        run.listingLeft = received.listingLeft;
    }
    std::fclose(reportFile);
    return run;
}

void PushPause(int count) {
    for (int i = 0; i < count; ++i) {
        // Each pause is a separate script item: it counts in HeadlessPendingInput and, when read,
        // restarts the count of exhausted reads.
        HeadlessPushBytes("");
    }
}

HeadlessOptions OptionsFor(Terminal terminal) {
    HeadlessOptions options;
    // Both press-only terminals get the same options; they differ only in the modifier
    // PushTappedStroke picks for the left Shift.
    options.kittyKeyboard = terminal == Terminal::Kitty;
    return options;
}

const char* NameOf(Terminal terminal) {
    switch (terminal) {
        case Terminal::Kitty:
            return "kitty";
        case Terminal::PressOnlyCtrl:
            return "press-only, Ctrl for the left Shift";
        case Terminal::PressOnlyAlt:
            return "press-only, Alt for the left Shift";
    }
    return "";
}

void PrintTo(Terminal terminal, std::ostream* os) {
    *os << NameOf(terminal);
}

const char* NameOf(Side side) {
    switch (side) {
        case Side::None:
            return "no Shift";
        case Side::Right:
            return "right Shift";
        case Side::Left:
            return "left Shift";
        case Side::Both:
            return "both Shifts";
    }
    return "";
}

void PushStroke(Terminal terminal, const Stroke& stroke) {
    if (terminal == Terminal::Kitty) {
        PushKittyStroke(stroke);
    } else {
        PushTappedStroke(terminal, stroke);
    }
}

std::string HighlightMismatch(const ChildRun& child, const Box& region, std::uint8_t mask, int top,
                              int left) {
    // The cells are missing when the temporary file or the pipe could not be made. ParseResult
    // sizes them even for a child that sent nothing, so that case shows in exitCode instead.
    if (child.cells.size() != static_cast<std::size_t>(screenCellCount)) {
        return "no screen came back";
    }
    for (int row = 1; row <= 22; ++row) {
        for (int column = 1; column <= screenColumnCount; ++column) {
            const int line = top + row - 1;
            const int listColumn = left + column - 1;
            const bool covered = listColumn >= region.left && listColumn <= region.right &&
                                 line >= region.top && line <= region.bottom;
            // Highlighting is an exclusive or, so 0x1E with mask 0x60 gives 0x7E, and applying the
            // mask a second time would give 0x1E back.
            const int expected = covered ? listingAttribute ^ mask : listingAttribute;
            const int actual = child.cells[(row - 1) * screenColumnCount + column - 1].attribute;
            if (actual != expected) {
                return "cell " + std::to_string(column) + "," + std::to_string(row) +
                       " has attribute " + std::to_string(actual) + ", expected " +
                       std::to_string(expected);
            }
        }
    }
    return "";
}
