// The keys and mouse reports that CSI and SS3 sequences carry: keys in the
// kitty keyboard protocol and in the xterm forms (modifier parameters,
// CSI 27;m;k~, CSI k;m u), the Linux console's F1 to F5, and SGR mouse
// reports. What each sequence means is held in the tables below.
#include "terminal/input_sequence.h"

#include <array>
#include <cstdint>
#include <span>

namespace {

constexpr std::uint32_t firstPrivateUse = 0xE000;
constexpr std::uint32_t lastPrivateUse = 0xF8FF;

// A key named by the final byte of a CSI or SS3 sequence; modifiers are those
// the name itself carries (CSI Z is Shift+Tab).
struct NamedKey {
    char finalByte;
    std::uint32_t key;
    std::uint8_t modifiers;
};

constexpr NamedKey csiNamedKeys[] = {
    {'A', KeyUp, 0},
    {'B', KeyDown, 0},
    {'C', KeyRight, 0},
    {'D', KeyLeft, 0},
    {'E', KeyKeypadBegin, 0},
    {'F', KeyEnd, 0},
    {'H', KeyHome, 0},
    {'P', KeyF1, 0},
    {'Q', KeyF1 + 1, 0},
    {'S', KeyF1 + 3, 0},
    {'Z', KeyTab, ModifierShift},
};

// SS3 also carries the keypad in application keypad mode.
constexpr NamedKey ss3NamedKeys[] = {
    {'A', KeyUp, 0},
    {'B', KeyDown, 0},
    {'C', KeyRight, 0},
    {'D', KeyLeft, 0},
    {'E', KeyKeypadBegin, 0},
    {'F', KeyEnd, 0},
    {'H', KeyHome, 0},
    {'P', KeyF1, 0},
    {'Q', KeyF1 + 1, 0},
    {'R', KeyF1 + 2, 0},
    {'S', KeyF1 + 3, 0},
    {'M', KeyKeypadEnter, 0},
    {'X', KeyKeypadEqual, 0},
    {'j', KeyKeypadMultiply, 0},
    {'k', KeyKeypadAdd, 0},
    {'m', KeyKeypadSubtract, 0},
    {'n', KeyKeypadDecimal, 0},
    {'o', KeyKeypadDivide, 0},
    {'p', KeyKeypad0, 0},
    {'q', KeyKeypad0 + 1, 0},
    {'r', KeyKeypad0 + 2, 0},
    {'s', KeyKeypad0 + 3, 0},
    {'t', KeyKeypad0 + 4, 0},
    {'u', KeyKeypad0 + 5, 0},
    {'v', KeyKeypad0 + 6, 0},
    {'w', KeyKeypad0 + 7, 0},
    {'x', KeyKeypad0 + 8, 0},
    {'y', KeyKeypad9, 0},
};

// The Linux console sends F1 to F5 as CSI [ A to CSI [ E.
constexpr NamedKey linuxConsoleKeys[] = {
    {'A', KeyF1, 0},     {'B', KeyF1 + 1, 0}, {'C', KeyF1 + 2, 0},
    {'D', KeyF1 + 3, 0}, {'E', KeyF1 + 4, 0},
};

struct NumberedKey {
    std::uint32_t number;
    std::uint32_t key;
};

// CSI n ~
constexpr NumberedKey tildeKeys[] = {
    {1, KeyHome},     {2, KeyInsert},  {3, KeyDelete},  {4, KeyEnd},      {5, KeyPageUp},
    {6, KeyPageDown}, {7, KeyHome},    {8, KeyEnd},     {11, KeyF1},      {12, KeyF1 + 1},
    {13, KeyF1 + 2},  {14, KeyF1 + 3}, {15, KeyF1 + 4}, {17, KeyF1 + 5},  {18, KeyF1 + 6},
    {19, KeyF1 + 7},  {20, KeyF1 + 8}, {21, KeyF1 + 9}, {23, KeyF1 + 10}, {24, KeyF12},
};

// The kitty protocol's codes for keys outside Unicode, in its Private Use
// Area numbering.
constexpr NumberedKey kittyFunctionalKeys[] = {
    {57358, KeyCapsLock},       {57359, KeyScrollLock},     {57360, KeyNumLock},
    {57361, KeyPrintScreen},    {57362, KeyPause},          {57363, KeyMenu},
    {57399, KeyKeypad0},        {57400, KeyKeypad0 + 1},    {57401, KeyKeypad0 + 2},
    {57402, KeyKeypad0 + 3},    {57403, KeyKeypad0 + 4},    {57404, KeyKeypad0 + 5},
    {57405, KeyKeypad0 + 6},    {57406, KeyKeypad0 + 7},    {57407, KeyKeypad0 + 8},
    {57408, KeyKeypad9},        {57409, KeyKeypadDecimal},  {57410, KeyKeypadDivide},
    {57411, KeyKeypadMultiply}, {57412, KeyKeypadSubtract}, {57413, KeyKeypadAdd},
    {57414, KeyKeypadEnter},    {57415, KeyKeypadEqual},    {57417, KeyKeypadLeft},
    {57418, KeyKeypadRight},    {57419, KeyKeypadUp},       {57420, KeyKeypadDown},
    {57421, KeyKeypadPageUp},   {57422, KeyKeypadPageDown}, {57423, KeyKeypadHome},
    {57424, KeyKeypadEnd},      {57425, KeyKeypadInsert},   {57426, KeyKeypadDelete},
    {57427, KeyKeypadBegin},    {57441, KeyLeftShift},      {57442, KeyLeftControl},
    {57443, KeyLeftAlt},        {57444, KeyLeftSuper},      {57447, KeyRightShift},
    {57448, KeyRightControl},   {57449, KeyRightAlt},       {57450, KeyRightSuper},
};

constexpr std::array<KeyAction, 3> kittyEventTypes = {KeyAction::Press, KeyAction::Repeat,
                                                      KeyAction::Release};

const NamedKey* FindNamedKey(std::span<const NamedKey> table, char finalByte) {
    for (const NamedKey& entry : table) {
        if (entry.finalByte == finalByte) {
            return &entry;
        }
    }
    return nullptr;
}

std::uint32_t FindNumberedKey(std::span<const NumberedKey> table, std::uint32_t number) {
    for (const NumberedKey& entry : table) {
        if (entry.number == number) {
            return entry.key;
        }
    }
    return KeyUnknown;
}

// The key a number of CSI u or CSI 27;m;k~ names: a functional key or a code
// point; KeyUnknown for numbers that name no key.
std::uint32_t KeyFromCode(std::uint32_t code) {
    const std::uint32_t functional = FindNumberedKey(kittyFunctionalKeys, code);
    if (functional != KeyUnknown) {
        return functional;
    }
    if (code == 0 || !IsCodePoint(code) || (code >= firstPrivateUse && code <= lastPrivateUse)) {
        return KeyUnknown;
    }
    return code;
}

// ---- Keys in sequences ----

bool IsOneOrAbsent(const Parameter& parameter) {
    return !parameter.given[0] || parameter.values[0] == 1;
}

// A "modifiers[:event]" parameter. False for an event type that does not exist.
bool TakeModifiers(const Parameter& parameter, KeyEvent& key) {
    if (parameter.given[0] && parameter.values[0] > 0) {
        key.modifiers |= static_cast<std::uint8_t>((parameter.values[0] - 1) & 0x0F);
    }
    if (!parameter.given[1]) {
        return true;
    }
    const std::uint32_t eventType = parameter.values[1];
    if (eventType < 1 || eventType > kittyEventTypes.size()) {
        return false;
    }
    key.action = kittyEventTypes[eventType - 1];
    return true;
}

// CSI [1;]modifiers[:event] letter
void DecodeCsiNamedKey(Decoding& decoding, const Sequence& sequence, const NamedKey& named) {
    if (sequence.count > 2 || !IsOneOrAbsent(sequence.parameters[0])) {
        return;
    }
    KeyEvent key = PlainKey(named.key, named.modifiers);
    if (TakeModifiers(sequence.parameters[1], key)) {
        DeliverKey(decoding, key, true);
    }
}

// CSI 27;modifiers;code~ (xterm's modifyOtherKeys). With Shift alone the
// code is the character the key types on the user's layout (level 2 sends
// Shift+letter so too), which the key's US place may not type.
void DecodeModifiedOtherKey(Decoding& decoding, const Sequence& sequence) {
    const Parameter& code = sequence.parameters[2];
    const std::uint32_t name = code.given[0] ? KeyFromCode(code.values[0]) : KeyUnknown;
    KeyEvent key;
    if (name == KeyUnknown || !TakeModifiers(sequence.parameters[1], key)) {
        return;
    }
    if ((key.modifiers & ~ModifierShift) == 0 && IsPrintable(name)) {
        key.text = name;
    }
    NameKey(key, name);
    DeliverKey(decoding, key, false);
}

// CSI number[;modifiers[:event]]~
void DecodeNumberedKey(Decoding& decoding, const Sequence& sequence) {
    const Parameter& number = sequence.parameters[0];
    if (!number.given[0]) {
        return;
    }
    if (number.values[0] == 27 && sequence.count == 3) {
        DecodeModifiedOtherKey(decoding, sequence);
        return;
    }
    std::uint32_t name = FindNumberedKey(tildeKeys, number.values[0]);
    if (name == KeyUnknown) {
        name = FindNumberedKey(kittyFunctionalKeys, number.values[0]);
    }
    KeyEvent key = PlainKey(name);
    if (name != KeyUnknown && sequence.count <= 2 && TakeModifiers(sequence.parameters[1], key)) {
        DeliverKey(decoding, key, true);
    }
}

// CSI code[:shifted[:base]][;modifiers[:event][;text[:text...]]]u. A key
// code of 0 stands for a key that only types its text.
void DecodeKittyKey(Decoding& decoding, const Sequence& sequence) {
    const Parameter& codes = sequence.parameters[0];
    const Parameter& text = sequence.parameters[2];
    if (sequence.count > 3 || !codes.given[0]) {
        return;
    }
    KeyEvent key;
    if (text.given[0] && IsPrintable(text.values[0])) {
        key.text = text.values[0];
    }
    const std::uint32_t name = KeyFromCode(codes.values[0] == 0 ? key.text : codes.values[0]);
    if (name == KeyUnknown || !TakeModifiers(sequence.parameters[1], key)) {
        return;
    }
    NameKey(key, name);
    if (codes.given[2]) {
        const std::uint32_t baseKey = KeyFromCode(codes.values[2]);
        key.baseKey = baseKey == KeyUnknown ? 0 : baseKey;
    }
    DeliverKey(decoding, key, true);
}

// ---- Mouse ----

// SGR mouse report bits.
constexpr std::uint32_t mouseMotion = 32;
constexpr std::uint32_t mouseWheel = 64;
constexpr std::uint32_t mouseExtraButton = 128;
constexpr std::uint32_t mouseShift = 4;
// Button numbers 0 to 3 as bits of InputDecoder::mouseButtons; middle and
// "none" hold no bit.
constexpr std::array<unsigned char, 4> mouseButtonBits = {1, 0, 2, 0};

// CSI < button;column;row M (press, motion) or m (release)
void DecodeMouseReport(Decoding& decoding, const Sequence& sequence) {
    const std::uint32_t button = sequence.parameters[0].values[0];
    if (sequence.count != 3 || (button & mouseExtraButton) != 0) {
        return;
    }
    InputEvent event;
    if ((button & mouseWheel) != 0) {
        if (sequence.finalByte == 'm' || (button & mouseMotion) != 0) {
            return;
        }
        // 64 up, 65 down, 66 left, 67 right; Shift turns the wheel sideways.
        const int step = (button & 1) != 0 ? 1 : -1;
        const bool sideways = (button & 2) != 0 || (button & mouseShift) != 0;
        (sideways ? event.mouse.wheelColumns : event.mouse.wheelRows) = step;
    } else if ((button & mouseMotion) == 0) {
        const unsigned char bit = mouseButtonBits[button & 3];
        if (sequence.finalByte == 'm') {
            decoding.decoder.mouseButtons &= static_cast<unsigned char>(~bit);
        } else {
            decoding.decoder.mouseButtons |= bit;
        }
    }
    event.kind = InputEvent::Kind::Mouse;
    event.mouse.column = ParameterValue(sequence, 1);
    event.mouse.row = ParameterValue(sequence, 2);
    event.mouse.buttons = decoding.decoder.mouseButtons;
    decoding.events.push_back(event);
}

// Focus in and out (CSI I, CSI O): known forms, dropped, as nothing uses them.
void DropFocusReport(Decoding&, const Sequence&) {}

constexpr SequenceForm keyForms[] = {
    {0, 0, '~', DecodeNumberedKey},    // CSI n ~, CSI 27;m;k ~
    {0, 0, 'u', DecodeKittyKey},       // CSI k;m u
    {'<', 0, 'M', DecodeMouseReport},  // SGR press or motion
    {'<', 0, 'm', DecodeMouseReport},  // SGR release
    {0, 0, 'I', DropFocusReport},      // focus in
    {0, 0, 'O', DropFocusReport},      // focus out
};

}  // namespace

