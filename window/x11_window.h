// What the window device needs of X where SDL shows the window on X11: the
// connection to wait on, so that a signal ends the wait as it does in a
// terminal; pixels put on the window without waiting for the server, so that
// a blink of the cursor is one wake-up; and a window destroyed by another
// client (xdotool windowclose) taken as a close request instead of the X
// error that would end the process.
#pragma once

#include <SDL.h>

#include <cstdint>

// Watches window from now on where it is on X11; elsewhere does nothing.
void WatchX11Window(SDL_Window* window);

// The X connection, readable when events come; -1 when the window is not on
// X11 (Wayland, SDL's dummy driver).
int X11EventDescriptor();

// Whether the window takes pixels of 0x00RRGGBB as they are (a true-colour
// visual of 24 bits): then X11PutPixels draws, else the caller draws through
// SDL.
bool X11TakesPixels();

// Puts part of pixels, an image of width x height row by row, at the same
// place on the window, and sends it off without waiting for an answer.
void X11PutPixels(std::uint32_t* pixels, int width, int height, const SDL_Rect& part);

// Whether event, an SDL_SYSWMEVENT, says that the window has been destroyed.
bool X11WindowDestroyed(const SDL_Event& event);

// Whether the window has gone: nothing is drawn on it any more, and the X
// errors that drawing on it or closing it would raise are ignored.
bool X11WindowGone();
