// The line index of the description: where every 32nd line starts, how many
// lines the text has and how wide its widest line is, and whether it is
// UTF-8, all from one read of the text. With it any line is reached by
// reading at most 31 others, near the start and near the end alike, and the
// index takes well under a byte a line.
#pragma once

#include "description/description_encoding.h"
#include "description/description_file.h"

// Reads the text from its start to its end, one block at a time (each block
// a place where an interrupt may end the run), and leaves the file at its
// start.
void IndexDescriptionLines();
// Forgets the index, as for a description not yet read.
void ForgetLineIndex();
bool LineIndexKnown();

// Lines as the passes count them: at least 1, also for an empty text.
int DescriptionLineCount();
// The widest line in columns of the reading, at most 255: bytes, Latin-1
// and code page 437 count a column a byte, UTF-8 a column a character; tabs
// run to the next tab stop.
int WidestDescriptionLine(DescriptionEncoding encoding);
// The whole text's UTF-8, line by line: the first bad byte's line and its
// byte column. Bytes past the first lineByteCapacity of a longer line are
// never shown or cut and are not looked at.
Utf8Survey IndexedUtf8Survey();

// The UTF-8 of the first lines only, up to lineCount of them: enough to
// choose the reading of the first screen before the text is indexed. Leaves
// the file at its start.
Utf8Survey SurveyFirstLines(int lineCount);

// Leaves the file where line (from 1) starts, so that ReadDescriptionLine
// reads it next. Before the index is known it reads from the start.
void SeekDescriptionLine(int line);
