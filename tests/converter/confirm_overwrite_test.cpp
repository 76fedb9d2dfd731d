// The "Confirm" dialog's answers, and the choice kept for all files. Every
// question runs in a child on the headless console: a dialog that should not
// have been shown waits for input the script lacks, and the run ends with
// headlessScriptExhausted.
#include "converter/confirm_overwrite.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "converter/driver.h"
#include "description/description_encoding.h"
#include "tests/support/headless_run.h"
#include "tests/support/key_help_screen.h"

namespace {

// Pushes the keys of one answer: the box ticked with Space or not, then
// Enter or ESC pressed (and held, as the dialog ends on a held key).
std::function<void()> Answer(bool tickBox, std::uint32_t key) {
    // The lambda copies tickBox and key, because the script runs inside RunInChild after Answer
    // has returned.
    return [=] {
        if (tickBox) {
            PushKeyStroke(KeySpace);
        }
        HeadlessPushEvent(KeyPress(key));
        HeadlessPushEvent(KeyRelease(key));
    };
}

// An empty script serves two ends. A question that must be settled without a dialog returns
// normally under it, while a dialog that does appear finds no input, and the run ends with the
// dialog still on the screen.
std::function<void()> NoKeys() {
    return [] {};
}

// Asks `questions` times, starting from `before`, and writes one word a
// question on row 1: "yes" or "no" and the choice afterwards.
ChildRun Ask(std::uint8_t before, int questions, const std::function<void()>& script,
             const HeadlessOptions& options = {}) {
    // The globals are set and read inside the child, so the answers come back to the test only as
    // text on the child's screen.
    return RunInChild(options, script, [=] {
        // Set once, before the loop: what one answer stores in OverwriteChoice is what the next
        // question starts from, as it would be for a run of files.
        OverwriteChoice = before;
        currentName.Assign("song.mp3");
        std::string results;
        for (int i = 0; i < questions; ++i) {
            bool overwrite = ConfirmOverwrite();
            // The choice is printed after the call, so the digit shows what the answer stored: 0
            // for ask each time, 1 for overwrite all, 2 for skip all. A plain Enter followed by a
            // ticked ESC gives "yes0 no2 ".
            results += (overwrite ? "yes" : "no") + std::to_string(OverwriteChoice) + " ";
        }
        // Reached only when every question has returned. An answer takes four or five columns with
        // its space, so the five questions of the longest test here fit easily on the row that
        // Results reads.
        MoveCursor(1, 1);
        WriteText(results);
    });
}

std::string Results(const ChildRun& run) {
    // Cuts the blanks that fill the row. On a blank row find_last_not_of gives npos, and npos + 1
    // wraps to 0, so a child that ended before writing yields an empty string and the comparison
    // fails cleanly instead of throwing.
    std::string text = RowText(run.cells.data(), 1);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// One question per case: `before` is the stored choice the question meets, and `script` has to
// hold exactly the keys that question needs.
struct DecisionCase {
    const char* note;
    std::uint8_t before;
    std::function<void()> script;
    std::string result;  // the answer and OverwriteChoice after it
};

// Two things are checked together: the key decides the answer for this file, Enter for yes and ESC
// for no, and the box alone decides whether that answer is stored. With the box clear the choice
// stays 0; with it ticked Enter stores 1 and ESC stores 2.
TEST(ConfirmOverwriteTest, DecisionTable) {
    const DecisionCase cases[] = {
        {"Enter, box clear: this one only", AskEachTime, Answer(false, KeyEnter), "yes0"},
        {"ESC, box clear: this one left", AskEachTime, Answer(false, KeyEscape), "no0"},
        {"Enter, box ticked: overwrite all", AskEachTime, Answer(true, KeyEnter), "yes1"},
        {"ESC, box ticked: skip all", AskEachTime, Answer(true, KeyEscape), "no2"},
        {"overwrite all: no dialog", OverwriteAll, NoKeys(), "yes1"},
        {"ticked and cleared again, then Enter", AskEachTime,
         [] {
             // Answer's tickBox just presses Space, which toggles. This Space ticks the box and
             // the one inside Answer(true, ...) clears it again, so Enter counts for this file
             // only and the choice stays 0.
             PushKeyStroke(KeySpace);
             Answer(true, KeyEnter)();
         },
         "yes0"},
        {"ticked with Alt+A, then ESC", AskEachTime,
         [] {
             // A terminal that reports releases sends Alt as a key of its own, so its press and
             // release go around the letter. Answer gets false here because Alt+A has already
             // ticked the box; a Space would clear it.
             HeadlessPushEvent(KeyPress(KeyLeftAlt, ModifierAlt));
             PushKeyStroke('a', ModifierAlt);
             HeadlessPushEvent(KeyRelease(KeyLeftAlt));
             Answer(false, KeyEscape)();
         },
         "no2"},
    };
    for (const DecisionCase& c : cases) {
        SCOPED_TRACE(c.note);
        ChildRun run = Ask(c.before, 1, c.script);
        // Checked apart from the text, as an expectation that lets the test go on: a dialog left
        // waiting shows here with its exit code, and the row below shows how far the answers got.
        EXPECT_TRUE(run.returned) << "exit code " << run.exitCode;
        EXPECT_EQ(Results(run), c.result);
    }
}

TEST(ConfirmOverwriteTest, SkipAllAsksNoMoreAndOverwritesNothing) {
    // A first question that chose to skip all, then the stored state of a
    // later file: no dialog, whatever the table held before.
    ChildRun run = Ask(AskEachTime, 3, Answer(true, KeyEscape));
    // The script has keys for one dialog and the test asks three times, so a second dialog would
    // find nothing to read and `returned` would be false.
    EXPECT_TRUE(run.returned) << "a later dialog waited: exit code " << run.exitCode;
    EXPECT_EQ(Results(run), "no2 no2 no2");
}

TEST(ConfirmOverwriteTest, EachTaggedFileIsAskedUntilTheBoxIsTicked) {
    // Four answers for five questions. The first three leave the box clear, so each following file
    // is asked again; the fourth ticks it and stores 1, and the fifth must return yes without
    // reading a key.
    auto script = [] {
        Answer(false, KeyEnter)();
        Answer(false, KeyEscape)();
        Answer(false, KeyEnter)();
        Answer(true, KeyEnter)();
    };
    ChildRun run = Ask(AskEachTime, 5, script);
    EXPECT_TRUE(run.returned) << "exit code " << run.exitCode;
    EXPECT_EQ(Results(run), "yes0 no0 yes0 yes1 yes1");
}

TEST(ConfirmOverwriteTest, DialogShowsTheNameAndTheKeys) {
    // No key: the run ends while the dialog waits, so the screen shows it.
    ChildRun run = RunInChild(HeadlessOptions{}, NoKeys(), [] {
        OverwriteChoice = AskEachTime;
        currentName.Assign("thirteen_char");
        ConfirmOverwrite();
    });
    // An assertion, as the cells below are worth reading only if the child stopped while the
    // dialog was up; any other end leaves a different screen.
    ASSERT_EQ(run.exitCode, headlessScriptExhausted);
    // Columns and rows count from 1 as on the screen, while substr counts from 0: column 20 is
    // index 19 of the row's text.
    auto text = [&](int column, int row, std::size_t length) {
        return RowText(run.cells.data(), row).substr(column - 1, length);
    };
    // The cells lie row after row, so column 20 of row 11 is cell 10 * screenColumnCount + 19.
    auto attribute = [&](int column, int row) {
        return run.cells[(row - 1) * screenColumnCount + column - 1].attribute;
    };
    EXPECT_NE(RowText(run.cells.data(), 9).find("Confirm"), std::string::npos);
    // The length is the 13 characters of the name plus the 24 of " file is already TAGged!".
    EXPECT_EQ(text(20, 11, 37), "thirteen_char file is already TAGged!");
    // The attributes in this test share the high digit 1, the background, and differ in the low
    // digit, the colour of the text: C for the name row, 7 for plain text, E for the keys.
    EXPECT_EQ(attribute(20, 11), 0x1C);
    EXPECT_EQ(text(20, 12, 34), "If you want to overwrite it, press");
    EXPECT_EQ(attribute(20, 12), 0x17);
    EXPECT_EQ(text(55, 12, 6), "Enter!");
    EXPECT_EQ(attribute(55, 12), 0x1E);
    EXPECT_EQ(text(20, 13, 33), "If you don't want to write, press");
    EXPECT_EQ(text(55, 13, 4), "ESC!");
    EXPECT_EQ(attribute(55, 13), 0x1E);
    EXPECT_EQ(text(23, 14, 33), " [ ] Accept choice for all files ");
    // The label starts at column 23 with a blank, "[ ]" fills 24 to 26 and another blank 27, so
    // the hotkey A stands at 28 and the first ordinary letter of the label at 29. The two need
    // separate checks because their colours differ.
    EXPECT_EQ(attribute(28, 14), 0x1F) << "the hotkey A in white";
    EXPECT_EQ(attribute(29, 14), 0x1E) << "focused from the start";
}

// These options belong with keys pushed as taps. A test that uses them passes the same pressOnly
// flag to PushKey, so that the events match the terminal being played.
HeadlessOptions PressOnly() {
    HeadlessOptions options;
    options.kittyKeyboard = false;
    return options;
}

// A key as the terminal sends it: a press and a release (Alt around it), or
// a press only.
void PushKey(bool pressOnly, std::uint32_t key, std::uint8_t modifiers = 0) {
    // Without releases there is no event for Alt itself; the modifier travels with the one press
    // of the key.
    if (pressOnly) {
        PushKeyTap(key, modifiers);
        return;
    }
    // Only a modifier equal to ModifierAlt gets the Alt key's own press, and the matching release
    // after the stroke. With 0 the stroke stands alone.
    if (modifiers == ModifierAlt) {
        HeadlessPushEvent(KeyPress(KeyLeftAlt, ModifierAlt));
    }
    PushKeyStroke(key, modifiers);
    if (modifiers == ModifierAlt) {
        HeadlessPushEvent(KeyRelease(KeyLeftAlt));
    }
}

// The dialog waiting, as it stands without a key, F1 pressed on it.
ChildRun DialogWaiting(const HeadlessOptions& options, const std::function<void()>& script) {
    // Nothing is written after ConfirmOverwrite, so the cells hold the dialog, or the key help on
    // top of it, as it stood when the script ran out. The script must therefore not answer the
    // dialog.
    return RunInChild(options, script, [] {
        OverwriteChoice = AskEachTime;
        currentName.Assign("song.mp3");
        ConfirmOverwrite();
    });
}

// A kitty terminal sends '?' as Shift and the key it is on, with its text.
void PushHelpKey(bool pressOnly, std::uint32_t key) {
    // F1 is the same key in both kinds of terminal, and a press-only terminal sends '?' as a plain
    // character; just the kitty '?' needs the longer sequence below.
    if (pressOnly || key != '?') {
        PushKey(pressOnly, key);
        return;
    }
    HeadlessPushEvent(KeyPress(KeyLeftShift, ModifierShift));
    // The key is '/' and the text it types is '?'. Code that looked at the key alone would not see
    // a question mark here.
    HeadlessPushEvent(KeyPress('/', ModifierShift, '?'));
    HeadlessPushEvent(KeyRelease('/', ModifierShift));
    HeadlessPushEvent(KeyRelease(KeyLeftShift));
}

TEST(ConfirmOverwriteTest, F1AndQuestionMarkShowTheSameKeysInEitherTerminal) {
    // Compared as a whole vector, so the order of the rows counts as well as their text.
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"Enter", "overwrite the tag"},
        {"ESC", "leave the tag as it is"},
        {"Space, Alt+A", "tick or clear \"Accept choice for all files\""},
        {"Ctrl+C, Ctrl+Z", "stop the run, suspend it"},
        {"F1, ?", "these keys"},
    };
    // Both values are spelled as std::uint32_t because the loop deduces a single element type from
    // the braced list.
    for (const std::uint32_t opener : {std::uint32_t{KeyF1}, std::uint32_t{'?'}}) {
        for (bool pressOnly : {false, true}) {
            SCOPED_TRACE(std::string(pressOnly ? "press-only, " : "kitty, ") +
                         (opener == KeyF1 ? "F1" : "?"));
            // The opener is the only key pushed, so the child ends while the help is open and its
            // screen can be read.
            ChildRun run = DialogWaiting(pressOnly ? PressOnly() : HeadlessOptions{},
                                         [=] { PushHelpKey(pressOnly, opener); });
            ASSERT_EQ(run.exitCode, headlessScriptExhausted) << "the box waits for a key";
            ShownKeyHelp box = ReadKeyHelp(run.cells);
            // An assertion keeps the title and rows of a box that was not found from being
            // compared.
            ASSERT_TRUE(box.found);
            EXPECT_EQ(box.title, "Keys of Confirm") << box.picture;
            EXPECT_EQ(box.lines, keys) << box.picture;
        }
    }
}

