// Reads a description file as coltag does, for scripts/bench-reading.sh to
// time: "index" the line index a run makes first (the line starts, the
// widest line, the UTF-8 survey), "passes" that index and both passes as a
// run makes them, with the Filename block over the 22 lines after the first
// and a field over each of its rows (their cuts spelt for a tag), "bytes"
// the lines split into their bytes and nothing more, "survey" the UTF-8
// survey alone. Prints what it read, so that none of the reading can be left
// out.
#include <cstdio>
#include <string_view>

#include "console/bounded_text.h"
#include "converter/batch_device.h"
#include "converter/field_scanning.h"
#include "description/description_encoding.h"
#include "description/description_file.h"
#include "description/line_index.h"

namespace {

long long linesRead = 0;
long long bytesKept = 0;

ScreenRegion Columns(int left, int right) {
    ScreenRegion region;
    region.leftColumn = left;
    region.rightColumn = right;
    region.topRow = 2;
    region.bottomRow = 23;
    region.active = 1;
    return region;
}

void Index() {
    IndexDescriptionLines();
    linesRead = DescriptionLineCount();
    bytesKept = WidestDescriptionLine(Utf8Text);
}

// No file the names give exists: each is looked up and reported missing.
void RunPasses() {
    UseBatchDevice();
    descriptionEncoding = Utf8Text;  // the list holds UTF-8 names
    IndexDescriptionLines();
    Fields.filenameRegion = Columns(1, 12);
    Fields.titleRegion = Columns(16, 32);
    Fields.artistRegion = Columns(33, 52);
    Fields.albumRegion = Columns(53, 70);
    Fields.yearRegion = Columns(71, 74);
    Fields.commentRegion = Columns(75, 80);
    CollectFieldValues();
    TagListedFiles();
    linesRead = DescriptionLineCount();
    bytesKept = Fields.titleValue.Length() + Fields.artistValue.Length();
}

void ReadLineBytes() {
    DescriptionLineBytes line;
    do {
        ReadDescriptionLine(line);
        ++linesRead;
        bytesKept += line.length;
    } while (!DescriptionAtEnd());
}

void Survey() {
    Utf8Survey survey = SurveyDescriptionText();
    std::printf("valid %d, non-ASCII %d, byte-order mark %d, first bad byte %ld:%ld\n",
                survey.valid, survey.nonAscii, survey.byteOrderMark, survey.badLine,
                survey.badColumn);
}

}  // namespace

int main(int argc, char** argv) {
    std::string_view mode = argc == 3 ? argv[1] : "";
    if (mode != "index" && mode != "passes" && mode != "bytes" && mode != "survey") {
        std::fprintf(stderr, "usage: reading_bench index|passes|bytes|survey FILE\n");
        return 2;
    }
    if (OpenDescriptionFile(argv[2]) != 0) {
        std::fprintf(stderr, "reading_bench: cannot open %s\n", argv[2]);
        return 1;
    }
    if (mode == "index") {
        Index();
    } else if (mode == "passes") {
        RunPasses();
    } else if (mode == "bytes") {
        ReadLineBytes();
    } else {
        Survey();
    }
    CloseDescriptionFile();
    std::printf("%lld lines, %lld bytes kept\n", linesRead, bytesKept);
    return 0;
}
