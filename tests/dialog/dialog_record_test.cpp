/*
 * Checks that ResetDialog brings a record to its defaults whatever it held before, and that
 * InitDialogToolkit sets the desktop colour. The reset test starts from a record filled with a
 * non-default byte, resets it, and then walks the items of each kind from index 1. focusGroup is
 * the exception: it must come through unchanged.
 */
#include "dialog/dialog_record.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A record with every byte set, so that a field the reset forgets shows.
DialogRecord ScribbledRecord() {
    DialogRecord record;
    // The byte 0x5A is 90, which is none of the defaults expected below, so a byte-sized field
    // that was skipped cannot pass by chance.
    std::memset(static_cast<void*>(&record), 0x5A, sizeof record);
    // The texts are assigned after the fill, which would overwrite them. They hold real content,
    // so Empty() is true later only if the reset cleared them.
    for (DialogCheckBox& box : record.checkBoxes) {
        box.text.Assign("~Box");
    }
    for (DialogInputLine& line : record.inputLines) {
        line.labelText.Assign("~Line");
        line.value.Assign("typed");
    }
    return record;
}

TEST(ResetDialog, GivesTheDefaultsAndKeepsFocusGroup) {
    DialogRecord record = ScribbledRecord();
    // The value differs from both the fill byte and zero, so the test notices a reset that clears
    // the field.
    record.focusGroup = 3;
    ResetDialog(record);

    EXPECT_EQ(record.x, 0);
    EXPECT_EQ(record.y, 0);
    EXPECT_EQ(record.width, 0);
    EXPECT_EQ(record.height, 0);
    EXPECT_EQ(record.background, 0);
    EXPECT_EQ(record.foreground, 7);
    EXPECT_EQ(record.focusGroup, 3);
    EXPECT_TRUE(record.title.Empty());
    for (int i = 1; i <= labelCount; ++i) {
        const DialogLabel& label = record.labels[i];
        EXPECT_EQ(label.x + label.y + label.background, 0) << "label " << i;
        EXPECT_EQ(label.foreground, 7) << "label " << i;
        EXPECT_TRUE(label.text.Empty()) << "label " << i;
    }
    for (int i = 1; i <= checkBoxCount; ++i) {
        const DialogCheckBox& box = record.checkBoxes[i];
        EXPECT_EQ(box.x + box.y, 0) << "check box " << i;
        EXPECT_EQ(box.background, 0) << "check box " << i;
        EXPECT_EQ(box.foreground, 7) << "check box " << i;
        EXPECT_EQ(box.hotkeyColour, 14) << "check box " << i;
        EXPECT_EQ(box.focusColour, 15) << "check box " << i;
        // A step of 1 in each direction makes arrows move to the neighbouring item unless a dialog
        // sets something else.
        EXPECT_TRUE(box.stepUp == 1 && box.stepDown == 1 && box.stepLeft == 1 && box.stepRight == 1)
            << "check box " << i;
        EXPECT_TRUE(box.text.Empty()) << "check box " << i;
        EXPECT_EQ(box.checked, 0) << "check box " << i;
    }
    for (int i = 1; i <= radioButtonCount; ++i) {
        const DialogRadioButton& button = record.radioButtons[i];
        EXPECT_EQ(button.x + button.y, 0) << "radio button " << i;
        EXPECT_EQ(button.background, 0) << "radio button " << i;
        EXPECT_EQ(button.foreground, 7) << "radio button " << i;
        EXPECT_EQ(button.hotkeyColour, 14) << "radio button " << i;
        EXPECT_EQ(button.focusColour, 15) << "radio button " << i;
        EXPECT_TRUE(button.stepUp == 1 && button.stepDown == 1 && button.stepLeft == 1 &&
                    button.stepRight == 1)
            << "radio button " << i;
        EXPECT_TRUE(button.text.Empty()) << "radio button " << i;
        // Button 1 starts selected, so a fresh group has exactly one choice. A dialog that wants
        // another button must clear this one.
        EXPECT_EQ(button.selected, i == 1 ? 1 : 0) << "radio button " << i;
    }
    for (int i = 1; i <= inputLineCount; ++i) {
        const DialogInputLine& line = record.inputLines[i];
        EXPECT_EQ(line.labelX + line.labelY + line.fieldX + line.fieldY, 0) << "input line " << i;
        EXPECT_EQ(line.background, 0) << "input line " << i;
        EXPECT_EQ(line.foreground, 7) << "input line " << i;
        EXPECT_EQ(line.hotkeyColour, 14) << "input line " << i;
        // The field has its own background, 8, while the label's background is 0.
        EXPECT_EQ(line.fieldBackground, 8) << "input line " << i;
        EXPECT_EQ(line.fieldForeground, 7) << "input line " << i;
        EXPECT_EQ(line.focusColour, 15) << "input line " << i;
        EXPECT_TRUE(line.stepUp == 1 && line.stepDown == 1 && line.stepLeft == 1 &&
                    line.stepRight == 1)
            << "input line " << i;
        EXPECT_TRUE(line.labelText.Empty()) << "input line " << i;
        EXPECT_TRUE(line.value.Empty()) << "input line " << i;
        // One character is the starting limit; a dialog with longer input has to raise it.
        EXPECT_EQ(line.maxLength, 1) << "input line " << i;
    }
}

TEST(InitDialogToolkit, SetsTheDesktopColour) {
    // The colour is a global, so it is first set to something other than 7 to show that the call
    // changes it.
    desktopColour = 0;
    InitDialogToolkit();
    EXPECT_EQ(desktopColour, 7);
}

}  // namespace
