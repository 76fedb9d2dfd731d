// The input that has reached the program: key and mouse events from the
// terminal, in the order they came. The session fills it; the keyboard and
// the mouse are fed from it, and nothing in it calls back into the session.
#pragma once

#include "console/input_event.h"

void QueueInput(const InputEvent& event);

// Whether TakeInput would give an event. With keysWait, keys stay queued (a
// press-only key still waits to be read) and only mouse events are taken, so
// that a drag is not held up by a key the program reads only afterwards.
bool InputQueued(bool keysWait);
bool TakeInput(InputEvent& event, bool keysWait);
// Whether what TakeInput would give is a mouse event.
bool MouseInputNext(bool keysWait);

void ClearInputQueue();
