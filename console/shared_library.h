// Shared libraries loaded when a run first needs them, so that a run that
// never needs one never pays for loading it. The package still depends on
// each: a library that cannot be loaded is a broken installation, and the
// run ends with one line that names it and exit code 1.
#pragma once

#include <string>

// The library named file (a soname, or a path), loaded once and kept for the
// rest of the run.
void* NeededLibrary(const std::string& file);

// The address of the function called name in library, from file; a missing
// one ends the run as a missing library does.
void* NeededFunction(void* library, const std::string& file, const char* name);

template <typename Function>
void LoadFunction(void* library, const std::string& file, const char* name, Function& into) {
    into = reinterpret_cast<Function>(NeededFunction(library, file, name));
}
