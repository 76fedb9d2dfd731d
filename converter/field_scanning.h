// The two passes over the description file that turn the marked regions into
// tag values and target names. A region's rows are line numbers of the file
// and its columns character positions in a line.
#pragma once

#include "console/bounded_text.h"
#include "converter/field_set.h"
#include "selector/screen_region.h"

// The line being scanned, and its number in the current pass (the first line
// is 1). The count is wide enough that no line after the 255th wraps round
// into the marked rows.
extern BoundedText<255> lineBuffer;
extern int lineNumber;

// The characters of lineBuffer from leftColumn on, at most the region's width
// of them and at most capacity; empty when the line ends before leftColumn.
// Spaces are kept.
BoundedText<255> CutColumns(const ScreenRegion& region, int capacity);

// Replaces each tag value whose region is active and whose rows hold
// lineNumber by its cut of lineBuffer; the other values keep what they hold.
void ExtractFields(int lineNumber);

// Pass 1: every active value ends with the cut of the last line of its rows.
// Expects the description file at its start.
void CollectFieldValues();

// Pass 2: the values again line by line, and for every line in the Filename
// rows the target name built and the file tagged. Expects the description
// file at its start.
void TagListedFiles();

// currentName := prefix + nameCut + suffix, cut to 13 characters.
void BuildTargetName();
