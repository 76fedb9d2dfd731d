// Fuzzes the held-key table. The first byte chooses how the rest reaches the
// hook: as raw set 1 bytes handed straight to it, or as terminal input that
// the decoder and the PC keyboard turn into scan codes (in kitty mode or
// press-only). Checked: installing clears entries 1-127 and keeps entry 0,
// removing puts the earlier hook back, every entry is 0 or 1, each byte sets
// or clears exactly its own entry, a press-only key leaves nothing held once
// it has been read, and releasing every held key leaves the table clear.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/pc_keyboard.h"
#include "dialog/key_state_table.h"
#include "terminal/input_decode.h"
#include "terminal/session.h"

namespace {

using Table = std::array<std::uint8_t, keyStateCount>;

void Require(bool holds, const char* promise) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", promise);
        __builtin_trap();
    }
}

Table CurrentTable() {
    Table table;
    std::copy(std::begin(KeyStateTable), std::end(KeyStateTable), table.begin());
    return table;
}

// What the table must hold after byte: its entry set on a make, cleared on a
// break, the others as they were.
void TakeByte(Table& model, std::uint8_t byte) {
    model[byte & 0x7F] = (byte & 0x80) != 0 ? 0 : 1;
}

void RequireTable(const Table& model) {
    Require(CurrentTable() == model, "the table holds what the bytes set and cleared");
}

void SentinelHook(std::uint8_t) {}

// Installs over hook, checks the fresh table, and gives the table's handler.
KeyboardHook InstallOver(KeyboardHook hook, std::uint8_t entryZero, Table& model) {
    std::fill(std::begin(KeyStateTable), std::end(KeyStateTable), std::uint8_t{0xA5});
    KeyStateTable[0] = entryZero;
    if (hook != nullptr) {
        HookKeyboard(hook);
    } else {
        UnhookKeyboard();
    }
    InstallKeyHook();
    model.fill(0);
    model[0] = entryZero;
    RequireTable(model);
    KeyboardHook handler = CurrentKeyboardHook();
    Require(handler != nullptr && handler != hook, "the table's own handler is in");
    return handler;
}

void RemoveAndCheck(KeyboardHook before, const Table& model) {
    RemoveKeyHook();
    Require(CurrentKeyboardHook() == before, "removing puts the earlier hook back");
    RequireTable(model);
}

void FeedRawBytes(std::string_view bytes, std::uint8_t options) {
    const KeyboardHook before = (options & 2) != 0 ? SentinelHook : nullptr;
    Table model;
    KeyboardHook handler = InstallOver(before, (options >> 2) & 1, model);
    for (char byte : bytes) {
        const auto raw = static_cast<std::uint8_t>(byte);
        handler(raw);
        TakeByte(model, raw);
        RequireTable(model);
        Require(KeyStateTable[raw & 0x7F] == ((raw & 0x80) != 0 ? 0 : 1),
                "a make sets and a break clears its entry");
    }
    RemoveAndCheck(before, model);
}

// ---- Through the terminal and the PC keyboard ----

KeyboardHook tableHandler = nullptr;
Table recorded;  // the model of what the handler was given

void RecordingHook(std::uint8_t byte) {
    tableHandler(byte);
    TakeByte(recorded, byte);
}

bool AllClear() {
    return std::all_of(std::begin(KeyStateTable) + 1, std::end(KeyStateTable),
                       [](std::uint8_t entry) { return entry == 0; });
}

struct HeldKeys {
    std::vector<KeyEvent> keys;  // kitty presses not yet released, oldest first

    void Take(const KeyEvent& key) {
        if (!key.reportsRelease) {
            return;
        }
        auto same = [&](const KeyEvent& held) {
            return held.key == key.key && held.baseKey == key.baseKey;
        };
        if (key.action == KeyAction::Release) {
            auto found = std::find_if(keys.begin(), keys.end(), same);
            if (found != keys.end()) {
                keys.erase(found);
            }
        } else if (std::none_of(keys.begin(), keys.end(), same)) {
            keys.push_back(key);
        }
    }
};

void Deliver(const KeyEvent& key, HeldKeys& held) {
    DeliverKeyEvent(key);
    ReleaseTappedKeys();  // the hook has had its bytes: the program has read the key
    held.Take(key);
    RequireTable(recorded);
    if (!key.reportsRelease && held.keys.empty()) {
        Require(AllClear(), "a press-only key leaves nothing held once read");
    }
}

void FeedTerminalBytes(std::string_view bytes, std::uint8_t options) {
    ResetKeyboard();
    InputDecoder decoder;
    decoder.kittyActive = (options & 2) != 0;
    std::vector<InputEvent> events;
    TerminalReplies replies;
    DecodeInput(decoder, bytes, true, events, replies);

    tableHandler = InstallOver(nullptr, 0, recorded);
    HookKeyboard(RecordingHook);
    HeldKeys held;
    for (const InputEvent& event : events) {
        // Ctrl+C and Ctrl+Z would end or stop the run before any scan code.
        if (event.kind == InputEvent::Kind::Key && !IsJobControlKey(event.key)) {
            Deliver(event.key, held);
        }
    }
    while (!held.keys.empty()) {
        KeyEvent release = held.keys.back();
        release.action = KeyAction::Release;
        Deliver(release, held);
    }
    Require(AllClear(), "releasing every held key leaves the table clear");
    RemoveAndCheck(nullptr, recorded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) == 0) {
        FeedRawBytes(bytes, data[0]);
    } else {
        FeedTerminalBytes(bytes, data[0]);
    }
    return 0;
}
