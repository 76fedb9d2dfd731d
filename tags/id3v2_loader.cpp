// The operations of id3v2_tag.h through the ID3v2 module, loaded at the first
// call: beside the program in its build folder, or where it is installed.
#include <unistd.h>

#include <climits>
#include <string>

#include "console/shared_library.h"
#include "tags/id3v2_module.h"

namespace {

// The folder of the running program, with its last slash.
std::string ProgramFolder() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return "";
    }
    std::string folder(path, static_cast<std::size_t>(length));
    return folder.substr(0, folder.rfind('/') + 1);
}

// COLTAG_MODULE_FOLDER is the installed module's folder as seen from the
// installed program's, so that the program finds it under any prefix.
std::string ModulePath() {
    std::string folder = ProgramFolder();
    std::string besideProgram = folder + id3v2ModuleFile;
    if (access(besideProgram.c_str(), F_OK) == 0) {
        return besideProgram;
    }
    return folder + COLTAG_MODULE_FOLDER + "/" + id3v2ModuleFile;
}

const Id3v2Operations* LoadModule() {
    std::string path = ModulePath();
    const Id3v2Operations* (*operations)() = nullptr;
    LoadFunction(NeededLibrary(path), path, id3v2OperationsName, operations);
    return operations();
}

const Id3v2Operations& Module() {
    static const Id3v2Operations* const module = LoadModule();
    return *module;
}

}  // namespace

std::string RenderId3v2(std::string_view storedTag, const TagValues& values, Id3v2Version version) {
    return Module().renderId3v2(storedTag, values, version);
}

bool Id3v2HoldsMarkedField(std::string_view storedTag, const TagValues& values) {
    return Module().id3v2HoldsMarkedField(storedTag, values);
}

std::u32string Id3v2Title(std::string_view storedTag) {
    return Module().id3v2Title(storedTag);
}

long Id3v2SpaceOf(const std::uint8_t* header, int length) {
    return Module().id3v2SpaceOf(header, length);
}
