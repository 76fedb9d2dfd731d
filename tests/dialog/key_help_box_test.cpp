// The key help box on the headless console: where it stands and what it
// shows, and what takes it away again, with the screen as it was and the key
// or click that closed it gone.
#include "dialog/key_help_box.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/mouse.h"
#include "console/screen.h"
#include "tests/support/headless_run.h"
#include "tests/support/key_help_screen.h"

namespace {

// The widest key has 14 characters and the widest action 13; with the frame, margins of 2 and a
// gap of 3, the box is 1 + 2 + 14 + 3 + 13 + 2 + 1 = 36 columns wide.
constexpr KeyHelpLine testLines[] = {
    {"Enter", "accept"},
    {"Ctrl+C, Ctrl+Z", "stop, suspend"},
    {"", "or not"},
};

// A screen of letters in many colours, the cursor in the middle of it.
ScreenCell PatternCell(int index) {
    // The periods 26 and 127 have no common factor, so a pair of letter and colour comes back
    // after 3302 cells, more than the screen holds. Each cell is unique, and one put back in the
    // wrong place is noticed.
    return {static_cast<std::uint8_t>('a' + index % 26), static_cast<TextAttribute>(index % 127)};
}

void ShowPattern() {
    for (int i = 0; i < screenCellCount; ++i) {
        ScreenCells[i] = PatternCell(i);
    }
    MoveCursor(5, 7);
}

// The terminal entered and its mouse found, as the program has them when a
// step runs.
void EnterLikeTheProgram() {
    WaitForRetrace();
    ResetMouse();
    ShowMouse();
}

TEST(KeyHelpBox, StandsFramedInTheMiddleWithTheCursorBehindItsLastLine) {
    ChildRun run = RunInChild(
        HeadlessOptions{}, [] {},
        [] {
            EnterLikeTheProgram();
            ShowPattern();
            ShowKeyHelp({"Keys of a test", testLines, false});
        });
    // The script is empty, so the wait for a key ends the child run with this code, and run.cells
    // is the screen with the box still up.
    ASSERT_EQ(run.exitCode, headlessScriptExhausted) << "the box waits for a key";
    ShownKeyHelp box = ReadKeyHelp(run.cells);
    ASSERT_TRUE(box.found);
    EXPECT_EQ(box.picture,
              "╔═════════ Keys of a test ═════════╗\n"
              "║                                  ║\n"
              "║  Enter            accept         ║\n"
              "║  Ctrl+C, Ctrl+Z   stop, suspend  ║\n"
              "║                   or not         ║\n"
              "║                                  ║\n"
              "║     Any key closes this box.     ║\n"
              "╚══════════════════════════════════╝\n");
    // The 36 columns give (80 - 36) / 2 + 1 = 23, the 8 rows (25 - 8) / 2 + 1 = 9 with the half
    // row dropped.
    EXPECT_EQ(box.left, 23) << "centred on 80 columns";
    EXPECT_EQ(box.top, 9) << "centred on 25 rows";
    // The closing line's 24 characters start at column 29, after the frame and 5 blanks, and end
    // at 52. The cursor stands right behind them in row 15, the seventh row of the box.
    EXPECT_EQ(run.cursorColumn, 53);
    EXPECT_EQ(run.cursorRow, 15);
    // Cells count from 0: this is column 26 of row 11, the E of Enter; the next check takes column
    // 43, the a of accept.
    EXPECT_EQ(run.cells[10 * screenColumnCount + 25].attribute, 0x71) << "keys in blue";
    EXPECT_EQ(run.cells[10 * screenColumnCount + 42].attribute, 0x70) << "actions in black";
    EXPECT_EQ(run.cells[0], PatternCell(0)) << "the screen around it as it was";
    EXPECT_EQ(run.cells[8 * screenColumnCount + 21], PatternCell(8 * screenColumnCount + 21));
}

TEST(KeyHelpBox, WithAMouseTheLastLineTellsThatAClickClosesIt) {
    ChildRun run = RunInChild(
        HeadlessOptions{}, [] {},
        [] {
            EnterLikeTheProgram();
            ShowKeyHelp({"Keys of a test", testLines, true});
        });
    ShownKeyHelp box = ReadKeyHelp(run.cells);
    EXPECT_EQ(box.closing, "Any key or click closes this box.") << box.picture;
}

TEST(KeyHelpBox, ALineTooLongForTheScreenIsCutInsideTheFrame) {
    // Static, so that the lambda below can use lines without capturing it.
    static const std::string longAction(90, 'x');
    static const KeyHelpLine lines[] = {{"Key", longAction}};
    ChildRun run = RunInChild(
        HeadlessOptions{}, [] {},
        [] {
            EnterLikeTheProgram();
            ShowKeyHelp({"Long", lines, false});
        });
    ShownKeyHelp box = ReadKeyHelp(run.cells);
    ASSERT_TRUE(box.found);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.right, 80);
    // 70 of the 90 characters remain: 80 columns less 2 for the frame, 2 for the left margin, 3
    // for the key and 3 for the gap. No right margin is kept.
    EXPECT_EQ(box.lines.at(0).second, std::string(80 - 2 - 2 - 3 - 3, 'x')) << box.picture;
}

struct ClosingCase {
    const char* note;
    // True runs the case with options.kittyKeyboard off.
    bool pressOnly;
    std::function<void()> closing;  // what the user does while the box is up
};

