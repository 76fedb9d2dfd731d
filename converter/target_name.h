// The name that a line of the Filename rows gives its file, as the file
// system holds it: the cut without the blanks around it, the affixes around
// that, in the list's bytes, and where no file has that name, the forms a
// Linux folder may hold it in instead.
#pragma once

#include "console/bounded_text.h"
#include "description/description_encoding.h"

// Set by BuildTargetName when the name may lack characters that the list
// holds: the Filename block stood at its 12-column limit, or prefix, cut and
// suffix came to more than 13 characters.
extern bool nameMayBeCut;

// Set by BuildTargetName when currentName holds the UTF-8 form of a name in
// a list read as Latin-1 or code page 437.
extern bool currentNameInUtf8;

// currentName as characters of the list, for every message that names the
// file.
void CurrentNameCharacters(ListText<255>& characters);

// Whether the name cut holds anything but blanks; a blank cut names no file.
bool NameCutNamesFile();

// currentName := prefix + nameCut + suffix, cut to 13 characters, or with
// long names to what fits the file system's 255 bytes. The cut goes in
// without the blanks at its ends. The name is tried as the list's bytes and,
// for a list read as Latin-1 or code page 437, as the same characters in
// UTF-8, the encoding of Linux names; then both again with the cut's blanks
// kept. The first form that a file has is taken, else the first. Only a
// name with more than one form costs a look at the folder.
void BuildTargetName();
