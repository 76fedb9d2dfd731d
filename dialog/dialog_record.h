// A dialog described by one record: where the window stands, its colours and
// title, and its labels, check boxes, radio buttons and input lines. Item
// positions are offsets from the dialog's top-left corner (the left end of the
// title bar). An item is absent while its text is empty; a group is present
// when its item 1 is. In item texts "~" marks the next character as the
// item's hotkey (Alt with that letter or digit).
#pragma once

#include <cstdint>

#include "console/bounded_text.h"

using DialogText = BoundedText<78>;

struct KeyHelp;

inline constexpr int labelCount = 20;
inline constexpr int checkBoxCount = 27;
inline constexpr int radioButtonCount = 20;
inline constexpr int inputLineCount = 22;

// The item groups, as focusGroup and the dialog loop number them.
enum DialogGroup : std::uint8_t {
    CheckBoxGroup = 1,
    RadioButtonGroup = 2,
    InputLineGroup = 3,
};

// A label shows text, or, when characters is not empty, those Unicode
// characters as themselves, untouched by loaded glyphs: text from the user's
// files, such as a file name.
struct DialogLabel {
    std::uint8_t x;
    std::uint8_t y;
    std::uint8_t background;
    std::uint8_t foreground;
    DialogText text;
    UnicodeText<78> characters;
};

struct DialogCheckBox {
    std::uint8_t x;
    std::uint8_t y;
    std::uint8_t background;
    std::uint8_t foreground;
    std::uint8_t hotkeyColour;
    std::uint8_t focusColour;
    std::int8_t stepUp;
    std::int8_t stepDown;
    std::int8_t stepLeft;
    std::int8_t stepRight;
    DialogText text;
    std::uint8_t checked;
};

struct DialogRadioButton {
    std::uint8_t x;
    std::uint8_t y;
    std::uint8_t background;
    std::uint8_t foreground;
    std::uint8_t hotkeyColour;
    std::uint8_t focusColour;
    std::int8_t stepUp;
    std::int8_t stepDown;
    std::int8_t stepLeft;
    std::int8_t stepRight;
    DialogText text;
    std::uint8_t selected;
};

struct DialogInputLine {
    std::uint8_t labelX;
    std::uint8_t labelY;
    std::uint8_t fieldX;
    std::uint8_t fieldY;
    std::uint8_t background;
    std::uint8_t foreground;
    std::uint8_t hotkeyColour;
    std::uint8_t fieldBackground;
    std::uint8_t fieldForeground;
    std::uint8_t focusColour;
    std::int8_t stepUp;
    std::int8_t stepDown;
    std::int8_t stepLeft;
    std::int8_t stepRight;
    DialogText labelText;
    DialogText value;
    std::uint8_t maxLength;
};

// Arrays are indexed from 1, as the items are numbered; element 0 is unused.
struct DialogRecord {
    std::uint8_t x;
    std::uint8_t y;
    std::uint8_t width;
    std::uint8_t height;
    std::uint8_t background;
    std::uint8_t foreground;
    std::uint8_t focusGroup;  // 1 check boxes, 2 radio buttons, 3 input lines
    const KeyHelp* keyHelp;   // what F1 shows while the dialog runs; nullptr: nothing
    // The hotkeys work without Alt too, where Alt may not come through; a
    // dialog with input lines, where letters are typed, keeps Alt for them.
    bool plainHotkeys;
    DialogText title;
    DialogLabel labels[labelCount + 1];
    DialogCheckBox checkBoxes[checkBoxCount + 1];
    DialogRadioButton radioButtons[radioButtonCount + 1];
    DialogInputLine inputLines[inputLineCount + 1];
};

// The one record that the program's dialogs share, filled anew for each use.
extern DialogRecord Dialog;
// The colour LoadDisplayGlyphs fills the desktop with.
extern std::uint8_t desktopColour;

// Every field to its default, except focusGroup, which stays as it was.
void ResetDialog(DialogRecord& record);
// Once at start, before any other dialog operation.
void InitDialogToolkit();
