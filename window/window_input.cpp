// SDL's key, mouse and wheel events as the console's: keys by their place on
// a PC keyboard, the mouse and the wheel in cells of the fitted picture.
#include "window/window_input.h"

#include <algorithm>

#include "window/window_picture.h"

namespace {

// Turns SDL key, mouse and wheel events into the console's KeyEvent and MouseEvent. A key's scan
// code is tried first against the ranges for letters, digits and function keys, then in sdlKeys,
// and last in the keypad table, where Num Lock picks one of two meanings. A mouse position is
// traced back through FitPicture to a cell, and a wheel event starts from that same mouse event
// and adds its steps. Nothing is kept between calls: modifiers, buttons and window size are passed
// in each time.
struct SdlKey {
    SDL_Scancode scancode;
    std::uint32_t key;
};

// Keys by their place on the keyboard, as a PC keyboard's scan codes name
// places; text keys by the US character at that place.
constexpr SdlKey sdlKeys[] = {
    {SDL_SCANCODE_ESCAPE, KeyEscape},
    {SDL_SCANCODE_RETURN, KeyEnter},
    {SDL_SCANCODE_BACKSPACE, KeyBackspace},
    {SDL_SCANCODE_TAB, KeyTab},
    {SDL_SCANCODE_SPACE, KeySpace},
    {SDL_SCANCODE_MINUS, '-'},
    {SDL_SCANCODE_EQUALS, '='},
    {SDL_SCANCODE_LEFTBRACKET, '['},
    {SDL_SCANCODE_RIGHTBRACKET, ']'},
    {SDL_SCANCODE_BACKSLASH, '\\'},
    {SDL_SCANCODE_SEMICOLON, ';'},
    {SDL_SCANCODE_APOSTROPHE, '\''},
    {SDL_SCANCODE_GRAVE, '`'},
    {SDL_SCANCODE_COMMA, ','},
    {SDL_SCANCODE_PERIOD, '.'},
    {SDL_SCANCODE_SLASH, '/'},
    {SDL_SCANCODE_INSERT, KeyInsert},
    {SDL_SCANCODE_DELETE, KeyDelete},
    {SDL_SCANCODE_HOME, KeyHome},
    {SDL_SCANCODE_END, KeyEnd},
    {SDL_SCANCODE_PAGEUP, KeyPageUp},
    {SDL_SCANCODE_PAGEDOWN, KeyPageDown},
    {SDL_SCANCODE_LEFT, KeyLeft},
    {SDL_SCANCODE_RIGHT, KeyRight},
    {SDL_SCANCODE_UP, KeyUp},
    {SDL_SCANCODE_DOWN, KeyDown},
    {SDL_SCANCODE_LSHIFT, KeyLeftShift},
    {SDL_SCANCODE_RSHIFT, KeyRightShift},
    {SDL_SCANCODE_LCTRL, KeyLeftControl},
    {SDL_SCANCODE_RCTRL, KeyRightControl},
    {SDL_SCANCODE_LALT, KeyLeftAlt},
    {SDL_SCANCODE_RALT, KeyRightAlt},
    {SDL_SCANCODE_LGUI, KeyLeftSuper},
    {SDL_SCANCODE_RGUI, KeyRightSuper},
    {SDL_SCANCODE_APPLICATION, KeyMenu},
    {SDL_SCANCODE_CAPSLOCK, KeyCapsLock},
    {SDL_SCANCODE_NUMLOCKCLEAR, KeyNumLock},
    {SDL_SCANCODE_SCROLLLOCK, KeyScrollLock},
    {SDL_SCANCODE_KP_ENTER, KeyKeypadEnter},
    {SDL_SCANCODE_KP_PLUS, KeyKeypadAdd},
    {SDL_SCANCODE_KP_MINUS, KeyKeypadSubtract},
    {SDL_SCANCODE_KP_MULTIPLY, KeyKeypadMultiply},
    {SDL_SCANCODE_KP_DIVIDE, KeyKeypadDivide},
};

// The keypad's digits with Num Lock on, its moves with it off.
struct KeypadKey {
    SDL_Scancode scancode;
    // Negative for the period key, which has no digit.
    int digit;
    std::uint32_t move;
};

constexpr KeypadKey keypadKeys[] = {
    {SDL_SCANCODE_KP_0, 0, KeyKeypadInsert},       {SDL_SCANCODE_KP_1, 1, KeyKeypadEnd},
    {SDL_SCANCODE_KP_2, 2, KeyKeypadDown},         {SDL_SCANCODE_KP_3, 3, KeyKeypadPageDown},
    {SDL_SCANCODE_KP_4, 4, KeyKeypadLeft},         {SDL_SCANCODE_KP_5, 5, KeyKeypadBegin},
    {SDL_SCANCODE_KP_6, 6, KeyKeypadRight},        {SDL_SCANCODE_KP_7, 7, KeyKeypadHome},
    {SDL_SCANCODE_KP_8, 8, KeyKeypadUp},           {SDL_SCANCODE_KP_9, 9, KeyKeypadPageUp},
    {SDL_SCANCODE_KP_PERIOD, -1, KeyKeypadDelete},
};

std::uint32_t KeypadKeyOf(SDL_Scancode scancode, bool numLock) {
    for (const KeypadKey& keypad : keypadKeys) {
        if (keypad.scancode == scancode) {
            if (!numLock) {
                return keypad.move;
            }
            // The digit is added to KeyKeypad0, so the ten keypad digits must have consecutive
            // values: SDL_SCANCODE_KP_7 gives KeyKeypad0 + 7. The negative digit has to be caught
            // first, or the sum would wrap round to KeyKeypad0 - 1.
            return keypad.digit < 0 ? KeyKeypadDecimal
                                    : KeyKeypad0 + static_cast<std::uint32_t>(keypad.digit);
        }
    }
    return KeyUnknown;
}

std::uint32_t KeyOfScancode(SDL_Scancode scancode, bool numLock) {
    // SDL numbers A to Z in a row, so SDL_SCANCODE_C, 2 past A, gives 'c'. The result is lower
    // case even with Shift held; ModifiersOf reports Shift separately.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return 'a' + static_cast<std::uint32_t>(scancode - SDL_SCANCODE_A);
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return '1' + static_cast<std::uint32_t>(scancode - SDL_SCANCODE_1);
    }
    // SDL puts 0 after 9, while in ASCII it comes before 1, so it needs its own case: counting on
    // from '1' would give ':'.
    if (scancode == SDL_SCANCODE_0) {
        return '0';
    }
    // KeyF1 to KeyF12 must be consecutive: F5 is KeyF1 + 4. F13 and up match nothing below and end
    // as KeyUnknown.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        return KeyF1 + static_cast<std::uint32_t>(scancode - SDL_SCANCODE_F1);
    }
    for (const SdlKey& known : sdlKeys) {
        if (known.scancode == scancode) {
            return known.key;
        }
    }
    return KeypadKeyOf(scancode, numLock);
}

