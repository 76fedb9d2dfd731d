// What the terminfo database says of a terminal's colours, read through
// ncurses' tinfo library.
#pragma once

struct TerminfoColours {
    bool known = false;         // the database has an entry for the terminal
    int colours = 0;            // its "colors" number; 0 when it has none
    bool directColour = false;  // it has RGB (a flag, a number or a string) or Tc
};

// How the terminal erases, as its entry says.
struct TerminfoErasing {
    bool backgroundColourErase = false;  // bce: erased cells take the background colour in force
    bool eraseCharacters = false;        // ech: CSI n X erases n cells from the cursor
};

// The entry of the terminal named term, for output on file descriptor fd.
// Never prints and never ends the program: a null or empty name, a name the
// database does not have, or no database at all give an unknown terminal.
// Nothing of the entry stays loaded afterwards.
TerminfoColours LookUpTerminfoColours(const char* term, int fd);

// The same lookup for how the terminal erases; an unknown terminal erases in
// its default colours, as far as anyone knows.
TerminfoErasing LookUpTerminfoErasing(const char* term, int fd);
