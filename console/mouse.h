// The mouse: reports from the terminal in cells become a pointer in the
// virtual 640x200 pixels (8 a cell both ways), held inside the limits. The
// operations of console.h for the mouse live here, but for ReadMouse, which
// looks at the input (input_pump.cpp).
#pragma once

#include "console/console.h"
#include "console/input_event.h"

void DeliverMouseEvent(const MouseEvent& event);

// Pointer back to the top left, buttons up, limits to the whole screen, the
// pointer hidden, and no mouse until ResetMouse finds one (a fresh driver).
void ResetMouseState();

// Whether the pointer is to be shown: there is a mouse and ShowMouse has
// balanced every HideMouse.
bool MousePointerShown();
// Where the pointer is now, without a look at the device.
MouseState MousePointer();
// What ReadMouse reports: the pointer and buttons, all 0 without a mouse.
MouseState ReportedMouseState();
