// BoundedText: a text of fixed capacity, held inline, as the screen and the
// file formats of this program use them (field values, names, dialog texts).
// Assigning or appending more than fits keeps the first characters up to the
// capacity. Characters are bytes 0-255 taken as they are.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

template <int capacity>
struct BoundedText {
    static_assert(capacity > 0 && capacity <= 255);

    std::uint8_t length = 0;
    std::array<char, capacity> characters{};

    BoundedText() = default;
    BoundedText(std::string_view text) { Assign(text); }    // NOLINT: converts like a string
    BoundedText(const char* text) { Assign(text); }         // NOLINT
    BoundedText(const std::string& text) { Assign(text); }  // NOLINT
    template <int otherCapacity>
    BoundedText(const BoundedText<otherCapacity>& other) {  // NOLINT
        Assign(other.View());
    }

    BoundedText& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }
    BoundedText& operator=(const char* text) { return *this = std::string_view(text); }
    BoundedText& operator=(const std::string& text) { return *this = std::string_view(text); }

    static constexpr int Capacity() { return capacity; }
    int Length() const { return length; }
    bool Empty() const { return length == 0; }
    bool Full() const { return length == capacity; }
    std::string_view View() const { return {characters.data(), length}; }

    // The character at 0-based position index, as a byte.
    std::uint8_t At(int index) const { return static_cast<std::uint8_t>(characters[index]); }

    void Clear() { length = 0; }
    void Assign(std::string_view text) {
        length = 0;
        Append(text);
    }
    void Append(std::string_view text) {
        for (char c : text) {
            if (Full()) {
                return;
            }
            characters[length++] = c;
        }
    }
    void Append(std::uint8_t c) { Append(std::string_view(reinterpret_cast<const char*>(&c), 1)); }
    void DropLast() {
        if (length > 0) {
            --length;
        }
    }

    friend bool operator==(const BoundedText& a, std::string_view b) { return a.View() == b; }
};