// Space and Enter after the box tick the box and overwrite all; had the key
// that closed it reached the dialog, the answer would differ.
TEST(ConfirmOverwriteTest, TheKeyThatClosesTheHelpDoesNothingElse) {
    struct ClosingCase {
        const char* note;
        bool pressOnly;
        std::uint32_t key;
        std::uint8_t modifiers;
    };
    // Had the closing key gone through to the dialog, Enter would give "yes0" and ESC "no0" at
    // once, and Space or Alt+A would tick the box only for the later Space to clear it, giving
    // "yes0". None of these is the expected "yes1".
    const ClosingCase cases[] = {
        {"Enter", false, KeyEnter, 0},
        {"ESC", false, KeyEscape, 0},
        {"Space", false, KeySpace, 0},
        {"Alt+A", false, 'a', ModifierAlt},
        {"Enter, press-only", true, KeyEnter, 0},
        {"ESC, press-only", true, KeyEscape, 0},
        {"Space, press-only", true, KeySpace, 0},
        {"Alt+A, press-only", true, 'a', ModifierAlt},
    };
    for (const ClosingCase& c : cases) {
        SCOPED_TRACE(c.note);
        ChildRun run = Ask(
            AskEachTime, 1,
            [&c] {
                // The order is the test: F1 opens the help, the key of the case closes it, Space
                // ticks the box and Enter answers.
                PushKey(c.pressOnly, KeyF1);
                PushKey(c.pressOnly, c.key, c.modifiers);
                PushKey(c.pressOnly, KeySpace);
                PushKey(c.pressOnly, KeyEnter);
            },
            c.pressOnly ? PressOnly() : HeadlessOptions{});
        EXPECT_TRUE(run.returned) << "exit code " << run.exitCode;
        EXPECT_EQ(Results(run), "yes1");
    }
}

