// The keys of a selection as F1 shows them.
#pragma once

#include "selector/screen_region.h"

// The key help for a rectangle in mode: the keys as this terminal takes them
// (Shift for the right Shift and Ctrl or Alt for the left one where it reports
// presses only), the mouse where there is one, and ESC as the Filename step
// or a later one takes it.
void ShowSelectionKeys(SelectionMode mode, bool filenameStep);
