// The functions of ncurses' tinfo that the terminfo lookups call, loaded at
// the first lookup (terminfo.cpp); the build's check of the package's
// dependencies uses each of them too (cmake/loaded_libraries.cpp). A lookup
// that calls another function of tinfo adds it here.
#pragma once

#define COLTAG_TINFO_FUNCTIONS(X) \
    X(setupterm)                  \
    X(set_curterm)                \
    X(del_curterm)                \
    X(tigetflag)                  \
    X(tigetnum)                   \
    X(tigetstr)
