// Terminfo lookups. ncurses' term.h defines a macro for every capability
// name, so nothing else includes it.
#include "terminal/terminfo.h"

#include <term.h>

#include <algorithm>

namespace {

// tigetflag gives -1 for a name that is no flag of the entry, tigetnum -2
// for one that is no number, tigetstr (char*)-1 for one that is no string;
// an absent or cancelled capability is 0, -1 and nullptr.
bool HasFlag(const char* name) {
    return tigetflag(name) > 0;
}

bool HasNumber(const char* name) {
    return tigetnum(name) > 0;
}

bool HasString(const char* name) {
    const char* value = tigetstr(name);
    return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

// RGB is a flag in most entries, but the number of bits of each colour or
// their three counts as a string in some; tmux's Tc is a flag.
bool HasDirectColour() {
    return HasFlag("RGB") || HasNumber("RGB") || HasString("RGB") || HasFlag("Tc");
}

}  // namespace

TerminfoColours LookUpTerminfoColours(const char* term, int fd) {
    TerminfoColours found;
    if (term == nullptr || *term == '\0') {
        return found;
    }
    // With a place for the error, setupterm returns ERR instead of printing
    // and exiting; OK (0) with 1 there is an entry loaded. It may leave an
    // entry loaded even with ERR (a hardcopy terminal), so whatever is
    // loaded goes.
    int error = 0;
    if (setupterm(term, fd, &error) == 0 && error == 1) {
        found.known = true;
        found.colours = std::max(tigetnum("colors"), 0);
        found.directColour = HasDirectColour();
    }
    if (cur_term != nullptr) {
        del_curterm(cur_term);
    }
    return found;
}

TerminfoErasing LookUpTerminfoErasing(const char* term, int fd) {
    TerminfoErasing found;
    if (term == nullptr || *term == '\0') {
        return found;
    }
    int error = 0;
    if (setupterm(term, fd, &error) == 0 && error == 1) {
        found.backgroundColourErase = HasFlag("bce");
        found.eraseCharacters = HasString("ech");
    }
    if (cur_term != nullptr) {
        del_curterm(cur_term);
    }
    return found;
}
