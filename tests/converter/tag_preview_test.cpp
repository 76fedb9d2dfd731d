// The dry run's lines about stored tags: what a stored ID3v1.1 comment
// shows, a track number that a longer comment would take, and a name that
// the list gives twice.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/converter/program_run.h"

namespace {

// An ID3v1.1 tag: its comment padded with zero bytes, then 0 and the track.
const std::string trackedTag = "TAG" + Padded("Old", 30) + Padded("Band", 30) + Padded("", 30) +
                               "1999" + "Note" + std::string(24, '\0') + '\0' + "\x07" + "\x11";

struct PreviewCase {
    const char* note;
    std::string comment;  // the list's comment for a.mp3
    std::vector<std::string> lines;
    std::vector<std::string> absent;
};

void PrintTo(const PreviewCase& c, std::ostream* out) {
    *out << c.note;
}

class TrackedTagPreview : public testing::TestWithParam<PreviewCase> {};

TEST_P(TrackedTagPreview, ShowsTheStoredTagAsReadersDo) {
    const PreviewCase& c = GetParam();
    TempFolder folder;
    folder.Write("list.txt", "a.mp3 " + c.comment + "\n");
    folder.Write("a.mp3", Mp3Body('m') + trackedTag);
    ChildRun run = RunProgram(folder, {"-n", "list.txt"}, [] {
        PushFilenameBlock(5, 1, 1);
        PushKeyStroke(KeyEnter);
        PushPlain(KeyEscape, 3);   // Artist, Title, Album
        PushFieldBlock(5, 7, 36);  // Comment
        PushKeyStroke(KeyEscape);  // Year
    });
    EXPECT_EQ(run.exitCode, 0) << run.printed;
    const std::string printed = Unwrapped(run.printed);
    for (const std::string& line : c.lines) {
        EXPECT_NE(printed.find(line + "\n"), std::string::npos) << line << "\nin:\n" << printed;
    }
    for (const std::string& text : c.absent) {
        EXPECT_EQ(printed.find(text), std::string::npos) << text << "\nin:\n" << printed;
    }
    EXPECT_EQ(folder.Read("a.mp3"), Mp3Body('m') + trackedTag);
}

const std::string storedLine =
    "a.mp3 is tagged already: title \"Old\", artist \"Band\", album \"\", year \"1999\", "
    "comment \"Note\", track 7";

INSTANTIATE_TEST_SUITE_P(
    DryRun, TrackedTagPreview,
    testing::Values(
        PreviewCase{"a comment of 28 characters keeps the track",
                    "Twenty-eight characters long",
                    {storedLine,
                     "  Enter in Confirm would change comment \"Twenty-eight characters long\""},
                    {"\xEF\xBF\xBD", "lose track"}},
        PreviewCase{"a comment of 29 characters takes the track's bytes",
                    "Twenty-nine characters long!!",
                    {storedLine,
                     "  Enter in Confirm would change comment \"Twenty-nine characters long!!\", "
                     "and lose track 7"},
                    {"\xEF\xBF\xBD"}},
        PreviewCase{"a comment of 30 characters too",
                    "Thirty characters, to the end!",
                    {"  Enter in Confirm would change comment \"Thirty characters, to the end!\", "
                     "and lose track 7"},
                    {}}));

// The real run tags the file on its first line; on the second the file ends
// in that tag, so Confirm asks.
TEST(DryRun, ANameListedTwiceSaysThatConfirmWouldAsk) {
    TempFolder folder;
    folder.Write("list.txt", "d.mp3 One\nd.mp3 Two\ne.mp3 Own\n");
    folder.Write("d.mp3", Mp3Body('m'));
    folder.Write("e.mp3", Mp3Body('m'));
    ChildRun run = RunProgram(folder, {"-n", "list.txt"}, [] {
        PushFilenameBlock(5, 1, 3);
        PushKeyStroke(KeyEnter);
        PushKeyStroke(KeyEscape);  // Artist
        PushFieldBlock(5, 7, 9);   // Title
        PushPlain(KeyEscape, 3);
    });
    EXPECT_EQ(run.exitCode, 0) << run.printed;
    EXPECT_NE(run.printed.find("Would tag d.mp3: title \"One\"\n"
                               "Would tag d.mp3 again: Confirm would ask first; title \"Two\"\n"
                               "Would tag e.mp3: title \"Own\"\n"),
              std::string::npos)
        << run.printed;
}

}  // namespace
