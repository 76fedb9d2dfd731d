// The program driver: the body of the program, run once from start to end.
#include "converter/driver.h"

#include <string>
#include <string_view>

#include "console/console.h"
#include "converter/affix_editor.h"
#include "converter/command_line.h"
#include "converter/field_scanning.h"
#include "converter/run_summary.h"
#include "converter/target_name.h"
#include "description/description_encoding.h"
#include "description/description_file.h"
#include "dialog/dialog_record.h"
#include "dialog/display_glyphs.h"
#include "selector/region_selector.h"
#include "selector/screen_snapshot.h"

std::uint8_t openResult = 0;
BoundedText<255> currentName;

namespace {

constexpr std::string_view bannerTitle =
    "coltag " COLTAG_VERSION " - description lists to ID3v1 tags";
constexpr std::string_view bannerYear = "Copyright (c) 2026 the coltag developers";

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

constexpr std::uint8_t longNameWidthLimit = screenColumnCount;

// The path as the user typed it, whole, its bytes read as UTF-8 like every
// Linux name.
void WriteDescriptionPath() {
    WriteUtf8(Options.descriptionPath);
}

[[noreturn]] void RefuseAsTooLong() {
    WriteText("Description too long! (");
    WriteDescriptionPath();
    WriteLine(": more than " + std::to_string(descriptionMemoryLimit / (1024 * 1024)) +
              " MiB from a pipe or device)");
    SetForeground(7);
    EndProgram(1);
}

// Before the screen is first shown: a pipe read here into memory may take
// long, and SIGINT and SIGTERM still end the program at once.
void OpenDescription(std::string_view path) {
    openResult = OpenDescriptionFile(path);
    if (openResult == descriptionTooLong) {
        RefuseAsTooLong();
    }
    if (openResult != 0) {
        WriteText(OpenErrorText());
        WriteDescriptionPath();
        WriteLine(")");
        SetForeground(7);
        EndProgram(1);
    }
}

[[noreturn]] void RefuseAsUtf8(const Utf8Survey& survey) {
    WriteText("Not valid UTF-8! (");
    WriteDescriptionPath();
    WriteLine(", line " + std::to_string(survey.badLine) + ", byte " +
              std::to_string(survey.badColumn) + ")");
    SetForeground(7);
    EndProgram(1);
}

// The encoding the command line names, or the one the file's text shows.
void ChooseEncoding() {
    if (Options.encodingGiven && Options.encoding != Utf8Text) {
        descriptionEncoding = Options.encoding;
        return;
    }
    Utf8Survey survey = SurveyDescriptionText();
    if (Options.encodingGiven && !survey.valid) {
        RefuseAsUtf8(survey);
    }
    descriptionEncoding = Options.encodingGiven ? Utf8Text : DetectedEncoding(survey);
}

void ListDescription() {
    BeginLongWork();
    SetBackground(1);
    SetForeground(14);
    ClearScreen();
    DescriptionLineBytes bytes;
    ListText<255> line;
    bool firstLine = true;
    while (!DescriptionAtEnd()) {
        ReadDescriptionLine(bytes);
        DecodeLine(bytes.View(), firstLine, line);
        firstLine = false;
        WriteListText(line.View().substr(0, 79));
        WriteText("\r\n");
        if (CursorRow() >= 20) {
            break;
        }
    }
    EndLongWork();
}

std::uint8_t WidthLimit(const SelectionStep& step) {
    bool filename = step.region == &FieldSet::filenameRegion;
    return filename && Options.longNames ? longNameWidthLimit : step.widthLimit;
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
        SelectRegion(Fields.*step.region, step.mask, WidthLimit(step), step.mode);
        if (step.region == &FieldSet::filenameRegion) {
            AfterFilenameSelection();
        } else if (step.region != &FieldSet::yearRegion) {
            ClearPromptRows();
        }
    }
    RestoreScreen();
    LoadDisplayGlyphs(false);
}

// Ctrl+C or a signal during the passes takes effect once the file in hand
// is closed, with what was done so far.
void RunPasses() {
    BeginLongWork();
    UpdateInterruptLine();
    RewindDescriptionFile();
    CollectFieldValues();
    RewindDescriptionFile();
    TagListedFiles();
    EndLongWork();
}

[[noreturn]] void ShutDown(int exitCode) {
    SetForeground(7);
    SetBackground(0);
    WriteText(" ");
    RestoreFont();
    EndProgram(exitCode);
}

}  // namespace

std::string_view OpenErrorText() {
    return openResult == 5 ? "File is read only! (" : "File not found! (";
}

void WriteCurrentName() {
    ListText<255> characters;
    CurrentNameCharacters(characters);
    WriteListText(characters.View());
}

void ReportOpenError() {
    WriteText(OpenErrorText());
    WriteCurrentName();
    WriteLine(")");
}

void ColtagMain(int argumentCount, char** arguments) {
    InitDialogToolkit();
    ReadCommandLine(argumentCount, arguments, Options);
    PrepareDisplay();
    WriteBanner();
    if (Options.descriptionPath.empty()) {
        ShowUsage(argumentCount > 0 ? arguments[0] : "coltag");
    }
    OpenDescription(Options.descriptionPath);
    ChooseEncoding();
    SaveScreen();
    KeepScreenForInterrupt();
    MousePresent = true;
    if (!ResetMouse()) {
        MousePresent = false;
    }
    ListDescription();
    RunSelections();
    RunPasses();
    WriteSummary();
    ShutDown(SummaryExitCode());
}
