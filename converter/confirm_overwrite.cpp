// The "Confirm" dialog before a stored tag is written over, and the answer
// that can be kept for all further files.
#include "converter/confirm_overwrite.h"

#include "converter/driver.h"
#include "dialog/dialog_loop.h"
#include "dialog/dialog_record.h"
#include "dialog/key_state_table.h"

std::uint8_t OverwriteChoice = AskEachTime;

namespace {

void FillLabel(DialogLabel& label, std::uint8_t x, std::uint8_t y, std::uint8_t foreground,
               std::string_view text) {
    label.x = x;
    label.y = y;
    label.background = 1;
    label.foreground = foreground;
    label.text.Assign(text);
}

void FillConfirmDialog(DialogRecord& record) {
    record.title.Assign("Confirm");
    record.x = 18;
    record.y = 9;
    record.width = 44;
    record.height = 7;
    record.background = 1;
    record.foreground = 14;
    record.focusGroup = 1;

    DialogText nameLine(currentName.View());
    nameLine.Append(" file is already TAGged!");
    FillLabel(record.labels[1], 2, 2, 12, nameLine.View());
    FillLabel(record.labels[2], 2, 3, 7, "If you want to overwrite it, press");
    FillLabel(record.labels[3], 37, 3, 14, "Enter!");
    FillLabel(record.labels[4], 2, 4, 7, "If you don't want to write, press");
    FillLabel(record.labels[5], 37, 4, 14, "ESC!");

    DialogCheckBox& acceptForAll = record.checkBoxes[1];
    acceptForAll.x = 5;
    acceptForAll.y = 5;
    acceptForAll.background = 1;
    acceptForAll.foreground = 7;
    acceptForAll.hotkeyColour = 15;
    acceptForAll.focusColour = 14;
    acceptForAll.text.Assign("~Accept choice for all files ");
    acceptForAll.checked = 0;
}

bool EnterEndedDialog() {
    return KeyStateTable[scanEnter] != 0;
}

}  // namespace

bool ConfirmOverwrite() {
    if (OverwriteChoice == AskEachTime) {
        ResetDialog(Dialog);
        FillConfirmDialog(Dialog);
        RunDialog(Dialog, true);
        if (Dialog.checkBoxes[1].checked != 0) {
            OverwriteChoice = EnterEndedDialog() ? OverwriteAll : SkipAll;
        }
    }
    return OverwriteChoice == OverwriteAll || EnterEndedDialog();
}
