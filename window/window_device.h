// The window device: the screen in an SDL2 window of its own, drawn as a VGA
// text mode draws it (9x16 cells, the standard font and the loaded glyphs,
// the exact palette), with real key presses and releases and the mouse in
// the window. Used by coltag-window instead of the user's terminal.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "console/input_event.h"

// Switches the console to the window device. The window opens when the
// screen is first shown; without a display the run ends then with one line
// on standard error and exit code 1.
void UseWindowDevice();

// The key event a PC keyboard gives for an SDL key event (scan code,
// modifiers, press, repeat or release); text is the character it types, 0
// when none. KeyUnknown for keys a PC keyboard has not got.
KeyEvent KeyEventOfSdl(const SDL_KeyboardEvent& sdlKey, std::uint32_t text);

// The cell under window pixel (x, y) for a picture shown at the place and
// scale the window fits it to; cells outside the picture are clamped to it.
MouseEvent MouseEventOfSdl(int x, int y, std::uint32_t sdlButtons, int windowWidth,
                           int windowHeight);
