// Reads a description file as coltag does, for scripts/bench-reading.sh to
// time: "pass" line by line as each of the two passes reads it, "bytes" line
// by line into the line bytes of up to 1024, "survey" the UTF-8 survey.
// Prints how much it read, so that none of the reading can be left out.
#include <cstdio>
#include <string_view>

#include "console/bounded_text.h"
#include "converter/description_file.h"

namespace {

long long linesRead = 0;
long long bytesKept = 0;

void ReadLikeAPass() {
    BoundedText<255> line;
    do {
        ReadDescriptionLine(line);
        ++linesRead;
        bytesKept += line.Length();
    } while (!DescriptionAtEnd());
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
    if (mode != "pass" && mode != "bytes" && mode != "survey") {
        std::fprintf(stderr, "usage: reading_bench pass|bytes|survey FILE\n");
        return 2;
    }
    if (OpenDescriptionFile(argv[2]) != 0) {
        std::fprintf(stderr, "reading_bench: cannot open %s\n", argv[2]);
        return 1;
    }
    if (mode == "pass") {
        ReadLikeAPass();
    } else if (mode == "bytes") {
        ReadLineBytes();
    } else {
        Survey();
    }
    CloseDescriptionFile();
    std::printf("%lld lines, %lld bytes kept\n", linesRead, bytesKept);
    return 0;
}
