// The PC keyboard: scan codes as a hook sees them, the BIOS type-ahead and
// Shift state, and the taps of terminals that report presses only.
#include "console/pc_keyboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/input_event.h"
#include "tests/support/headless_device.h"
#include "tests/support/headless_run.h"

namespace {

using Bytes = std::vector<int>;

// Kept at file scope because the hook is a plain function pointer and RecordByte has nowhere else
// to put what it gets. It outlives a test, so both fixtures clear it in SetUp.
std::vector<int> hookBytes;

void RecordByte(std::uint8_t rawByte) {
    hookBytes.push_back(rawByte);
}

// The tables fill this by position, so the order of the fields matters: {'q', 0, 'q', 'a'} is key
// q, no modifiers, text q, baseKey a. What a row leaves out is zero, which stands for no text and
// no baseKey.
struct Key {
    std::uint32_t key;
    std::uint8_t modifiers = 0;
    std::uint32_t text = 0;
    std::uint32_t baseKey = 0;
};

// The reportsRelease flag is what separates a real press from a tap: Press and Release pass true,
// Tap passes false, and the keyboard then has to make up the release itself.
KeyEvent EventOf(const Key& key, KeyAction action, bool reportsRelease) {
    KeyEvent event;
    event.key = key.key;
    event.baseKey = key.baseKey;
    event.text = key.text;
    event.modifiers = key.modifiers;
    event.action = action;
    event.reportsRelease = reportsRelease;
    return event;
}

void Press(const Key& key) {
    DeliverKeyEvent(EventOf(key, KeyAction::Press, true));
}
void Release(const Key& key) {
    DeliverKeyEvent(EventOf(key, KeyAction::Release, true));
}
// No release follows a tap. The keyboard holds the key, with the modifiers it pressed for it,
// until ReleaseTappedKeys, the next tap or a later read of the terminal lets them go.
void Tap(const Key& key) {
    DeliverKeyEvent(EventOf(key, KeyAction::Press, false));
}

void Stroke(const Key& key) {
    Press(key);
    Release(key);
}

// Every code GetKey gives until nothing waits.
Bytes DrainKeys() {
    Bytes codes;
    // GetKey waits when there is nothing to give, so KeyWaiting has to be asked before it. An
    // arrow adds two elements, 0 and then its code, because the second half still counts as
    // waiting.
    while (KeyWaiting()) {
        codes.push_back(GetKey());
    }
    return codes;
}

// Compares both sides, so a Shift held on the wrong side fails as well. The order is right, then
// left.
bool ShiftIs(bool right, bool left) {
    ShiftState shift = ShiftKeys();
    return shift.right == right && shift.left == left;
}

class KeyboardTest : public ::testing::Test {
  protected:
    // Many tests end with RecordByte still hooked or a key still held, while the BIOS tests need
    // codes to reach GetKey. They depend on this setup to begin unhooked, with no Shift held and
    // an empty buffer.
    void SetUp() override {
        UseHeadlessDevice(HeadlessOptions{});
        hookBytes.clear();
    }
};

// ---- Scan codes -----------------------------------------------------------

struct ScanCase {
    const char* note;
    Key key;
    Bytes bytes;  // press, then release
};

// A break code is the make code with the top bit set, so 0x1E gives 0x9E, and a prefixed key
// repeats 0xE0 before its break: 0xE0 0x48 0xE0 0xC8. The baseKey decides the place when there is
// one: é with baseKey '2' gives 0x03, while é without it gives no bytes at all. Keypad arrows
// differ from the grey ones by the missing prefix alone.
const ScanCase scanCases[] = {
    {"letter from key", {'a'}, {0x1E, 0x9E}},
    {"letter from baseKey (AZERTY q at US a)", {'q', 0, 'q', 'a'}, {0x1E, 0x9E}},
    {"non-US character placed by baseKey", {0xE9, 0, 0xE9, '2'}, {0x03, 0x83}},
    {"shifted character on its key", {'A'}, {0x1E, 0x9E}},
    {"shifted punctuation on its key", {'?'}, {0x35, 0xB5}},
    {"digit", {'0'}, {0x0B, 0x8B}},
    {"backslash", {'\\'}, {0x2B, 0xAB}},
    {"grave", {'`'}, {0x29, 0xA9}},
    {"space", {KeySpace}, {0x39, 0xB9}},
    {"Enter", {KeyEnter}, {0x1C, 0x9C}},
    {"Esc", {KeyEscape}, {0x01, 0x81}},
    {"Backspace", {KeyBackspace}, {0x0E, 0x8E}},
    {"Tab", {KeyTab}, {0x0F, 0x8F}},
    {"grey Up", {KeyUp}, {0xE0, 0x48, 0xE0, 0xC8}},
    {"grey Left", {KeyLeft}, {0xE0, 0x4B, 0xE0, 0xCB}},
    {"grey Right", {KeyRight}, {0xE0, 0x4D, 0xE0, 0xCD}},
    {"grey Down", {KeyDown}, {0xE0, 0x50, 0xE0, 0xD0}},
    {"grey Home", {KeyHome}, {0xE0, 0x47, 0xE0, 0xC7}},
    {"grey Delete", {KeyDelete}, {0xE0, 0x53, 0xE0, 0xD3}},
    {"keypad Up, no prefix", {KeyKeypadUp}, {0x48, 0xC8}},
    {"keypad Left, no prefix", {KeyKeypadLeft}, {0x4B, 0xCB}},
    {"keypad 8 shares Up's code", {KeyKeypad0 + 8, 0, '8'}, {0x48, 0xC8}},
    {"keypad 0", {KeyKeypad0, 0, '0'}, {0x52, 0xD2}},
    {"keypad Enter", {KeyKeypadEnter}, {0xE0, 0x1C, 0xE0, 0x9C}},
    {"keypad divide", {KeyKeypadDivide, 0, '/'}, {0xE0, 0x35, 0xE0, 0xB5}},
    {"keypad multiply", {KeyKeypadMultiply, 0, '*'}, {0x37, 0xB7}},
    {"keypad subtract", {KeyKeypadSubtract, 0, '-'}, {0x4A, 0xCA}},
    {"keypad add", {KeyKeypadAdd, 0, '+'}, {0x4E, 0xCE}},
    {"left Alt", {KeyLeftAlt}, {0x38, 0xB8}},
    {"right Alt", {KeyRightAlt}, {0xE0, 0x38, 0xE0, 0xB8}},
    {"left Control", {KeyLeftControl}, {0x1D, 0x9D}},
    {"right Control", {KeyRightControl}, {0xE0, 0x1D, 0xE0, 0x9D}},
    {"left Shift", {KeyLeftShift}, {0x2A, 0xAA}},
    {"right Shift", {KeyRightShift}, {0x36, 0xB6}},
    {"Caps Lock", {KeyCapsLock}, {0x3A, 0xBA}},
    {"Num Lock", {KeyNumLock}, {0x45, 0xC5}},
    {"Scroll Lock", {KeyScrollLock}, {0x46, 0xC6}},
    {"F1", {KeyF1}, {0x3B, 0xBB}},
    {"F10", {KeyF1 + 9}, {0x44, 0xC4}},
    {"F11", {KeyF1 + 10}, {0x57, 0xD7}},
    {"F12", {KeyF12}, {0x58, 0xD8}},
    {"a character off the US layout has no code", {0xE9, 0, 0xE9}, {}},
};

TEST_F(KeyboardTest, HookSeesScanCodes) {
    HookKeyboard(RecordByte);
    for (const ScanCase& row : scanCases) {
        // One device serves the whole table, so the bytes of the row before must go. Stroke
        // releases what it pressed, which keeps the rows independent.
        hookBytes.clear();
        Stroke(row.key);
        EXPECT_EQ(hookBytes, row.bytes) << row.note;
    }
}

TEST_F(KeyboardTest, RepeatSendsTheMakeAgain) {
    HookKeyboard(RecordByte);
    Press({'a'});
    // A repeat is a further make code with no break between, so holding the key gives 0x1E twice
    // and a single 0x9E at the end.
    DeliverKeyEvent(EventOf({'a'}, KeyAction::Repeat, true));
    Release({'a'});
    EXPECT_EQ(hookBytes, (Bytes{0x1E, 0x1E, 0x9E}));
}

// ---- The BIOS --------------------------------------------------------------

struct BiosCase {
    const char* note;
    Key key;
    // An empty list means the key puts nothing in the buffer.
    Bytes codes;  // what GetKey gives
};

// A character is one code, and a key without one is a pair of 0 and a second code. For F10 that
// second code is its scan code, 68 or 0x44, but F11 gives 133 and not its scan code 0x57. Ctrl
// gives the letter's place in the alphabet, a as 1 and y as 25, taken from baseKey when set, so
// Ctrl with q at the US a gives 1. Text the code page lacks gives nothing and does not fall back
// to the key 'e'.
const BiosCase biosCases[] = {
    {"letter", {'a', 0, 'a'}, {'a'}},
    {"the text wins over the unshifted key", {'a', ModifierShift, 'A'}, {'A'}},
    {"letter without text", {'a'}, {'a'}},
    {"digit without text", {'7'}, {'7'}},
    {"text converted to code page 437", {0xE9, 0, 0xE9}, {0x82}},
    {"text the code page lacks", {'e', 0, 0x20AC}, {}},
    {"Enter", {KeyEnter}, {13}},
    {"keypad Enter", {KeyKeypadEnter}, {13}},
    {"Esc", {KeyEscape}, {27}},
    {"Tab", {KeyTab}, {9}},
    {"Backspace", {KeyBackspace}, {8}},
    {"Space", {KeySpace, 0, ' '}, {32}},
    {"keypad digit", {KeyKeypad0 + 7, 0, '7'}, {'7'}},
    {"Up", {KeyUp}, {0, 72}},
    {"Left", {KeyLeft}, {0, 75}},
    {"Right", {KeyRight}, {0, 77}},
    {"Down", {KeyDown}, {0, 80}},
    {"Home", {KeyHome}, {0, 71}},
    {"End", {KeyEnd}, {0, 79}},
    {"PgUp", {KeyPageUp}, {0, 73}},
    {"PgDn", {KeyPageDown}, {0, 81}},
    {"Insert", {KeyInsert}, {0, 82}},
    {"Delete", {KeyDelete}, {0, 83}},
    {"keypad Down with Num Lock off", {KeyKeypadDown}, {0, 80}},
    {"F1", {KeyF1}, {0, 59}},
    {"F10", {KeyF1 + 9}, {0, 68}},
    {"F11", {KeyF1 + 10}, {0, 133}},
    {"F12", {KeyF12}, {0, 134}},
    {"Ctrl+a", {'a', ModifierControl}, {1}},
    {"Ctrl+y", {'y', ModifierControl}, {25}},
    {"Ctrl+letter by its US place", {'q', ModifierControl, 0, 'a'}, {1}},
    {"Alt+letter", {'x', ModifierAlt}, {0, 45}},
    {"Alt+digit", {'1', ModifierAlt}, {0, 2}},
    {"a Shift key alone", {KeyLeftShift}, {}},
    {"Alt alone", {KeyLeftAlt}, {}},
    {"Caps Lock", {KeyCapsLock}, {}},
};

TEST_F(KeyboardTest, BiosCharactersAndExtendedPairs) {
    for (const BiosCase& row : biosCases) {
        Stroke(row.key);
        // Draining also empties the buffer for the next row. As Stroke has sent the release too, a
        // code wrongly made by a break would show up here as an extra element.
        EXPECT_EQ(DrainKeys(), row.codes) << row.note;
    }
}

TEST_F(KeyboardTest, ShiftStateFollowsEachShiftKey) {
    Press({KeyLeftShift});
    EXPECT_TRUE(ShiftIs(false, true));
    Press({KeyRightShift});
    EXPECT_TRUE(ShiftIs(true, true));
    // Letting go of the left Shift while the right one is down must clear the left side alone, so
    // the two sides cannot share one flag.
    Release({KeyLeftShift});
    EXPECT_TRUE(ShiftIs(true, false));
    Release({KeyRightShift});
    EXPECT_TRUE(ShiftIs(false, false));
}

TEST_F(KeyboardTest, ShiftModifierBitsAloneHoldNoShift) {
    // On a terminal that reports releases, Shift is held by the Shift key's own events. The
    // modifier bit on a letter changes nothing here, whereas on a tap the same bit does press a
    // Shift.
    Press({'a', ModifierShift, 'A'});
    EXPECT_TRUE(ShiftIs(false, false));
}

struct ShiftedCase {
    const char* note;
    std::uint32_t shiftKey;
    Key key;
    Bytes codes;
};

// The keys carry no modifier bits and no text, so the change comes from the Shift held around
// them. The character is then the US one for that key: '1' becomes '!' and ';' becomes ':'. Tab
// turns into the pair 0, 15, where 15 is its scan code 0x0F.
const ShiftedCase shiftedCases[] = {
    {"Shift+Tab", KeyLeftShift, {KeyTab}, {0, 15}},
    {"right Shift+Tab", KeyRightShift, {KeyTab}, {0, 15}},
    {"letter without text", KeyRightShift, {'a'}, {'A'}},
    {"digit without text", KeyLeftShift, {'1'}, {'!'}},
    {"punctuation without text", KeyLeftShift, {';'}, {':'}},
    {"arrows keep their pair", KeyRightShift, {KeyUp}, {0, 72}},
};

TEST_F(KeyboardTest, ShiftHeldChangesTheCharacter) {
    for (const ShiftedCase& row : shiftedCases) {
        // Shift must go down before the key and up after it, as in real typing. Releasing it
        // within the row keeps it from leaking into the next one.
        Press({row.shiftKey});
        Stroke(row.key);
        Release({row.shiftKey});
        EXPECT_EQ(DrainKeys(), row.codes) << row.note;
    }
}

TEST_F(KeyboardTest, FullTypeAheadDropsNewKeys) {
    // Runs from 'a' to 'o', which fills fifteen entries and leaves room for one more.
    for (char c = 'a'; c < 'a' + 15; ++c) {
        Stroke({static_cast<std::uint32_t>(c), 0, static_cast<std::uint32_t>(c)});
    }
    Stroke({KeyUp});  // the sixteenth entry, one entry for both halves
    // This would be the seventeenth entry. It is dropped and the older keys stay, so the drain
    // gives seventeen codes from sixteen entries, the last two being 0 and 72 for Up.
    Stroke({'z', 0, 'z'});
    Bytes expected;
    for (char c = 'a'; c < 'a' + 15; ++c) {
        expected.push_back(c);
    }
    expected.push_back(0);
    expected.push_back(72);
    EXPECT_EQ(DrainKeys(), expected);

    // Emptied, it takes keys again across the wrap of its ring.
    Stroke({'k', 0, 'k'});
    EXPECT_EQ(DrainKeys(), Bytes{'k'});
}

TEST_F(KeyboardTest, BreaksPutNothingInTheBuffer) {
    // Neither key was pressed before, so whatever the drain found would come from the release
    // itself, be it a plain or an extended key.
    Release({'a'});
    Release({KeyUp});
    EXPECT_EQ(DrainKeys(), Bytes{});
}

TEST_F(KeyboardTest, GetKeyWaitsForTheTerminal) {
    // These events wait in the device and are not delivered, so GetKey has to read the terminal
    // itself. The release gives no code, and GetKey must go on to the next event instead of
    // returning.
    HeadlessPushEvent(KeyRelease('a'));
    HeadlessPushEvent(KeyPress('q', 0, 'q'));
    EXPECT_EQ(GetKey(), 'q');
}

// ---- Hooked ----------------------------------------------------------------

TEST_F(KeyboardTest, HookTakesEverythingAndTheBiosSeesNothing) {
    HookKeyboard(RecordByte);
    EXPECT_EQ(CurrentKeyboardHook(), &RecordByte);
    Press({KeyLeftShift});
    Stroke({'a', 0, 'A'});
    Stroke({KeyUp});
    EXPECT_EQ(hookBytes, (Bytes{0x2A, 0x1E, 0x9E, 0xE0, 0x48, 0xE0, 0xC8}));
    // While hooked, the left Shift reached the hook as 0x2A and left the BIOS state alone.
    // Unhooking replays nothing, so the drain below finds no 'a' and no Up.
    EXPECT_TRUE(ShiftIs(false, false));
    UnhookKeyboard();
    EXPECT_EQ(CurrentKeyboardHook(), nullptr);
    EXPECT_EQ(DrainKeys(), Bytes{});
}

TEST_F(KeyboardTest, ShiftReleasedWhileHookedStaysHeld) {
    Press({KeyRightShift});
    HookKeyboard(RecordByte);
    // This break goes to the hook and not to the BIOS, which saw the press and so still believes
    // the right Shift is down after unhooking.
    Release({KeyRightShift});
    UnhookKeyboard();
    EXPECT_TRUE(ShiftIs(true, false));
}

TEST_F(KeyboardTest, PollKeyboardFeedsTheHook) {
    HookKeyboard(RecordByte);
    // Nothing but a press is queued, so the expected bytes are the prefixed make code with no
    // break. The polls that find no event must add no bytes.
    HeadlessPushEvent(KeyPress(KeyRightAlt));
    for (int poll = 0; poll < 3; ++poll) {  // the third poll waits
        PollKeyboard();
    }
    EXPECT_EQ(hookBytes, (Bytes{0xE0, 0x38}));
}

TEST_F(KeyboardTest, ResetGivesAFreshKeyboard) {
    // The lines up to the reset leave something in each part of the state: a held Shift, half of
    // an extended pair, a buffered key, a tap not yet released and a hook. The text 'a' is given
    // as it is in spite of the held Shift.
    Press({KeyLeftShift});
    Stroke({'a', 0, 'a'});
    Stroke({KeyUp});
    EXPECT_EQ(GetKey(), 'a');
    EXPECT_EQ(GetKey(), 0);  // the second half now waits
    Tap({'b', 0, 'b'});
    HookKeyboard(RecordByte);
    // The pending tap of 'b' is forgotten, not released: ReleaseTappedKeys has nothing to do
    // afterwards, and the hook got no break code for it.
    ResetKeyboard();
    EXPECT_EQ(CurrentKeyboardHook(), nullptr);
    EXPECT_TRUE(ShiftIs(false, false));
    EXPECT_FALSE(ReleaseTappedKeys());
    EXPECT_EQ(DrainKeys(), Bytes{});
    EXPECT_EQ(hookBytes, Bytes{});
}

// ---- Taps from terminals without releases ----------------------------------

struct TapCase {
    const char* note;
    Key key;
    Bytes pressed;   // what the hook sees from the tap
    Bytes released;  // and from ReleaseTappedKeys
};

// Modifiers go down before the key and come up after it in reverse order: Shift and Ctrl with
// Right give 0x2A, 0x36, 0xE0, 0x4D, then 0xE0, 0xCD, 0xB6, 0xAA. With an arrow, Shift presses the
// right Shift, and Ctrl or Alt the left one. With a letter, Ctrl and Alt press themselves and
// Shift presses the left Shift, as Shift or Alt does with Esc.
const TapCase tapCases[] = {
    {"plain letter", {'a', 0, 'a'}, {0x1E}, {0x9E}},
    {"Shift+arrow holds right Shift",
     {KeyUp, ModifierShift},
     {0x36, 0xE0, 0x48},
     {0xE0, 0xC8, 0xB6}},
    {"Ctrl+arrow holds left Shift",
     {KeyLeft, ModifierControl},
     {0x2A, 0xE0, 0x4B},
     {0xE0, 0xCB, 0xAA}},
    {"Alt+arrow holds left Shift", {KeyDown, ModifierAlt}, {0x2A, 0xE0, 0x50}, {0xE0, 0xD0, 0xAA}},
    {"keypad arrows count as arrows", {KeyKeypadRight, ModifierShift}, {0x36, 0x4D}, {0xCD, 0xB6}},
    {"Shift+Ctrl+arrow holds both Shifts",
     {KeyRight, ModifierShift | ModifierControl},
     {0x2A, 0x36, 0xE0, 0x4D},
     {0xE0, 0xCD, 0xB6, 0xAA}},
    {"Shift+letter holds left Shift", {'a', ModifierShift, 'A'}, {0x2A, 0x1E}, {0x9E, 0xAA}},
    {"Shift+Esc holds left Shift", {KeyEscape, ModifierShift}, {0x2A, 0x01}, {0x81, 0xAA}},
    {"Alt+Esc, which every terminal can send, holds left Shift",
     {KeyEscape, ModifierAlt},
     {0x2A, 0x01},
     {0x81, 0xAA}},
    {"Alt+letter holds Alt with it", {'a', ModifierAlt}, {0x38, 0x1E}, {0x9E, 0xB8}},
    {"Ctrl+letter holds left Control", {'a', ModifierControl}, {0x1D, 0x1E}, {0x9E, 0x9D}},
};

TEST_F(KeyboardTest, TapPressesItsModifiersAndReleasesThemAfterwards) {
    HookKeyboard(RecordByte);
    for (const TapCase& row : tapCases) {
        hookBytes.clear();
        Tap(row.key);
        EXPECT_EQ(hookBytes, row.pressed) << row.note;
        hookBytes.clear();
        // The result tells whether a tap was pending, so the first call gives true and the
        // repeated one below gives false without sending the breaks again.
        EXPECT_TRUE(ReleaseTappedKeys()) << row.note;
        EXPECT_EQ(hookBytes, row.released) << row.note;
        EXPECT_FALSE(ReleaseTappedKeys()) << row.note;
    }
}

TEST_F(KeyboardTest, NewTapReleasesThePendingOneFirst) {
    HookKeyboard(RecordByte);
    Tap({'a', ModifierAlt});
    Tap({'b'});
    // The first tap is undone in full, key 0x9E and then Alt 0xB8, before 0x30 for 'b'. Otherwise
    // the second letter would arrive with Alt still down.
    EXPECT_EQ(hookBytes, (Bytes{0x38, 0x1E, 0x9E, 0xB8, 0x30}));
}

TEST_F(KeyboardTest, ShiftUpTapHoldsRightShiftForTheBios) {
    Tap({KeyUp, ModifierShift});
    EXPECT_TRUE(ShiftIs(true, false));
    EXPECT_EQ(GetKey(), 0);
    EXPECT_EQ(GetKey(), 72);
    // Taking both halves from the buffer did not free the tap, so there is still a right Shift for
    // this call to release.
    EXPECT_TRUE(ReleaseTappedKeys());
    EXPECT_TRUE(ShiftIs(false, false));
}

TEST_F(KeyboardTest, TappedKeysGiveTheirBiosCodes) {
    const BiosCase cases[] = {
        {"Alt+a", {'a', ModifierAlt}, {0, 30}},
        {"Shift+Tab", {KeyTab, ModifierShift}, {0, 15}},
        {"Ctrl+Left is still Left", {KeyLeft, ModifierControl}, {0, 75}},
        {"Shift+letter types its text", {'a', ModifierShift, 'A'}, {'A'}},
    };
    for (const BiosCase& row : cases) {
        Tap(row.key);
        // The tap is released before its codes are read. A code is settled at the press, so
        // freeing the Shift does not turn a waiting 'A' or 0, 15 back into the unshifted key.
        ReleaseTappedKeys();
        EXPECT_EQ(DrainKeys(), row.codes) << row.note;
    }
}

// The terminal's read after the one that brought the tap lets it go.
TEST_F(KeyboardTest, TapIsHeldForOneReadOfTheTerminal) {
    // Ctrl with an arrow is held as the left Shift, which is why the left side is checked below.
    HeadlessPushEvent(KeyTap(KeyDown, ModifierControl));
    for (int poll = 0; poll < 3; ++poll) {  // the third poll waits
        PollKeyboard();
    }
    ASSERT_TRUE(KeyWaiting());
    EXPECT_TRUE(ShiftIs(false, true));
    EXPECT_EQ(GetKey(), 0);
    EXPECT_EQ(GetKey(), 80);
    // The Shift lasted through the polls, so a program that polls first can still see it with the
    // key. Once both codes are taken and the keyboard is looked at again, it is gone.
    EXPECT_FALSE(KeyWaiting());
    EXPECT_TRUE(ShiftIs(false, false));
}

// Otherwise the BIOS would keep a Shift that no key on this terminal frees.
TEST_F(KeyboardTest, TapPressedUnhookedIsFreedEvenWhenHookedMeanwhile) {
    Tap({KeyUp, ModifierShift});
    HookKeyboard(RecordByte);
    ReleaseTappedKeys();
    // The hook gets the breaks although it never saw the makes, and the BIOS loses its right Shift
    // as well. A real Shift key let go while hooked differs: there the BIOS keeps it.
    EXPECT_EQ(hookBytes, (Bytes{0xE0, 0xC8, 0xB6}));
    EXPECT_TRUE(ShiftIs(false, false));
}

}  // namespace