// Press, move with the button held, release at the new place. The box has to take the release too,
// since StateAfterwards is expected to report buttons 0.
void PushClick(int column, int row, std::uint8_t button) {
    HeadlessPushEvent(MouseReport(column, row, button));
    HeadlessPushEvent(MouseReport(column + 2, row + 1, button));
    HeadlessPushEvent(MouseReport(column + 2, row + 1, 0));
}

// After the box: the buttons as it left them, the next key, the cursor's
// visibility, the pointer and the text colours.
std::string StateAfterwards() {
    // Read into locals one after the other: GetKey takes in input, so the buttons must be read
    // before it, and the operands of + have no fixed order of evaluation.
    std::string buttons = std::to_string(MousePointer().buttons);
    std::string key = std::to_string(GetKey());
    return "buttons " + buttons + ", next key " + key + ", cursor " +
           (CursorVisible() ? "on" : "off") + ", pointer " + (MousePointerShown() ? "on" : "off") +
           ", colours " + std::to_string(CurrentAttribute());
}

TEST(KeyHelpBox, AKeyOrClickClosesItAndIsGoneWithTheBox) {
    const ClosingCase cases[] = {
        {"a letter", false, [] { PushKeyStroke('x'); }},
        {"Enter", false, [] { PushKeyStroke(KeyEnter); }},
        {"an extended key: both halves taken", false, [] { PushKeyStroke(KeyRight); }},
        {"F1 again", false, [] { PushKeyStroke(KeyF1); }},
        {"Shift alone does not close it, a key after it does", false,
         [] {
             HeadlessPushEvent(KeyPress(KeyLeftShift, ModifierShift));
             HeadlessPushEvent(KeyRelease(KeyLeftShift));
             PushKeyStroke('x');
         }},
        {"a letter, press-only", true, [] { PushKeyTap('x'); }},
        {"Alt+ESC, press-only", true, [] { PushKeyTap(KeyEscape, ModifierAlt); }},
        {"an arrow with Ctrl, press-only", true, [] { PushKeyTap(KeyLeft, ModifierControl); }},
        {"a move of the pointer does not close it, a key does", false,
         [] {
             HeadlessPushEvent(MouseReport(30, 4, 0));
             PushKeyStroke('x');
         }},
        {"a click with the left button, moved while held", false, [] { PushClick(30, 4, 1); }},
        {"a click with the right button", false, [] { PushClick(30, 4, 2); }},
        {"a click, press-only", true, [] { PushClick(30, 4, 1); }},
    };
    for (const ClosingCase& c : cases) {
        SCOPED_TRACE(c.note);
        HeadlessOptions options;
        options.kittyKeyboard = !c.pressOnly;
        ChildRun run = RunInChild(
            options,
            [&c] {
                c.closing();
                // The key that must be left over. If the closing key or half of it were still
                // waiting, GetKey would give that instead of 109, the code of m; if the box were
                // still up, m would close it and leave nothing to read.
                PushKeyStroke('m');
            },
            [] {
                EnterLikeTheProgram();
                ShowPattern();
                // Background 2 and foreground 11 make the attribute 2 * 16 + 11 = 43, which must
                // be current again after the box has used its own colours.
                SetBackground(2);
                SetForeground(11);
                ShowKeyHelp({"Keys of a test", testLines, true});
                PrintAndEnd(StateAfterwards(), 0);
            });
        EXPECT_EQ(run.printed, "buttons 0, next key 109, cursor on, pointer on, colours 43");
        ASSERT_EQ(run.cells.size(), static_cast<std::size_t>(screenCellCount));
        for (int i = 0; i < screenCellCount; ++i) {
            ASSERT_EQ(run.cells[i], PatternCell(i)) << "cell " << i;
        }
        EXPECT_EQ(run.cursorColumn, 5);
        EXPECT_EQ(run.cursorRow, 7);
    }
}

TEST(KeyHelpBox, AButtonHeldWhenItCameCountsOnlyOnceLetGo) {
    struct HeldCase {
        const char* note;
        std::function<void()> closing;
    };
    const HeldCase cases[] = {
        {"its release does not close the box, a key does",
         [] {
             HeadlessPushEvent(MouseReport(30, 4, 0));
             PushKeyStroke('x');
         }},
        {"pressed again, it closes the box",
         [] {
             HeadlessPushEvent(MouseReport(30, 4, 0));
             PushClick(30, 4, 1);
         }},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.note);
        ChildRun run = RunInChild(
            HeadlessOptions{},
            [&c] {
                HeadlessPushEvent(MouseReport(30, 4, 1));  // held before the box
                c.closing();
                PushKeyStroke('m');
            },
            [] {
                EnterLikeTheProgram();
                // Waits until the press has been taken in, so that the button is already down when
                // the box opens; otherwise the box could meet the press as a new click.
                while (ReadMouse().buttons == 0) {
                    AwaitInput();
                }
                ShowKeyHelp({"Keys of a test", testLines, true});
                PrintAndEnd(std::to_string(GetKey()), 0);
            });
        // If the release closed the box, the first case would print 120, the code of x. If the new
        // click did not close it, the second case would lose m to the box and have no key to
        // print.
        EXPECT_EQ(run.printed, "109");
    }
}

}  // namespace