// Each KMOD mask here covers the left and the right key, so either sets the flag. The lock keys'
// states are not passed on.
std::uint8_t ModifiersOf(std::uint16_t sdlModifiers) {
    std::uint8_t modifiers = 0;
    if ((sdlModifiers & KMOD_SHIFT) != 0) {
        modifiers |= ModifierShift;
    }
    if ((sdlModifiers & KMOD_ALT) != 0) {
        modifiers |= ModifierAlt;
    }
    if ((sdlModifiers & KMOD_CTRL) != 0) {
        modifiers |= ModifierControl;
    }
    if ((sdlModifiers & KMOD_GUI) != 0) {
        modifiers |= ModifierSuper;
    }
    return static_cast<std::uint8_t>(modifiers);
}

KeyAction ActionOf(const SDL_KeyboardEvent& sdlKey) {
    if (sdlKey.type == SDL_KEYUP) {
        return KeyAction::Release;
    }
    return sdlKey.repeat != 0 ? KeyAction::Repeat : KeyAction::Press;
}

}  // namespace

KeyEvent KeyEventOfSdl(const SDL_KeyboardEvent& sdlKey, std::uint32_t text) {
    KeyEvent key;
    bool numLock = (sdlKey.keysym.mod & KMOD_NUM) != 0;
    key.key = KeyOfScancode(sdlKey.keysym.scancode, numLock);
    // A code below 0x80, such as 'a', is its own base key; from 0x80 up there is none, given as 0.
    key.baseKey = key.key < 0x80 ? key.key : 0;
    key.text = text;
    key.modifiers = ModifiersOf(sdlKey.keysym.mod);
    key.action = ActionOf(sdlKey);
    key.reportsRelease = true;
    return key;
}

MouseEvent MouseEventOfSdl(int x, int y, std::uint32_t sdlButtons, int windowWidth,
                           int windowHeight) {
    PictureFit fit = FitPicture(windowWidth, windowHeight);
    // The bar comes off before the scale is divided out. A 1600x900 window has scale 2 and the
    // picture at (80, 50), so x = 100 gives (100 - 80) / 2 = 10. FitPicture's scale is at least 1,
    // so the division is defined.
    int pictureX = (x - fit.x) / fit.scale;
    int pictureY = (y - fit.y) / fit.scale;
    MouseEvent mouse;
    // Cells count from 1: picture x 10 lies in column 10 / 9 + 1 = 2. A position on a black bar,
    // negative on the left, becomes the nearest edge cell.
    mouse.column = std::clamp(pictureX / pictureCellWidth + 1, 1, screenColumnCount);
    mouse.row = std::clamp(pictureY / pictureCellHeight + 1, 1, screenRowCount);
    if ((sdlButtons & SDL_BUTTON_LMASK) != 0) {
        mouse.buttons |= 1;
    }
    if ((sdlButtons & SDL_BUTTON_RMASK) != 0) {
        mouse.buttons |= 2;
    }
    return mouse;
}

// SDL counts a turn away from the user as up, and a flipped (natural) wheel
// gives both axes the other sign; Shift turns the wheel sideways, as the
// terminals report it.
MouseEvent WheelEventOfSdl(const SDL_MouseWheelEvent& wheel, std::uint16_t sdlModifiers,
                           std::uint32_t sdlButtons, int x, int y, int windowWidth,
                           int windowHeight) {
    MouseEvent mouse = MouseEventOfSdl(x, y, sdlButtons, windowWidth, windowHeight);
    int sign = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    // SDL's y grows away from the user and wheelRows grows downwards, hence the minus: y = 1 gives
    // -1, or 1 on a flipped wheel.
    int down = -wheel.y * sign;
    int right = wheel.x * sign;
    if ((sdlModifiers & KMOD_SHIFT) != 0) {
        // Added to any sideways turn already there, then cleared, so that one turn does not count
        // on both axes.
        right += down;
        down = 0;
    }
    mouse.wheelRows = down;
    mouse.wheelColumns = right;
    return mouse;
}