namespace {

// ---- xterm's keys, from its bytes to the program ----------------------------

// What xterm sends with modifyOtherKeys level 2 and metaSendsEscape, as the
// program reads it: the BIOS codes with the Shift state at the first of them,
// and the scan codes a hook sees, releases included.
struct XtermKeyCase {
    const char* note;
    std::string bytes;
    Bytes codes;
    bool leftShift;
    Bytes scanCodes;
};

// In the long form the second number is one more than the modifier bits, so 2 is Shift, 3 is Alt
// and 5 is Ctrl, and the third is the character, 97 for 'a'. One row writes ESC in octal because a
// hex escape takes in all hex digits after it, and the 'a' would become part of it. A plain "A"
// carries no modifier, yet it must still hold the left Shift.
const XtermKeyCase xtermKeyCases[] = {
    {"ESC", "\x1b", {27}, false, {0x01, 0x81}},
    {"Shift+ESC, modifyOtherKeys", "\x1b[27;2;27~", {27}, true, {0x2A, 0x01, 0x81, 0xAA}},
    {"Alt+ESC, modifyOtherKeys, is Shift+ESC",
     "\x1b[27;3;27~",
     {27},
     true,
     {0x2A, 0x01, 0x81, 0xAA}},
    {"Alt+ESC, metaSendsEscape, is Shift+ESC", "\x1b\x1b", {27}, true, {0x2A, 0x01, 0x81, 0xAA}},
    {"Alt+a, metaSendsEscape", "\033a", {0, 30}, false, {0x38, 0x1E, 0x9E, 0xB8}},
    {"Alt+a, modifyOtherKeys", "\x1b[27;3;97~", {0, 30}, false, {0x38, 0x1E, 0x9E, 0xB8}},
    {"Ctrl+a, modifyOtherKeys", "\x1b[27;5;97~", {1}, false, {0x1D, 0x1E, 0x9E, 0x9D}},
    {"Shift+Tab, modifyOtherKeys", "\x1b[27;2;9~", {0, 15}, true, {0x2A, 0x0F, 0x8F, 0xAA}},
    {"Shift+a, modifyOtherKeys", "\x1b[27;2;65~", {'A'}, true, {0x2A, 0x1E, 0x9E, 0xAA}},
    {"Shift+7 on a German layout types its slash, not the US ?",
     "\x1b[27;2;47~",
     {'/'},
     true,
     {0x2A, 0x35, 0xB5, 0xAA}},
    {"a plain letter", "a", {'a'}, false, {0x1E, 0x9E}},
    {"a shifted letter as plain text", "A", {'A'}, true, {0x2A, 0x1E, 0x9E, 0xAA}},
};

class XtermKeys : public testing::TestWithParam<XtermKeyCase> {
  protected:
    void SetUp() override {
        HeadlessOptions xterm;
        // Without the kitty protocol the device reports no releases, so the keys arrive as taps.
        // The raw bytes are queued last and take the whole way through decoding, unlike the events
        // the tests above deliver.
        xterm.kittyKeyboard = false;
        UseHeadlessDevice(xterm);
        hookBytes.clear();
        HeadlessPushBytes(GetParam().bytes);
    }
};

// GoogleTest finds this by the type's namespace and uses it to name the row in its messages.
void PrintTo(const XtermKeyCase& row, std::ostream* out) {
    *out << row.note;
}

TEST_P(XtermKeys, ReachTheBiosWithTheirShift) {
    const XtermKeyCase& row = GetParam();
    Bytes codes{GetKey()};
    // The Shift has to be checked straight after the first code, since a later read of the
    // terminal frees the tap.
    EXPECT_EQ(ShiftKeys().left, row.leftShift);
    EXPECT_FALSE(ShiftKeys().right);
    // Reads just as many codes as the row has, because one GetKey more would wait for a key that
    // does not come.
    while (codes.size() < row.codes.size()) {
        codes.push_back(GetKey());
    }
    EXPECT_EQ(codes, row.codes);
}

// The ESC of a tail waits a moment for what may follow it.
TEST_P(XtermKeys, ReachAHookAsScanCodes) {
    const XtermKeyCase& row = GetParam();
    HookKeyboard(RecordByte);
    // Stops as soon as enough bytes are there, or after 20 looks of 5 ms, about 100 ms in all.
    // Time has to pass for a lone ESC, which could still be the start of a longer sequence.
    for (int look = 0; look < 20 && hookBytes.size() < row.scanCodes.size(); ++look) {
        PollKeyboard();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One more poll after the expected count, so that surplus bytes get a chance to show in the
    // comparison.
    PollKeyboard();
    EXPECT_EQ(hookBytes, row.scanCodes);
}

INSTANTIATE_TEST_SUITE_P(ModifyOtherKeysAndMetaSendsEscape, XtermKeys,
                         testing::ValuesIn(xtermKeyCases));

// Ctrl+C and Ctrl+Z in xterm's modifyOtherKeys form still belong to the run.
TEST(XtermJobControlKeys, CtrlCEndsTheRunAndCtrlZIsNoKey) {
    HeadlessOptions xterm;
    xterm.kittyKeyboard = false;
    // Ctrl+C ends the process, so it runs in a child. The exit code 130 is the usual 128 plus the
    // signal number 2 of an interrupt.
    ChildRun interrupted = RunInChild(
        xterm, [] { HeadlessPushBytes("\x1b[27;5;99~"); }, [] { GetKey(); });
    EXPECT_EQ(interrupted.exitCode, 130);
    // Here 122 is 'z'. GetKey must pass over Ctrl+Z and return the 'x' behind it, and the exit
    // code carries that key out of the child.
    ChildRun suspended = RunInChild(
        xterm, [] { HeadlessPushBytes("\x1b[27;5;122~x"); }, [] { EndProgram(GetKey()); });
    EXPECT_EQ(suspended.exitCode, 'x');
}

}  // namespace
