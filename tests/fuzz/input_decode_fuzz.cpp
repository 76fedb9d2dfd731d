// Fuzzes DecodeInput. The first byte chooses the decoder's kitty mode,
// whether it has terminfo keys beyond its tables, and how the rest is cut
// into reads; the rest is what the terminal sends. Checked:
// the events, replies and mouse buttons do not depend on how the bytes are
// split across reads (the caller keeps the unused tail and calls with final
// once nothing more comes), a tail left for later stays bounded, a final call
// uses every byte, and every event is one a terminal key or report can be.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/input_event.h"
#include "terminal/input_decode.h"

namespace {

// The longest unfinished sequence the decoder waits for, and the ESC of an
// Alt prefix before it.
constexpr std::size_t maxWaitingTail = 256 + 1;
constexpr std::uint32_t maxParameterValue = 9'999'999;

// urxvt's keys beyond the tables, and strings that begin like the tables'
// sequences, the replies and one another.
const std::vector<TerminfoKey> terminfoKeys = KeysBeyondTables(std::vector<TerminfoKey>{
    {"\x1b[d", KeyLeft, ModifierShift},
    {"\x1bOd", KeyLeft, ModifierControl},
    {"\x1b[7$", KeyHome, ModifierShift},
    {"\x1b[7^", KeyHome, ModifierControl},
    {"\x1b[25~", KeyF1, ModifierShift},
    {"\x1b[", KeyF1 + 2, 0},
    {"\x1bO", KeyF1 + 3, 0},
    {"\x1b[?62", KeyF1 + 4, 0},
    {"\x1b[<0", KeyF1 + 5, 0},
    {"\x1bP>", KeyF1 + 6, 0},
    {"\x1b[j", KeyF1 + 9, 0},
    {"\x1b[j1", KeyF1 + 10, 0},
});

// What one run leaves behind, for SameDecoding to compare. Besides the output it holds fields
// copied from the decoder, so two runs with equal events still differ if one of them ends while
// dropping a sequence or string.
struct Decoded {
    std::vector<InputEvent> events;
    TerminalReplies replies;
    unsigned char mouseButtons = 0;
    bool droppingSequence = false;
    bool droppingString = false;
};

// Traps instead of returning false, so the fuzzer stops on the input that broke the promise.
// Unlike assert, the check stays in builds that define NDEBUG.
void Require(bool holds, const char* promise) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", promise);
        __builtin_trap();
    }
}

bool SameKey(const KeyEvent& a, const KeyEvent& b) {
    return a.key == b.key && a.baseKey == b.baseKey && a.text == b.text &&
           a.modifiers == b.modifiers && a.action == b.action &&
           a.reportsRelease == b.reportsRelease;
}

bool SameEvent(const InputEvent& a, const InputEvent& b) {
    if (a.kind != b.kind) {
        return false;
    }
    switch (a.kind) {
        case InputEvent::Kind::Key:
            return SameKey(a.key, b.key);
        case InputEvent::Kind::Mouse:
            return a.mouse.column == b.mouse.column && a.mouse.row == b.mouse.row &&
                   a.mouse.buttons == b.mouse.buttons;
        case InputEvent::Kind::Resize:
            return a.columns == b.columns && a.rows == b.rows;
    }
    return false;
}

bool SameDecoding(const Decoded& a, const Decoded& b) {
    if (a.events.size() != b.events.size() || a.mouseButtons != b.mouseButtons ||
        a.droppingSequence != b.droppingSequence || a.droppingString != b.droppingString ||
        a.replies.primaryAttributes != b.replies.primaryAttributes ||
        a.replies.kittyFlags != b.replies.kittyFlags ||
        a.replies.kittyFlagValue != b.replies.kittyFlagValue ||
        a.replies.metaSendsEscapeState != b.replies.metaSendsEscapeState ||
        a.replies.terminalVersion != b.replies.terminalVersion ||
        a.replies.terminalType != b.replies.terminalType ||
        a.replies.firmwareVersion != b.replies.firmwareVersion) {
        return false;
    }
    for (std::size_t i = 0; i < a.events.size(); ++i) {
        if (!SameEvent(a.events[i], b.events[i])) {
            return false;
        }
    }
    return true;
}

// Gives each run a decoder of its own with the same settings, so no state passes from one run to
// the next.
InputDecoder NewDecoder(bool kitty, bool withTerminfo) {
    InputDecoder decoder;
    decoder.kittyActive = kitty;
    if (withTerminfo) {
        decoder.terminfoKeys = terminfoKeys;
    }
    return decoder;
}

Decoded DecodeWhole(std::string_view bytes, bool kitty, bool withTerminfo) {
    InputDecoder decoder = NewDecoder(kitty, withTerminfo);
    Decoded decoded;
    std::size_t used = DecodeInput(decoder, bytes, true, decoded.events, decoded.replies);
    Require(used == bytes.size(), "a final call uses every byte");
    decoded.mouseButtons = decoder.mouseButtons;
    decoded.droppingSequence = decoder.droppingSequence;
    decoded.droppingString = decoder.droppingString;
    return decoded;
}

