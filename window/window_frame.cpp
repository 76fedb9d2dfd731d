// The picture on the window: drawn by the processor, only the rectangle that
// changed, and on X11 put on the window without a round trip to the server,
// so that a blink of the cursor is one wake-up and no graphics driver's
// threads are started.
#include "window/window_frame.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "window/window_picture.h"
#include "window/x11_window.h"

namespace {

struct Drawing {
    SDL_Window* window = nullptr;
    SDL_Surface* picture = nullptr;  // over shown
    SDL_Surface* own = nullptr;      // the window's pixels, where the program keeps them
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(picturePixelCount);
    std::vector<std::uint32_t> shown = std::vector<std::uint32_t>(picturePixelCount);
    bool drawn = false;         // shown is on the window
    bool surfaceStale = false;  // the window's size changed: all is drawn anew
    bool exposed = false;       // uncovered: its pixels are put on it again
};

Drawing drawing;

// The smallest rectangle of the picture that holds every pixel in which now
// and before differ; 0 wide when none does.
SDL_Rect ChangedPart(const std::vector<std::uint32_t>& now,
                     const std::vector<std::uint32_t>& before) {
    int left = pictureWidth;
    int right = 0;
    int top = pictureHeight;
    int bottom = 0;
    for (int y = 0; y < pictureHeight; ++y) {
        auto rowNow = now.begin() + y * pictureWidth;
        auto rowBefore = before.begin() + y * pictureWidth;
        auto first = std::mismatch(rowNow, rowNow + pictureWidth, rowBefore).first;
        if (first == rowNow + pictureWidth) {
            continue;
        }
        auto last = std::mismatch(std::make_reverse_iterator(rowNow + pictureWidth),
                                  std::make_reverse_iterator(rowNow),
                                  std::make_reverse_iterator(rowBefore + pictureWidth))
                        .first;
        left = std::min(left, static_cast<int>(first - rowNow));
        right = std::max(right, static_cast<int>(last.base() - rowNow));
        top = std::min(top, y);
        bottom = y + 1;
    }
    if (bottom == 0) {
        return {0, 0, 0, 0};
    }
    return {left, top, right - left, bottom - top};
}

// The window's pixels: on X11 a surface of the program's own that
// X11PutPixels puts on the window, else SDL's window surface.
SDL_Surface* Canvas() {
    if (!X11TakesPixels()) {
        return SDL_GetWindowSurface(drawing.window);
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(drawing.window, &width, &height);
    if (drawing.own == nullptr || drawing.own->w != width || drawing.own->h != height) {
        SDL_FreeSurface(drawing.own);
        drawing.own = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    }
    return drawing.own;
}

void Present(SDL_Surface* canvas, const SDL_Rect& target) {
    if (X11TakesPixels()) {
        X11PutPixels(static_cast<std::uint32_t*>(canvas->pixels), canvas->pitch / 4, canvas->h,
                     target);
    } else {
        SDL_UpdateWindowSurfaceRects(drawing.window, &target, 1);
    }
}

// The part of the picture at its whole-number scale in the canvas; where it
// lands there, cut to the frame.
SDL_Rect BlitPart(SDL_Surface* canvas, SDL_Rect part) {
    PictureFit fit = FitPicture(canvas->w, canvas->h);
    SDL_Rect target{fit.x + part.x * fit.scale, fit.y + part.y * fit.scale, part.w * fit.scale,
                    part.h * fit.scale};
    SDL_BlitScaled(drawing.picture, &part, canvas, &target);
    return target;
}

// The whole window: black bars and the picture in the middle.
void DrawWhole() {
    SDL_Surface* canvas = Canvas();
    if (canvas == nullptr) {
        return;
    }
    SDL_FillRect(canvas, nullptr, SDL_MapRGB(canvas->format, 0, 0, 0));
    BlitPart(canvas, {0, 0, pictureWidth, pictureHeight});
    Present(canvas, {0, 0, canvas->w, canvas->h});
    drawing.drawn = true;
    drawing.surfaceStale = false;
    drawing.exposed = false;
}

void DrawPart(SDL_Rect part) {
    SDL_Surface* canvas = Canvas();
    if (canvas == nullptr) {
        return;
    }
    SDL_Rect target = BlitPart(canvas, part);
    if (target.w > 0 && target.h > 0) {
        Present(canvas, target);
    }
}

}  // namespace

bool OpenFrame(SDL_Window* window) {
    drawing.window = window;
    drawing.picture = SDL_CreateRGBSurfaceWithFormatFrom(
        drawing.shown.data(), pictureWidth, pictureHeight, 32,
        pictureWidth * static_cast<int>(sizeof(std::uint32_t)), SDL_PIXELFORMAT_RGB888);
    return drawing.picture != nullptr;
}

std::uint32_t* FramePixels() {
    return drawing.pixels.data();
}

// Nothing is drawn while the picture stays the same, and of a change only the
// rectangle around it.
void ShowFrame() {
    if (X11WindowGone()) {
        return;
    }
    SDL_Rect part = ChangedPart(drawing.pixels, drawing.shown);
    if (drawing.drawn && part.w == 0) {
        return;
    }
    std::copy(drawing.pixels.begin(), drawing.pixels.end(), drawing.shown.begin());
    if (!drawing.drawn || drawing.surfaceStale) {
        DrawWhole();
    } else {
        DrawPart(part);
    }
}

void TakeFrameEvent(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        drawing.surfaceStale = true;
    } else if (event.event == SDL_WINDOWEVENT_EXPOSED) {
        drawing.exposed = true;
    }
}

// What the window events asked for: a new size is drawn anew, an uncovered
// window shown again as it was.
void CatchUpFrame() {
    if (X11WindowGone() || !drawing.drawn) {
        return;
    }
    if (drawing.surfaceStale) {
        DrawWhole();
    } else if (drawing.exposed) {
        SDL_Surface* canvas = Canvas();
        if (canvas != nullptr) {
            Present(canvas, {0, 0, canvas->w, canvas->h});
        }
        drawing.exposed = false;
    }
}

void CloseFrame() {
    SDL_FreeSurface(drawing.own);
    SDL_FreeSurface(drawing.picture);
    drawing.own = nullptr;
    drawing.picture = nullptr;
}
