// Whether a terminal draws a character in exactly one cell. The screen holds
// one character a cell, so what a terminal draws wider (East Asian wide and
// fullwidth characters, emoji presented as emoji), as nothing (controls,
// combining and format characters, other default-ignorable ones, the vowels
// and finals of conjoining Hangul) or not at all (unassigned code points,
// surrogates, anything past U+10FFFF) never goes to it as a cell's content.
// East Asian ambiguous characters take one cell, as terminals outside East
// Asian locales draw them; the line graphics of code page 437 are among them.
#pragma once

// The characters below U+0180 and those of code page 437 are answered without
// ICU, so that a run that shows only those never loads it.
bool TakesOneCell(char32_t character);

// The same answer from ICU's Unicode properties alone, for every character.
bool PropertiesTakeOneCell(char32_t character);
