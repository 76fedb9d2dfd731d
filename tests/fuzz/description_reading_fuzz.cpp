// Fuzzes the description reader, the UTF-8 survey and the two scanning
// passes. An input is a header of optionsSize bytes (the reading, the marked
// regions, the affixes, where the text lies against the reader's blocks), then
// the description text. Checked against models of their own:
// - the lines read are the text up to its first 1Ah cut at CR LF, LF and CR,
//   each at most lineByteCapacity bytes; so again after a rewind and after
//   the survey;
// - the survey's verdict, byte-order mark and first bad byte (line and
//   column) agree with ICU's U8_NEXT walk over the same text;
// - pass 1 leaves each active value with the cut of the last line of its
//   rows (a byte reading and Latin-1 give the bytes themselves), pass 2 ends
//   with the same values, every line of the Filename rows is counted once,
//   and the files of the folder gain at most one tag each, nothing else.
// The passes run in a folder of their own on the headless console; names
// holding a '/' could reach files elsewhere, so such inputs run dry.
#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "converter/command_line.h"
#include "converter/confirm_overwrite.h"
#include "converter/field_scanning.h"
#include "converter/field_set.h"
#include "converter/run_summary.h"
#include "description/description_encoding.h"
#include "description/description_file.h"
#include "selector/screen_region.h"
#include "tests/support/headless_device.h"

// The models are no part of what is fuzzed: their branches would only lead the
// fuzzer astray, and tracing them costs most of a run over a long text.
#define COLTAG_MODEL __attribute__((no_sanitize("coverage")))

namespace {

constexpr std::size_t optionsSize = 24;
constexpr int lastMarkableRow = 22;
constexpr int tabWidth = 8;
constexpr int columnLimit = 255;

// The scratch folder, where the names are looked up while the passes run,
// and the fuzzer's own working directory, for its corpus and findings.
std::string scratchFolder;
int homeFolder = -1;

void Require(bool holds, const char* promise) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", promise);
        __builtin_trap();
    }
}

[[noreturn]] void RunEnded(int exitCode) {
    std::fprintf(stderr, "broken: the passes ended the run with exit code %d\n", exitCode);
    __builtin_trap();
}

// ---- The input ----

// The header: byte 0 the run (bits 0-2 the reading, 0-3 an encoding, 4-7 the
// one the survey finds; bit 3 the text put at the end of the reader's first
// block, the passes then left out; bit 4 long names; bit 5 a dry run; bit 6
// overwrite all, else skip all); bytes 1-4 the Filename block (left, width,
// top, bottom, each counted from 0); bytes 5-19 Artist, Title, Album, Comment
// and Year, three bytes each (left, width with bit 7 for cancelled, and a
// single row, 0 standing for the Filename rows and 22 for row 1); byte 20
// prefix (bits 0-1) and suffix (bits 2-3); byte 21 how far before the
// block's end the text begins.
struct Input {
    std::array<std::uint8_t, optionsSize> options{};
    std::string text;  // as the file holds it
    std::uint8_t At(std::size_t index) const { return options[index]; }
};

// A filler of short ASCII lines before the text, so that the text meets the
// end of the reader's first block: the last offset bytes of the block.
std::string Filler(std::uint8_t offset) {
    std::string filler(static_cast<std::size_t>(descriptionBlockSize - 1 - offset), 'x');
    for (std::size_t i = 63; i < filler.size(); i += 64) {
        filler[i] = '\n';
    }
    return filler;
}

Input ReadInput(const std::uint8_t* data, std::size_t size) {
    Input input;
    std::size_t header = std::min(size, optionsSize);
    std::copy(data, data + header, input.options.begin());
    input.text.assign(reinterpret_cast<const char*>(data + header), size - header);
    if ((input.At(0) & 8) != 0) {
        input.text = Filler(input.At(21)) + input.text;
    }
    return input;
}

// ---- The model of the lines ----

struct ModelLine {
    std::size_t start = 0;  // offset of the first byte
    std::string bytes;      // at most lineByteCapacity of them
};

COLTAG_MODEL std::string_view TextUpToEnd(std::string_view text) {
    return text.substr(0, text.find('\x1A'));
}

COLTAG_MODEL std::size_t NextLineStart(std::string_view text, std::size_t end) {
    if (end >= text.size()) {
        return text.size();
    }
    bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    return end + (crLf ? 2 : 1);
}

COLTAG_MODEL std::vector<ModelLine> ModelLines(std::string_view text) {
    std::vector<ModelLine> lines;
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t end = position;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') {
            ++end;
        }
        std::string_view whole = text.substr(position, end - position);
        lines.push_back({position, std::string(whole.substr(0, lineByteCapacity))});
        position = NextLineStart(text, end);
    }
    return lines;
}

