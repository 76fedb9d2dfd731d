// The selection's key help: the lines of the mode, in the names of the keys
// that this terminal sends.
#include "selector/selection_keys.h"

#include <vector>

#include "console/console.h"
#include "dialog/key_help_box.h"

namespace {

// The keys that hold a Shift side, as the user presses them.
struct ShiftKeyNames {
    std::string_view rightCursor;
    std::string_view leftCursor;
    std::string_view rightSideways;
    std::string_view leftSideways;
    std::string_view quit;
};

constexpr ShiftKeyNames kittyNames = {"RightShift+Cursor", "LeftShift+Cursor",
                                      "RightShift+Left/Right", "LeftShift+Left/Right",
                                      "Shift+ESC, F10"};
// The stand-ins of a terminal that reports presses only.
constexpr ShiftKeyNames pressOnlyNames = {"Shift+Cursor", "Ctrl+Cursor, Alt+Cursor",
                                          "Shift+Left/Right", "Ctrl/Alt+Left/Right", "F10"};

// Up and Down move the edges of a free rectangle; a block over the Filename
// rows moves only sideways and becomes a single row, which moves every way.
void AddMoves(std::vector<KeyHelpLine>& lines, SelectionMode mode, const ShiftKeyNames& names) {
    switch (mode) {
        case FreeRectangle:
            lines.push_back({"Cursor keys", "move the block"});
            lines.push_back({names.rightCursor, "move the right or the bottom edge"});
            lines.push_back({names.leftCursor, "move the left or the top edge"});
            return;
        case FilenameRows:
            lines.push_back({"Left, Right", "move the block"});
            lines.push_back({names.rightSideways, "move the right edge"});
            lines.push_back({names.leftSideways, "move the left edge"});
            lines.push_back({"Shift+Up", "one row only: a header or footer line"});
            return;
        case SingleRow:
            lines.push_back({"Cursor keys", "move the block"});
            lines.push_back({names.rightSideways, "move the right edge"});
            lines.push_back({names.leftSideways, "move the left edge"});
            lines.push_back({"Shift+Down", "stretch the row over the Filename rows"});
            return;
    }
}

// Pages and ends move as many presses of Up or Down would, with or without
// a Shift; the listing scrolls along.
void AddPages(std::vector<KeyHelpLine>& lines) {
    lines.push_back({"PgUp, PgDn", "as 22 presses of Up or Down, also with"});
    lines.push_back({"Home, End", "a Shift; as many as change anything"});
}

}  // namespace

void ShowSelectionKeys(SelectionMode mode, bool filenameStep) {
    const ShiftKeyNames& names = TerminalReportsReleases() ? kittyNames : pressOnlyNames;
    std::vector<KeyHelpLine> lines;
    AddMoves(lines, mode, names);
    AddPages(lines);
    if (MousePresent) {
        lines.push_back({"Mouse", "drag with the left button to mark,"});
        lines.push_back({"", "click the right button to accept"});
        lines.push_back({"Wheel, Shift+Wheel", "scroll the listing, or sideways"});
    }
    lines.push_back({"Enter", "accept the block"});
    lines.push_back({"ESC", filenameStep ? "end the run" : "skip this field"});
    lines.push_back({names.quit, "quit"});
    lines.push_back({"Ctrl+C, Ctrl+Z", "stop the run, suspend it"});
    lines.push_back({"F1, ?", "these keys"});
    ShowKeyHelp({"Keys for marking the block", lines, MousePresent});
}
