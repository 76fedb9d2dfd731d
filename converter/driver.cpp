// The program driver: the body of the program, run once from start to end.
#include "converter/driver.h"

#include <string>
#include <string_view>

#include "console/console.h"
#include "converter/affix_editor.h"
#include "converter/command_line.h"
#include "converter/confirm_overwrite.h"
#include "converter/field_scanning.h"
#include "converter/layout_file.h"
#include "converter/run_summary.h"
#include "converter/target_name.h"
#include "description/description_encoding.h"
#include "description/description_file.h"
#include "description/line_index.h"
#include "dialog/dialog_record.h"
#include "dialog/display_glyphs.h"
#include "selector/listing_window.h"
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

constexpr std::uint8_t id3v1TextWidth = 30;

constexpr SelectionStep selectionSteps[] = {
    {"Filename", &FieldSet::filenameRegion, nullptr, 0x60, 12, FreeRectangle},
    {"Artist", &FieldSet::artistRegion, &FieldSet::filenameRegion, 0x40, 30, FilenameRows},
    {"Title", &FieldSet::titleRegion, &FieldSet::artistRegion, 0x30, 30, FilenameRows},
    {"Album", &FieldSet::albumRegion, &FieldSet::titleRegion, 0x20, 30, FilenameRows},
    {"Comment", &FieldSet::commentRegion, &FieldSet::albumRegion, 0x10, 30, FilenameRows},
    {"Year", &FieldSet::yearRegion, &FieldSet::commentRegion, 0x70, 4, FilenameRows},
    // --track only; room for "12/15".
    {"Track", &FieldSet::trackRegion, &FieldSet::yearRegion, 0x50, 5, FilenameRows},
};

[[noreturn]] void ShowUsage(std::string_view programPath) {
    WriteText("\n\r");
    WriteText("Usage: ");
    WriteText(programPath);
    WriteLine(" description_file");
    SetForeground(7);
    EndProgram(1);
}

// The layout the run starts from (--layout), once read: its blocks placed on
// the list, and its affixes.
struct StartLayout {
    bool given = false;
    std::string path;
    Layout layout;
    bool encodingTaken = false;  // the list is read in the layout's encoding
    FieldSet placed;
    NameAffixes affixes;
};

StartLayout startLayout;
// The listing is up: a refusal puts the start screen back first.
bool listingShown = false;

void PutBackStartScreen() {
    if (listingShown) {
        RestoreScreen();
    }
}

void WriteBanner() {
    WriteLine(bannerTitle);
    WriteLine(bannerYear);
}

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

// Before anything is written: the layout is not one, or does not fit.
[[noreturn]] void RefuseLayout(const std::string& problem) {
    PutBackStartScreen();
    WriteText("Layout refused! (");
    WriteUtf8(startLayout.path);
    WriteUtf8(": " + problem);
    WriteLine(")");
    SetForeground(7);
    EndProgram(1);
}

std::string EncodingName(DescriptionEncoding encoding) {
    switch (encoding) {
        case Utf8Text:
            return "utf-8";
        case Latin1Text:
            return "latin1";
        case CodePage437Text:
            return "cp437";
        default:
            return "bytes";
    }
}

// --layout: read and checked before the list is opened. Its options shape
// the run: its --long-names adds to the command line's, and its --encoding
// reads the list unless the command line names the same.
void LoadStartLayout() {
    if (Options.layoutPath.empty()) {
        return;
    }
    startLayout.given = true;
    startLayout.path =
        Options.layoutPath == "last" ? LastLayoutPath() : std::string(Options.layoutPath);
    std::string problem;
    if (startLayout.path.empty()) {
        startLayout.path = "last";
        RefuseLayout("neither XDG_STATE_HOME nor HOME is set");
    }
    if (!LoadLayout(startLayout.path, startLayout.layout, problem, Options.id3v2 != 0,
                    Options.longNames)) {
        RefuseLayout(problem);
    }
    const Layout& layout = startLayout.layout;
    Options.longNames = Options.longNames || layout.longNames;
    Options.track = Options.track || layout.fields[trackField].rows != FieldRows::Skipped;
    if (Options.id3v2 == 0) {
        Options.id3v2 = static_cast<std::uint8_t>(layout.id3v2);
    }
    if (!layout.encodingGiven) {
        return;
    }
    if (Options.encodingGiven && Options.encoding != layout.encoding) {
        RefuseLayout("made for " + EncodingName(layout.encoding) + ", the list is read in " +
                     EncodingName(Options.encoding));
    }
    Options.encodingGiven = true;
    Options.encoding = layout.encoding;
    startLayout.encodingTaken = true;
}

