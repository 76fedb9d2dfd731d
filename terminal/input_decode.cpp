// Terminal input decoding. Each step takes one piece from the front of the
// bytes (a key, a mouse report, a reply, or a sequence that is dropped) and
// tells how many bytes it used; zero means the piece is not complete yet.
// Here the pieces are told apart, sequences scanned, and the keys of plain
// bytes decoded (text, control bytes, ESC as Alt); what a sequence means is
// held in the tables of key_decode.cpp and reply_decode.cpp, and beyond them
// in the terminal's terminfo entry (terminfo_key_decode.cpp).
#include "terminal/input_decode.h"

#include <algorithm>  // std::min
#include <cstdint>
#include <span>

#include "terminal/input_sequence.h"

namespace {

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

enum class Scan : std::uint8_t { Complete, Partial, Broken };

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

}  // namespace

// ---- Keys and their delivery ----

bool IsCodePoint(std::uint32_t code) {
    return code < 0x110000 && (code < 0xD800 || code > 0xDFFF);
}

bool IsPrintable(std::uint32_t code) {
    return IsCodePoint(code) && code >= 0x20 && code != 0x7F && (code < 0x80 || code > 0x9F);
}

void NameKey(KeyEvent& key, std::uint32_t code) {
    key.key = LowerCase(code);
    if (key.key != code) {
        key.modifiers |= ModifierShift;
    }
}

KeyEvent PlainKey(std::uint32_t key, std::uint8_t modifiers) {
    KeyEvent event;
    event.key = key;
    event.modifiers = modifiers;
    return event;
}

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

// ---- Tables of sequence forms ----

namespace {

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
    DeliverLinuxConsoleKey(decoding, static_cast<char>(letter));
    return 4;
}

// The sequence after ESC and its introducer, given to decode when it came
// whole, well formed and within the limit; any other is used up for nothing.
std::size_t DecodeSequence(Decoding& decoding, std::string_view bytes,
                           void (*decode)(Decoding&, const Sequence&)) {
    Sequence sequence;
    const Scan scan = ScanSequence(bytes, 2, sequence);
    if (scan == Scan::Partial) {
        return PartialSequence(decoding, bytes, sequence.length);
    }
    if (scan == Scan::Complete && sequence.wellFormed && WithinLimit(sequence)) {
        decode(decoding, sequence);
    }
    return sequence.length;
}

// A CSI sequence is a key or mouse report, or else perhaps a reply.
void ApplyCsi(Decoding& decoding, const Sequence& sequence) {
    if (!DecodeKeySequence(decoding, sequence)) {
        DecodeReplySequence(decoding, sequence);
    }
}

std::size_t DecodeCsi(Decoding& decoding, std::string_view bytes) {
    if (bytes.size() > 2 && bytes[2] == '[') {
        return DecodeLinuxConsoleKey(decoding, bytes);
    }
    return DecodeSequence(decoding, bytes, ApplyCsi);
}

// ESC O [modifiers | 1;modifiers] letter
std::size_t DecodeSs3(Decoding& decoding, std::string_view bytes) {
    return DecodeSequence(decoding, bytes, DecodeSs3Key);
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

}  // namespace

std::size_t DecodeEscapeByTables(Decoding& decoding, std::string_view bytes, bool altPrefix) {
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
    const bool escapePair = bytes[1] == '\x1b' && decoding.decoder.escapePairIsTwoKeys;
    if (altPrefix && !escapePair) {
        return DecodeAltKey(decoding, bytes);
    }
    DeliverKey(decoding, PlainKey(KeyEscape), false);
    return 1;
}

namespace {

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
        return decoding.decoder.terminfoKeys.empty()
                   ? DecodeEscapeByTables(decoding, bytes, altPrefix)
                   : DecodeEscapeWithTerminfo(decoding, bytes, altPrefix);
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
