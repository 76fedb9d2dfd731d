// Keys beyond the tables: the strings the terminfo entry of the terminal
// names for keys the tables do not know, as urxvt's Shift+arrows (ESC [ a),
// Ctrl+arrows (ESC O a) and Shift+Home (ESC [ 7 $). The tables come first:
// an entry's string counts only where they make nothing of the bytes, so a
// sequence they know, or a reply, means what it always meant.
#include <algorithm>

#include "terminal/input_sequence.h"

namespace {

struct TerminfoMatch {
    const TerminfoKey* key = nullptr;  // the longest whose string the bytes begin with
    bool longerMayCome = false;        // the bytes are the start of a longer string
};

TerminfoMatch MatchTerminfoKey(std::span<const TerminfoKey> keys, std::string_view bytes) {
    TerminfoMatch match;
    for (const TerminfoKey& key : keys) {
        const std::string_view sequence = key.sequence;
        if (bytes.starts_with(sequence)) {
            if (match.key == nullptr || sequence.size() > match.key->sequence.size()) {
                match.key = &key;
            }
        } else if (sequence.starts_with(bytes)) {
            match.longerMayCome = true;
        }
    }
    return match;
}

// Whether the tables make a key or a reply of the piece the sequence begins
// with: that much of it, decoded, is theirs, as in DecodeEscapeWithTerminfo.
bool TablesKnow(std::string_view sequence) {
    InputDecoder decoder;
    std::vector<InputEvent> events;
    TerminalReplies replies;
    Decoding decoding{decoder, events, replies, true};
    DecodeEscapeByTables(decoding, sequence, true);
    return !events.empty() || replies != TerminalReplies{};
}

bool StringKept(const std::vector<TerminfoKey>& kept, std::string_view sequence) {
    return std::any_of(kept.begin(), kept.end(),
                       [&](const TerminfoKey& key) { return key.sequence == sequence; });
}

}  // namespace

std::vector<TerminfoKey> KeysBeyondTables(std::span<const TerminfoKey> keys) {
    std::vector<TerminfoKey> kept;
    for (const TerminfoKey& key : keys) {
        const std::string_view sequence = key.sequence;
        if (!sequence.empty() && ByteAt(sequence, 0) == escapeByte && !TablesKnow(sequence) &&
            !StringKept(kept, sequence)) {
            kept.push_back(key);
        }
    }
    return kept;
}

// The tables decode the bytes aside; what they make of them stands, and so
// does their waiting for more. Only what they would drop may be a terminfo
// key, once no longer string of one can still come.
std::size_t DecodeEscapeWithTerminfo(Decoding& decoding, std::string_view bytes, bool altPrefix) {
    const TerminfoMatch match = MatchTerminfoKey(decoding.decoder.terminfoKeys, bytes);
    if (match.key == nullptr && !match.longerMayCome) {
        return DecodeEscapeByTables(decoding, bytes, altPrefix);
    }
    InputDecoder asideDecoder = decoding.decoder;
    std::vector<InputEvent> asideEvents;
    TerminalReplies asideReplies = decoding.replies;
    Decoding aside{asideDecoder, asideEvents, asideReplies, decoding.final};
    const std::size_t used = DecodeEscapeByTables(aside, bytes, altPrefix);
    const bool meaningful = !asideEvents.empty() || asideReplies != decoding.replies;
    if (used == 0 || (!meaningful && match.longerMayCome && !decoding.final)) {
        return 0;
    }
    if (!meaningful && match.key != nullptr) {
        DeliverKey(decoding, PlainKey(match.key->key, match.key->modifiers), false);
        return match.key->sequence.size();
    }
    decoding.decoder = asideDecoder;
    decoding.events.insert(decoding.events.end(), asideEvents.begin(), asideEvents.end());
    decoding.replies = asideReplies;
    return used;
}
