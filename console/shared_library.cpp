// Loading with dlopen, ending the run through the console where it fails.
#include "console/shared_library.h"

#include <dlfcn.h>

#include "console/console.h"

namespace {

// dlerror names the file and what is wrong with it.
[[noreturn]] void EndWithoutLibrary(const std::string& file) {
    const char* reason = dlerror();
    ComplainAndEnd("coltag: cannot load a library it needs: " +
                       (reason != nullptr ? std::string(reason) : file) + "\n",
                   1);
}

}  // namespace

// RTLD_NOW finds a missing function at once rather than at its first call,
// and RTLD_LOCAL keeps the library's names out of the program's.
void* NeededLibrary(const std::string& file) {
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        EndWithoutLibrary(file);
    }
    return library;
}

void* NeededFunction(void* library, const std::string& file, const char* name) {
    void* function = dlsym(library, name);
    if (function == nullptr) {
        EndWithoutLibrary(file);
    }
    return function;
}
