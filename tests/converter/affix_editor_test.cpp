// The "Expand filename" editor on the headless console. A script without
// Enter ends the run while the editor waits, so the screen then shows the
// editing line and the cursor as they stand.
#include "converter/affix_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "converter/field_set.h"
#include "selector/screen_region.h"
#include "tests/converter/scratch_folder.h"
#include "tests/support/headless_run.h"
#include "tests/support/key_help_screen.h"

namespace {

// A listing in yellow on blue with an accepted Filename highlight over
// columns 1 to 12 of rows 1 to 5, and the prompt rows in white on black.
ScreenCell ListingCell(int index) {
    int column = index % screenColumnCount + 1;
    int row = index / screenColumnCount + 1;
    // The characters run from 33 to 122 and none is a space, so a blank that the editor leaves
    // behind differs from the listing in every cell.
    ScreenCell cell = {static_cast<std::uint8_t>(33 + index % 90), 0x1E};
    if (column <= 12 && row <= 5) {
        // Flipping 0x60 turns 0x1E into 0x7E: background 1, blue, becomes 7, light grey, and the
        // yellow foreground stays.
        cell.attribute ^= 0x60;
    }
    if (row >= 23) {
        cell.attribute = 0x0F;
    }
    return cell;
}

// As the selection prompt leaves it: white on black, cursor behind row 25.
void ShowListing() {
    // The cells are filled directly, so the colours and the cursor are set separately below.
    // Neither suits the editing line: the editor has to choose 0x07 and 0x0E itself and bring the
    // cursor up to row 12.
    for (int i = 0; i < screenCellCount; ++i) {
        ScreenCells[i] = ListingCell(i);
    }
    SetBackground(0);
    SetForeground(15);
    MoveCursor(60, 25);
}

// Runs the editor over the listing with the keys that script pushes, and returns the screen, the
// cursor and the exit code. The listing is drawn inside the run, just before the editor opens, so
// each run starts from the same screen.
ChildRun Edit(const std::function<void()>& script, const HeadlessOptions& options = {}) {
    return RunInChild(options, script, [] {
        ShowListing();
        EditNameAffixes();
    });
}

// For a terminal without the kitty keyboard protocol, which reports no releases. Scripts for it
// pass true to PushKey and PushTyping, or they would send releases that such a terminal cannot
// send.
HeadlessOptions PressOnly() {
    HeadlessOptions options;
    options.kittyKeyboard = false;
    return options;
}

// A key as the terminal sends it: a press and a release, or a press only.
void PushKey(bool pressOnly, std::uint32_t key) {
    if (pressOnly) {
        PushKeyTap(key);
    } else {
        PushKeyStroke(key);
    }
}

// Row 12, columns 25 to 64, as the editor shows prefix and suffix.
void ExpectField(const ChildRun& run, const std::string& prefix, const std::string& suffix) {
    // The marker is 14 characters, so a prefix and a suffix of 13 each fill the 40 columns
    // exactly: 13 + 14 + 13. Both must stay within that, as the padding below is computed by
    // unsigned subtraction. With "ab" and "cd" the text takes 18 columns and 22 spaces follow,
    // which also proves that nothing stale remains behind the suffix.
    std::string text = prefix + "+SelectedArea+" + suffix;
    std::string attributes = std::string(prefix.size(), '\x07') + std::string(14, '\x0E') +
                             std::string(40 - prefix.size() - 14, '\x07');
    text += std::string(40 - text.size(), ' ');
    std::string shownText;
    std::string shownAttributes;
    for (int column = 25; column <= 64; ++column) {
        // Row 12 starts at index 11 * screenColumnCount, and columns count from 1.
        const ScreenCell& cell = run.cells[11 * screenColumnCount + column - 1];
        shownText += static_cast<char>(cell.character);
        shownAttributes += static_cast<char>(cell.attribute);
    }
    EXPECT_EQ(shownText, text);
    EXPECT_EQ(shownAttributes, attributes);
}

// The cursor stands behind the part being edited: at 25 + prefix length in the prefix, and at 25 +
// prefix length + 14 + suffix length in the suffix. "ab" and "cd" give 27 after Left and 43 before
// it.
struct EditCase {
    const char* note;
    std::function<void()> script;
    std::string prefix;
    std::string suffix;
    int cursorColumn;
};

TEST(AffixEditorTest, EditingLineAndCursor) {
    const EditCase cases[] = {
        {"nothing typed yet", [] {}, "", "", 25},
        {"fourteen characters keep the first 13", [] { PushTyping("abcdefghijklmn"); },
         "abcdefghijklm", "", 38},
        {"Backspace when empty, Left in the prefix, Right in the suffix change nothing",
         [] {
             // The first Right enters the suffix and the second has nowhere to go. The Backspace
             // after it finds the suffix empty and must not fall back into the prefix, so "x"
             // lands in column 39 and the cursor in 40.
             PushKeyStroke(KeyBackspace);
             PushKeyStroke(KeyLeft);
             PushKeyStroke(KeyRight);
             PushKeyStroke(KeyRight);
             PushKeyStroke(KeyBackspace);
             PushTyping("x");
         },
         "", "x", 40},
        {"two characters, Right, two characters",
         [] {
             PushTyping("ab");
             PushKeyStroke(KeyRight);
             PushTyping("cd");
         },
         "ab", "cd", 43},
        {"Left goes back behind the prefix",
         [] {
             PushTyping("ab");
             PushKeyStroke(KeyRight);
             PushTyping("cd");
             PushKeyStroke(KeyLeft);
         },
         "ab", "cd", 27},
        {"a character after Left goes behind the prefix",
         [] {
             PushTyping("ab");
             PushKeyStroke(KeyRight);
             PushTyping("cd");
             PushKeyStroke(KeyLeft);
             PushTyping("e");
         },
         "abe", "cd", 28},
        {"a shortened prefix leaves nothing behind the suffix",
         [] {
             // Before the Backspace the suffix covers columns 42 to 44. The shorter prefix pulls
             // it to 41 to 43, so the old "z" in column 44 has to be overwritten with a space.
             PushTyping("abc");
             PushKeyStroke(KeyRight);
             PushTyping("xyz");
             PushKeyStroke(KeyLeft);
             PushKeyStroke(KeyBackspace);
         },
         "ab", "xyz", 27},
        {"ESC, Tab and other extended keys are ignored",
         [] {
             PushKeyStroke(KeyEscape);
             PushKeyStroke(KeyTab);
             PushKeyStroke(KeyUp);
             PushKeyStroke(KeyHome);
             PushKeyStroke(KeyDelete);
             // The code after F1, since F1 itself is not ignored: it opens the help.
             PushKeyStroke(KeyF1 + 1);
         },
         "", "", 25},
        {"every printable code is a character, beyond ASCII in code page 437",
         [] {
             // Seven keys give seven bytes, one per column, so the cursor ends at 25 + 7 = 32. The
             // last three are given as Unicode and expected as 0x82, 0x9C and 0xE1.
             PushTyping("A b~");
             PushKeyStroke(U'\u00E9');
             PushKeyStroke(U'\u00A3');
             PushKeyStroke(U'\u00DF');
         },
         "A b~\x82\x9C\xE1", "", 32},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.note);
        ChildRun run = Edit(c.script);
        // Had the editor returned by itself, the screen would no longer show the editing line, so
        // the checks below only make sense after this one.
        ASSERT_EQ(run.exitCode, headlessScriptExhausted) << "the editor waits for Enter";
        ExpectField(run, c.prefix, c.suffix);
        EXPECT_EQ(run.cursorColumn, c.cursorColumn);
        EXPECT_EQ(run.cursorRow, 12);
    }
}

