// The program driver: the body of the program, run once from start to end.
#include "converter/driver.h"

#include <string_view>

#include "console/console.h"
#include "converter/affix_editor.h"
#include "converter/description_file.h"
#include "converter/field_scanning.h"
#include "dialog/dialog_record.h"
#include "dialog/display_glyphs.h"
#include "selector/region_selector.h"
#include "selector/screen_snapshot.h"

std::uint8_t openResult = 0;
BoundedText<13> currentName;

namespace {

constexpr std::string_view bannerTitle =
    "coltag " COLTAG_VERSION " - description lists to ID3v1 tags";
constexpr std::string_view bannerYear = "Copyright (c) 2026 the coltag developers";

constexpr std::string_view helpText =
    R"(Usage: coltag description_file
       coltag --help | --version

coltag lists the first lines of a description file (a plain-text track list in
columns) and lets you mark, field by field - Filename, Artist, Title, Album,
Comment, Year - the block of columns that holds it. Then it writes an ID3v1 tag
into every MP3 file named in the Filename block, asking before it overwrites a
tag that is already there.

Marking a block:
  Cursor keys                move the block (Up and Down: single-row blocks and
                             the Filename block)
  RightShift+Cursor          move the right edge (Filename: or the bottom edge)
  LeftShift+Cursor           move the left edge (Filename: or the top edge)
  Shift+Down, Shift+Up       stretch one row over the Filename rows, or back
  Mouse                      drag with the left button; the right button accepts
  Enter                      accept
  ESC                        skip this field (on Filename: end the run)
  Shift+ESC                  quit
In terminals without the kitty keyboard protocol (xterm, VTE, tmux, the Linux
console) the keys cannot tell left from right Shift, so:
  Shift+Cursor               is RightShift+Cursor
  Ctrl+Cursor, Alt+Cursor    are LeftShift+Cursor
  Alt+ESC                    is Shift+ESC
After the Filename block, type a prefix, Right for the suffix, Left back,
Backspace to delete, Enter to go on.
Confirm dialog: Enter overwrite, ESC leave the tag; Space or Alt+A ticks
"Accept choice for all files".
Ctrl+C ends the run, Ctrl+Z suspends it.
)";

struct SelectionStep {
    std::string_view label;
    ScreenRegion FieldSet::*region;
    ScreenRegion FieldSet::*previous;  // whose right column the region starts at
    std::uint8_t mask;
    std::uint8_t widthLimit;
    SelectionMode mode;
};

constexpr SelectionStep selectionSteps[] = {
    {"Filename", &FieldSet::filenameRegion, nullptr, 0x60, 12, FreeRectangle},
    {"Artist", &FieldSet::artistRegion, &FieldSet::filenameRegion, 0x40, 30, FilenameRows},
    {"Title", &FieldSet::titleRegion, &FieldSet::artistRegion, 0x30, 30, FilenameRows},
    {"Album", &FieldSet::albumRegion, &FieldSet::titleRegion, 0x20, 30, FilenameRows},
    {"Comment", &FieldSet::commentRegion, &FieldSet::albumRegion, 0x10, 30, FilenameRows},
    {"Year", &FieldSet::yearRegion, &FieldSet::commentRegion, 0x70, 4, FilenameRows},
};

[[noreturn]] void ShowUsage(std::string_view programPath) {
    WriteText("\n\r");
    WriteText("Usage: ");
    WriteText(programPath);
    WriteLine(" description_file");
    SetForeground(7);
    EndProgram(1);
}

void WriteBanner() {
    WriteLine(bannerTitle);
    WriteLine(bannerYear);
}

void OpenDescription(std::string_view path) {
    openResult = OpenDescriptionFile(path);
    currentName = path;
    if (openResult != 0) {
        ReportOpenError();
        SetForeground(7);
        EndProgram(1);
    }
}

void ListDescription() {
    SetBackground(1);
    SetForeground(14);
    ClearScreen();
    BoundedText<255> line;
    while (!DescriptionAtEnd()) {
        ReadDescriptionLine(line);
        WriteLine(line.View().substr(0, 79));
        if (CursorRow() >= 20) {
            return;
        }
    }
}

void SetStartRectangle(const SelectionStep& step) {
    ScreenRegion& region = Fields.*step.region;
    if (step.previous == nullptr) {
        region.leftColumn = region.rightColumn = 1;
        region.topRow = 1;
        region.bottomRow = 22;
        return;
    }
    region.leftColumn = region.rightColumn = (Fields.*step.previous).rightColumn;
    region.topRow = Fields.filenameRegion.topRow;
    region.bottomRow = Fields.filenameRegion.bottomRow;
}

void AfterFilenameSelection() {
    if (LastKey == 27) {
        RestoreScreen();
        SetForeground(7);
        EndProgram(1);
    }
    EditNameAffixes();
}

void RunSelections() {
    referenceRegion = &Fields.filenameRegion;
    for (const SelectionStep& step : selectionSteps) {
        ShowSelectionPrompt(step.label);
        SetStartRectangle(step);
        SelectRegion(Fields.*step.region, step.mask, step.widthLimit, step.mode);
        if (step.region == &FieldSet::filenameRegion) {
            AfterFilenameSelection();
        } else if (step.region != &FieldSet::yearRegion) {
            ClearPromptRows();
        }
    }
    RestoreScreen();
    LoadDisplayGlyphs(false);
}

void RunPasses() {
    RewindDescriptionFile();
    CollectFieldValues();
    RewindDescriptionFile();
    TagListedFiles();
}

[[noreturn]] void ShutDown() {
    SetForeground(7);
    SetBackground(0);
    WriteText(" ");
    RestoreFont();
    EndProgram(0);
}

void AnswerInformationRequest(std::string_view argument) {
    if (argument == "--help") {
        PrintAndEnd(helpText, 0);
    }
    if (argument == "--version") {
        PrintAndEnd("coltag " COLTAG_VERSION "\n", 0);
    }
}

}  // namespace

void ReportOpenError() {
    WriteText(openResult == 5 ? "File is read only! (" : "File not found! (");
    WriteText(currentName.View());
    WriteLine(")");
}

void ColtagMain(int argumentCount, char** arguments) {
    InitDialogToolkit();
    std::string_view argument = argumentCount > 1 ? arguments[1] : "";
    AnswerInformationRequest(argument);
    PrepareDisplay();
    WriteBanner();
    if (argument.empty()) {
        ShowUsage(argumentCount > 0 ? arguments[0] : "coltag");
    }
    OpenDescription(argument);
    SaveScreen();
    MousePresent = true;
    if (!ResetMouse()) {
        MousePresent = false;
    }
    ListDescription();
    RunSelections();
    RunPasses();
    ShutDown();
}
