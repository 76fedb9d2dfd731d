// The shared dialog record, its defaults and the toolkit's start-up.
#include "dialog/dialog_record.h"

// Brings a dialog record back to a blank state, so that the next dialog described in it shows
// nothing of the last. ResetDialog sets the window's fields itself and passes each array element,
// element 0 included, to a helper for its kind. Cleared texts make the items absent until they are
// filled in.
DialogRecord Dialog;
std::uint8_t desktopColour;

namespace {

void ResetLabel(DialogLabel& label) {
    label.x = 0;
    label.y = 0;
    label.background = 0;
    label.foreground = 7;
    label.text.Clear();
    label.characters.Clear();
}

// Check boxes and radio buttons share every field but their state.
template <typename Item>
void ResetChoice(Item& item) {
    item.x = 0;
    item.y = 0;
    item.background = 0;
    item.foreground = 7;
    item.hotkeyColour = 14;
    item.focusColour = 15;
    // Steps are distances, not directions: BackwardTarget subtracts stepUp, so 1 leads from item 4
    // to item 3.
    item.stepUp = 1;
    item.stepDown = 1;
    item.stepLeft = 1;
    item.stepRight = 1;
    item.text.Clear();
}

void ResetInputLine(DialogInputLine& line) {
    line.labelX = 0;
    line.labelY = 0;
    line.fieldX = 0;
    line.fieldY = 0;
    line.background = 0;
    line.foreground = 7;
    line.hotkeyColour = 14;
    line.fieldBackground = 8;
    line.fieldForeground = 7;
    line.focusColour = 15;
    line.stepUp = 1;
    line.stepDown = 1;
    line.stepLeft = 1;
    line.stepRight = 1;
    line.labelText.Clear();
    line.value.Clear();
    line.maxLength = 1;
}

}  // namespace

void ResetDialog(DialogRecord& record) {
    record.x = 0;
    record.y = 0;
    record.width = 0;
    record.height = 0;
    record.background = 0;
    record.foreground = 7;
    record.keyHelp = nullptr;
    record.plainHotkeys = false;
    record.title.Clear();
    for (DialogLabel& label : record.labels) {
        ResetLabel(label);
    }
    for (DialogCheckBox& box : record.checkBoxes) {
        ResetChoice(box);
        box.checked = 0;
    }
    for (DialogRadioButton& button : record.radioButtons) {
        ResetChoice(button);
        button.selected = 0;
    }
    // To preselect another button, clear this one too: drawing keeps the first selected button and
    // clears the later ones.
    record.radioButtons[1].selected = 1;
    for (DialogInputLine& line : record.inputLines) {
        ResetInputLine(line);
    }
}

void InitDialogToolkit() {
    desktopColour = 7;
}