// tmux and GNU screen do not pass the request for metaSendsEscape on, so
// Alt+A may come as a plain a: inside them a alone ticks the box, as Space
// does, and the key help says so; elsewhere a alone does nothing.
TEST(ConfirmOverwriteTest, InsideTmuxOrScreenALoneTicksTheBox) {
    // `ticks` follows the three variables and not pressOnly: the same plain a ticks the box inside
    // tmux with or without releases, and does nothing outside it in either kind of terminal.
    struct PlainCase {
        const char* note;
        const char* term;
        const char* tmux;
        const char* sty;
        bool pressOnly;
        bool ticks;
    };
    // TMUX set to an empty string is a case of its own beside TMUX left null, and both count as
    // outside tmux. One of the three variables is enough to count as inside, as each of the first
    // four cases sets only one.
    const PlainCase cases[] = {
        {"TERM tmux-256color", "tmux-256color", nullptr, nullptr, true, true},
        {"TERM screen.xterm-256color", "screen.xterm-256color", nullptr, nullptr, true, true},
        {"TMUX set, TERM xterm-256color", nullptr, "/tmp/tmux-0/default,42,0", nullptr, true, true},
        {"STY set", nullptr, nullptr, "1234.pts-0.host", true, true},
        {"tmux, a terminal with releases", "tmux-256color", nullptr, nullptr, false, true},
        {"xterm", nullptr, nullptr, nullptr, true, false},
        {"xterm, TMUX empty", nullptr, "", nullptr, true, false},
        {"a terminal with releases", nullptr, nullptr, nullptr, false, false},
    };
    for (const PlainCase& c : cases) {
        SCOPED_TRACE(c.note);
        HeadlessOptions options = c.pressOnly ? PressOnly() : HeadlessOptions{};
        options.term = c.term;
        options.tmux = c.tmux;
        options.sty = c.sty;
        ChildRun run = Ask(
            AskEachTime, 1,
            [&c] {
                // ESC follows the a so that the stored choice tells whether the box was ticked:
                // "no2" if it was, "no0" if the a did nothing.
                PushKey(c.pressOnly, 'a');
                PushKey(c.pressOnly, KeyEscape);
            },
            options);
        EXPECT_TRUE(run.returned) << "exit code " << run.exitCode;
        EXPECT_EQ(Results(run), c.ticks ? "no2" : "no0");
        // The first run has answered its dialog, so a second child with the same options opens the
        // help and stays on it.
        ChildRun help = DialogWaiting(options, [&c] { PushKey(c.pressOnly, KeyF1); });
        ShownKeyHelp box = ReadKeyHelp(help.cells);
        ASSERT_TRUE(box.found);
        // Guards the index below: the row for ticking the box is the third, after Enter and ESC.
        ASSERT_GE(box.lines.size(), 3u) << box.picture;
        EXPECT_EQ(box.lines[2].first, c.ticks ? "Space, A, Alt+A" : "Space, Alt+A") << box.picture;
    }
}

