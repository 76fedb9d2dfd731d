// Drawing the picture on the window: only the rectangle where it changed,
// scaled by whole factors to the window with black bars around, as
// FitPicture places it. Nothing is drawn on a window that has gone.
#pragma once

#include <SDL.h>

#include <cstdint>

// Makes ready to draw on window; false when SDL cannot (SDL_GetError says
// why).
bool OpenFrame(SDL_Window* window);

// Where the picture is painted before it is shown: picturePixelCount pixels,
// 0x00RRGGBB, row by row.
std::uint32_t* FramePixels();

// Shows what FramePixels holds: the rectangle where it differs from what the
// window shows, or all of it the first time and after a change of size.
void ShowFrame();

// A window event, noted: a new size is drawn anew, and an uncovered window
// gets its pixels again, at the next CatchUpFrame (after a look's events).
void TakeFrameEvent(const SDL_WindowEvent& event);
void CatchUpFrame();

void CloseFrame();
