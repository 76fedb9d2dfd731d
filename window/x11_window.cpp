// The X side of the window: Xlib's connection and error handler, reached
// through SDL's own display (SDL_syswm.h).
#include "window/x11_window.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <bit>

namespace {

struct X11Watch {
    Display* display = nullptr;
    Window window = 0;
    bool gone = false;
    XErrorHandler previous = nullptr;  // SDL's, which ends the process
    Visual* visual = nullptr;          // where it takes 0x00RRGGBB pixels
    int depth = 0;
    GC gc = nullptr;
};

X11Watch watch;

// A window or drawable that does not exist, and it is ours, tells that it has
// gone; once it has, the errors of what SDL still does with it (draw,
// destroy) are its going's too.
int TakeError(Display* display, XErrorEvent* error) {
    bool missing = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (watch.gone || (missing && error->resourceid == watch.window)) {
        watch.gone = true;
        return 0;
    }
    return watch.previous != nullptr ? watch.previous(display, error) : 0;
}

// 8 bits each of red, green and blue, as SDL's own drawing takes them too
// (Xvfb's visual is a DirectColor one); no alpha, which would make the
// window see-through.
bool TakesPixels(const XWindowAttributes& attributes) {
    const Visual* visual = attributes.visual;
    bool direct = visual->c_class == TrueColor || visual->c_class == DirectColor;
    return attributes.depth == 24 && direct && visual->red_mask == 0xFF0000 &&
           visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
}

}  // namespace

void WatchX11Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    watch.display = info.info.x11.display;
    watch.window = info.info.x11.window;
    watch.previous = XSetErrorHandler(TakeError);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // for DestroyNotify
    XWindowAttributes attributes;
    if (XGetWindowAttributes(watch.display, watch.window, &attributes) != 0 &&
        TakesPixels(attributes)) {
        watch.visual = attributes.visual;
        watch.depth = attributes.depth;
        watch.gc = XCreateGC(watch.display, watch.window, 0, nullptr);
    }
}

bool X11TakesPixels() {
    return watch.gc != nullptr;
}

// Xlib sends the image in the server's byte order, turning it from the
// order given here, the processor's.
void X11PutPixels(std::uint32_t* pixels, int width, int height, const SDL_Rect& part) {
    XImage* image =
        XCreateImage(watch.display, watch.visual, static_cast<unsigned>(watch.depth), ZPixmap, 0,
                     reinterpret_cast<char*>(pixels), static_cast<unsigned>(width),
                     static_cast<unsigned>(height), 32, width * 4);
    if (image == nullptr) {
        return;
    }
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    XPutImage(watch.display, watch.window, watch.gc, image, part.x, part.y, part.x, part.y,
              static_cast<unsigned>(part.w), static_cast<unsigned>(part.h));
    image->data = nullptr;  // the caller's
    XDestroyImage(image);
    // Sending, xcb also reads what has come in; those events are taken into
    // Xlib's queue here, where SDL looks, or no wait would see them.
    XEventsQueued(watch.display, QueuedAfterFlush);
}

int X11EventDescriptor() {
    return watch.display != nullptr ? ConnectionNumber(watch.display) : -1;
}

bool X11WindowDestroyed(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return false;
    }
    const XEvent& x = event.syswm.msg->msg.x11.event;
    bool destroyed = x.type == DestroyNotify && x.xdestroywindow.window == watch.window;
    watch.gone = watch.gone || destroyed;
    return destroyed;
}

bool X11WindowGone() {
    return watch.gone;
}
