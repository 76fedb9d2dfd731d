// What the terminfo database says of a terminal's colours, erasing and keys,
// read through ncurses' tinfo library, which the first lookup loads: where it
// cannot be loaded, the run ends with one line that names it and exit code 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TerminfoColours {
    bool known = false;         // the database has an entry for the terminal
    int colours = 0;            // its "colors" number; 0 when it has none
    bool directColour = false;  // it has RGB (a flag, a number or a string) or Tc
};

// A key as the entry names it: the string the terminal sends for it.
struct TerminfoKey {
    std::string sequence;
    std::uint32_t key = 0;       // a TerminalKey (console/input_event.h)
    std::uint8_t modifiers = 0;  // KeyModifier bits
    friend bool operator==(const TerminfoKey&, const TerminfoKey&) = default;
};

// How the terminal erases, as its entry says.
struct TerminfoErasing {
    bool backgroundColourErase = false;  // bce: erased cells take the background colour in force
    bool eraseCharacters = false;        // ech: CSI n X erases n cells from the cursor
};

// The entry of the terminal named term, for output on file descriptor fd.
// Otherwise never prints and never ends the program: a null or empty name, a name the
// database does not have, or no database at all give an unknown terminal.
// Nothing of the entry stays loaded afterwards.
TerminfoColours LookUpTerminfoColours(const char* term, int fd);

// The strings of the entry's cursor keys, Insert, Delete, Home, End, PgUp,
// PgDn, Shift+Tab and function keys, plain and with the modifiers its names
// carry, in the order of that list; capabilities the entry lacks are left
// out. Empty for an unknown terminal. Prints nothing, ends nothing, and
// leaves nothing loaded, as above.
std::vector<TerminfoKey> LookUpTerminfoKeys(const char* term, int fd);

// The same lookup for how the terminal erases; an unknown terminal erases in
// its default colours, as far as anyone knows.
TerminfoErasing LookUpTerminfoErasing(const char* term, int fd);
