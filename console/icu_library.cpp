// ICU's libraries are named by the version of its headers, as its functions
// are: libicuuc.so.72 has u_charType_72.
#include "console/icu_library.h"

#include <unicode/uvernum.h>

#include <string>

#include "console/shared_library.h"

namespace {

// The name a function has in the library: ICU's headers rename each one.
#define COLTAG_ICU_NAME(function) COLTAG_ICU_QUOTED(function)
#define COLTAG_ICU_QUOTED(name) #name

const std::string commonLibrary = "libicuuc.so." U_ICU_VERSION_SHORT;
const std::string i18nLibrary = "libicui18n.so." U_ICU_VERSION_SHORT;

IcuCommonFunctions LoadCommon() {
    IcuCommonFunctions functions;
    void* library = NeededLibrary(commonLibrary);
#define COLTAG_ICU_LOAD_COMMON(function) \
    LoadFunction(library, commonLibrary, COLTAG_ICU_NAME(function), functions.function);
    COLTAG_ICU_COMMON_FUNCTIONS(COLTAG_ICU_LOAD_COMMON)
    return functions;
}

IcuI18nFunctions LoadI18n() {
    IcuI18nFunctions functions;
    void* library = NeededLibrary(i18nLibrary);
#define COLTAG_ICU_LOAD_I18N(function) \
    LoadFunction(library, i18nLibrary, COLTAG_ICU_NAME(function), functions.function);
    COLTAG_ICU_I18N_FUNCTIONS(COLTAG_ICU_LOAD_I18N)
    return functions;
}

}  // namespace

const IcuCommonFunctions& IcuCommon() {
    static const IcuCommonFunctions functions = LoadCommon();
    return functions;
}

const IcuI18nFunctions& IcuI18n() {
    static const IcuI18nFunctions functions = LoadI18n();
    return functions;
}
