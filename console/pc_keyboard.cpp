// The PC keyboard and its BIOS. Each terminal key becomes the set 1 scan code
// of the key at its place on a US keyboard; the bytes go to the hook when one
// is in, otherwise the BIOS turns makes into type-ahead entries and follows
// the Shift keys.
#include "console/pc_keyboard.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "console/codepage.h"
#include "console/console.h"

namespace {

constexpr std::uint8_t extendedPrefix = 0xE0;
constexpr std::uint8_t breakBit = 0x80;
constexpr std::uint8_t leftShiftMake = 42;
constexpr std::uint8_t rightShiftMake = 54;
constexpr std::uint8_t tabMake = 15;
constexpr int typeAheadCapacity = 16;

struct ScanCode {
    std::uint8_t make = 0;  // 0: the key has no place on the PC keyboard
    bool extended = false;  // sent after the 0xE0 prefix
};

// What the BIOS makes of a key's make code.
enum class BiosRole : std::uint8_t {
    Ignored,    // locks and system keys: no entry
    Modifier,   // Shift, Control, Alt: no entry
    Character,  // always the same character
    Tab,        // 9, or 0 and 15 with Shift
    Extended,   // 0, then the extended code
    Text,       // a key of the typewriter block: from the text or the layout
};

struct KeyPlace {
    ScanCode code;
    BiosRole role = BiosRole::Text;
    std::uint8_t biosCode = 0;  // the character, or the code after the 0
};

struct NamedKey {
    std::uint32_t key;
    KeyPlace place;
};

constexpr std::uint32_t FunctionKey(int n) {
    return KeyF1 + static_cast<std::uint32_t>(n - 1);
}
constexpr std::uint32_t KeypadDigit(int n) {
    return KeyKeypad0 + static_cast<std::uint32_t>(n);
}

constexpr KeyPlace Plain(std::uint8_t make, BiosRole role, std::uint8_t biosCode = 0) {
    return {{make, false}, role, biosCode};
}
constexpr KeyPlace Grey(std::uint8_t make, BiosRole role, std::uint8_t biosCode = 0) {
    return {{make, true}, role, biosCode};
}

// The keys that are not text keys, and the text keys whose character the BIOS
// fixes (Tab, Enter, Esc, Backspace, Space, the keypad).
constexpr NamedKey namedKeys[] = {
    {KeyEscape, Plain(1, BiosRole::Character, 27)},
    {KeyBackspace, Plain(14, BiosRole::Character, 8)},
    {KeyTab, Plain(tabMake, BiosRole::Tab, 9)},
    {KeyEnter, Plain(28, BiosRole::Character, 13)},
    {KeySpace, Plain(57, BiosRole::Character, 32)},

    {KeyLeftControl, Plain(29, BiosRole::Modifier)},
    {KeyLeftShift, Plain(leftShiftMake, BiosRole::Modifier)},
    {KeyRightShift, Plain(rightShiftMake, BiosRole::Modifier)},
    {KeyLeftAlt, Plain(56, BiosRole::Modifier)},
    {KeyRightControl, Grey(29, BiosRole::Modifier)},
    {KeyRightAlt, Grey(56, BiosRole::Modifier)},
    {KeyLeftSuper, Grey(91, BiosRole::Ignored)},
    {KeyRightSuper, Grey(92, BiosRole::Ignored)},
    {KeyMenu, Grey(93, BiosRole::Ignored)},
    {KeyCapsLock, Plain(58, BiosRole::Ignored)},
    {KeyNumLock, Plain(69, BiosRole::Ignored)},
    {KeyScrollLock, Plain(70, BiosRole::Ignored)},

    {FunctionKey(1), Plain(59, BiosRole::Extended, 59)},
    {FunctionKey(2), Plain(60, BiosRole::Extended, 60)},
    {FunctionKey(3), Plain(61, BiosRole::Extended, 61)},
    {FunctionKey(4), Plain(62, BiosRole::Extended, 62)},
    {FunctionKey(5), Plain(63, BiosRole::Extended, 63)},
    {FunctionKey(6), Plain(64, BiosRole::Extended, 64)},
    {FunctionKey(7), Plain(65, BiosRole::Extended, 65)},
    {FunctionKey(8), Plain(66, BiosRole::Extended, 66)},
    {FunctionKey(9), Plain(67, BiosRole::Extended, 67)},
    {FunctionKey(10), Plain(68, BiosRole::Extended, 68)},
    {FunctionKey(11), Plain(87, BiosRole::Extended, 133)},
    {FunctionKey(12), Plain(88, BiosRole::Extended, 134)},

    {KeyHome, Grey(71, BiosRole::Extended, 71)},
    {KeyUp, Grey(72, BiosRole::Extended, 72)},
    {KeyPageUp, Grey(73, BiosRole::Extended, 73)},
    {KeyLeft, Grey(75, BiosRole::Extended, 75)},
    {KeyRight, Grey(77, BiosRole::Extended, 77)},
    {KeyEnd, Grey(79, BiosRole::Extended, 79)},
    {KeyDown, Grey(80, BiosRole::Extended, 80)},
    {KeyPageDown, Grey(81, BiosRole::Extended, 81)},
    {KeyInsert, Grey(82, BiosRole::Extended, 82)},
    {KeyDelete, Grey(83, BiosRole::Extended, 83)},

    // The keypad with Num Lock off: the same codes without the prefix.
    {KeyKeypadHome, Plain(71, BiosRole::Extended, 71)},
    {KeyKeypadUp, Plain(72, BiosRole::Extended, 72)},
    {KeyKeypadPageUp, Plain(73, BiosRole::Extended, 73)},
    {KeyKeypadLeft, Plain(75, BiosRole::Extended, 75)},
    {KeyKeypadBegin, Plain(76, BiosRole::Ignored)},
    {KeyKeypadRight, Plain(77, BiosRole::Extended, 77)},
    {KeyKeypadEnd, Plain(79, BiosRole::Extended, 79)},
    {KeyKeypadDown, Plain(80, BiosRole::Extended, 80)},
    {KeyKeypadPageDown, Plain(81, BiosRole::Extended, 81)},
    {KeyKeypadInsert, Plain(82, BiosRole::Extended, 82)},
    {KeyKeypadDelete, Plain(83, BiosRole::Extended, 83)},

    // The keypad with Num Lock on.
    {KeypadDigit(7), Plain(71, BiosRole::Character, '7')},
    {KeypadDigit(8), Plain(72, BiosRole::Character, '8')},
    {KeypadDigit(9), Plain(73, BiosRole::Character, '9')},
    {KeypadDigit(4), Plain(75, BiosRole::Character, '4')},
    {KeypadDigit(5), Plain(76, BiosRole::Character, '5')},
    {KeypadDigit(6), Plain(77, BiosRole::Character, '6')},
    {KeypadDigit(1), Plain(79, BiosRole::Character, '1')},
    {KeypadDigit(2), Plain(80, BiosRole::Character, '2')},
    {KeypadDigit(3), Plain(81, BiosRole::Character, '3')},
    {KeypadDigit(0), Plain(82, BiosRole::Character, '0')},
    {KeyKeypadDecimal, Plain(83, BiosRole::Character, '.')},
    {KeyKeypadMultiply, Plain(55, BiosRole::Character, '*')},
    {KeyKeypadSubtract, Plain(74, BiosRole::Character, '-')},
    {KeyKeypadAdd, Plain(78, BiosRole::Character, '+')},
    {KeyKeypadDivide, Grey(53, BiosRole::Character, '/')},
    {KeyKeypadEnter, Grey(28, BiosRole::Character, 13)},
    // The PC keypad has no '='; the main '=' key stands in.
    {KeyKeypadEqual, Plain(13, BiosRole::Character, '=')},
};

// A row of the US typewriter block: consecutive make codes from firstMake.
struct LayoutRow {
    std::uint8_t firstMake;
    std::string_view plain;
    std::string_view shifted;
};

constexpr LayoutRow usLayout[] = {
    {2, "1234567890-=", "!@#$%^&*()_+"},
    {16, "qwertyuiop[]", "QWERTYUIOP{}"},
    {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

struct TypeAheadEntry {
    std::uint8_t character;
    std::uint8_t scanCode;
};

// A key from a terminal without releases, held until ReleaseTappedKeys.
struct PendingTap {
    bool active = false;
    ScanCode key;
    std::array<std::uint32_t, 3> modifierKeys{};  // pressed in this order
    int modifierCount = 0;
    bool biosTookMakes = false;
    // Buffer entries up to and including the tap's own that the program has
    // not yet taken: the keys stay held until it has read the tap.
    int unreadEntries = 0;
};

struct Keyboard {
    KeyboardHook hook = nullptr;
    std::array<TypeAheadEntry, typeAheadCapacity> typeAhead{};
    int typeAheadStart = 0;
    int typeAheadCount = 0;
    bool secondHalfWaiting = false;  // GetKey gave the 0 of an extended key
    std::uint8_t secondHalf = 0;
    ShiftState shift{false, false};
    PendingTap tap;
};

Keyboard keyboard;

// ---- Scan codes -----------------------------------------------------------

ScanCode LayoutScanCode(std::uint32_t character) {
    for (const LayoutRow& row : usLayout) {
        for (std::size_t i = 0; i < row.plain.size(); ++i) {
            if (character == static_cast<unsigned char>(row.plain[i]) ||
                character == static_cast<unsigned char>(row.shifted[i])) {
                return {static_cast<std::uint8_t>(row.firstMake + i), false};
            }
        }
    }
    return {};
}

// The character the US key with this make code types, 0 when there is none.
std::uint8_t LayoutCharacter(std::uint8_t make, bool shifted) {
    for (const LayoutRow& row : usLayout) {
        if (make >= row.firstMake && make < row.firstMake + row.plain.size()) {
            std::string_view characters = shifted ? row.shifted : row.plain;
            return static_cast<std::uint8_t>(characters[make - row.firstMake]);
        }
    }
    return 0;
}

KeyPlace PlaceOf(std::uint32_t key, std::uint32_t baseKey) {
    for (const NamedKey& named : namedKeys) {
        if (named.key == key) {
            return named.place;
        }
    }
    return {LayoutScanCode(baseKey != 0 ? baseKey : key), BiosRole::Text, 0};
}

KeyPlace PlaceOf(const KeyEvent& event) {
    return PlaceOf(event.key, event.baseKey);
}

// ---- The BIOS --------------------------------------------------------------

void PutInTypeAhead(TypeAheadEntry entry) {
    if (keyboard.typeAheadCount == typeAheadCapacity) {
        return;
    }
    int end = (keyboard.typeAheadStart + keyboard.typeAheadCount) % typeAheadCapacity;
    keyboard.typeAhead[end] = entry;
    ++keyboard.typeAheadCount;
}

TypeAheadEntry TakeFromTypeAhead() {
    TypeAheadEntry entry = keyboard.typeAhead[keyboard.typeAheadStart];
    keyboard.typeAheadStart = (keyboard.typeAheadStart + 1) % typeAheadCapacity;
    --keyboard.typeAheadCount;
    return entry;
}

void BiosFollowShift(ScanCode code, bool isBreak) {
    if (code.extended) {
        return;
    }
    if (code.make == leftShiftMake) {
        keyboard.shift.left = !isBreak;
    } else if (code.make == rightShiftMake) {
        keyboard.shift.right = !isBreak;
    }
}

bool ShiftHeld() {
    return keyboard.shift.left || keyboard.shift.right;
}

// Alt and Control come from the event's own modifiers, which both kinds of
// terminal report exactly, and which leave AltGr text alone.
bool TextKeyEntry(const KeyEvent& event, std::uint8_t make, TypeAheadEntry& entry) {
    std::uint8_t usCharacter = LayoutCharacter(make, false);
    bool letter = usCharacter >= 'a' && usCharacter <= 'z';
    bool digit = usCharacter >= '0' && usCharacter <= '9';
    if ((event.modifiers & ModifierAlt) != 0 && (letter || digit)) {
        entry = {0, make};
        return true;
    }
    if ((event.modifiers & ModifierControl) != 0 && letter) {
        entry = {static_cast<std::uint8_t>(usCharacter - 'a' + 1), make};
        return true;
    }
    int character =
        event.text != 0 ? CodePage437Code(event.text) : LayoutCharacter(make, ShiftHeld());
    if (character <= 0) {
        return false;
    }
    entry = {static_cast<std::uint8_t>(character), make};
    return true;
}

bool BiosEntryFor(const KeyEvent& event, const KeyPlace& place, TypeAheadEntry& entry) {
    switch (place.role) {
        case BiosRole::Ignored:
        case BiosRole::Modifier:
            return false;
        case BiosRole::Character:
            entry = {place.biosCode, place.code.make};
            return true;
        case BiosRole::Tab:
            entry = {static_cast<std::uint8_t>(ShiftHeld() ? 0 : place.biosCode), tabMake};
            return true;
        case BiosRole::Extended:
            entry = {0, place.biosCode};
            return true;
        case BiosRole::Text:
            return TextKeyEntry(event, place.code.make, entry);
    }
    return false;
}

void BiosTakeMake(const KeyEvent& event, const KeyPlace& place) {
    BiosFollowShift(place.code, false);
    TypeAheadEntry entry{};
    if (BiosEntryFor(event, place, entry)) {
        PutInTypeAhead(entry);
    }
}

// ---- The keyboard ----------------------------------------------------------

void SendToHook(ScanCode code, bool isBreak) {
    if (code.extended) {
        keyboard.hook(extendedPrefix);
    }
    keyboard.hook(static_cast<std::uint8_t>(code.make | (isBreak ? breakBit : 0)));
}

void PressKey(const KeyEvent& event, const KeyPlace& place) {
    if (keyboard.hook == nullptr) {
        BiosTakeMake(event, place);
    } else if (place.code.make != 0) {
        SendToHook(place.code, false);
    }
}

void ReleaseKey(ScanCode code) {
    if (code.make == 0) {
        return;
    }
    if (keyboard.hook == nullptr) {
        BiosFollowShift(code, true);
    } else {
        SendToHook(code, true);
    }
}

// ---- Taps from terminals without releases --------------------------------

// The keys that move a block, whose Shift sides the stand-ins give.
bool IsMovementKey(std::uint32_t key) {
    switch (key) {
        case KeyUp:
        case KeyDown:
        case KeyLeft:
        case KeyRight:
        case KeyPageUp:
        case KeyPageDown:
        case KeyHome:
        case KeyEnd:
        case KeyKeypadUp:
        case KeyKeypadDown:
        case KeyKeypadLeft:
        case KeyKeypadRight:
        case KeyKeypadPageUp:
        case KeyKeypadPageDown:
        case KeyKeypadHome:
        case KeyKeypadEnd:
            return true;
        default:
            return false;
    }
}

void AddTapModifier(PendingTap& tap, std::uint32_t modifierKey) {
    tap.modifierKeys[static_cast<std::size_t>(tap.modifierCount++)] = modifierKey;
}

// Press-only terminals cannot tell left from right Shift, and many cannot
// send Shift+Esc at all: Shift with an arrow, PgUp, PgDn, Home or End stands
// for right Shift, Ctrl or Alt with one of them, and Alt+Esc, for left Shift.
void ChooseTapModifiers(std::uint8_t modifiers, bool shiftStandIn, PendingTap& tap) {
    if (shiftStandIn) {
        if ((modifiers & (ModifierControl | ModifierAlt)) != 0) {
            AddTapModifier(tap, KeyLeftShift);
        }
        if ((modifiers & ModifierShift) != 0) {
            AddTapModifier(tap, KeyRightShift);
        }
        return;
    }
    if ((modifiers & ModifierControl) != 0) {
        AddTapModifier(tap, KeyLeftControl);
    }
    if ((modifiers & ModifierAlt) != 0) {
        AddTapModifier(tap, KeyLeftAlt);
    }
    if ((modifiers & ModifierShift) != 0) {
        AddTapModifier(tap, KeyLeftShift);
    }
}

void ReleasePendingTap();
void TapKey(const KeyEvent& event, const KeyPlace& place) {
    ReleasePendingTap();
    PendingTap tap;
    bool altEscape = event.key == KeyEscape && (event.modifiers & ModifierAlt) != 0;
    ChooseTapModifiers(event.modifiers, IsMovementKey(event.key) || altEscape, tap);
    tap.biosTookMakes = keyboard.hook == nullptr;
    for (int i = 0; i < tap.modifierCount; ++i) {
        KeyEvent modifier;
        modifier.key = tap.modifierKeys[static_cast<std::size_t>(i)];
        PressKey(modifier, PlaceOf(modifier));
    }
    int entriesBefore = keyboard.typeAheadCount;
    PressKey(event, place);
    if (keyboard.typeAheadCount > entriesBefore) {
        tap.unreadEntries = keyboard.typeAheadCount;
    }
    tap.key = place.code;
    tap.active = true;
    keyboard.tap = tap;
}

// A tap whose makes reached the BIOS lets its Shift go there too, even when a
// hook came in meanwhile: nobody could press that Shift again to free it.
void ReleaseTapped(ScanCode code, bool biosTookMake) {
    if (code.make == 0) {
        return;
    }
    if (keyboard.hook != nullptr) {
        SendToHook(code, true);
    }
    if (keyboard.hook == nullptr || biosTookMake) {
        BiosFollowShift(code, true);
    }
}

void ReleasePendingTap() {
    PendingTap tap = keyboard.tap;
    keyboard.tap = PendingTap{};
    ReleaseTapped(tap.key, tap.biosTookMakes);
    for (int i = tap.modifierCount - 1; i >= 0; --i) {
        ReleaseTapped(PlaceOf(tap.modifierKeys[static_cast<std::size_t>(i)], 0).code,
                      tap.biosTookMakes);
    }
}

}  // namespace

void DeliverKeyEvent(const KeyEvent& event) {
    KeyPlace place = PlaceOf(event);
    if (event.action == KeyAction::Release) {
        ReleaseKey(place.code);
    } else if (event.reportsRelease) {
        PressKey(event, place);
    } else {
        TapKey(event, place);
    }
}

bool TapAwaitingRead() {
    // Once hooked, nobody takes the buffer entry, so it no longer holds the keys.
    return keyboard.tap.active && keyboard.tap.unreadEntries > 0 && keyboard.hook == nullptr;
}

bool ReleaseTappedKeys() {
    if (!keyboard.tap.active || TapAwaitingRead()) {
        return false;
    }
    ReleasePendingTap();
    return true;
}

void ResetKeyboard() {
    keyboard = Keyboard{};
}

bool TypedByteWaiting() {
    return keyboard.secondHalfWaiting || keyboard.typeAheadCount > 0;
}

std::uint8_t TakeTypedByte() {
    if (keyboard.secondHalfWaiting) {
        keyboard.secondHalfWaiting = false;
        return keyboard.secondHalf;
    }
    TypeAheadEntry entry = TakeFromTypeAhead();
    if (keyboard.tap.unreadEntries > 0) {
        --keyboard.tap.unreadEntries;
    }
    if (entry.character == 0) {
        keyboard.secondHalfWaiting = true;
        keyboard.secondHalf = entry.scanCode;
    }
    return entry.character;
}

ShiftState ShiftKeys() {
    return keyboard.shift;
}

void HookKeyboard(KeyboardHook hook) {
    keyboard.hook = hook;
}

void UnhookKeyboard() {
    keyboard.hook = nullptr;
}

KeyboardHook CurrentKeyboardHook() {
    return keyboard.hook;
}
