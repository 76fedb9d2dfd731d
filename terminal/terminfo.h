// What the terminfo database says of a terminal's colours, read through
// ncurses' tinfo library, which the first lookup loads: where it cannot be
// loaded, the run ends with one line that names it and exit code 1.
#pragma once

struct TerminfoColours {
    bool known = false;         // the database has an entry for the terminal
    int colours = 0;            // its "colors" number; 0 when it has none
    bool directColour = false;  // it has RGB (a flag, a number or a string) or Tc
};

// The entry of the terminal named term, for output on file descriptor fd.
// Otherwise never prints and never ends the program: a null or empty name, a name the
// database does not have, or no database at all give an unknown terminal.
// Nothing of the entry stays loaded afterwards.
TerminfoColours LookUpTerminfoColours(const char* term, int fd);
