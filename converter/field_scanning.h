// The two passes over the description file that turn the marked regions into
// tag values and target names. A region's rows are line numbers of the file
// and its columns the columns of a line as the listing shows it.
#pragma once

#include "console/bounded_text.h"
#include "converter/field_set.h"
#include "description/description_encoding.h"
#include "selector/screen_region.h"

// The line being scanned, as columns, and its number in the current pass
// (the first line is 1). The count is wide enough that no line after the
// 255th wraps round into the marked rows. Lines below the listing's 22 rows
// lie in no region, so they are split from the file but not decoded.
extern ListText<255> lineBuffer;
extern int lineNumber;

// The columns of lineBuffer from leftColumn on, at most the region's width
// of them and at most capacity; empty when the line ends before leftColumn.
// Spaces are kept.
ListText<255> CutColumns(const ScreenRegion& region, int capacity);

// Replaces each tag value whose region is active and whose rows hold
// lineNumber by the bytes its cut of lineBuffer gives a tag field; the other
// values keep what they hold.
void ExtractFields(int lineNumber);

// Pass 1: every active value ends with the cut of the last line of its rows.
// Expects the description file at its start.
void CollectFieldValues();

// Pass 2: the values again line by line, and for every line in the Filename
// rows whose cut is not blank the target name built and the file tagged. Expects the description
// file at its start.
void TagListedFiles();
