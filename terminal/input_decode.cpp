// Terminal input decoding. Each step takes one piece from the front of the
// bytes (a key, a mouse report, a reply, or a sequence that is dropped) and
// tells how many bytes it used; zero means the piece is not complete yet.
// What each sequence means is held in the tables below.
#include "terminal/input_decode.h"

#include <algorithm>  // std::min
#include <array>
#include <cstdint>
#include <span>

namespace {

constexpr unsigned char escapeByte = 0x1B;

// Parameters past these limits are counted but not kept, so a long or
// hostile sequence costs nothing but the time to skip it.
constexpr int maxParameters = 4;
constexpr int maxSubParameters = 3;
constexpr std::uint32_t maxParameterValue = 9'999'999;
// A sequence longer than this is dropped whole: what is in hand at once, and
// the rest as it comes, so that the caller's buffer stays bounded and the
// outcome does not depend on where the reads fall.
constexpr std::size_t maxSequenceLength = 256;

// xterm's metaSendsEscape: Alt sends ESC before the key instead of setting
// the key's eighth bit.
constexpr std::uint32_t metaSendsEscapeMode = 1036;

// The start of the answer to XTVERSION, the only control string decoded.
constexpr std::string_view versionReportStart = "\x1bP>|";
constexpr unsigned char stringTerminatorFinal = '\\';  // ST is ESC backslash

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

// C0 bytes that are keys of their own; every other one is Ctrl with the
// character 64 places up (0x01 Ctrl+a, 0x1C Ctrl+\).
struct ControlByteKey {
    unsigned char byte;
    std::uint32_t key;
    std::uint8_t modifiers;
};

constexpr ControlByteKey controlByteKeys[] = {
    {0x00, KeySpace, ModifierControl},
    {0x08, KeyBackspace, 0},
    {0x09, KeyTab, 0},
    {0x0D, KeyEnter, 0},
    {0x7F, KeyBackspace, 0},
};

// Upper-case letters and their lower-case partners: every step-th code from
// first to last is upper case, its partner delta further on.
struct CaseRange {
    std::uint32_t first;
    std::uint32_t last;
    std::uint32_t step;
    std::int32_t delta;
};

// clang-format off
constexpr CaseRange upperCaseRanges[] = {
    {0x41, 0x5A, 1, 32},              // Basic Latin
    {0xC0, 0xD6, 1, 32},              // Latin-1
    {0xD8, 0xDE, 1, 32},
    {0x100, 0x12E, 2, 1},             // Latin Extended-A, in pairs
    {0x132, 0x136, 2, 1},
    {0x139, 0x147, 2, 1},
    {0x14A, 0x176, 2, 1},
    {0x178, 0x178, 1, 0xFF - 0x178},  // Ÿ, partner of ÿ in Latin-1
    {0x179, 0x17D, 2, 1},
    {0x391, 0x3A1, 1, 32},            // Greek
    {0x3A3, 0x3AB, 1, 32},
    {0x400, 0x40F, 1, 80},            // Cyrillic
    {0x410, 0x42F, 1, 32},
};
// clang-format on

// The lead bytes of UTF-8: the length of the sequence they begin, their bits
// of the code point, and the least code point such a sequence may carry
// (anything less is an overlong form).
struct Utf8Lead {
    unsigned char first;
    unsigned char last;
    std::size_t length;
    unsigned char payloadMask;
    std::uint32_t minimum;
};

constexpr Utf8Lead utf8Leads[] = {
    {0xC2, 0xDF, 2, 0x1F, 0x80},
    {0xE0, 0xEF, 3, 0x0F, 0x800},
    {0xF0, 0xF4, 4, 0x07, 0x10000},
};

// SGR mouse report bits.
constexpr std::uint32_t mouseMotion = 32;
constexpr std::uint32_t mouseWheelOrExtraButton = 64 | 128;
// Button numbers 0 to 3 as bits of InputDecoder::mouseButtons; middle and
// "none" hold no bit.
constexpr std::array<unsigned char, 4> mouseButtonBits = {1, 0, 2, 0};

constexpr std::array<KeyAction, 3> kittyEventTypes = {KeyAction::Press, KeyAction::Repeat,
                                                      KeyAction::Release};

struct Parameter {
    std::array<std::uint32_t, maxSubParameters> values{};
    std::array<bool, maxSubParameters> given{};
};

// A CSI or SS3 sequence as read: ESC, the introducer, an optional private
// marker, parameters, intermediates and the final byte.
struct Sequence {
    std::size_t length = 0;  // bytes used, from the ESC on
    char marker = 0;         // one of < = > ? before the parameters
    char intermediate = 0;
    char finalByte = 0;
    bool wellFormed = true;
    int count = 0;  // parameters written, at most maxParameters + 1
    std::array<Parameter, maxParameters> parameters{};
};

enum class Scan : std::uint8_t { Complete, Partial, Broken };

enum class CsiMeaning : std::uint8_t {
    Unknown,
    NamedKey,
    NumberedKey,
    KittyKey,
    MouseReport,
    DeviceAttributes,
    SecondaryAttributes,
    KittyFlags,
    ModeReport,
    Swallowed,
};

struct CsiForm {
    char marker;
    char intermediate;
    char finalByte;
    CsiMeaning meaning;
};

constexpr CsiForm csiForms[] = {
    {0, 0, '~', CsiMeaning::NumberedKey},            // CSI n ~, CSI 27;m;k ~
    {0, 0, 'u', CsiMeaning::KittyKey},               // CSI k;m u
    {'<', 0, 'M', CsiMeaning::MouseReport},          // SGR press or motion
    {'<', 0, 'm', CsiMeaning::MouseReport},          // SGR release
    {'?', 0, 'c', CsiMeaning::DeviceAttributes},     // primary device attributes
    {'>', 0, 'c', CsiMeaning::SecondaryAttributes},  // CSI > type;version;cartridge c
    {'?', 0, 'u', CsiMeaning::KittyFlags},           // keyboard flags query answer
    {0, 0, 'I', CsiMeaning::Swallowed},              // focus in
    {0, 0, 'O', CsiMeaning::Swallowed},              // focus out
    {'?', '$', 'y', CsiMeaning::ModeReport},         // CSI ? mode;state $ y (DECRQM)
};

// Where the decoded pieces go.
struct Decoding {
    InputDecoder& decoder;
    std::vector<InputEvent>& events;
    TerminalReplies& replies;
    bool final;
};

unsigned char ByteAt(std::string_view bytes, std::size_t index) {
    return static_cast<unsigned char>(bytes[index]);
}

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

const Utf8Lead* FindUtf8Lead(unsigned char byte) {
    for (const Utf8Lead& entry : utf8Leads) {
        if (byte >= entry.first && byte <= entry.last) {
            return &entry;
        }
    }
    return nullptr;
}

std::uint32_t LowerCase(std::uint32_t code) {
    for (const CaseRange& range : upperCaseRanges) {
        if (code >= range.first && code <= range.last && (code - range.first) % range.step == 0) {
            return static_cast<std::uint32_t>(static_cast<std::int32_t>(code) + range.delta);
        }
    }
    return code;
}

bool IsCodePoint(std::uint32_t code) {
    return code < 0x110000 && (code < 0xD800 || code > 0xDFFF);
}

bool IsPrintable(std::uint32_t code) {
    return IsCodePoint(code) && code >= 0x20 && code != 0x7F && (code < 0x80 || code > 0x9F);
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

// Keys are named by their unshifted character; an upper-case letter is that
// letter with Shift.
void NameKey(KeyEvent& key, std::uint32_t code) {
    key.key = LowerCase(code);
    if (key.key != code) {
        key.modifiers |= ModifierShift;
    }
}

KeyEvent PlainKey(std::uint32_t key, std::uint8_t modifiers = 0) {
    KeyEvent event;
    event.key = key;
    event.modifiers = modifiers;
    return event;
}

// Only the forms that carry event types can report releases, and only when
// the terminal was asked to; everything else is a press.
void DeliverKey(Decoding& decoding, KeyEvent key, bool carriesEventType) {
    key.reportsRelease = carriesEventType && decoding.decoder.kittyActive;
    if (!key.reportsRelease) {
        if (key.action == KeyAction::Release) {
            return;
        }
        key.action = KeyAction::Press;
    }
    InputEvent event;
    event.kind = InputEvent::Kind::Key;
    event.key = key;
    decoding.events.push_back(event);
}

std::size_t PartialTail(const Decoding& decoding, std::string_view bytes) {
    return decoding.final ? bytes.size() : 0;
}

std::size_t PartialSequence(Decoding& decoding, std::string_view bytes, std::size_t length) {
    if (decoding.final || length < maxSequenceLength) {
        return PartialTail(decoding, bytes);
    }
    decoding.decoder.droppingSequence = true;
    return length;
}

// Whether a sequence read whole is short enough to mean anything: a longer
// one would have been dropped had it come in two reads.
bool WithinLimit(const Sequence& sequence) {
    return sequence.length <= maxSequenceLength;
}

// ---- Sequence scanning ----

bool IsPrivateMarker(unsigned char byte) {
    return byte >= '<' && byte <= '?';
}

void AddDigit(std::uint32_t& value, unsigned char digit) {
    const std::uint32_t amount = digit - static_cast<std::uint32_t>('0');
    value = value > (maxParameterValue - amount) / 10 ? maxParameterValue : value * 10 + amount;
}

struct ScanPosition {
    int field = 0;
    int sub = 0;
};

void TakeParameterByte(Sequence& sequence, ScanPosition& position, unsigned char byte) {
    if (byte == ';') {
        position.field = std::min(position.field + 1, maxParameters);
        position.sub = 0;
    } else if (byte == ':') {
        position.sub = std::min(position.sub + 1, maxSubParameters);
    } else if (byte >= '0' && byte <= '9') {
        if (position.field < maxParameters && position.sub < maxSubParameters) {
            Parameter& parameter = sequence.parameters[position.field];
            AddDigit(parameter.values[position.sub], byte);
            parameter.given[position.sub] = true;
        }
    } else {
        sequence.wellFormed = false;  // a private marker past the start
    }
    sequence.count = position.field + 1;
}

// Reads the sequence whose parameters begin at start. A byte that cannot be
// part of a sequence breaks it off before that byte, which then starts anew.
Scan ScanSequence(std::string_view bytes, std::size_t start, Sequence& sequence) {
    std::size_t index = start;
    if (index < bytes.size() && IsPrivateMarker(ByteAt(bytes, index))) {
        sequence.marker = bytes[index];
        ++index;
    }
    ScanPosition position;
    for (; index < bytes.size(); ++index) {
        const unsigned char byte = ByteAt(bytes, index);
        if (byte >= 0x40 && byte <= 0x7E) {
            sequence.finalByte = static_cast<char>(byte);
            sequence.length = index + 1;
            return Scan::Complete;
        }
        if (byte >= 0x20 && byte <= 0x3F && sequence.intermediate != 0) {
            sequence.wellFormed = false;  // only one intermediate, and nothing after it
        }
        if (byte >= 0x30 && byte <= 0x3F) {
            TakeParameterByte(sequence, position, byte);
        } else if (byte >= 0x20 && byte <= 0x2F) {
            sequence.intermediate = static_cast<char>(byte);
        } else {
            sequence.length = index;
            return Scan::Broken;
        }
    }
    sequence.length = index;
    return Scan::Partial;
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

// ---- Mouse and replies ----

int ParameterValue(const Sequence& sequence, int index) {
    return static_cast<int>(sequence.parameters[index].values[0]);
}

// CSI < button;column;row M (press, motion) or m (release)
void DecodeMouseReport(Decoding& decoding, const Sequence& sequence) {
    const std::uint32_t button = sequence.parameters[0].values[0];
    if (sequence.count != 3 || (button & mouseWheelOrExtraButton) != 0) {
        return;
    }
    if ((button & mouseMotion) == 0) {
        const unsigned char bit = mouseButtonBits[button & 3];
        if (sequence.finalByte == 'm') {
            decoding.decoder.mouseButtons &= static_cast<unsigned char>(~bit);
        } else {
            decoding.decoder.mouseButtons |= bit;
        }
    }
    InputEvent event;
    event.kind = InputEvent::Kind::Mouse;
    event.mouse.column = ParameterValue(sequence, 1);
    event.mouse.row = ParameterValue(sequence, 2);
    event.mouse.buttons = decoding.decoder.mouseButtons;
    decoding.events.push_back(event);
}

void DecodeKittyFlags(Decoding& decoding, const Sequence& sequence) {
    if (sequence.count <= 1) {
        decoding.replies.kittyFlags = true;
        decoding.replies.kittyFlagValue = ParameterValue(sequence, 0);
    }
}

// Only the mode the capability query asks about is kept.
void DecodeModeReport(Decoding& decoding, const Sequence& sequence) {
    if (sequence.count == 2 && sequence.parameters[0].values[0] == metaSendsEscapeMode) {
        decoding.replies.metaSendsEscapeState = ParameterValue(sequence, 1);
    }
}

void DecodeSecondaryAttributes(Decoding& decoding, const Sequence& sequence) {
    if (sequence.count >= 2 && sequence.count <= 3) {
        decoding.replies.terminalType = ParameterValue(sequence, 0);
        decoding.replies.firmwareVersion = ParameterValue(sequence, 1);
    }
}

CsiMeaning MeaningOf(const Sequence& sequence) {
    for (const CsiForm& form : csiForms) {
        if (form.marker == sequence.marker && form.intermediate == sequence.intermediate &&
            form.finalByte == sequence.finalByte) {
            return form.meaning;
        }
    }
    const bool plain = sequence.marker == 0 && sequence.intermediate == 0;
    if (plain && FindNamedKey(csiNamedKeys, sequence.finalByte) != nullptr) {
        return CsiMeaning::NamedKey;
    }
    return CsiMeaning::Unknown;
}

void ApplyCsi(Decoding& decoding, const Sequence& sequence) {
    switch (MeaningOf(sequence)) {
        case CsiMeaning::NamedKey:
            DecodeCsiNamedKey(decoding, sequence, *FindNamedKey(csiNamedKeys, sequence.finalByte));
            break;
        case CsiMeaning::NumberedKey:
            DecodeNumberedKey(decoding, sequence);
            break;
        case CsiMeaning::KittyKey:
            DecodeKittyKey(decoding, sequence);
            break;
        case CsiMeaning::MouseReport:
            DecodeMouseReport(decoding, sequence);
            break;
        case CsiMeaning::DeviceAttributes:
            decoding.replies.primaryAttributes = true;
            break;
        case CsiMeaning::SecondaryAttributes:
            DecodeSecondaryAttributes(decoding, sequence);
            break;
        case CsiMeaning::KittyFlags:
            DecodeKittyFlags(decoding, sequence);
            break;
        case CsiMeaning::ModeReport:
            DecodeModeReport(decoding, sequence);
            break;
        case CsiMeaning::Swallowed:
        case CsiMeaning::Unknown:
            break;
    }
}

// ---- Pieces ----

std::size_t DecodePiece(Decoding& decoding, std::string_view bytes, bool altPrefix);

// ESC [ [ letter
std::size_t DecodeLinuxConsoleKey(Decoding& decoding, std::string_view bytes) {
    if (bytes.size() < 4) {
        return PartialTail(decoding, bytes);
    }
    const unsigned char letter = ByteAt(bytes, 3);
    if (letter < 0x40 || letter > 0x7E) {
        return 3;
    }
    if (const NamedKey* named = FindNamedKey(linuxConsoleKeys, static_cast<char>(letter))) {
        DeliverKey(decoding, PlainKey(named->key), false);
    }
    return 4;
}

std::size_t DecodeCsi(Decoding& decoding, std::string_view bytes) {
    if (bytes.size() > 2 && bytes[2] == '[') {
        return DecodeLinuxConsoleKey(decoding, bytes);
    }
    Sequence sequence;
    const Scan scan = ScanSequence(bytes, 2, sequence);
    if (scan == Scan::Partial) {
        return PartialSequence(decoding, bytes, sequence.length);
    }
    if (scan == Scan::Complete && sequence.wellFormed && WithinLimit(sequence)) {
        ApplyCsi(decoding, sequence);
    }
    return sequence.length;
}

// ESC O [modifiers | 1;modifiers] letter
std::size_t DecodeSs3(Decoding& decoding, std::string_view bytes) {
    Sequence sequence;
    const Scan scan = ScanSequence(bytes, 2, sequence);
    if (scan == Scan::Partial) {
        return PartialSequence(decoding, bytes, sequence.length);
    }
    const NamedKey* named = FindNamedKey(ss3NamedKeys, sequence.finalByte);
    if (scan != Scan::Complete || !sequence.wellFormed || !WithinLimit(sequence) ||
        sequence.marker != 0 || sequence.intermediate != 0 || sequence.count > 2 ||
        named == nullptr) {
        return sequence.length;
    }
    const bool bareModifiers = sequence.count == 1;
    KeyEvent key = PlainKey(named->key, named->modifiers);
    if ((bareModifiers || IsOneOrAbsent(sequence.parameters[0])) &&
        TakeModifiers(sequence.parameters[bareModifiers ? 0 : 1], key)) {
        DeliverKey(decoding, key, false);
    }
    return sequence.length;
}

// ---- Control strings ----

enum class StringStart : std::uint8_t { No, Partial, Complete };

StringStart VersionReportStart(std::string_view bytes) {
    const std::size_t length = std::min(bytes.size(), versionReportStart.size());
    if (bytes.substr(0, length) != versionReportStart.substr(0, length)) {
        return StringStart::No;
    }
    return length == versionReportStart.size() ? StringStart::Complete : StringStart::Partial;
}

std::size_t PartialString(Decoding& decoding, std::string_view bytes, std::size_t end) {
    if (decoding.final || bytes.size() < maxSequenceLength) {
        return PartialTail(decoding, bytes);
    }
    decoding.decoder.droppingString = true;
    return end;  // an ESC at the end may begin the string terminator
}

// ESC P > | text ESC \ : the terminal's name and version. A control byte or
// an ESC that starts no terminator breaks the string off before it, and
// starts anew.
std::size_t DecodeVersionReport(Decoding& decoding, std::string_view bytes) {
    for (std::size_t index = versionReportStart.size(); index < bytes.size(); ++index) {
        const unsigned char byte = ByteAt(bytes, index);
        if (byte == escapeByte && index + 1 == bytes.size()) {
            return PartialString(decoding, bytes, index);
        }
        if (byte == escapeByte && ByteAt(bytes, index + 1) == stringTerminatorFinal) {
            const std::size_t length = index + 2;
            if (length <= maxSequenceLength) {
                const std::size_t textStart = versionReportStart.size();
                decoding.replies.terminalVersion = bytes.substr(textStart, index - textStart);
            }
            return length;
        }
        if (byte < 0x20) {
            return index;
        }
    }
    return PartialString(decoding, bytes, bytes.size());
}

// ESC and one key is that key with Alt. When what follows is no single key
// (a mouse report, a reply, a dropped sequence), the ESC is the Escape key.
std::size_t DecodeAltKey(Decoding& decoding, std::string_view bytes) {
    InputDecoder scratchDecoder = decoding.decoder;
    std::vector<InputEvent> scratchEvents;
    TerminalReplies scratchReplies;
    Decoding inner{scratchDecoder, scratchEvents, scratchReplies, decoding.final};
    const std::size_t used = DecodePiece(inner, bytes.substr(1), false);
    if (used == 0) {
        return 0;
    }
    if (scratchEvents.size() == 1 && scratchEvents[0].kind == InputEvent::Kind::Key) {
        InputEvent event = scratchEvents[0];
        event.key.modifiers |= ModifierAlt;
        event.key.text = 0;
        decoding.events.push_back(event);
        return 1 + used;
    }
    DeliverKey(decoding, PlainKey(KeyEscape), false);
    return 1;
}

std::size_t DecodeEscape(Decoding& decoding, std::string_view bytes, bool altPrefix) {
    if (bytes.size() == 1) {
        if (!decoding.final) {
            return 0;
        }
        DeliverKey(decoding, PlainKey(KeyEscape), false);
        return 1;
    }
    if (bytes[1] == '[') {
        return DecodeCsi(decoding, bytes);
    }
    if (bytes[1] == 'O') {
        return DecodeSs3(decoding, bytes);
    }
    const StringStart versionReport = VersionReportStart(bytes);
    if (versionReport == StringStart::Complete) {
        return DecodeVersionReport(decoding, bytes);
    }
    if (versionReport == StringStart::Partial && !decoding.final) {
        return 0;
    }
    if (altPrefix) {
        return DecodeAltKey(decoding, bytes);
    }
    DeliverKey(decoding, PlainKey(KeyEscape), false);
    return 1;
}

KeyEvent ControlKey(unsigned char byte) {
    for (const ControlByteKey& entry : controlByteKeys) {
        if (entry.byte == byte) {
            return PlainKey(entry.key, entry.modifiers);
        }
    }
    return PlainKey(LowerCase(byte + 0x40u), ModifierControl);
}

struct Utf8Character {
    Scan scan = Scan::Broken;
    std::size_t length = 1;
    std::uint32_t codePoint = 0;
};

// A malformed character drops its lead byte and the continuation bytes that
// fit; the byte that broke it starts anew.
Utf8Character ReadUtf8(std::string_view bytes) {
    Utf8Character character;
    const unsigned char leadByte = ByteAt(bytes, 0);
    if (leadByte < 0x80) {
        character.scan = Scan::Complete;
        character.codePoint = leadByte;
        return character;
    }
    const Utf8Lead* lead = FindUtf8Lead(leadByte);
    if (lead == nullptr) {
        return character;
    }
    std::uint32_t codePoint = leadByte & lead->payloadMask;
    for (std::size_t index = 1; index < lead->length; ++index) {
        if (index >= bytes.size()) {
            character.scan = Scan::Partial;
            return character;
        }
        const unsigned char byte = ByteAt(bytes, index);
        if ((byte & 0xC0) != 0x80) {
            character.length = index;
            return character;
        }
        codePoint = (codePoint << 6) | (byte & 0x3Fu);
    }
    character.length = lead->length;
    if (codePoint >= lead->minimum && IsCodePoint(codePoint)) {
        character.scan = Scan::Complete;
        character.codePoint = codePoint;
    }
    return character;
}

std::size_t DecodeCharacter(Decoding& decoding, std::string_view bytes) {
    const Utf8Character character = ReadUtf8(bytes);
    if (character.scan == Scan::Partial) {
        return PartialTail(decoding, bytes);
    }
    if (character.scan == Scan::Complete && IsPrintable(character.codePoint)) {
        KeyEvent key;
        key.text = character.codePoint;
        NameKey(key, character.codePoint);
        DeliverKey(decoding, key, false);
    }
    return character.length;
}

// altPrefix: whether an ESC here may be Alt for the key after it (once only,
// so a run of ESC bytes cannot nest).
std::size_t DecodePiece(Decoding& decoding, std::string_view bytes, bool altPrefix) {
    const unsigned char first = ByteAt(bytes, 0);
    if (first == escapeByte) {
        return DecodeEscape(decoding, bytes, altPrefix);
    }
    if (first < 0x20 || first == 0x7F) {
        DeliverKey(decoding, ControlKey(first), false);
        return 1;
    }
    return DecodeCharacter(decoding, bytes);
}

// The rest of an overlong sequence from earlier reads: its parameter and
// intermediate bytes up to its final byte; a byte that breaks a sequence
// ends it too and starts anew.
std::size_t SkipDroppedSequence(InputDecoder& decoder, std::string_view bytes) {
    std::size_t index = 0;
    while (decoder.droppingSequence && index < bytes.size()) {
        const unsigned char byte = ByteAt(bytes, index);
        if (byte < 0x20 || byte > 0x7E) {
            decoder.droppingSequence = false;
            break;
        }
        ++index;
        decoder.droppingSequence = byte < 0x40;
    }
    return index;
}

// The rest of an overlong control string: its text up to the string
// terminator. A control byte ends it and starts anew, and so does an ESC
// that begins no terminator; an ESC at the end waits for the byte after it.
std::size_t SkipDroppedString(InputDecoder& decoder, std::string_view bytes, bool final) {
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        const unsigned char byte = ByteAt(bytes, index);
        if (byte == escapeByte && index + 1 == bytes.size()) {
            decoder.droppingString = !final;
            return final ? bytes.size() : index;
        }
        if (byte < 0x20) {
            decoder.droppingString = false;
            const bool terminator =
                byte == escapeByte && ByteAt(bytes, index + 1) == stringTerminatorFinal;
            return terminator ? index + 2 : index;
        }
    }
    return bytes.size();
}

}  // namespace

std::size_t DecodeInput(InputDecoder& decoder, std::string_view bytes, bool final,
                        std::vector<InputEvent>& events, TerminalReplies& replies) {
    Decoding decoding{decoder, events, replies, final};
    std::size_t used = decoder.droppingString ? SkipDroppedString(decoder, bytes, final)
                                              : SkipDroppedSequence(decoder, bytes);
    if (final) {
        decoder.droppingSequence = false;  // its end is taken to have come
        decoder.droppingString = false;
    }
    while (used < bytes.size() && !decoder.droppingString) {
        const std::size_t length = DecodePiece(decoding, bytes.substr(used), true);
        if (length == 0) {
            break;
        }
        used += length;
    }
    return used;
}
