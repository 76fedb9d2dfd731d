// What a terminal (or the headless device of the tests) reports: keys as the
// terminal names them, mouse reports in cells, and changes of size. The PC
// keyboard layer turns keys into scan codes; nothing above the console sees
// these types.
#pragma once

#include <cstdint>

// A key as a terminal names it: a text key is its Unicode code point (the
// unshifted character, letters in lower case); every other key has a number
// above the Unicode range.
enum TerminalKey : std::uint32_t {
    KeyBackspace = 127,
    KeyTab = 9,
    KeyEnter = 13,
    KeyEscape = 27,
    KeySpace = 32,

    KeyInsert = 0x110000,
    KeyDelete,
    KeyLeft,
    KeyRight,
    KeyUp,
    KeyDown,
    KeyPageUp,
    KeyPageDown,
    KeyHome,
    KeyEnd,
    KeyF1,  // KeyF1 + n - 1 is Fn, up to F12
    KeyF12 = KeyF1 + 11,

    // The keypad, as kitty reports it with its own codes.
    KeyKeypad0,  // KeyKeypad0 + n is the digit n
    KeyKeypad9 = KeyKeypad0 + 9,
    KeyKeypadDecimal,
    KeyKeypadDivide,
    KeyKeypadMultiply,
    KeyKeypadSubtract,
    KeyKeypadAdd,
    KeyKeypadEnter,
    KeyKeypadEqual,
    KeyKeypadLeft,
    KeyKeypadRight,
    KeyKeypadUp,
    KeyKeypadDown,
    KeyKeypadPageUp,
    KeyKeypadPageDown,
    KeyKeypadHome,
    KeyKeypadEnd,
    KeyKeypadInsert,
    KeyKeypadDelete,
    KeyKeypadBegin,

    KeyCapsLock,
    KeyScrollLock,
    KeyNumLock,
    KeyPrintScreen,
    KeyPause,
    KeyMenu,

    KeyLeftShift,
    KeyLeftControl,
    KeyLeftAlt,
    KeyLeftSuper,
    KeyRightShift,
    KeyRightControl,
    KeyRightAlt,
    KeyRightSuper,

    KeyUnknown,
};

// Modifier bits as the kitty protocol numbers them (its parameter minus 1).
enum KeyModifier : std::uint8_t {
    ModifierShift = 1,
    ModifierAlt = 2,
    ModifierControl = 4,
    ModifierSuper = 8,
};

enum class KeyAction : std::uint8_t { Press, Repeat, Release };

struct KeyEvent {
    std::uint32_t key = KeyUnknown;  // a TerminalKey or a code point
    std::uint32_t baseKey = 0;       // the key at this position on a US layout, 0 if not reported
    std::uint32_t text = 0;          // the character the key types, 0 if none reported
    std::uint8_t modifiers = 0;      // KeyModifier bits
    KeyAction action = KeyAction::Press;
    // False for terminals that report presses only: the console then presses
    // the modifiers with the key and releases them all after the next read.
    bool reportsRelease = false;
};

struct MouseEvent {
    int column = 1;  // 1-based cells; may lie beyond the 80x25 screen
    int row = 1;
    std::uint8_t buttons = 0;  // bit 0 left, bit 1 right
    // A turn of the wheel: +1 a step down (or right), -1 up (or left).
    int wheelRows = 0;
    int wheelColumns = 0;
};

struct InputEvent {
    enum class Kind : std::uint8_t { Key, Mouse, Resize };
    Kind kind = Kind::Key;
    KeyEvent key{};
    MouseEvent mouse{};
    int columns = 0;  // Resize: the terminal's new size
    int rows = 0;
};
