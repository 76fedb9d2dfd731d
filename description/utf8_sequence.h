// Checking UTF-8 a sequence at a time, and skipping ASCII many bytes a step.
#pragma once

#include <cstdint>
#include <cstring>

inline constexpr int badSequence = 0;
inline constexpr int cutSequence = -1;

// The length of the UTF-8 sequence at bytes, of which available are in hand;
// badSequence when it is ill-formed, cutSequence when what is in hand is a
// well-formed start of one that goes on beyond them. Well-formed as Unicode
// defines it: the second byte's range depends on the first, which rules out
// overlong forms, surrogates and code points above U+10FFFF; every further
// byte is 80h-BFh.
inline int Utf8SequenceLength(const unsigned char* bytes, long available) {
    unsigned lead = bytes[0];
    unsigned low = 0x80;
    unsigned high = 0xBF;
    int length;
    if (lead < 0x80) {
        return 1;
    } else if (lead < 0xC2) {
        return badSequence;
    } else if (lead < 0xE0) {
        length = 2;
    } else if (lead < 0xF0) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead < 0xF5) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return badSequence;
    }
    for (int i = 1; i < length; ++i) {
        if (i >= available) {
            return cutSequence;
        }
        if (bytes[i] < low || bytes[i] > high) {
            return badSequence;
        }
        low = 0x80;
        high = 0xBF;
    }
    return length;
}

inline constexpr std::uint64_t highBits = 0x8080808080808080;

inline std::uint64_t Word(const unsigned char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The first byte of 80h or above in [from, end), or end: four words a step
// while the text is ASCII.
inline const unsigned char* SkipAscii(const unsigned char* from, const unsigned char* end) {
    while (end - from >= 32) {
        if (((Word(from) | Word(from + 8) | Word(from + 16) | Word(from + 24)) & highBits) != 0) {
            break;
        }
        from += 32;
    }
    while (end - from >= 8 && (Word(from) & highBits) == 0) {
        from += 8;
    }
    while (from < end && *from < 0x80) {
        ++from;
    }
    return from;
}
