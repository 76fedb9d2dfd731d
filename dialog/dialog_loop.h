// Running a dialog: drawn, then (when interactive) worked with hotkeys, Tab,
// the arrow keys and Space until Enter or ESC is held, and the screen under it
// put back; F1 shows the record's key help meanwhile. A run that is not
// interactive draws the dialog once and leaves it on the screen.
#pragma once

#include "dialog/dialog_record.h"

// Writes the fitted geometry and every changed item state back into record.
// Afterwards the key-state table holds Enter when Enter ended the run and ESC
// when ESC did, until the next run clears it.
void RunDialog(DialogRecord& record, bool interactive);
