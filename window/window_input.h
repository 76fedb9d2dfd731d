// SDL's input events as the console's: a key as a PC keyboard gives it, and
// the mouse and its wheel in the cells of the picture as the window fits it.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "console/input_event.h"

// The key event a PC keyboard gives for an SDL key event (scan code,
// modifiers, press, repeat or release); text is the character it types, 0
// when none. KeyUnknown for keys a PC keyboard has not got.
KeyEvent KeyEventOfSdl(const SDL_KeyboardEvent& sdlKey, std::uint32_t text);

// The cell under pixel (x, y) of a window of windowWidth x windowHeight
// pixels, for the picture shown at the place and scale FitPicture gives;
// cells outside the picture are clamped to it.
MouseEvent MouseEventOfSdl(int x, int y, std::uint32_t sdlButtons, int windowWidth,
                           int windowHeight);

// A turn of the wheel at pixel (x, y), in steps: wheelRows +1 a step down,
// -1 up; wheelColumns +1 a step right, -1 left. With Shift held (in
// sdlModifiers) the vertical wheel turns sideways: down is right.
MouseEvent WheelEventOfSdl(const SDL_MouseWheelEvent& wheel, std::uint16_t sdlModifiers,
                           std::uint32_t sdlButtons, int x, int y, int windowWidth,
                           int windowHeight);
