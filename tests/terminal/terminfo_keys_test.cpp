// Keys from terminfo entries: what the lookup finds in the machine's
// rxvt-unicode-256color entry and in an entry compiled with tic into a
// database of the test's own, and how the decoder reads their strings beside
// its tables, whole and split between reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/input_decode.h"
#include "terminal/terminfo.h"
#include "tests/support/temp_folder.h"

namespace {

// Modifier bits under short names, so that the tables below can join them with |, as in Shift |
// Ctrl. A key and its expected value agree only when the whole set of bits agrees.
constexpr std::uint8_t Shift = ModifierShift;
constexpr std::uint8_t Alt = ModifierAlt;
constexpr std::uint8_t Ctrl = ModifierControl;

// Counts from 1, so F(1) is KeyF1 itself and F(11) is KeyF1 + 10. This relies on the function keys
// having consecutive codes.
constexpr std::uint32_t F(int n) {
    return KeyF1 + static_cast<std::uint32_t>(n) - 1;
}

// A made-up terminal: keys in every numbered form, strings the tables
// already know or that begin like their sequences and the replies, one
// string twice, and one string the start of another.
constexpr char testEntry[] = R"(coltag-keys|keys in every form,
	kcuu1=\E[A, kLFT=\E[d, kri=\E[a, kDN=\E[b,
	kLFT3=\E[e, kRIT4=\E[f, kUP5=\EOa, kDN6=\E[6%b, kHOM7=\E[7%h, kEND8=\E[8%e,
	kHOM=\E[7$, kPRV5=\E[5\^, kNXT6=\E[6@, kIC=\E[2$, kDC5=\E[3\^,
	kcbt=\E[z, kf13=\E[25~, kf26=\E[11\^, kf37=\E[1;6Z, kf49=\E[11@, kf63=\E[13@,
	kf1=\E[A, kf2=\E[?1;2c, kf3=\E[, kf4=\EO, kf5=\E[?62, kf6=\E[<0, kf7=x,
	kf8=\Ex, kf9=\E[d, kf10=\E[j, kf11=\E[j1,
)";

// The keys of the made-up entry, in the lookup's order: cursor keys, Home,
// End, PgUp, PgDn, Insert, Delete, Shift+Tab, function keys.
const std::vector<TerminfoKey> testEntryKeys = {
    {"\x1b[A", KeyUp, 0},
    {"\x1b[a", KeyUp, Shift},
    {"\x1bOa", KeyUp, Ctrl},
    {"\x1b[b", KeyDown, Shift},
    {"\x1b[6%b", KeyDown, Shift | Ctrl},
    {"\x1b[d", KeyLeft, Shift},
    {"\x1b[e", KeyLeft, Alt},
    {"\x1b[f", KeyRight, Shift | Alt},
    {"\x1b[7$", KeyHome, Shift},
    {"\x1b[7%h", KeyHome, Alt | Ctrl},
    {"\x1b[8%e", KeyEnd, Shift | Alt | Ctrl},
    {"\x1b[5^", KeyPageUp, Ctrl},
    {"\x1b[6@", KeyPageDown, Shift | Ctrl},
    {"\x1b[2$", KeyInsert, Shift},
    {"\x1b[3^", KeyDelete, Ctrl},
    {"\x1b[z", KeyTab, Shift},
    {"\x1b[A", F(1), 0},
    {"\x1b[?1;2c", F(2), 0},
    {"\x1b[", F(3), 0},
    {"\x1bO", F(4), 0},
    {"\x1b[?62", F(5), 0},
    {"\x1b[<0", F(6), 0},
    {"x", F(7), 0},
    {"\x1bx", F(8), 0},
    {"\x1b[d", F(9), 0},
    {"\x1b[j", F(10), 0},
    {"\x1b[j1", F(11), 0},
    {"\x1b[25~", F(1), Shift},
    {"\x1b[11^", F(2), Ctrl},
    {"\x1b[1;6Z", F(1), Ctrl | Shift},
    {"\x1b[11@", F(1), Alt},
    {"\x1b[13@", F(3), Alt | Shift},
};

// The compiled database is shared by all tests of a suite through the static members.
// TerminfoKeyDecoding inherits the set-up and the tear-down, so they run once more for that suite,
// with a new folder in the same pointer.
class TerminfoKeys : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder = new TempFolder();
        folder->Write("entry.src", testEntry);
        // The -x option keeps names that tic does not know, such as kUP5 and kRIT4. Without it
        // those keys would be missing from the compiled entry. The database goes below the
        // temporary folder, so nothing is installed for the user.
        std::string tic = "tic -x -o " + folder->File("db") + " " + folder->File("entry.src") +
                          " >/dev/null 2>&1";
        // Zero means that the shell ran and tic succeeded. A missing tic gives another status too,
        // so it leads to skipped tests and not to failed ones.
        compiled = std::system(tic.c_str()) == 0;
        // The test's database first, then the machine's.
        setenv("TERMINFO", folder->File("db").c_str(), 1);
    }
    static void TearDownTestSuite() {
        // The variable goes before the folder does, so that no later lookup in this process is
        // sent to a deleted database.
        unsetenv("TERMINFO");
        delete folder;
    }
    // Runs before each test of both suites. A skip here keeps the test's body from running, also
    // for the tests that read only the machine's own entry.
    void SetUp() override {
        if (!compiled) {
            GTEST_SKIP() << "tic could not compile the test's entry";
        }
    }
    // Owned by the suite: made in SetUpTestSuite, deleted in TearDownTestSuite, and not to be used
    // outside that span.
    static TempFolder* folder;
    static bool compiled;
};

TempFolder* TerminfoKeys::folder = nullptr;
bool TerminfoKeys::compiled = false;

// Keys are compared as text, so that a failure shows readable lines. The fixed buffer holds only
// the two numbers. The sequence is appended to the string afterwards, so its length is not limited
// by the buffer.
std::string Describe(const TerminfoKey& key) {
    char line[96];
    std::snprintf(line, sizeof line, "key %#x mods %u", key.key, key.modifiers);
    std::string text = line;
    for (char byte : key.sequence) {
        // ESC is written as the two characters \E, as in a terminfo source. Other bytes go in
        // unchanged.
        text += byte == '\x1b' ? std::string("\\E") : std::string(1, byte);
    }
    return text;
}

// One line for each key, in the given order, so comparing two such lists also checks the order,
// the count and repeated entries.
std::vector<std::string> Describe(const std::vector<TerminfoKey>& keys) {
    std::vector<std::string> lines;
    for (const TerminfoKey& key : keys) {
        lines.push_back(Describe(key));
    }
    return lines;
}

// A key event is described with an empty sequence, just like the expected keys of the decode
// cases, so both sides give the same text. A mouse event shows only its column and row: buttons
// and wheel are not compared.
std::vector<std::string> Describe(const std::vector<InputEvent>& events) {
    std::vector<std::string> lines;
    for (const InputEvent& event : events) {
        if (event.kind == InputEvent::Kind::Mouse) {
            lines.push_back("mouse " + std::to_string(event.mouse.column) + "," +
                            std::to_string(event.mouse.row));
        } else {
            lines.push_back(Describe(TerminfoKey{"", event.key.key, event.key.modifiers}));
        }
    }
    return lines;
}

TEST_F(TerminfoKeys, LookUpFindsEveryNamedFormAndNothingElse) {
    // The number after a name, less one, is a sum of 1 for Shift, 2 for Alt and 4 for Ctrl: kRIT4
    // gives 3, Shift and Alt. Function keys run in rows of twelve: kf26 is 2 * 12 + 2, so F2 in
    // the Ctrl row, and kf63 is 5 * 12 + 3, F3 in the Alt+Shift row. The lookup itself filters
    // nothing, so ESC [ A is expected twice, as Up and as F1.
    EXPECT_EQ(Describe(LookUpTerminfoKeys("coltag-keys", STDOUT_FILENO)), Describe(testEntryKeys));
    EXPECT_TRUE(LookUpTerminfoKeys("no-such-terminal", STDOUT_FILENO).empty());
    EXPECT_TRUE(LookUpTerminfoKeys("", STDOUT_FILENO).empty());
    // No name at all, as when TERM is not set, must give an empty list just as an unknown name
    // does.
    EXPECT_TRUE(LookUpTerminfoKeys(nullptr, STDOUT_FILENO).empty());
}

TEST_F(TerminfoKeys, RxvtUnicodeEntryNamesItsModifiedKeys) {
    const std::vector<TerminfoKey> keys =
        LookUpTerminfoKeys("rxvt-unicode-256color", STDOUT_FILENO);
    // A missing entry fails this test, whereas a missing tic skips it. The message names the
    // packages to install.
    ASSERT_FALSE(keys.empty())
        << "no rxvt-unicode-256color entry: install ncurses-base and ncurses-term";
    // A sample and not the whole entry: each of these must be somewhere in the result, and further
    // keys or another order do no harm.
    const TerminfoKey expected[] = {
        {"\x1b[d", KeyLeft, Shift},     {"\x1bOd", KeyLeft, Ctrl},
        {"\x1b[a", KeyUp, Shift},       {"\x1bOa", KeyUp, Ctrl},
        {"\x1b[7$", KeyHome, Shift},    {"\x1b[7@", KeyHome, Shift | Ctrl},
        {"\x1b[6^", KeyPageDown, Ctrl}, {"\x1b[25~", F(1), Shift},
        {"\x1b[11~", F(1), 0},
    };
    for (const TerminfoKey& key : expected) {
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << Describe(key);
    }
}

// The tables keep what they know: of the made-up entry's strings only those
// that mean nothing to them stay, each once, with the first key it names.
TEST_F(TerminfoKeys, OnlyStringsTheTablesLackAreKept) {
    // Works on the literal list and not on a lookup, so that a failure here points at the filter
    // alone.
    std::vector<std::string> sequences;
    for (const TerminfoKey& key : KeysBeyondTables(testEntryKeys)) {
        sequences.push_back(Describe(key));
    }
    // Seven of the 32 keys are gone: ESC [ A under both its names, the attributes reply, x, ESC x,
    // ESC [ 1;6Z, and ESC [ d as F9, since Shift+Left named it first. Strings that only begin a
    // known sequence, such as ESC [ and ESC O, stay.
    const std::vector<TerminfoKey> kept = {
        {"\x1b[a", KeyUp, Shift},
        {"\x1bOa", KeyUp, Ctrl},
        {"\x1b[b", KeyDown, Shift},
        {"\x1b[6%b", KeyDown, Shift | Ctrl},
        {"\x1b[d", KeyLeft, Shift},
        {"\x1b[e", KeyLeft, Alt},
        {"\x1b[f", KeyRight, Shift | Alt},
        {"\x1b[7$", KeyHome, Shift},
        {"\x1b[7%h", KeyHome, Alt | Ctrl},
        {"\x1b[8%e", KeyEnd, Shift | Alt | Ctrl},
        {"\x1b[5^", KeyPageUp, Ctrl},
        {"\x1b[6@", KeyPageDown, Shift | Ctrl},
        {"\x1b[2$", KeyInsert, Shift},
        {"\x1b[3^", KeyDelete, Ctrl},
        {"\x1b[z", KeyTab, Shift},
        {"\x1b[", F(3), 0},
        {"\x1bO", F(4), 0},
        {"\x1b[?62", F(5), 0},
        {"\x1b[<0", F(6), 0},
        {"\x1b[j", F(10), 0},
        {"\x1b[j1", F(11), 0},
        {"\x1b[25~", F(1), Shift},
        {"\x1b[11^", F(2), Ctrl},
        {"\x1b[11@", F(1), Alt},
        {"\x1b[13@", F(3), Alt | Shift},
    };
    EXPECT_EQ(sequences, Describe(kept));
}

// The bytes are a view of a string literal, which lives as long as the program. The last member
// may be left out, and then no attributes reply is expected.
struct TerminfoDecodeCase {
    const char* note;
    const char* term;
    std::string_view bytes;
    std::vector<TerminfoKey> keys;  // sequence unused: what the bytes decode to
    bool primaryAttributes = false;
};

// The sum of three decoder calls: used adds up the bytes they took, while events and replies
// collect in the order of the calls.
struct Decoded {
    std::size_t used = 0;
    std::vector<InputEvent> events;
    TerminalReplies replies;
};

// The bytes as two reads split at cut, then a last look with final once
// nothing more came; cut at the end is one read.
Decoded DecodeWithEntry(const std::vector<TerminfoKey>& keys, std::string_view bytes,
                        std::size_t cut) {
    // One decoder serves all three calls, as one terminal does, so whatever it remembers between
    // reads is part of the test.
    InputDecoder decoder;
    decoder.terminfoKeys = keys;
    Decoded decoded;
    std::string pending(bytes.substr(0, cut));
    decoded.used = DecodeInput(decoder, pending, false, decoded.events, decoded.replies);
    // Bytes that the decoder did not take stay at the front, and the second read is joined to
    // them. Dropping them would lose the first half of a split sequence.
    pending.erase(0, decoded.used);
    pending += bytes.substr(cut);
    const std::size_t second =
        DecodeInput(decoder, pending, false, decoded.events, decoded.replies);
    pending.erase(0, second);
    // With final set, the decoder must settle what it was still waiting on: ESC [ alone becomes
    // kf3 only here. When nothing is left, this call gets an empty string.
    decoded.used += second + DecodeInput(decoder, pending, true, decoded.events, decoded.replies);
    return decoded;
}

const char* const urxvt = "rxvt-unicode-256color";
const char* const madeUp = "coltag-keys";

// Keys stand in the order in which the bytes give them. In new cases, note that \x takes every
// hexadecimal digit that follows, so a letter from a to f directly after \x1b would become part of
// the number.
const TerminfoDecodeCase decodeCases[] = {
    // urxvt as it sends its keys.
    {"Shift+arrows",
     urxvt,
     "\x1b[d\x1b[c\x1b[a\x1b[b",
     {{"", KeyLeft, Shift}, {"", KeyRight, Shift}, {"", KeyUp, Shift}, {"", KeyDown, Shift}}},
    {"Ctrl+arrows",
     urxvt,
     "\x1bOd\x1bOc\x1bOa\x1bOb",
     {{"", KeyLeft, Ctrl}, {"", KeyRight, Ctrl}, {"", KeyUp, Ctrl}, {"", KeyDown, Ctrl}}},
    {"Alt+Shift+Left: ESC before the key", urxvt, "\x1b\x1b[d", {{"", KeyLeft, Alt | Shift}}},
    {"Shift+Home, End, PgUp, PgDn: a $ and no final byte",
     urxvt,
     "\x1b[7$\x1b[8$\x1b[5$\x1b[6$",
     {{"", KeyHome, Shift}, {"", KeyEnd, Shift}, {"", KeyPageUp, Shift}, {"", KeyPageDown, Shift}}},
    {"Shift+Home, then a letter that could end its sequence",
     urxvt,
     "\x1b[7$x",
     {{"", KeyHome, Shift}, {"", 'x', 0}}},
    {"Ctrl+Home, Ctrl+Shift+PgUp",
     urxvt,
     "\x1b[7^\x1b[5@",
     {{"", KeyHome, Ctrl}, {"", KeyPageUp, Shift | Ctrl}}},
    {"Shift+Insert, Ctrl+Delete",
     urxvt,
     "\x1b[2$\x1b[3^",
     {{"", KeyInsert, Shift}, {"", KeyDelete, Ctrl}}},
    {"kf13 and kf20, Shift with F1 and F8",
     urxvt,
     "\x1b[25~\x1b[34~",
     {{"", F(1), Shift}, {"", F(8), Shift}}},
    {"keys the tables know stay theirs",
     urxvt,
     "\x1b[D\x1b[11~\x1b[7~\x1b[1;2D",
     {{"", KeyLeft, 0}, {"", F(1), 0}, {"", KeyHome, 0}, {"", KeyLeft, Shift}}},
    {"an unknown sequence is still dropped", urxvt, "\x1b[9q", {}},
    // The made-up entry's numbered forms.
    {"Alt+Left, Shift+Alt+Right",
     madeUp,
     "\x1b[e\x1b[f",
     {{"", KeyLeft, Alt}, {"", KeyRight, Shift | Alt}}},
    {"intermediates: Shift+Ctrl+Down, Alt+Ctrl+Home, Shift+Alt+Ctrl+End",
     madeUp,
     "\x1b[6%b\x1b[7%h\x1b[8%e",
     {{"", KeyDown, Shift | Ctrl}, {"", KeyHome, Alt | Ctrl}, {"", KeyEnd, Shift | Alt | Ctrl}}},
    {"Shift+Tab; kf26, kf49 and kf63",
     madeUp,
     "\x1b[z\x1b[11^\x1b[11@\x1b[13@",
     {{"", KeyTab, Shift}, {"", F(2), Ctrl}, {"", F(1), Alt}, {"", F(3), Alt | Shift}}},
    {"the longer of two strings that begin alike",
     madeUp,
     "\x1b[j1\x1b[j",
     {{"", F(11), 0}, {"", F(10), 0}}},
    // Its clashes: the tables' sequences and the replies mean what they did.
    {"Up named as kf1 too", madeUp, "\x1b[A", {{"", KeyUp, 0}}},
    {"Shift+Left in xterm's form though kf3 is ESC [", madeUp, "\x1b[1;2D", {{"", KeyLeft, Shift}}},
    {"F1 in SS3 though kf4 is ESC O", madeUp, "\x1bOP", {{"", F(1), 0}}},
    {"a mouse report though kf6 begins it", madeUp, "\x1b[<0;12;5M", {}},
    {"the attributes reply, named as kf2", madeUp, "\x1b[?1;2c", {}, true},
    {"the attributes reply, begun by kf5", madeUp, "\x1b[?62;22c", {}, true},
    {"Alt+x, named as kf8", madeUp, "\x1bx", {{"", 'x', Alt}}},
    {"x, named as kf7", madeUp, "x", {{"", 'x', 0}}},
    {"kf9's string is Shift+Left's, named first", madeUp, "\x1b[d", {{"", KeyLeft, Shift}}},
    {"ESC [ alone, once nothing more comes, is kf3", madeUp, "\x1b[", {{"", F(3), 0}}},
    {"an unknown sequence that kf3 begins is kf3, then its text",
     madeUp,
     "\x1b[q",
     {{"", F(3), 0}, {"", 'q', 0}}},
};

// GoogleTest finds this by the argument's type and prints the note for a case, so it has to stay
// in the namespace of the struct.
void PrintTo(const TerminfoDecodeCase& c, std::ostream* os) {
    *os << c.note;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// beside the one from TerminfoKeys.
class TerminfoKeyDecoding : public TerminfoKeys,
                            public testing::WithParamInterface<TerminfoDecodeCase> {};

TEST_P(TerminfoKeyDecoding, DecodesAsTheEntrySaysHoweverTheReadsFall) {
    const TerminfoDecodeCase& c = GetParam();
    // The same path as for a real terminal's name: look up, drop what the tables know, and give
    // the rest to the decoder.
    const std::vector<TerminfoKey> keys =
        KeysBeyondTables(LookUpTerminfoKeys(c.term, STDOUT_FILENO));
    ASSERT_FALSE(keys.empty()) << "no entry for " << c.term;
    // Both ends count: a sequence of 4 bytes is decoded 5 times, with cut 0 and cut 4 each giving
    // it in one piece.
    for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
        SCOPED_TRACE("first read of " + std::to_string(cut) + " bytes");
        const Decoded decoded = DecodeWithEntry(keys, c.bytes, cut);
        // Holds for dropped sequences and replies too: nothing may be left over as pending input.
        EXPECT_EQ(decoded.used, c.bytes.size());
        std::vector<InputEvent> keyEvents;
        // Mouse events are left out, which is why the mouse case expects no keys. The report's
        // position has a test of its own.
        std::copy_if(decoded.events.begin(), decoded.events.end(), std::back_inserter(keyEvents),
                     [](const InputEvent& event) { return event.kind == InputEvent::Kind::Key; });
        EXPECT_EQ(Describe(keyEvents), Describe(c.keys));
        EXPECT_EQ(decoded.replies.primaryAttributes, c.primaryAttributes);
    }
}

TEST_F(TerminfoKeys, MouseReportStaysAReportBesideTheEntry) {
    const std::vector<TerminfoKey> keys =
        KeysBeyondTables(LookUpTerminfoKeys(madeUp, STDOUT_FILENO));
    // The cut after 4 bytes ends the first read at ESC [ <0, which is exactly kf6's string. The
    // decoder must still wait for the rest and not report F6.
    const Decoded decoded = DecodeWithEntry(keys, "\x1b[<0;12;5M", 4);
    EXPECT_EQ(Describe(decoded.events), std::vector<std::string>{"mouse 12,5"});
}

// Whole in one read, a string the tables still wait on (ESC [ 7 $ may yet
// get a final byte) waits for the next read or the end of the wait.
TEST_F(TerminfoKeys, StringTheTablesWaitOnWaitsUntilFinal) {
    const std::vector<TerminfoKey> keys =
        KeysBeyondTables(LookUpTerminfoKeys(urxvt, STDOUT_FILENO));
    InputDecoder decoder;
    decoder.terminfoKeys = keys;
    std::vector<InputEvent> events;
    TerminalReplies replies;
    EXPECT_EQ(DecodeInput(decoder, "\x1b[7$", false, events, replies), 0u);
    EXPECT_TRUE(events.empty());
    // The first call took nothing, so the same four bytes are given again, as a caller with
    // pending input would do.
    EXPECT_EQ(DecodeInput(decoder, "\x1b[7$", true, events, replies), 4u);
    EXPECT_EQ(Describe(events), Describe(std::vector<TerminfoKey>{{"", KeyHome, Shift}}));
}

// Each row becomes a test of its own, numbered by its place in the table, so a row put in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Entries, TerminfoKeyDecoding, testing::ValuesIn(decodeCases));

}  // namespace