bool DecodeKeySequence(Decoding& decoding, const Sequence& sequence) {
    if (const SequenceForm* form = FindForm(keyForms, sequence)) {
        form->decode(decoding, sequence);
        return true;
    }
    const NamedKey* named = FindNamedKey(csiNamedKeys, sequence.finalByte);
    if (named == nullptr || sequence.marker != 0 || sequence.intermediate != 0) {
        return false;
    }
    DecodeCsiNamedKey(decoding, sequence, *named);
    return true;
}

// ESC O [modifiers | 1;modifiers] letter
void DecodeSs3Key(Decoding& decoding, const Sequence& sequence) {
    const NamedKey* named = FindNamedKey(ss3NamedKeys, sequence.finalByte);
    if (named == nullptr || sequence.marker != 0 || sequence.intermediate != 0 ||
        sequence.count > 2) {
        return;
    }
    const bool bareModifiers = sequence.count == 1;
    KeyEvent key = PlainKey(named->key, named->modifiers);
    if ((bareModifiers || IsOneOrAbsent(sequence.parameters[0])) &&
        TakeModifiers(sequence.parameters[bareModifiers ? 0 : 1], key)) {
        DeliverKey(decoding, key, false);
    }
}

void DeliverLinuxConsoleKey(Decoding& decoding, char letter) {
    if (const NamedKey* named = FindNamedKey(linuxConsoleKeys, letter)) {
        DeliverKey(decoding, PlainKey(named->key), false);
    }
}
