// The "Expand filename" editor: a dialog frame drawn by the toolkit, and an
// editing loop of its own over the prefix, the fixed marker for the cut name
// and the suffix.
#include "converter/affix_editor.h"

#include <cstdint>

#include "console/console.h"
#include "converter/field_set.h"
#include "description/description_encoding.h"
#include "dialog/dialog_loop.h"
#include "dialog/dialog_record.h"
#include "dialog/display_glyphs.h"
#include "dialog/key_help_box.h"
#include "dialog/key_state_table.h"
#include "selector/screen_region.h"
#include "selector/screen_snapshot.h"

namespace {

// Runs a key loop that edits the global Affixes in place, over a dialog the toolkit has put on the
// screen. Each pass redraws the line from Affixes, places the cursor, reads a key into LastKey and
// hands it to one of two handlers, until Enter. The handlers share the part being edited and its
// character count; that count must stay equal to the text's length, as it sets both the cursor
// column and the limits for typing and deleting.
enum AffixPart : std::uint8_t {
    PrefixPart = 1,
    SuffixPart = 2,
};

// Its 14 characters and two parts of 13 fill the 40 cells of the field exactly.
constexpr std::string_view selectedAreaMarker = "+SelectedArea+";
// Field position on the screen: the dialog's corner plus the field's offset in FillAffixDialog, so
// column 13 + 12 = 25 and row 10 + 2 = 12. Both places have to change together.
constexpr int fieldColumn = 25;
constexpr int fieldRow = 12;
constexpr int fieldEndColumn = 65;  // the first column behind the 40 cells
constexpr std::uint8_t enterKey = 13;
constexpr std::uint8_t backspaceKey = 8;

ScreenSnapshot editorSnapshot;

void FillAffixDialog(DialogRecord& record) {
    record.title.Assign("Expand filename");
    record.x = 13;
    record.y = 10;
    record.width = 53;
    record.height = 4;
    record.background = 1;
    record.foreground = 14;

    DialogInputLine& nameLine = record.inputLines[1];
    nameLine.labelText.Assign("Filename: ");
    nameLine.labelX = 2;
    nameLine.labelY = 2;
    nameLine.fieldX = 12;
    nameLine.fieldY = 2;
    nameLine.background = 1;
    nameLine.foreground = 14;
    nameLine.hotkeyColour = 15;
    nameLine.fieldBackground = 0;
    nameLine.fieldForeground = 15;
    nameLine.focusColour = 7;
    nameLine.maxLength = 40;
}

// Typed characters as the names will hold them.
void WriteTyped(const BoundedText<13>& typed) {
    ListText<13> characters;
    for (int k = 0; k < typed.Length(); ++k) {
        characters.Append(TypedCharacter(typed.At(k)));
    }
    WriteListText(characters.View());
}

// Rewrites all 40 cells of the field, so that a shortened text leaves nothing
// behind.
void DrawAffixLine() {
    MoveCursor(fieldColumn, fieldRow);
    SetForeground(7);
    WriteTyped(Affixes.prefix);
    SetForeground(14);
    WriteText(selectedAreaMarker);
    SetForeground(7);
    WriteTyped(Affixes.suffix);
    while (CursorColumn() < fieldEndColumn) {
        WriteText(" ");
    }
}

void PlaceCursor(AffixPart current, int count) {
    int column = fieldColumn + count;
    if (current == SuffixPart) {
        // With a prefix of 2 and a suffix of 3 characters the cursor lands at 25 + 3 + 2 + 14 =
        // 44, just behind the suffix.
        column += Affixes.prefix.Length() + static_cast<int>(selectedAreaMarker.size());
    }
    MoveCursor(column, fieldRow);
}

BoundedText<13>& CurrentText(AffixPart current) {
    return current == PrefixPart ? Affixes.prefix : Affixes.suffix;
}

void ApplyCharacterKey(AffixPart current, int& count) {
    // Enter's 13 matches neither branch, so it ends the loop without entering the text; a 14th
    // character is ignored.
    if (LastKey >= 32 && count < 13) {
        CurrentText(current).Append(LastKey);
        ++count;
    } else if (LastKey == backspaceKey && count > 0) {
        CurrentText(current).DropLast();
        --count;
    }
}

constexpr KeyHelpLine editorKeys[] = {
    {"Characters", "type the prefix, or the suffix (13 at most)"},
    {"Right", "on to the suffix"},
    {"Left", "back to the prefix"},
    {"Backspace", "delete the last character"},
    {"Enter", "go on with these names"},
    {"Ctrl+C, Ctrl+Z", "stop the run, suspend it"},
    {"F1", "these keys"},
};

void ApplyExtendedKey(AffixPart& current, int& count) {
    if (LastKey == scanRight && current == PrefixPart) {
        current = SuffixPart;
        // The cursor goes behind the last character, the one place where Append and DropLast work.
        count = Affixes.suffix.Length();
    } else if (LastKey == scanLeft && current == SuffixPart) {
        current = PrefixPart;
        count = Affixes.prefix.Length();
    } else if (LastKey == helpScanCode) {
        ShowKeyHelp({"Keys of Expand filename", editorKeys, MousePresent});
    }
}

}  // namespace

void EditNameAffixes(const NameAffixes& start) {
    TakeSnapshot(editorSnapshot);
    ResetDialog(Dialog);
    LoadDisplayGlyphs(false);
    FillAffixDialog(Dialog);
    RunDialog(Dialog, false);

    Affixes = start;
    AffixPart current = PrefixPart;
    int count = Affixes.prefix.Length();
    do {
        DrawAffixLine();
        PlaceCursor(current, count);
        LastKey = GetKey();
        if (LastKey != 0) {
            ApplyCharacterKey(current, count);
        } else {
            // A 0 announces an extended key, whose scan code is the next GetKey. It has to be
            // fetched in the same pass, or the next one would take it for a typed character.
            LastKey = GetKey();
            ApplyExtendedKey(current, count);
        }
    } while (LastKey != enterKey);

    PutBackSnapshot(editorSnapshot);
}
