// Not installed: a program linked with the libraries coltag loads when a run
// needs them, using every function coltag looks up in them, so that
// dpkg-shlibdeps names the packages (and their versions) that the .deb must
// depend on (cmake/loaded-dependencies.cmake). coltag itself is linked with
// none of them.
#include <term.h>

#include "console/icu_library.h"
#include "terminal/tinfo_functions.h"

#define COLTAG_USE(function) reinterpret_cast<void*>(&::function),

int main() {
    void* volatile used[] = {COLTAG_ICU_COMMON_FUNCTIONS(COLTAG_USE) COLTAG_ICU_I18N_FUNCTIONS(
        COLTAG_USE) COLTAG_TINFO_FUNCTIONS(COLTAG_USE)};
    return used[0] == nullptr ? 1 : 0;
}