TEST(AffixEditorTest, DrawsTheDialogOverTheListing) {
    ChildRun run = Edit([] {});
    ASSERT_EQ(run.exitCode, headlessScriptExhausted);
    EXPECT_NE(RowText(run.cells.data(), 10).find("Expand filename"), std::string::npos);
    // Columns 15 to 24: the label with its space ends right before the field, which starts in
    // column 25.
    EXPECT_EQ(RowText(run.cells.data(), 12).substr(14, 10), "Filename: ");
    EXPECT_EQ(run.cells[11 * screenColumnCount + 14].attribute, 0x17)
        << "the only item has the focus: light grey on blue";
    EXPECT_EQ(run.cells[0].character, ListingCell(0).character) << "outside the box untouched";
}

TEST(AffixEditorTest, F1ShowsTheSameKeysInEitherTerminal) {
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"Characters", "type the prefix, or the suffix (13 at most)"},
        {"Right", "on to the suffix"},
        {"Left", "back to the prefix"},
        {"Backspace", "delete the last character"},
        {"Enter", "go on with these names"},
        {"Ctrl+C, Ctrl+Z", "stop the run, suspend it"},
        {"F1", "these keys"},
    };
    for (bool pressOnly : {false, true}) {
        SCOPED_TRACE(pressOnly ? "press-only" : "kitty");
        // In the kitty run the release of F1 follows its press. The box must still be there when
        // the script ends, so that release may not count as the key that closes it.
        ChildRun run =
            Edit([=] { PushKey(pressOnly, KeyF1); }, pressOnly ? PressOnly() : HeadlessOptions{});
        ASSERT_EQ(run.exitCode, headlessScriptExhausted) << "the box waits for a key";
        ShownKeyHelp box = ReadKeyHelp(run.cells);
        ASSERT_TRUE(box.found);
        EXPECT_EQ(box.title, "Keys of Expand filename") << box.picture;
        // The whole list is compared, so an added, missing or reordered line fails as well as a
        // changed text.
        EXPECT_EQ(box.lines, keys) << box.picture;
        EXPECT_EQ(box.closing, "Any key closes this box.") << "no mouse was asked for";
    }
}

