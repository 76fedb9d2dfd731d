// The window device: the screen in an SDL2 window of its own, drawn as a VGA
// text mode draws it (9x16 cells, the standard font and the loaded glyphs,
// the exact palette), with real key presses and releases, the mouse and its
// wheel in the window. Used by coltag-window instead of the user's terminal.
#pragma once

// Switches the console to the window device. The window opens when the
// screen is first shown; where no display answers (none named, or none at
// DISPLAY or WAYLAND_DISPLAY) the run ends then with one line on standard
// error and exit code 1. A close request (the close button, the window
// manager's or another client's, the window destroyed) is Ctrl+C.
void UseWindowDevice();