TEST(ConfirmOverwriteTest, TheHelpLeavesTheDialogAsItWas) {
    for (bool pressOnly : {false, true}) {
        SCOPED_TRACE(pressOnly ? "press-only" : "kitty");
        HeadlessOptions options = pressOnly ? PressOnly() : HeadlessOptions{};
        ChildRun withBox = DialogWaiting(options, [=] {
            // F1 opens the help and x closes it. As x means nothing to the dialog, any difference
            // from the second run comes from the help.
            PushKey(pressOnly, KeyF1);
            PushKey(pressOnly, 'x');
        });
        ChildRun without = DialogWaiting(options, [] {});
        ASSERT_EQ(withBox.exitCode, headlessScriptExhausted) << "the dialog still waits";
        // Whole cells are compared, colours included, so a corner of the box or a shadow left
        // behind would show.
        EXPECT_EQ(withBox.cells, without.cells) << ReadKeyHelp(withBox.cells).picture;
        // The cursor is checked too, since drawing the help can move it while the cells still
        // match.
        EXPECT_EQ(withBox.cursorColumn, without.cursorColumn);
        EXPECT_EQ(withBox.cursorRow, without.cursorRow);
    }
}

TEST(ConfirmOverwriteTest, WidensForALongNameUpToTheScreen) {
    struct WidthCase {
        const char* note;
        std::string name;
        std::string label;
        int left;
        int right;
    };
    const std::string fiftyOne(51, 'n');
    const std::string long200 = std::string(100, 'a') + std::string(100, 'z');
    // The box is five columns wider than its text, with 45 columns as the least and 80 as the
    // most. For 30 characters the text is 30 + 24 = 54, the box 59, and half of the 21 free
    // columns, rounded down, leaves 10 on the left: columns 11 to 69. For 51 characters it is 75 +
    // 5 = 80, the whole screen. A longer name is cut to 24 + 3 + 24 = 51.
    const WidthCase cases[] = {
        {"13 characters: the standard box", "thirteen_char",
         "thirteen_char file is already TAGged!", 18, 62},
        {"30 characters: wider, still centred", std::string(30, 'w'),
         std::string(30, 'w') + " file is already TAGged!", 11, 69},
        {"51 characters: the widest box", fiftyOne, fiftyOne + " file is already TAGged!", 1, 80},
        {"200 characters: start and end around ...", long200,
         std::string(24, 'a') + "..." + std::string(24, 'z') + " file is already TAGged!", 1, 80},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.note);
        std::string name = c.name;
        ChildRun run = RunInChild(HeadlessOptions{}, NoKeys(), [name] {
            OverwriteChoice = AskEachTime;
            currentName.Assign(name);
            ConfirmOverwrite();
        });
        ASSERT_EQ(run.exitCode, headlessScriptExhausted);
        std::string nameRow = RowText(run.cells.data(), 11);
        EXPECT_NE(nameRow.find(c.label), std::string::npos) << nameRow;
        // The frame's two sides are the first and last characters on this row that are not blank,
        // and adding 1 turns their indexes into screen columns. A blank row would give 0 for both.
        std::string frameRow = RowText(run.cells.data(), 12);
        EXPECT_EQ(static_cast<int>(frameRow.find_first_not_of(' ')) + 1, c.left) << frameRow;
        EXPECT_EQ(static_cast<int>(frameRow.find_last_not_of(' ')) + 1, c.right) << frameRow;
    }
}