// "ab", Right and "c" give the same editing line and cursor with the box
// between them as without: the key that closed it did nothing.
TEST(AffixEditorTest, TheKeyThatClosesTheHelpDoesNothingElse) {
    struct ClosingCase {
        const char* note;
        bool pressOnly;
        std::uint32_t key;
    };
    // A key that got through to the editor would leave a trace: "x" would make the prefix "abx",
    // Backspace would make it "a", and Enter would end the editor before the script runs out.
    const ClosingCase cases[] = {
        {"a character", false, 'x'},
        {"Enter", false, KeyEnter},
        {"Backspace", false, KeyBackspace},
        {"Right", false, KeyRight},
        {"F1", false, KeyF1},
        {"a character, press-only", true, 'x'},
        {"Enter, press-only", true, KeyEnter},
        {"Right, press-only", true, KeyRight},
    };
    for (const ClosingCase& c : cases) {
        SCOPED_TRACE(c.note);
        HeadlessOptions options = c.pressOnly ? PressOnly() : HeadlessOptions{};
        ChildRun withBox = Edit(
            [&c] {
                PushTyping("ab", c.pressOnly);
                PushKey(c.pressOnly, KeyF1);
                PushKey(c.pressOnly, c.key);
                PushKey(c.pressOnly, KeyRight);
                PushTyping("c", c.pressOnly);
            },
            options);
        ChildRun without = Edit(
            [&c] {
                PushTyping("ab", c.pressOnly);
                PushKey(c.pressOnly, KeyRight);
                PushTyping("c", c.pressOnly);
            },
            options);
        ASSERT_EQ(withBox.exitCode, headlessScriptExhausted) << "the editor still waits";
        // All cells are compared, so leftovers of the box anywhere on the screen fail too. The
        // picture shows the box if it is still open.
        EXPECT_EQ(withBox.cells, without.cells) << ReadKeyHelp(withBox.cells).picture;
        EXPECT_EQ(withBox.cursorColumn, without.cursorColumn);
        EXPECT_EQ(withBox.cursorRow, without.cursorRow);
        // Two runs that are wrong in the same way would be equal, so the field is also checked
        // against its known content.
        ExpectField(withBox, "ab", "c");
    }
}

struct ResultCase {
    const char* note;
    std::function<void()> script;
    std::string prefix;
    std::string suffix;
};

using AffixEditorResultTest = ScratchFolder;

// Here Enter is in the script, so the editor returns and the body can go on to record what it left
// behind. The record goes through a file in the scratch folder, because the body runs in the
// child.
TEST_F(AffixEditorResultTest, EnterLeavesTheAffixesAndTheScreenAsItWas) {
    const ResultCase cases[] = {
        {"Enter at once: both empty", [] { PushKeyStroke(KeyEnter); }, "", ""},
        {"prefix and suffix typed",
         [] {
             PushTyping("cd1-");
             PushKeyStroke(KeyRight);
             PushTyping(".mp3");
             PushKeyStroke(KeyEnter);
         },
         "cd1-", ".mp3"},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.note);
        ChildRun run = RunInChild(HeadlessOptions{}, c.script, [] {
            ShowListing();
            // With a prefix left from before, the first case gives an empty one only if the editor
            // clears it.
            Affixes.prefix.Assign("stale");
            EditNameAffixes();
            // Enter at once gives "||13" and the second case "cd1-|.mp3|13"; 13 is the code of
            // Enter, the last key read.
            WriteBytes("result", std::string(Affixes.prefix.View()) + "|" +
                                     std::string(Affixes.suffix.View()) + "|" +
                                     std::to_string(LastKey));
        });
        EXPECT_TRUE(run.returned) << "exit code " << run.exitCode;
        EXPECT_EQ(ReadBytes("result"), c.prefix + "|" + c.suffix + "|13");
        // Every cell must be back, the highlight's 0x7E included. The assertion stops at the first
        // difference instead of reporting each cell of a damaged screen.
        for (int i = 0; i < screenCellCount; ++i) {
            ScreenCell expected = ListingCell(i);
            ASSERT_EQ(run.cells[i].character, expected.character) << "cell " << i;
            ASSERT_EQ(run.cells[i].attribute, expected.attribute) << "cell " << i;
        }
    }
}

}  // namespace