void PlaceStartLayout() {
    if (!startLayout.given) {
        return;
    }
    std::string problem;
    if (!PlaceLayout(startLayout.layout, DescriptionLineCount(), startLayout.placed,
                     startLayout.affixes, problem)) {
        RefuseLayout(problem);
    }
}

[[noreturn]] void RefuseAsUtf8(const Utf8Survey& survey) {
    if (startLayout.encodingTaken) {
        RefuseLayout("made for utf-8, the list is not UTF-8 at line " +
                     std::to_string(survey.badLine) + ", byte " + std::to_string(survey.badColumn));
    }
    PutBackStartScreen();
    WriteText("Not valid UTF-8! (");
    WriteDescriptionPath();
    WriteLine(", line " + std::to_string(survey.badLine) + ", byte " +
              std::to_string(survey.badColumn) + ")");
    SetForeground(7);
    EndProgram(1);
}

// The encoding the command line names, or the one the text shows. Until
// the whole text is indexed, the first screen's lines choose it.
void ChooseEncoding() {
    if (Options.encodingGiven && Options.encoding != Utf8Text) {
        descriptionEncoding = Options.encoding;
        return;
    }
    Utf8Survey survey = SurveyFirstLines(listingRows);
    if (Options.encodingGiven && !survey.valid) {
        RefuseAsUtf8(survey);
    }
    descriptionEncoding = Options.encodingGiven ? Utf8Text : DetectedEncoding(survey);
}

// The whole text now chooses: a list read as UTF-8 must be UTF-8 throughout,
// and one read as bytes for its first lines may hold UTF-8 further down. The
// listing shows the final reading before the first key is taken.
void SettleEncoding() {
    if (Options.encodingGiven && Options.encoding != Utf8Text) {
        return;
    }
    Utf8Survey survey = IndexedUtf8Survey();
    if (Options.encodingGiven && !survey.valid) {
        RefuseAsUtf8(survey);
    }
    descriptionEncoding = Options.encodingGiven ? Utf8Text : DetectedEncoding(survey);
}

// Rows 1 to 22 from the list's first line: the first frame, shown before
// the rest of the list is read. The prompt comes with the selection, so that
// no key typed once it shows is taken for one typed ahead.
void ListDescription() {
    BeginLongWork();
    SetBackground(1);
    SetForeground(14);
    ClearScreen();
    ResetListing();
    DrawListing();
    listingShown = true;
    EndLongWork();
    AwaitInputFor(0);  // the frame goes out now
}

// The whole list read once for its index; Ctrl+C ends the run meanwhile.
void IndexDescription() {
    BeginLongWork();
    IndexDescriptionLines();
    SettleEncoding();
    if (listingShown) {
        DrawListing();  // now with the arrows the whole list calls for
    }
    EndLongWork();
}

// Long names take the Filename block to the listing's width, and ID3v2 the
// text fields: their frames hold any length.
std::uint8_t WidthLimit(const SelectionStep& step) {
    const auto listWidth = static_cast<std::uint8_t>(ListColumnLimit());
    bool filename = step.region == &FieldSet::filenameRegion;
    if (filename) {
        return Options.longNames ? listWidth : step.widthLimit;
    }
    bool wholeText = step.widthLimit == id3v1TextWidth;
    return wholeText && Options.id3v2 != 0 ? listWidth : step.widthLimit;
}

// A field the layout skipped is skipped again; the others start from the
// layout's block, which over the Filename rows follows the rows just marked.
// The rows the layout keeps for the step's field; the Filename's are its own.
FieldRows LayoutRows(const SelectionStep& step) {
    if (step.previous == nullptr) {
        return FieldRows::FilenameRows;
    }
    return startLayout.layout.fields[&step - selectionSteps - 1].rows;
}

void SetLayoutRectangle(const SelectionStep& step) {
    ScreenRegion& region = Fields.*step.region;
    region = startLayout.placed.*step.region;
    if (step.previous != nullptr && LayoutRows(step) == FieldRows::FilenameRows) {
        region.topRow = Fields.filenameRegion.topRow;
        region.bottomRow = Fields.filenameRegion.bottomRow;
    }
}

// The layout's single row starts as one; everything else as the step says.
SelectionMode StartMode(const SelectionStep& step) {
    if (!startLayout.given) {
        return step.mode;
    }
    FieldRows rows = LayoutRows(step);
    return rows == FieldRows::LineFromTop || rows == FieldRows::LineFromEnd ? SingleRow : step.mode;
}

