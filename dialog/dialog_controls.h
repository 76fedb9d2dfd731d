// The actions that change a dialog's items while it runs. Each changes the
// record in place and paints the cells it changed; the dialog loop redraws
// every item on its next pass in any case. Item numbers are within their
// group's range.
#pragma once

#include "dialog/dialog_record.h"

// Inverts checked of a present check box and paints its mark; an absent box
// is left alone.
void ToggleCheckBox(DialogRecord& record, int item);

// Clears every selected radio button, present or not, then selects this one,
// present or not; exactly one is selected afterwards.
void SelectRadioButton(DialogRecord& record, int item);

// Lets the user type the input line's value anew, with the keyboard given
// back to GetKey and the cursor shown. Enter stores what was typed, Esc keeps
// the old value (the field shows the typed text until it is redrawn). Returns
// with the key hook in again, entries 1 to 127 of the key-state table clear,
// and the cursor hidden.
void EditInputLine(DialogRecord& record, int item);
