// The held-key table: while the keyboard hook is in, one flag per scan code,
// 1 while the key is held. Every raw byte is taken alike, so a prefix byte
// (0xE0, 0xE1) only clears entry 96 or 97 and the grey keys set the entries of
// their plain counterparts.
#pragma once

#include <cstdint>

inline constexpr int keyStateCount = 128;
extern std::uint8_t KeyStateTable[keyStateCount];

inline constexpr std::uint8_t scanEscape = 1;
inline constexpr std::uint8_t scanTab = 15;
inline constexpr std::uint8_t scanEnter = 28;
inline constexpr std::uint8_t scanAlt = 56;
inline constexpr std::uint8_t scanSpace = 57;
inline constexpr std::uint8_t scanUp = 72;
inline constexpr std::uint8_t scanLeft = 75;
inline constexpr std::uint8_t scanRight = 77;
inline constexpr std::uint8_t scanDown = 80;

// Keeps the keyboard handling in force, hooks the keyboard with the table's
// handler, then clears entries 1 to 127.
void InstallKeyHook();
// Puts the kept keyboard handling back; the table keeps its values.
void RemoveKeyHook();