bool LayoutSkips(const SelectionStep& step) {
    return startLayout.given && LayoutRows(step) == FieldRows::Skipped;
}

void SetStartRectangle(const SelectionStep& step) {
    ScreenRegion& region = Fields.*step.region;
    if (startLayout.given) {
        SetLayoutRectangle(step);
        return;
    }
    if (step.previous == nullptr) {
        region.leftColumn = region.rightColumn = 1;
        region.topRow = 1;
        region.bottomRow = ListRowLimit();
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
    EditNameAffixes(startLayout.affixes);
}

bool TrackStep(const SelectionStep& step) {
    return step.region == &FieldSet::trackRegion;
}

// The last selection leaves its prompt to RestoreScreen.
bool LastSelection(const SelectionStep& step) {
    return Options.track ? TrackStep(step) : step.region == &FieldSet::yearRegion;
}

void RunSelections() {
    referenceRegion = &Fields.filenameRegion;
    for (const SelectionStep& step : selectionSteps) {
        if (LayoutSkips(step) || (TrackStep(step) && !Options.track)) {
            Fields.*step.region = ScreenRegion{};
            continue;
        }
        ShowSelectionPrompt(step.label);
        SetStartRectangle(step);
        SelectRegion(Fields.*step.region, step.mask, WidthLimit(step), StartMode(step));
        if (step.region == &FieldSet::filenameRegion) {
            AfterFilenameSelection();
        } else if (!LastSelection(step)) {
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

Layout MarkedLayout(int lineCount) {
    Layout layout = LayoutOfMarking(Fields, Affixes, lineCount, Options.longNames,
                                    Options.encodingGiven, Options.encoding);
    layout.id3v2 = Options.id3v2;
    return layout;
}

// A layout that cannot be written costs the run nothing else: a line says so.
void WriteLayout(const std::string& path, const Layout& layout, bool makeFolders,
                 std::string_view failure) {
    std::string problem;
    if (!SaveLayout(path, layout, makeFolders, problem)) {
        WriteText(failure);
        WriteUtf8(path + ": " + problem);
        WriteLine(")");
    }
}

// --save-layout, after the last selection.
void SaveMarkedLayout() {
    if (!Options.saveLayoutPath.empty()) {
        WriteLayout(std::string(Options.saveLayoutPath), MarkedLayout(DescriptionLineCount()),
                    false, "Layout not saved! (");
    }
}

// A completed run with selections keeps its layout for --layout last; a
// batch marked nothing and leaves it as it is.
void KeepLastLayout() {
    std::string path = LastLayoutPath();
    if (!Options.batch && !path.empty()) {
        WriteLayout(path, MarkedLayout(DescriptionLineCount()), true, "Last layout not kept! (");
    }
}

// The layout's blocks and affixes as if marked: no screen, no keys.
void TakeStartLayout() {
    Fields.filenameRegion = startLayout.placed.filenameRegion;
    Fields.artistRegion = startLayout.placed.artistRegion;
    Fields.titleRegion = startLayout.placed.titleRegion;
    Fields.albumRegion = startLayout.placed.albumRegion;
    Fields.commentRegion = startLayout.placed.commentRegion;
    Fields.yearRegion = startLayout.placed.yearRegion;
    Fields.trackRegion = startLayout.placed.trackRegion;
    Affixes = startLayout.affixes;
}

[[noreturn]] void RunBatch() {
    TakeStartLayout();
    KeepScreenForInterrupt();
    SaveMarkedLayout();
    RunPasses();
    WriteSummary();
    ShutDown(SummaryExitCode());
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
    ChooseColourCount(Options.colours);
    PrepareDisplay();
    if (!Options.batch) {
        WriteBanner();
    }
    if (Options.descriptionPath.empty()) {
        ShowUsage(argumentCount > 0 ? arguments[0] : "coltag");
    }
    LoadStartLayout();
    OpenDescription(Options.descriptionPath);
    ChooseEncoding();
    OverwriteChoice = Options.overwrite;
    if (Options.batch) {
        IndexDescription();
        PlaceStartLayout();
        RunBatch();
    }
    SaveScreen();
    KeepScreenForInterrupt();
    MousePresent = true;
    if (!ResetMouse()) {
        MousePresent = false;
    }
    ListDescription();
    IndexDescription();
    PlaceStartLayout();
    RunSelections();
    SaveMarkedLayout();
    RunPasses();
    WriteSummary();
    KeepLastLayout();
    ShutDown(SummaryExitCode());
}
