// Target names: the cut, its affixes and the forms a name is looked up in.
#include "converter/target_name.h"

#include <fcntl.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "console/codepage.h"
#include "console/console.h"
#include "converter/command_line.h"
#include "converter/driver.h"
#include "converter/field_set.h"

// Turns the filename cut of a list line, together with the typed prefix and suffix, into the bytes
// under which the file is looked up. The parts are first joined as characters of the list, then
// encoded into up to four candidate forms, which are tried against the folder in order of
// preference. The chosen bytes and the flag for their encoding are set together, because showing
// the name later depends on both. The list's encoding must be settled before a name is built.
bool nameMayBeCut = false;
bool currentNameInUtf8 = false;

namespace {

constexpr int shortNameLength = 13;
constexpr int shortNameBlockWidth = 12;
// Two cuts, with and without their outer blanks, times two encodings; AddForms adds at most two
// forms a call.
constexpr int mostForms = 4;

struct NameForm {
    BoundedText<255> bytes;
    bool utf8;
};

struct NameForms {
    NameForm forms[mostForms];
    int count = 0;
};

std::u32string_view WithoutBlanks(std::u32string_view cut) {
    while (!cut.empty() && cut.front() == U' ') {
        cut.remove_prefix(1);
    }
    while (!cut.empty() && cut.back() == U' ') {
        cut.remove_suffix(1);
    }
    return cut;
}

void AppendTyped(ListText<255>& name, const BoundedText<13>& typed) {
    for (int k = 0; k < typed.Length(); ++k) {
        // Affixes are kept as typed codes, so each is translated before it joins characters of the
        // list.
        name.Append(TypedCharacter(typed.At(k)));
    }
}

int FilenameBlockWidth() {
    return Fields.filenameRegion.rightColumn - Fields.filenameRegion.leftColumn + 1;
}

ListText<255> JoinedName(std::u32string_view cut, bool& mayBeCut) {
    ListText<255> name;
    AppendTyped(name, Affixes.prefix);
    name.Append(cut);
    AppendTyped(name, Affixes.suffix);
    mayBeCut = false;
    if (!Options.longNames) {
        // Measured before the cut below, which would hide the excess: a prefix of 2, a cut of 8
        // and a suffix of 4 make 14, so the flag is set and the last character goes.
        mayBeCut = FilenameBlockWidth() >= shortNameBlockWidth || name.Length() > shortNameLength;
        name.Assign(name.View().substr(0, shortNameLength));
    }
    return name;
}

// In the list's encoding a name too long for 255 bytes ends at the last
// whole character that fits.
BoundedText<255> ListBytes(const ListText<255>& name) {
    BoundedText<255> bytes;
    for (char32_t character : name.View()) {
        if (!AppendEncoded(bytes, character)) {
            // Going on could add a later, shorter character after a gap: at 254 bytes a two-byte
            // character is refused, but an ASCII one after it would fit.
            break;
        }
    }
    return bytes;
}

// False when the UTF-8 form would not fit whole.
bool Utf8Bytes(const ListText<255>& name, BoundedText<255>& bytes) {
    std::string text;
    for (char32_t character : name.View()) {
        AppendUtf8(text, character);
    }
    bytes.Assign(text);
    return text.size() <= static_cast<std::size_t>(bytes.Capacity());
}

// A UTF-8 list already yields UTF-8 as its own bytes, and codes read as bytes are not Unicode
// characters to encode.
bool HasUtf8Form() {
    return descriptionEncoding == Latin1Text || descriptionEncoding == CodePage437Text;
}

// Equal bytes are kept once, under the flag they first came with. A plain ASCII name without outer
// blanks thus ends as a single form, which spares BuildTargetName the lookup.
void AddForm(NameForms& forms, const BoundedText<255>& bytes, bool utf8) {
    for (int k = 0; k < forms.count; ++k) {
        if (forms.forms[k].bytes.View() == bytes.View()) {
            return;
        }
    }
    forms.forms[forms.count++] = {bytes, utf8};
}

void AddForms(NameForms& forms, const ListText<255>& characters) {
    AddForm(forms, ListBytes(characters), false);
    BoundedText<255> utf8;
    if (HasUtf8Form() && Utf8Bytes(characters, utf8)) {
        AddForm(forms, utf8, true);
    }
}

void DecodeUtf8Name(std::string_view name, ListText<255>& characters) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
    auto length = static_cast<std::int32_t>(name.size());
    std::int32_t index = 0;
    characters.Clear();
    while (index < length) {
        UChar32 character;
        U8_NEXT(bytes, index, length, character);
        // U8_NEXT moves index past a bad sequence and gives a negative value, so the loop still
        // advances.
        characters.Append(character < 0 ? placeholderCharacter : static_cast<char32_t>(character));
    }
}

bool NoFileNamed(const BoundedText<255>& bytes) {
    std::string path(bytes.View());
    // Other errors, such as a folder that may not be searched, don't prove the name absent, so
    // that form is still taken.
    return faccessat(AT_FDCWD, path.c_str(), F_OK, 0) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

const NameForm& FormOnDisk(const NameForms& forms) {
    for (int k = 0; k < forms.count; ++k) {
        if (!NoFileNamed(forms.forms[k].bytes)) {
            return forms.forms[k];
        }
    }
    return forms.forms[0];
}

}  // namespace

bool NameCutNamesFile() {
    return !WithoutBlanks(Fields.nameCut.View()).empty();
}

void BuildTargetName() {
    NameForms forms;
    AddForms(forms, JoinedName(WithoutBlanks(Fields.nameCut.View()), nameMayBeCut));
    bool keptMayBeCut = false;
    // The flag of this second join is dropped: nameMayBeCut goes on describing the name without
    // its outer blanks.
    AddForms(forms, JoinedName(Fields.nameCut.View(), keptMayBeCut));
    const NameForm& chosen = forms.count == 1 ? forms.forms[0] : FormOnDisk(forms);
    currentName = chosen.bytes;
    currentNameInUtf8 = chosen.utf8;
}

void CurrentNameCharacters(ListText<255>& characters) {
    if (currentNameInUtf8) {
        DecodeUtf8Name(currentName.View(), characters);
    } else {
        DecodeName(currentName.View(), characters);
    }
}
