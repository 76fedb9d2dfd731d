/*
 * Tests a table with one entry per scan code that reads 1 while a key is down, and the keyboard
 * hook that keeps it. The hook is fed in two ways: raw scan code bytes handed straight to the
 * installed handler, and key events sent through DeliverKeyEvent. InstallKeyHook clears the table
 * and puts the handler in, RemoveKeyHook puts the earlier hook back, and between the two the
 * entries follow the keys. The table is global, so the fixture zeroes it before each test.
 */
#include "dialog/key_state_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/console.h"
#include "console/pc_keyboard.h"
#include "dialog/dialog_drawing.h"
#include "tests/support/headless_device.h"

namespace {

// Does nothing; its address is what the test of RemoveKeyHook compares.
void OtherHook(std::uint8_t) {}

KeyEvent KeyOf(std::uint32_t key, KeyAction action) {
    KeyEvent event;
    event.key = key;
    event.action = action;
    event.reportsRelease = true;
    return event;
}

void Press(std::uint32_t key) {
    DeliverKeyEvent(KeyOf(key, KeyAction::Press));
}
void Release(std::uint32_t key) {
    DeliverKeyEvent(KeyOf(key, KeyAction::Release));
}

class KeyStateTableTest : public testing::Test {
  protected:
    void SetUp() override {
        UseHeadlessDevice(HeadlessOptions{});
        // This includes entry 0, which InstallKeyHook leaves alone.
        std::fill(std::begin(KeyStateTable), std::end(KeyStateTable), 0);
    }
};

TEST_F(KeyStateTableTest, HandlerTakesEveryByteAlike) {
    struct Case {
        const char* note;
        std::vector<std::uint8_t> bytes;
        std::vector<std::pair<int, int>> entries;  // scan code, value afterwards
    };
    // The low seven bits of a byte select the entry and bit 7 marks a release: 0x9E is 0x1E +
    // 0x80. Prefixes get no treatment of their own, so 0xE0 reads as a release of 0x60 = 96 and
    // the byte after it as a plain key.
    const Case cases[] = {
        {"a press sets its entry", {0x1E}, {{0x1E, 1}}},
        {"press and release between two looks leave nothing", {0x1E, 0x9E}, {{0x1E, 0}}},
        {"repeated presses keep it set", {0x39, 0x39, 0x39}, {{57, 1}}},
        {"a release of another key leaves it set", {0x39, 0x9E}, {{57, 1}, {0x1E, 0}}},
        {"prefix 0xE0 only clears entry 96; grey Right sets Right",
         {0x60, 0xE0, 0x4D},
         {{96, 0}, {77, 1}}},
        {"prefix 0xE1 only clears entry 97", {0x61, 0xE1}, {{97, 0}}},
        {"right Alt sets the Alt entry", {0xE0, 0x38}, {{56, 1}}},
        {"right Alt released", {0x38, 0xE0, 0xB8}, {{56, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // Installing anew for each case clears what the case before left in the table.
        InstallKeyHook();
        KeyboardHook handler = CurrentKeyboardHook();
        ASSERT_NE(handler, nullptr);
        for (std::uint8_t byte : c.bytes) {
            handler(byte);
        }
        for (auto [scanCode, value] : c.entries) {
            EXPECT_EQ(KeyStateTable[scanCode], value) << "entry " << scanCode;
        }
        RemoveKeyHook();
    }
}

TEST_F(KeyStateTableTest, KeysFromTheTerminalSetTheEntriesTheDialogReads) {
    struct Case {
        std::uint32_t key;
        int scanCode;
    };
    const Case cases[] = {
        {KeyEscape, scanEscape}, {KeyTab, scanTab},     {KeyEnter, scanEnter},
        {KeyKeypadEnter, 28},    {KeyLeftAlt, scanAlt}, {KeyRightAlt, scanAlt},
        {KeySpace, scanSpace},   {KeyUp, scanUp},       {KeyKeypadUp, scanUp},
        {KeyLeft, scanLeft},     {KeyKeypadLeft, 75},   {KeyRight, scanRight},
        {KeyKeypadRight, 77},    {KeyDown, scanDown},   {KeyKeypadDown, 80},
    };
    InstallKeyHook();
    for (const Case& c : cases) {
        // Some keys share an entry, such as Up and keypad Up, so each is released before the next
        // is pressed and the entry starts from 0 again.
        Press(c.key);
        EXPECT_EQ(KeyStateTable[c.scanCode], 1) << "key " << c.key;
        Release(c.key);
        EXPECT_EQ(KeyStateTable[c.scanCode], 0) << "key " << c.key;
    }
    RemoveKeyHook();
}

// The hotkeys are looked up by letterScanCodes: each letter and digit key the
// terminal reports must set exactly that entry.
TEST_F(KeyStateTableTest, LetterAndDigitKeysSetTheEntriesOfTheirHotkeys) {
    InstallKeyHook();
    for (char c : std::string("abcdefghijklmnopqrstuvwxyz0123456789")) {
        // The scan codes are looked up by capital letter, while the key event carries the small
        // one; digits are the same in both.
        char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        std::uint8_t scanCode = letterScanCodes[static_cast<std::uint8_t>(upper)];
        Press(static_cast<std::uint32_t>(c));
        EXPECT_EQ(KeyStateTable[scanCode], 1) << c;
        Release(static_cast<std::uint32_t>(c));
        EXPECT_EQ(KeyStateTable[scanCode], 0) << c;
    }
    RemoveKeyHook();
}

TEST_F(KeyStateTableTest, InstallClearsEntriesOneTo127AndLeavesEntryZero) {
    std::fill(std::begin(KeyStateTable), std::end(KeyStateTable), 1);
    // A value of its own, told apart from the 0 that a clear would write.
    KeyStateTable[0] = 5;
    InstallKeyHook();
    EXPECT_EQ(KeyStateTable[0], 5);
    for (int scanCode = 1; scanCode < keyStateCount; ++scanCode) {
        EXPECT_EQ(KeyStateTable[scanCode], 0) << scanCode;
    }
    RemoveKeyHook();
}

TEST_F(KeyStateTableTest, RemovePutsBackWhatInstallReplaced) {
    InstallKeyHook();
    RemoveKeyHook();
    EXPECT_EQ(CurrentKeyboardHook(), nullptr) << "the system's own handling";

    // With a hook already in place, RemoveKeyHook has something other than null to put back.
    HookKeyboard(OtherHook);
    InstallKeyHook();
    EXPECT_NE(CurrentKeyboardHook(), &OtherHook);
    RemoveKeyHook();
    EXPECT_EQ(CurrentKeyboardHook(), &OtherHook);
}

TEST_F(KeyStateTableTest, EntriesChangeOnlyWhileTheHookIsIn) {
    InstallKeyHook();
    Press('a');
    RemoveKeyHook();
    EXPECT_EQ(KeyStateTable[0x1E], 1) << "the table keeps its values when the hook comes out";
    Release('a');
    EXPECT_EQ(KeyStateTable[0x1E], 1) << "a release while the hook is out is not seen";
    Press('q');
    EXPECT_EQ(KeyStateTable[0x10], 0) << "nor a press";
    InstallKeyHook();
    EXPECT_EQ(KeyStateTable[0x1E], 0);

    // The press sets the entry and the second install clears it with no release in between, so the
    // table says up while the key is still held.
    Press('a');
    RemoveKeyHook();
    InstallKeyHook();
    EXPECT_EQ(KeyStateTable[0x1E], 0) << "a key held as the hook goes in reads as up";
    Press('a');
    EXPECT_EQ(KeyStateTable[0x1E], 1) << "until it sends a press again";
    RemoveKeyHook();
}

}  // namespace
