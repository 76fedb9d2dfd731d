// The held-key table and the keyboard handler that keeps it.
#include "dialog/key_state_table.h"

#include <algorithm>

#include "console/console.h"

std::uint8_t KeyStateTable[keyStateCount];

namespace {

// What the hook replaced; nullptr is the system's own keyboard handling.
KeyboardHook savedKeyboardHook = nullptr;

// A press sets the key's entry, a release (bit 7) clears it. The console
// acknowledges the byte, and nothing goes on to the system's handling.
void KeyStateHandler(std::uint8_t rawByte) {
    KeyStateTable[rawByte & 0x7F] = (rawByte & 0x80) ? 0 : 1;
}

}  // namespace

void InstallKeyHook() {
    savedKeyboardHook = CurrentKeyboardHook();
    HookKeyboard(KeyStateHandler);
    std::fill(KeyStateTable + 1, KeyStateTable + keyStateCount, 0);
}

void RemoveKeyHook() {
    if (savedKeyboardHook != nullptr) {
        HookKeyboard(savedKeyboardHook);
    } else {
        UnhookKeyboard();
    }
}