// The bytes as reads of the given lengths, the last read taking the rest.
Decoded DecodeInReads(std::string_view bytes, bool kitty, bool withTerminfo,
                      const std::vector<std::size_t>& reads) {
    InputDecoder decoder = NewDecoder(kitty, withTerminfo);
    Decoded decoded;
    // Holds the bytes the decoder has not used yet. Each call sees the old tail with the new read
    // behind it, and the count it returns is cut from the front.
    std::string pending;
    std::size_t offset = 0;
    for (std::size_t length : reads) {
        pending.append(bytes.substr(offset, length));
        // The min matches the clamping in substr and keeps offset from passing the end, where
        // substr would throw. Ten bytes in reads of 4, 4 and 4 move offset to 4, 8 and 10, the
        // last read giving 2 bytes.
        offset += std::min(length, bytes.size() - offset);
        pending.erase(0, DecodeInput(decoder, pending, false, decoded.events, decoded.replies));
        Require(pending.size() <= maxWaitingTail, "a waiting tail stays bounded");
    }
    // The splits used below cover the whole input, so this adds nothing for them, and the final
    // call gets just the tail that was waiting, which may be empty.
    pending.append(bytes.substr(offset));
    std::size_t used = DecodeInput(decoder, pending, true, decoded.events, decoded.replies);
    Require(used == pending.size(), "a final call uses the whole tail");
    decoded.mouseButtons = decoder.mouseButtons;
    decoded.droppingSequence = decoder.droppingSequence;
    decoded.droppingString = decoder.droppingString;
    return decoded;
}

// Read lengths from 1 to 2^spread bytes, drawn from seed.
std::vector<std::size_t> ReadLengths(std::size_t total, unsigned seed, unsigned spread) {
    std::vector<std::size_t> reads;
    std::uint32_t state = seed * 2654435761u + 1;
    // Each length is at least 1, so the loop ends. The sum may pass total, which DecodeInReads
    // clamps; a total of 0 gives no reads.
    for (std::size_t covered = 0; covered < total;) {
        state = state * 1664525u + 1013904223u;
        // The upper half of state is used because the low bits of such a generator repeat after
        // few steps. Seed 0 makes the first state 1015568748, whose upper half is 15496: spread 2
        // gives 1 + 15496 % 4 = 1, spread 6 gives 1 + 15496 % 64 = 9.
        std::size_t length = 1 + (state >> 16) % (std::size_t{1} << spread);
        reads.push_back(length);
        covered += length;
    }
    return reads;
}

// Rejects the control ranges 0x00-0x1F and 0x7F-0x9F, the surrogates and anything from 0x110000
// up; 0x20 and 0xA0 are the first codes accepted after each control range.
bool IsPrintableText(std::uint32_t code) {
    bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code >= 0x20 && code != 0x7F && (code < 0x80 || code > 0x9F) && code < 0x110000 &&
           !surrogate;
}

void CheckKey(const KeyEvent& key, bool kitty) {
    Require(key.key < KeyUnknown, "a key event names a key");
    Require(!(key.key >= 'A' && key.key <= 'Z'), "a letter key is named in lower case");
    Require(key.baseKey < KeyUnknown, "a base key is a key or 0");
    Require(key.text == 0 || IsPrintableText(key.text), "a key types printable text or none");
    Require(key.modifiers <= 0x0F, "only the four modifier bits");
    // With kitty off this forces reportsRelease to be false, and the next check then forces the
    // action to be a press, so together they rule out any other action in that mode.
    Require(kitty || !key.reportsRelease, "releases only when the terminal was asked for them");
    Require(key.reportsRelease || key.action == KeyAction::Press, "press-only keys are presses");
}

void CheckEvents(const Decoded& decoded, bool kitty) {
    // Starts at 0 because a decoder that has seen no mouse report must hold no buttons. Key events
    // skip the update below, so they must leave the held buttons as they were.
    unsigned char lastButtons = 0;
    for (const InputEvent& event : decoded.events) {
        Require(event.kind != InputEvent::Kind::Resize, "terminal bytes never resize");
        if (event.kind == InputEvent::Kind::Key) {
            CheckKey(event.key, kitty);
            continue;
        }
        Require(event.mouse.buttons <= 3, "only the left and right buttons are held");
        Require(event.mouse.column >= 0 && event.mouse.row >= 0, "cells are not negative");
        Require(static_cast<std::uint32_t>(event.mouse.column) <= maxParameterValue &&
                    static_cast<std::uint32_t>(event.mouse.row) <= maxParameterValue,
                "cells stay within the parameter limit");
        lastButtons = event.mouse.buttons;
    }
    Require(decoded.mouseButtons == lastButtons, "the decoder holds the last report's buttons");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // Bit 0 is kitty, bit 1 the terminfo keys, and the upper six bits a seed from 0 to 63. A first
    // byte of 0x0B gives kitty on, terminfo on and seed 2.
    const bool kitty = (data[0] & 1) != 0;
    const bool withTerminfo = (data[0] & 2) != 0;
    const unsigned seed = data[0] >> 2;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const Decoded whole = DecodeWhole(bytes, kitty, withTerminfo);
    // Checking this one run is enough, since each split below must decode to the same events.
    CheckEvents(whole, kitty);
    // The first split gives all the bytes in a call without final and then makes a final call for
    // the tail, unlike DecodeWhole. The second cuts between every two bytes; the others use reads
    // of 1 to 4 and 1 to 64 bytes.
    const std::vector<std::vector<std::size_t>> splits = {
        {bytes.size()},
        std::vector<std::size_t>(bytes.size(), 1),
        ReadLengths(bytes.size(), seed, 2),
        ReadLengths(bytes.size(), seed, 6),
    };
    for (const std::vector<std::size_t>& reads : splits) {
        Require(SameDecoding(whole, DecodeInReads(bytes, kitty, withTerminfo, reads)),
                "the same events however the reads fall");
    }
    return 0;
}