void CheckReadLines(const std::vector<ModelLine>& model) {
    DescriptionLineBytes line;
    for (const ModelLine& expected : model) {
        Require(!DescriptionAtEnd(), "no end before the last line");
        ReadDescriptionLine(line);
        Require(line.View() == expected.bytes, "a line is the text up to its end");
    }
    Require(DescriptionAtEnd(), "the end after the last line");
}

// ---- The model of the survey ----

COLTAG_MODEL Utf8Survey ModelSurvey(std::string_view text, const std::vector<ModelLine>& lines) {
    Utf8Survey survey;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    survey.byteOrderMark = text.starts_with("\xEF\xBB\xBF");
    std::int32_t index = 0;
    while (index < length) {
        std::int32_t start = index;
        UChar32 character;
        U8_NEXT(bytes, index, length, character);
        survey.nonAscii = survey.nonAscii || bytes[start] >= 0x80;
        if (character < 0) {
            survey.valid = false;
            auto offset = static_cast<std::size_t>(start);
            std::size_t line = 0;
            while (line + 1 < lines.size() && lines[line + 1].start <= offset) {
                ++line;
            }
            survey.badLine = static_cast<long>(line + 1);
            survey.badColumn = static_cast<long>(offset - lines[line].start + 1);
            break;
        }
    }
    return survey;
}

void CheckSurvey(const Utf8Survey& expected, const Utf8Survey& survey) {
    Require(survey.valid == expected.valid, "valid as U8_NEXT finds it");
    Require(survey.nonAscii == expected.nonAscii, "a byte of 80h or above is seen");
    Require(survey.byteOrderMark == expected.byteOrderMark, "the byte-order mark is seen");
    Require(survey.badLine == expected.badLine, "the first bad byte's line");
    Require(survey.badColumn == expected.badColumn, "the first bad byte's column");
}

// ---- The passes ----

// The marked regions as the selector could leave them: columns 1-80, rows
// 1-22, within each field's width limit; a field spans the Filename rows or a
// single row, and may be cancelled.
ScreenRegion MakeRegion(int left, int width, int top, int bottom, bool active) {
    ScreenRegion region;
    region.leftColumn = left;
    region.rightColumn = std::min(80, left + width - 1);
    region.topRow = top;
    region.bottomRow = bottom;
    region.anchorRow = top;
    region.active = active ? 1 : 0;
    return region;
}

int Row(std::uint8_t byte) {
    return 1 + byte % lastMarkableRow;
}

ScreenRegion FieldRegion(const Input& input, std::size_t at, int widthLimit,
                         const ScreenRegion& filename) {
    int left = 1 + input.At(at) % 80;
    int width = 1 + (input.At(at + 1) & 0x7F) % widthLimit;
    bool active = (input.At(at + 1) & 0x80) == 0;
    std::uint8_t row = input.At(at + 2);
    if (row == 0) {
        return MakeRegion(left, width, filename.topRow, filename.bottomRow, active);
    }
    return MakeRegion(left, width, Row(row), Row(row), active);
}

void MarkRegions(const Input& input) {
    Fields = FieldSet{};
    int filenameLimit = Options.longNames ? 80 : 12;
    Fields.filenameRegion = MakeRegion(1 + input.At(1) % 80, 1 + input.At(2) % filenameLimit,
                                       Row(input.At(3)), Row(input.At(4)), true);
    const ScreenRegion& filename = Fields.filenameRegion;
    Fields.artistRegion = FieldRegion(input, 5, 30, filename);
    Fields.titleRegion = FieldRegion(input, 8, 30, filename);
    Fields.albumRegion = FieldRegion(input, 11, 30, filename);
    Fields.commentRegion = FieldRegion(input, 14, 30, filename);
    Fields.yearRegion = FieldRegion(input, 17, 4, filename);
}

void TypeAffixes(const Input& input) {
    constexpr std::string_view prefixes[] = {"", "0", "cd", "song"};
    constexpr std::string_view suffixes[] = {"", ".mp3", "3", "~1"};
    Affixes = NameAffixes{};
    Affixes.prefix.Assign(prefixes[input.At(20) & 3]);
    Affixes.suffix.Assign(suffixes[(input.At(20) >> 2) & 3]);
}

void ChooseRun(const Input& input, const Utf8Survey& survey) {
    std::uint8_t choice = input.At(0) & 7;
    descriptionEncoding =
        choice < 4 ? static_cast<DescriptionEncoding>(choice) : DetectedEncoding(survey);
    Options = RunOptions{};
    Options.longNames = (input.At(0) & 16) != 0;
    Options.dryRun = (input.At(0) & 32) != 0 || input.text.find('/') != std::string::npos;
    OverwriteChoice = (input.At(0) & 64) != 0 ? OverwriteAll : SkipAll;
    Counts = TaggingCounts{};
}

