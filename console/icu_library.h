// The C functions of ICU the program calls, loaded with their library when a
// run first needs one (shared_library.h): a list read as bytes needs none.
// Each is a field named as ICU names the function, so a call reads as ICU's
// own: IcuCommon().u_charType(character).
#pragma once

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utrans.h>

// The functions of libicuuc and of libicui18n, for the loaders and for the
// build's check of the package's dependencies.
#define COLTAG_ICU_COMMON_FUNCTIONS(X) \
    X(u_charType)                      \
    X(u_getIntPropertyValue)           \
    X(u_hasBinaryProperty)             \
    X(unorm2_getNFCInstance)           \
    X(unorm2_normalize)
#define COLTAG_ICU_I18N_FUNCTIONS(X) \
    X(utrans_openU)                  \
    X(utrans_setFilter)              \
    X(utrans_transUChars)

#define COLTAG_ICU_FIELD(function) decltype(&::function) function = nullptr;

struct IcuCommonFunctions {
    COLTAG_ICU_COMMON_FUNCTIONS(COLTAG_ICU_FIELD)
};

struct IcuI18nFunctions {
    COLTAG_ICU_I18N_FUNCTIONS(COLTAG_ICU_FIELD)
};

// Character properties and normalisation (libicuuc), loaded at the first call.
const IcuCommonFunctions& IcuCommon();
// Transliteration (libicui18n), loaded at the first call.
const IcuI18nFunctions& IcuI18n();
