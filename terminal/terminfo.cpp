// Terminfo lookups. ncurses' term.h defines a macro for every capability
// name, so nothing else includes it. The tinfo library is loaded at the first
// lookup (console/shared_library.h), so that a run without a terminal never
// loads it.
#include "terminal/terminfo.h"

#include <algorithm>
#include <string>

#include "console/input_event.h"

#include <term.h>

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

const char* StringOf(const char* name) {
    const char* value = Tinfo().tigetstr(name);
    return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

bool HasString(const char* name) {
    return StringOf(name) != nullptr;
}

// RGB is a flag in most entries, but the number of bits of each colour or
// their three counts as a string in some; tmux's Tc is a flag.
bool HasDirectColour() {
    return HasFlag("RGB") || HasNumber("RGB") || HasString("RGB") || HasFlag("Tc");
}

// With a place for the error, setupterm returns ERR instead of printing and
// exiting; OK (0) with 1 there is an entry loaded.
bool LoadEntry(const char* term, int fd) {
    if (term == nullptr || *term == '\0') {
        return false;
    }
    int error = 0;
    return Tinfo().setupterm(term, fd, &error) == 0 && error == 1;
}

// setupterm may leave an entry loaded even with ERR (a hardcopy terminal),
// so whatever is loaded goes.
void UnloadEntry() {
    if (TERMINAL* loaded = Tinfo().set_curterm(nullptr)) {
        Tinfo().del_curterm(loaded);
    }
}

// ---- Keys ----

// A key's names: the plain one, the shifted one, and the stem that ncurses'
// extended names number by xterm's modifier parameter (kLFT5 is Ctrl+Left:
// 5 - 1 is Ctrl's bit). The stem alone names the shifted key too, as kUP
// does; xterm names Shift+Up and Shift+Down kri and kind (scroll keys).
struct KeyNames {
    std::uint32_t key;
    const char* plain;
    const char* shifted;
    const char* stem;
};

constexpr KeyNames editingKeyNames[] = {
    {KeyUp, "kcuu1", "kri", "kUP"},     {KeyDown, "kcud1", "kind", "kDN"},
    {KeyLeft, "kcub1", "kLFT", "kLFT"}, {KeyRight, "kcuf1", "kRIT", "kRIT"},
    {KeyHome, "khome", "kHOM", "kHOM"}, {KeyEnd, "kend", "kEND", "kEND"},
    {KeyPageUp, "kpp", "kPRV", "kPRV"}, {KeyPageDown, "knp", "kNXT", "kNXT"},
    {KeyInsert, "kich1", "kIC", "kIC"}, {KeyDelete, "kdch1", "kDC", "kDC"},
};

// xterm's modifier parameters: 2 Shift up to 8 Shift+Alt+Ctrl.
constexpr int firstModifierParameter = 2;
constexpr int lastModifierParameter = 8;

// kf1 to kf12 are F1 to F12; each further dozen is the same keys with a
// modifier, as ncurses numbers xterm's: kf13 Shift+F1, kf25 Ctrl+F1, kf37
// Ctrl+Shift+F1, kf49 Alt+F1, kf61 Alt+Shift+F1 (up to kf63).
constexpr int functionKeysInDozen = 12;
constexpr int lastFunctionKey = 63;
constexpr std::uint8_t functionKeyDozens[] = {
    0,
    ModifierShift,
    ModifierControl,
    ModifierControl | ModifierShift,
    ModifierAlt,
    ModifierAlt | ModifierShift,
};

void AddKey(std::vector<TerminfoKey>& keys, const std::string& name, std::uint32_t key,
            std::uint8_t modifiers) {
    const char* sequence = StringOf(name.c_str());
    if (sequence != nullptr && *sequence != '\0') {
        keys.push_back({sequence, key, modifiers});
    }
}

void AddEditingKeys(std::vector<TerminfoKey>& keys) {
    for (const KeyNames& names : editingKeyNames) {
        AddKey(keys, names.plain, names.key, 0);
        AddKey(keys, names.shifted, names.key, ModifierShift);
        if (std::string_view(names.stem) != names.shifted) {
            AddKey(keys, names.stem, names.key, ModifierShift);
        }
        for (int parameter = firstModifierParameter; parameter <= lastModifierParameter;
             ++parameter) {
            AddKey(keys, names.stem + std::to_string(parameter), names.key,
                   static_cast<std::uint8_t>(parameter - 1));
        }
    }
    AddKey(keys, "kcbt", KeyTab, ModifierShift);
}

void AddFunctionKeys(std::vector<TerminfoKey>& keys) {
    for (int number = 1; number <= lastFunctionKey; ++number) {
        const int dozen = (number - 1) / functionKeysInDozen;
        const auto key = static_cast<std::uint32_t>(KeyF1 + (number - 1) % functionKeysInDozen);
        AddKey(keys, "kf" + std::to_string(number), key, functionKeyDozens[dozen]);
    }
}

}  // namespace

TerminfoColours LookUpTerminfoColours(const char* term, int fd) {
    TerminfoColours found;
    if (LoadEntry(term, fd)) {
        found.known = true;
        found.colours = std::max(Tinfo().tigetnum("colors"), 0);
        found.directColour = HasDirectColour();
    }
    UnloadEntry();
    return found;
}

std::vector<TerminfoKey> LookUpTerminfoKeys(const char* term, int fd) {
    std::vector<TerminfoKey> keys;
    if (LoadEntry(term, fd)) {
        AddEditingKeys(keys);
        AddFunctionKeys(keys);
    }
    UnloadEntry();
    return keys;
}

TerminfoErasing LookUpTerminfoErasing(const char* term, int fd) {
    TerminfoErasing found;
    if (LoadEntry(term, fd)) {
        found.backgroundColourErase = HasFlag("bce");
        found.eraseCharacters = HasString("ech");
    }
    UnloadEntry();
    return found;
}
