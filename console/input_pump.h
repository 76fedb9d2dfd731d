// The program's looks at its input: the operations of console.h that read
// the keyboard and the mouse come here, take what the session has read from
// the terminal, and feed it to the PC keyboard and the mouse one event at a
// time.
#pragma once

// Shows the screen when the look may wait, then feeds one event on: a key
// to the PC keyboard, a mouse report to the mouse. True when it fed anything
// (a press-only key's modifiers let go count too).
//
// With mayWait, once two looks in a row have found nothing, it sleeps until
// the terminal sends something or a signal comes, so that a program polling
// for input uses no processor time and does not wake up. The looks right
// after a change never wait: a caller that notes the state at the start of
// its wait for a change sees the state as it is, not the change it is about
// to wait for.
bool PumpInput(bool mayWait);
