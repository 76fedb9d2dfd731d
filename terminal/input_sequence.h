// Inside the decoding of terminal input, between its four files: the record
// of a CSI or SS3 sequence as scanned, the record of where decoded pieces go,
// and the steps one file takes for another. input_decode.cpp takes the pieces
// off the bytes, key_decode.cpp tells the keys and mouse reports sequences
// carry, reply_decode.cpp the replies to the capability queries, and
// terminfo_key_decode.cpp the keys a terminfo entry names beyond them.
// Callers outside these files use terminal/input_decode.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "console/input_event.h"
#include "terminal/input_decode.h"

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

// A parameter: its value and those of its sub-parameters, and which of them
// the sequence gave.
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

// Where the decoded pieces go.
struct Decoding {
    InputDecoder& decoder;
    std::vector<InputEvent>& events;
    TerminalReplies& replies;
    bool final;
};

// A row of a table of CSI forms: the private marker, intermediate and final
// byte a sequence of the form has (0 for none), and what decodes it.
struct SequenceForm {
    char marker;
    char intermediate;
    char finalByte;
    void (*decode)(Decoding&, const Sequence&);
};

inline unsigned char ByteAt(std::string_view bytes, std::size_t index) {
    return static_cast<unsigned char>(bytes[index]);
}

// A parameter's first value; values stop at maxParameterValue, so it fits.
inline int ParameterValue(const Sequence& sequence, int index) {
    return static_cast<int>(sequence.parameters[index].values[0]);
}

// The row of table whose form the sequence has, or nullptr.
inline const SequenceForm* FindForm(std::span<const SequenceForm> table, const Sequence& sequence) {
    for (const SequenceForm& form : table) {
        if (form.marker == sequence.marker && form.intermediate == sequence.intermediate &&
            form.finalByte == sequence.finalByte) {
            return &form;
        }
    }
    return nullptr;
}

// What a piece that may still grow uses: nothing, so that it waits for the
// next read, or with final the whole tail, which is dropped.
inline std::size_t PartialTail(const Decoding& decoding, std::string_view bytes) {
    return decoding.final ? bytes.size() : 0;
}

// ---- Keys and their delivery (input_decode.cpp) ----

// A Unicode scalar value: below 0x110000 and no surrogate.
bool IsCodePoint(std::uint32_t code);
// A code point that types something: not a C0 or C1 control, nor DEL.
bool IsPrintable(std::uint32_t code);
// Names key by the unshifted character of code; an upper-case letter is that
// letter with Shift added to the key's modifiers.
void NameKey(KeyEvent& key, std::uint32_t code);
KeyEvent PlainKey(std::uint32_t key, std::uint8_t modifiers = 0);
// Adds the key to the events. Only the forms that carry event types can
// report releases, and only when the terminal was asked to; everything else
// is a press, and a release it carries is dropped.
void DeliverKey(Decoding& decoding, KeyEvent key, bool carriesEventType);
// bytes begin with ESC: the piece it starts as the tables decode it (a CSI or
// SS3 sequence, XTVERSION's answer, Alt with a key when altPrefix allows it,
// or the Escape key); the bytes used, zero while it may still grow.
std::size_t DecodeEscapeByTables(Decoding& decoding, std::string_view bytes, bool altPrefix);

// ---- Keys and mouse reports in sequences (key_decode.cpp) ----

// Decodes a CSI sequence that is a key, a mouse report or a focus report
// (which is dropped) and returns true; false, with nothing done, for any
// other sequence.
bool DecodeKeySequence(Decoding& decoding, const Sequence& sequence);
// ESC O [modifiers | 1;modifiers] letter: the key it names, if any.
void DecodeSs3Key(Decoding& decoding, const Sequence& sequence);
// ESC [ [ letter: the Linux console's F1 to F5; other letters are no key.
void DeliverLinuxConsoleKey(Decoding& decoding, char letter);

// ---- Keys from terminfo (terminfo_key_decode.cpp) ----

// As DecodeEscapeByTables, but with the decoder's terminfo keys for what the
// tables would drop (input_decode.h tells how).
std::size_t DecodeEscapeWithTerminfo(Decoding& decoding, std::string_view bytes, bool altPrefix);

// ---- Replies (reply_decode.cpp) ----

// Takes a CSI sequence that answers a capability query (DA1, DA2, the kitty
// keyboard flags, DECRQM) into the replies; any other leaves them as they are.
void DecodeReplySequence(Decoding& decoding, const Sequence& sequence);

enum class StringStart : std::uint8_t { No, Partial, Complete };

// Whether bytes begin with ESC P > |, the start of XTVERSION's answer and
// of the only control string decoded: not, in part (the bytes end first), or
// whole.
StringStart VersionReportStart(std::string_view bytes);
// bytes begin with a whole ESC P > |. Decodes the string up to its
// terminator into the replies and returns the bytes used, or those up to the
// control byte that broke it off. An unfinished string is a partial tail. A
// string past the limit gives no reply: whole, it is used up; unfinished,
// what is in hand is used up and the rest dropped as it comes
// (InputDecoder::droppingString).
std::size_t DecodeVersionReport(Decoding& decoding, std::string_view bytes);
// The rest of an overlong control string from earlier reads: returns how
// many bytes of it are in hand (its terminator with them), and clears
// decoder.droppingString once it has ended.
std::size_t SkipDroppedString(InputDecoder& decoder, std::string_view bytes, bool final);
