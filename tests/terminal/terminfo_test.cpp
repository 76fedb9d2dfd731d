// Terminfo lookups through ncurses: the machine's entries for xterm, names it
// does not have, and RGB in each of its forms and the erasing capabilities in
// entries compiled with tic into a database of the test's own.
#include "terminal/terminfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

// A line that starts with a tab continues the entry above it. Every name begins with coltag-, by
// which the tests tell these entries from the machine's when tic has failed.
constexpr char testEntries[] = R"(coltag-rgb-flag|RGB as a flag,
	colors#256, RGB,
coltag-rgb-number|RGB as the bits of each colour,
	colors#256, RGB#8,
coltag-rgb-string|RGB as the bits of red, green and blue,
	colors#256, RGB=8/8/8,
coltag-tc|tmux's Tc,
	colors#256, Tc,
coltag-direct-number|as many colours as 24 bits give,
	colors#0x1000000,
coltag-plain|no direct colour,
	colors#256,
coltag-bce|erasing in the background colour,
	colors#8, bce,
coltag-bce-ech|erasing in the background colour, also so many cells,
	colors#8, bce, ech=\E[%p1%dX,
)";

// What body writes on standard output and standard error.
std::string PrintedBy(const std::function<void()>& body) {
    // Text already buffered is written to the real output first, otherwise it would turn up in the
    // capture.
    std::fflush(nullptr);
    std::FILE* capture = std::tmpfile();
    int savedOut = dup(STDOUT_FILENO);
    int savedError = dup(STDERR_FILENO);
    // Both descriptors share one open file and its position, so the two outputs follow each other
    // and do not overwrite each other.
    dup2(fileno(capture), STDOUT_FILENO);
    dup2(fileno(capture), STDERR_FILENO);
    body();
    // Has to come before the descriptors are restored: what body left in a stdio buffer would
    // otherwise miss the capture.
    std::fflush(nullptr);
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedError, STDERR_FILENO);
    close(savedOut);
    close(savedError);
    std::string printed;
    // The position is shared with the duplicated descriptors and stands after the last byte
    // written, so reading starts with going back.
    std::rewind(capture);
    // An int, so that a byte 0xFF is not mistaken for EOF.
    for (int c = std::fgetc(capture); c != EOF; c = std::fgetc(capture)) {
        printed += static_cast<char>(c);
    }
    std::fclose(capture);
    return printed;
}

struct LookupCase {
    const char* term;
    TerminfoColours expected;
    const char* note;
};

void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.note;
}

// Names the three members that count, and the test prints the same three when they differ.
bool SameColours(const TerminfoColours& a, const TerminfoColours& b) {
    return a.known == b.known && a.colours == b.colours && a.directColour == b.directColour;
}

class TerminfoLookup : public testing::TestWithParam<LookupCase> {
  protected:
    static void SetUpTestSuite() {
        folder = new TempFolder();
        folder->Write("entries.src", testEntries);
        // RGB and Tc are not among the standard names, so tic needs -x to keep them.
        std::string tic = "tic -x -o " + folder->File("db") + " " + folder->File("entries.src") +
                          " >/dev/null 2>&1";
        compiled = std::system(tic.c_str()) == 0;
        // Names the test's database for lookups in this process. Entries that it lacks, such as
        // xterm, are still found in the machine's own.
        setenv("TERMINFO", folder->File("db").c_str(), 1);
    }
    static void TearDownTestSuite() {
        // Unset before the folder is deleted, so that no later test looks for entries there.
        unsetenv("TERMINFO");
        delete folder;
    }
    static TempFolder* folder;
    static bool compiled;
};

TempFolder* TerminfoLookup::folder = nullptr;
bool TerminfoLookup::compiled = false;

// Empty braces expect a result as it is by default, with nothing found. The number 0x1000000 is
// 16777216, and even so directColour stays false: the lookup reports the count and leaves its
// meaning to the caller.
const LookupCase lookupCases[] = {
    {"xterm", {true, 8, false}, "xterm: 8 colours"},
    {"xterm-256color", {true, 256, false}, "xterm-256color: 256, no RGB"},
    {"linux", {true, 8, false}, "the Linux console"},
    {nullptr, {}, "no TERM"},
    {"", {}, "an empty TERM"},
    {"no-such-terminal", {}, "a name no database has"},
    {"coltag-rgb-flag", {true, 256, true}, "RGB as a flag"},
    {"coltag-rgb-number", {true, 256, true}, "RGB as a number"},
    {"coltag-rgb-string", {true, 256, true}, "RGB as a string"},
    {"coltag-tc", {true, 256, true}, "Tc"},
    {"coltag-direct-number", {true, 0x1000000, false}, "2^24 colours, told as a number"},
    {"coltag-plain", {true, 256, false}, "neither"},
};

TEST_P(TerminfoLookup, TellsTheColoursAndPrintsNothing) {
    const LookupCase& c = GetParam();
    // The null check must come first, because a std::string cannot be made from a null pointer.
    // Only the test's own entries are skipped without tic.
    if (!compiled && c.term != nullptr && std::string(c.term).starts_with("coltag-")) {
        GTEST_SKIP() << "tic could not compile the test's entries";
    }
    TerminfoColours found;
    // The result leaves the lambda through the reference to found, since PrintedBy returns only
    // the captured text.
    std::string printed = PrintedBy([&] { found = LookUpTerminfoColours(c.term, STDOUT_FILENO); });
    EXPECT_TRUE(SameColours(found, c.expected))
        << "known " << found.known << ", colours " << found.colours << ", direct "
        << found.directColour;
    EXPECT_EQ(printed, "");
}

INSTANTIATE_TEST_SUITE_P(Entries, TerminfoLookup, testing::ValuesIn(lookupCases));

// Takes over the database but runs as a plain TEST_F, so GetParam has no value here and must not
// be called.
class TerminfoErasingLookup : public TerminfoLookup {};

TEST_F(TerminfoErasingLookup, TellsBceAndEchAndPrintsNothing) {
    struct Case {
        const char* term;
        bool backgroundColourErase;
        bool eraseCharacters;
        const char* note;
    };
    const Case cases[] = {
        {"xterm-256color", true, true, "xterm erases in the background colour"},
        {"tmux-256color", false, false, "tmux's entry does not say so"},
        {"linux", true, true, "the Linux console"},
        {nullptr, false, false, "no TERM"},
        {"no-such-terminal", false, false, "a name no database has"},
        {"coltag-bce", true, false, "bce alone"},
        {"coltag-bce-ech", true, true, "bce and ech"},
        {"coltag-plain", false, false, "neither"},
    };
    for (const Case& c : cases) {
        // Goes on to the next case and does not skip the test, so the machine's entries are
        // checked even without tic.
        if (!compiled && c.term != nullptr && std::string(c.term).starts_with("coltag-")) {
            continue;
        }
        // New for each case, so that no answer is carried over from the case before.
        TerminfoErasing found;
        std::string printed =
            PrintedBy([&] { found = LookUpTerminfoErasing(c.term, STDOUT_FILENO); });
        EXPECT_EQ(found.backgroundColourErase, c.backgroundColourErase) << c.note;
        EXPECT_EQ(found.eraseCharacters, c.eraseCharacters) << c.note;
        // A failed lookup has to be silent too, since a message from the library would land in the
        // middle of the user's screen.
        EXPECT_EQ(printed, "") << c.note;
    }
}

}  // namespace
