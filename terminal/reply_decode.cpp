// The terminal's replies to the capability queries, among its input: the
// CSI answers (DA1, DA2, the kitty keyboard flags, DECRQM) and XTVERSION's
// control string. What each CSI answer means is held in the table below.
#include "terminal/input_sequence.h"

#include <algorithm>  // std::min
#include <cstdint>

namespace {

// xterm's metaSendsEscape: Alt sends ESC before the key instead of setting
// the key's eighth bit.
constexpr std::uint32_t metaSendsEscapeMode = 1036;

// The start of the answer to XTVERSION, the only control string decoded.
constexpr std::string_view versionReportStart = "\x1bP>|";
constexpr unsigned char stringTerminatorFinal = '\\';  // ST is ESC backslash

void DecodePrimaryAttributes(Decoding& decoding, const Sequence&) {
    decoding.replies.primaryAttributes = true;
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

constexpr SequenceForm replyForms[] = {
    {'?', 0, 'c', DecodePrimaryAttributes},    // primary device attributes
    {'>', 0, 'c', DecodeSecondaryAttributes},  // CSI > type;version;cartridge c
    {'?', 0, 'u', DecodeKittyFlags},           // keyboard flags query answer
    {'?', '$', 'y', DecodeModeReport},         // CSI ? mode;state $ y (DECRQM)
};

std::size_t PartialString(Decoding& decoding, std::string_view bytes, std::size_t end) {
    if (decoding.final || bytes.size() < maxSequenceLength) {
        return PartialTail(decoding, bytes);
    }
    decoding.decoder.droppingString = true;
    return end;  // an ESC at the end may begin the string terminator
}

}  // namespace

void DecodeReplySequence(Decoding& decoding, const Sequence& sequence) {
    if (const SequenceForm* form = FindForm(replyForms, sequence)) {
        form->decode(decoding, sequence);
    }
}

StringStart VersionReportStart(std::string_view bytes) {
    const std::size_t length = std::min(bytes.size(), versionReportStart.size());
    if (bytes.substr(0, length) != versionReportStart.substr(0, length)) {
        return StringStart::No;
    }
    return length == versionReportStart.size() ? StringStart::Complete : StringStart::Partial;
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

// A control byte ends the string and starts anew, and so does an ESC that
// begins no terminator; an ESC at the end waits for the byte after it.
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
