// Reads a description file as coltag does, for scripts/bench-reading.sh to
// time: "pass" line by line as each of the two passes reads it. Prints how
// much it read, so that none of the reading can be left out.
#include <cstdio>
#include <cstring>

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "pass") != 0) {
        std::fprintf(stderr, "usage: reading_bench pass FILE\n");
        return 2;
    }
    if (OpenDescriptionFile(argv[2]) != 0) {
        std::fprintf(stderr, "reading_bench: cannot open %s\n", argv[2]);
        return 1;
    }
    ReadLikeAPass();
    CloseDescriptionFile();
    std::printf("%lld lines, %lld bytes kept\n", linesRead, bytesKept);
    return 0;
}
