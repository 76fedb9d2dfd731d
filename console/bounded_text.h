// BoundedText: a text of fixed capacity, held inline, as the screen and the
// file formats of this program use them (field values, names, dialog texts).
// Assigning or appending more than fits keeps the first characters up to the
// capacity. Characters are bytes 0-255 taken as they are, or, in a
// UnicodeText, Unicode characters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

template <int capacity, typename Character = char>
struct BoundedText {
    static_assert(capacity > 0 && capacity <= 255);

    using TextView = std::basic_string_view<Character>;
    // What At gives: a byte for byte texts, the character itself otherwise.
    using Code = std::conditional_t<std::is_same_v<Character, char>, std::uint8_t, Character>;

    std::uint8_t length = 0;
    std::array<Character, capacity> characters{};

    BoundedText() = default;
    BoundedText(TextView text) { Assign(text); }          // NOLINT: converts like a string
    BoundedText(const Character* text) { Assign(text); }  // NOLINT
    BoundedText(const std::basic_string<Character>& text) { Assign(text); }  // NOLINT
    template <int otherCapacity>
    BoundedText(const BoundedText<otherCapacity, Character>& other) {  // NOLINT
        Assign(other.View());
    }

    BoundedText& operator=(TextView text) {
        Assign(text);
        return *this;
    }
    BoundedText& operator=(const Character* text) { return *this = TextView(text); }
    BoundedText& operator=(const std::basic_string<Character>& text) {
        return *this = TextView(text);
    }

    static constexpr int Capacity() { return capacity; }
    int Length() const { return length; }
    bool Empty() const { return length == 0; }
    bool Full() const { return length == capacity; }
    TextView View() const { return {characters.data(), length}; }

    // The character at 0-based position index.
    Code At(int index) const { return static_cast<Code>(characters[index]); }

    void Clear() { length = 0; }
    void Assign(TextView text) {
        length = 0;
        Append(text);
    }
    void Append(TextView text) {
        for (Character c : text) {
            if (Full()) {
                return;
            }
            characters[length++] = c;
        }
    }
    void Append(Code c) {
        if (!Full()) {
            characters[length++] = static_cast<Character>(c);
        }
    }
    void DropLast() {
        if (length > 0) {
            --length;
        }
    }

    friend bool operator==(const BoundedText& a, TextView b) { return a.View() == b; }
};

template <int capacity>
using UnicodeText = BoundedText<capacity, char32_t>;
