// Terminfo lookups. ncurses' term.h defines a macro for every capability
// name, so nothing else includes it. The tinfo library is loaded at the first
// lookup (console/shared_library.h), so that a run without a terminal never
// loads it.
#include "terminal/terminfo.h"

#include <term.h>

#include <algorithm>

#include "console/shared_library.h"
#include "terminal/tinfo_functions.h"

namespace {

// Each field is named as tinfo names the function: tinfo.tigetnum("colors").
struct TinfoFunctions {
#define COLTAG_TINFO_FIELD(function) decltype(&::function) function = nullptr;
    COLTAG_TINFO_FUNCTIONS(COLTAG_TINFO_FIELD)
};

TinfoFunctions LoadTinfo() {
    TinfoFunctions functions;
    void* library = NeededLibrary(COLTAG_TINFO_LIBRARY);
#define COLTAG_TINFO_LOAD(function) \
    LoadFunction(library, COLTAG_TINFO_LIBRARY, #function, functions.function);
    COLTAG_TINFO_FUNCTIONS(COLTAG_TINFO_LOAD)
    return functions;
}

const TinfoFunctions& Tinfo() {
    static const TinfoFunctions functions = LoadTinfo();
    return functions;
}

// tigetflag gives -1 for a name that is no flag of the entry, tigetnum -2
// for one that is no number, tigetstr (char*)-1 for one that is no string;
// an absent or cancelled capability is 0, -1 and nullptr.
bool HasFlag(const char* name) {
    return Tinfo().tigetflag(name) > 0;
}

bool HasNumber(const char* name) {
    return Tinfo().tigetnum(name) > 0;
}

bool HasString(const char* name) {
    const char* value = Tinfo().tigetstr(name);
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
    const TinfoFunctions& tinfo = Tinfo();
    int error = 0;
    if (tinfo.setupterm(term, fd, &error) == 0 && error == 1) {
        found.known = true;
        found.colours = std::max(tinfo.tigetnum("colors"), 0);
        found.directColour = HasDirectColour();
    }
    if (TERMINAL* loaded = tinfo.set_curterm(nullptr)) {
        tinfo.del_curterm(loaded);
    }
    return found;
}