// ---- The folder the names are looked up in ----

struct TargetFile {
    const char* name;
    std::string content;
    bool readOnly = false;
};

std::string StoredTag(char fill) {
    std::string tag = "TAG" + std::string(124, fill);
    tag += '\x11';
    return tag;
}

const std::vector<TargetFile>& TargetFiles() {
    static const std::vector<TargetFile> files = {
        {"a", std::string(200, 'a')},
        {"b", std::string(200, 'b') + StoredTag('B')},
        {"c", std::string(10, 'c')},
        {"r", std::string(200, 'r'), true},
        {"01.mp3", std::string(150, '1') + StoredTag('1')},
        {"02.mp3", std::string(150, '2')},
        {"song3", std::string(128, '3')},
        {"cd01", StoredTag('c')},
    };
    return files;
}

void WriteFile(const std::string& path, std::string_view bytes, mode_t mode) {
    int handle = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Require(handle >= 0, "the scratch folder takes files");
    Require(write(handle, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
            "the scratch folder takes the bytes");
    close(handle);
    chmod(path.c_str(), mode);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only what a run changed is written again: truncating costs more than reading.
void PrepareTargets() {
    for (const TargetFile& file : TargetFiles()) {
        if (ReadFile(file.name) != file.content) {
            WriteFile(file.name, file.content, file.readOnly ? 0444 : 0644);
        }
    }
}

std::vector<std::string> FolderNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Gained at most one tag: appended to an untagged file, or written over the
// stored one keeping its genre; left alone when read only, dry or skipped.
int CheckTarget(const TargetFile& file) {
    std::string now = ReadFile(file.name);
    if (now == file.content) {
        return 0;
    }
    Require(!file.readOnly && !Options.dryRun, "only a writable file in a wet run changes");
    bool hadTag = file.content.size() >= 128 &&
                  file.content.compare(file.content.size() - 128, 3, "TAG") == 0;
    std::size_t body = hadTag ? file.content.size() - 128 : file.content.size();
    Require(now.size() == body + 128, "one tag at the end");
    Require(now.compare(0, body, file.content, 0, body) == 0, "the audio stays as it was");
    Require(now.compare(body, 3, "TAG") == 0, "the tag starts with TAG");
    Require(!hadTag || OverwriteChoice == OverwriteAll, "a stored tag is only overwritten");
    Require(!hadTag || now.back() == file.content.back(), "an overwrite keeps the genre");
    Require(hadTag || now.back() == '\x0C', "a new tag has the genre Other");
    return 1;
}

// ---- The expected values ----

// A line's bytes as columns in a single-byte reading, tabs expanded.
COLTAG_MODEL std::string SingleByteColumns(std::string_view bytes) {
    std::string columns;
    for (char byte : bytes) {
        if (columns.size() == columnLimit) {
            break;
        }
        if (byte != '\t') {
            columns += byte;
            continue;
        }
        do {
            columns += ' ';
        } while (columns.size() % tabWidth != 0 && columns.size() < columnLimit);
    }
    return columns;
}

int LinesOfPass(const std::vector<ModelLine>& lines) {
    return std::max<int>(1, static_cast<int>(lines.size()));
}

std::string LineBytes(const std::vector<ModelLine>& lines, int number) {
    return number <= static_cast<int>(lines.size()) ? lines[number - 1].bytes : std::string();
}

// The value of the last line in the region's rows, or empty when none.
COLTAG_MODEL std::string ExpectedValue(const ScreenRegion& region, int capacity,
                                       const std::vector<ModelLine>& lines) {
    int last = std::min<int>(region.bottomRow, LinesOfPass(lines));
    if (region.active == 0 || last < region.topRow) {
        return {};
    }
    std::string columns = SingleByteColumns(LineBytes(lines, last));
    auto first = static_cast<std::size_t>(region.leftColumn - 1);
    if (first >= columns.size()) {
        return {};
    }
    auto width = static_cast<std::size_t>(region.rightColumn - region.leftColumn + 1);
    return columns.substr(first, std::min<std::size_t>(width, capacity));
}

struct Values {
    std::string title, artist, album, year, comment;
    bool operator==(const Values&) const = default;
};

Values CurrentValues() {
    return {std::string(Fields.titleValue.View()), std::string(Fields.artistValue.View()),
            std::string(Fields.albumValue.View()), std::string(Fields.yearValue.View()),
            std::string(Fields.commentValue.View())};
}

Values ExpectedValues(const std::vector<ModelLine>& lines) {
    return {
        ExpectedValue(Fields.titleRegion, 30, lines), ExpectedValue(Fields.artistRegion, 30, lines),
        ExpectedValue(Fields.albumRegion, 30, lines), ExpectedValue(Fields.yearRegion, 4, lines),
        ExpectedValue(Fields.commentRegion, 30, lines)};
}

bool ReadsSingleBytesAsThemselves() {
    return descriptionEncoding == ReadAsBytes || descriptionEncoding == Latin1Text;
}

int FilenameLines(const std::vector<ModelLine>& lines) {
    const ScreenRegion& region = Fields.filenameRegion;
    int last = std::min<int>(region.bottomRow, LinesOfPass(lines));
    return std::max(0, last - region.topRow + 1);
}

// The lines of the Filename rows whose cut holds more than blanks: those
// name a file.
COLTAG_MODEL int NamingLines(const std::vector<ModelLine>& lines) {
    const ScreenRegion& region = Fields.filenameRegion;
    int last = std::min<int>(region.bottomRow, LinesOfPass(lines));
    int naming = 0;
    for (int number = region.topRow; number <= last; ++number) {
        std::string columns = SingleByteColumns(LineBytes(lines, number));
        auto first = static_cast<std::size_t>(region.leftColumn - 1);
        auto width = static_cast<std::size_t>(region.rightColumn - region.leftColumn + 1);
        std::string cut = first < columns.size() ? columns.substr(first, width) : std::string();
        naming += cut.find_first_not_of(' ') != std::string::npos ? 1 : 0;
    }
    return naming;
}

void RunPasses(const Input& input, const Utf8Survey& survey, const std::vector<ModelLine>& lines) {
    ChooseRun(input, survey);
    MarkRegions(input);
    TypeAffixes(input);
    PrepareTargets();
    const std::vector<std::string> namesBefore = FolderNames();
    ClearScreen();

    CollectFieldValues();
    const Values collected = CurrentValues();
    if (ReadsSingleBytesAsThemselves()) {
        Require(collected == ExpectedValues(lines), "pass 1 ends with the last line's cuts");
    }
    RewindDescriptionFile();
    TagListedFiles();
    Require(CurrentValues() == collected, "pass 2 ends with the values of pass 1");

    int counted = Counts.tagged + Counts.left + Counts.notFound + Counts.readOnly + Counts.notMp3 +
                  Counts.unopened + Counts.changed + Counts.linked;
    if (ReadsSingleBytesAsThemselves()) {
        Require(counted == NamingLines(lines), "each line that names a file counted once");
    }
    Require(counted <= FilenameLines(lines), "no more counted than the Filename rows hold");
    int changed = 0;
    for (const TargetFile& file : TargetFiles()) {
        changed += CheckTarget(file);
    }
    Require(changed <= Counts.tagged, "a changed file was counted as tagged");
    Require(FolderNames() == namesBefore, "no file made or removed");
}

void RunPassesInScratchFolder(const Input& input, const Utf8Survey& survey,
                              const std::vector<ModelLine>& lines) {
    Require(chdir(scratchFolder.c_str()) == 0, "into the scratch folder");
    RunPasses(input, survey, lines);
    Require(fchdir(homeFolder) == 0, "back to the working directory");
}

// The description lies in a subfolder, out of reach of the names it lists.
std::string DescriptionPath() {
    return scratchFolder + "/d/list";
}

void MakeScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "coltag-fuzz-XXXXXX").string();
    Require(mkdtemp(pattern.data()) != nullptr, "a scratch folder");
    scratchFolder = pattern;
    Require(mkdir((scratchFolder + "/d").c_str(), 0755) == 0, "the description's folder");
    homeFolder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Require(homeFolder >= 0, "the working directory");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeScratchFolder();
    HeadlessOnExit(RunEnded);
    UseHeadlessDevice(HeadlessOptions{});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Input input = ReadInput(data, size);
    const std::string path = DescriptionPath();
    WriteFile(path, input.text, 0644);
    const std::string_view text = TextUpToEnd(input.text);
    const std::vector<ModelLine> lines = ModelLines(text);

    Require(OpenDescriptionFile(path) == 0, "the description opens");
    CheckReadLines(lines);
    RewindDescriptionFile();
    CheckReadLines(lines);
    const Utf8Survey survey = SurveyDescriptionText();
    CheckSurvey(ModelSurvey(text, lines), survey);
    CheckReadLines(lines);
    RewindDescriptionFile();
    if ((input.At(0) & 8) == 0) {
        RunPassesInScratchFolder(input, survey, lines);
    }
    CloseDescriptionFile();
    return 0;
}