TEST(ConfirmOverwriteTest, ANameReadAsTextShowsItsOwnCharacters) {
    // ô is code 0x93, which the toolkit's glyphs reshape as ő.
    ChildRun run = RunInChild(HeadlessOptions{}, NoKeys(), [] {
        // Makes the bytes C3 B4 of the name one character. The setting is made inside the child,
        // where the dialog reads it.
        descriptionEncoding = Utf8Text;
        OverwriteChoice = AskEachTime;
        currentName.Assign("B\xC3\xB4.mp3");
        ConfirmOverwrite();
    });
    ASSERT_EQ(run.exitCode, headlessScriptExhausted);
    // Row 11 starts at cell 10 * screenColumnCount, and the name at column 20, index 19. The dot
    // at index 21 shows that the two bytes of ô took one column.
    const ScreenCell* row = &run.cells[10 * screenColumnCount];
    EXPECT_EQ(row[19].unicode, U'B');
    EXPECT_EQ(row[20].unicode, U'ô');
    EXPECT_EQ(row[21].unicode, U'.');
    EXPECT_EQ(row[20].attribute, 0x1C);
}

}  // namespace

namespace {

// With --id3v2 the caller gives the title a player shows now.
TEST(ConfirmOverwriteTest, NamesTheStoredTitleWhereOneIsGiven) {
    struct TitleCase {
        const char* note;
        std::u32string title;
        std::string label;
    };
    // A long title keeps 21 characters and gets three dots, 24 in all. The empty title falls back
    // to the sentence the other tests expect.
    const TitleCase cases[] = {
        {"a title", U"Old title", "a.mp3 is TAGged as \"Old title\"!"},
        {"a long title keeps its first characters", std::u32string(40, U't'),
         "a.mp3 is TAGged as \"" + std::string(21, 't') + "...\"!"},
        {"no title: the plain notice", U"", "a.mp3 file is already TAGged!"},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.note);
        std::u32string title = c.title;
        ChildRun run = RunInChild(HeadlessOptions{}, NoKeys(), [title] {
            OverwriteChoice = AskEachTime;
            currentName.Assign("a.mp3");
            ConfirmOverwrite(title);
        });
        ASSERT_EQ(run.exitCode, headlessScriptExhausted);
        // The title's sentence takes the place of the plain notice, on the same row 11.
        std::string nameRow = RowText(run.cells.data(), 11);
        EXPECT_NE(nameRow.find(c.label), std::string::npos) << nameRow;
    }
}

}  // namespace
