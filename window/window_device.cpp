// The window device: SDL2 for the window, its events and its waits; the
// picture is painted by window_picture and drawn on the window by
// window_frame, and the events are made the console's by window_input. A
// wait for keys sleeps until an event, a signal or the cursor's next blink.
#include "window/window_device.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/mouse.h"
#include "console/signals.h"
#include "terminal/frame_output.h"
#include "terminal/session.h"
#include "terminal/terminal_device.h"
#include "window/window_frame.h"
#include "window/window_input.h"
#include "window/window_picture.h"
#include "window/x11_window.h"

namespace {

using Clock = std::chrono::steady_clock;

// The VGA cursor is on for 16 frames and off for 16 at its 70 Hz.
constexpr auto cursorBlinkHalf = std::chrono::milliseconds(229);
constexpr int initialScale = 2;

struct Window {
    SDL_Window* window = nullptr;
    std::string reply;  // the answer to the capability query
    FrameView lastView{};
    bool viewKnown = false;
    Clock::time_point blinkStart = Clock::now();
    bool signalKeys = false;
    bool closeRequested = false;
    std::uint32_t buttons = 0;    // SDL's button mask, as the events left it
    std::uint16_t modifiers = 0;  // SDL's modifiers, as the key events left them
};

Window window;

// ---- Opening ------------------------------------------------------------------

[[noreturn]] void NoDisplay(const std::string& reason) {
    std::fprintf(stderr, "coltag-window: no display to open a window on (%s)\n", reason.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// The drivers of the displays that the environment names. A Wayland display
// named without a path is a socket in XDG_RUNTIME_DIR; without that, Wayland
// itself would say so on standard error.
std::string NamedDrivers() {
    std::string drivers;
    if (Named("DISPLAY")) {
        drivers = "x11";
    }
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (Named("WAYLAND_DISPLAY") && (*wayland == '/' || Named("XDG_RUNTIME_DIR"))) {
        drivers += drivers.empty() ? "wayland" : ",wayland";
    }
    return drivers;
}

// What the display variables name, "DISPLAY=:1" and the like.
std::string NamedDisplays() {
    std::string named;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (Named(variable)) {
            named +=
                (named.empty() ? "" : ", ") + std::string(variable) + "=" + std::getenv(variable);
        }
    }
    return named;
}

// SDL falls back on drivers that draw nowhere (offscreen) when no display
// answers: only the displays named are tried, unless a driver is asked for
// by name (the tests' dummy one).
void StartVideo() {
    bool asked = Named("SDL_VIDEODRIVER");
    std::string drivers = NamedDrivers();
    if (!asked && !Named("DISPLAY") && !Named("WAYLAND_DISPLAY")) {
        NoDisplay("DISPLAY is not set");
    }
    if (!asked && drivers.empty()) {
        NoDisplay("WAYLAND_DISPLAY=" + std::string(std::getenv("WAYLAND_DISPLAY")) +
                  " without XDG_RUNTIME_DIR");
    }
    if (!asked) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        NoDisplay(asked ? std::string(SDL_GetError()) : "none answers at " + NamedDisplays());
    }
}

void OpenWindow() {
    if (window.window != nullptr) {
        return;
    }
    // The console's own handlers note the signals; SDL must not take them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A program that waits for keys lets the screen saver start.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    StartVideo();
    // Where SDL keeps the window's surface on X11 (a visual that X11PutPixels
    // does not take), it stays in memory: a texture on the graphics driver
    // would start the driver's worker threads. Wayland has no other way.
    if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    window.window = SDL_CreateWindow("coltag", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     pictureWidth * initialScale, pictureHeight * initialScale,
                                     SDL_WINDOW_RESIZABLE);
    if (window.window == nullptr) {
        NoDisplay(SDL_GetError());
    }
    // Smaller, the picture would lose its last column and row.
    SDL_SetWindowMinimumSize(window.window, pictureWidth, pictureHeight);
    WatchX11Window(window.window);
    if (!OpenFrame(window.window)) {
        NoDisplay(SDL_GetError());
    }
    window.modifiers = static_cast<std::uint16_t>(SDL_GetModState());
    SDL_StartTextInput();
}

// ---- Drawing ------------------------------------------------------------------

bool CursorPhaseOn() {
    auto since = Clock::now() - window.blinkStart;
    return (since / cursorBlinkHalf) % 2 == 0;
}

PictureView PictureOf(const FrameView& view) {
    MouseState pointer = MousePointer();
    return {view.cells,          view.cursorColumn, view.cursorRow,
            view.cursorVisible,  CursorPhaseOn(),   view.brightBackground,
            MousePointerShown(), pointer.x / 8 + 1, pointer.y / 8 + 1};
}

// ---- Events -------------------------------------------------------------------

bool IsCloseRequest(const SDL_Event& event) {
    return event.type == SDL_QUIT ||
           (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) ||
           X11WindowDestroyed(event);
}

bool IsControlC(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_C &&
           (event.key.keysym.mod & KMOD_CTRL) != 0;
}

// While the program works without reading keys, Ctrl+C and a close request
// raise SIGINT, as Ctrl+C does in a terminal then: the run ends after the
// file in hand. Other keys and the mouse wait for no one.
void WatchForInterrupt() {
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
        if (IsCloseRequest(event) || IsControlC(event)) {
            std::raise(SIGINT);
        } else if (event.type == SDL_WINDOWEVENT) {
            TakeFrameEvent(event.window);
        }
    }
    CatchUpFrame();
}

void ShowScreen(const FrameView& view) {
    OpenWindow();
    if (window.signalKeys) {
        WatchForInterrupt();
    }
    window.lastView = view;
    window.viewKnown = true;
    PaintPicture(PictureOf(view), FramePixels());
    ShowFrame();
}

// The cursor blinks where it is shown: on the screen.
bool CursorBlinks() {
    const FrameView& view = window.lastView;
    return window.viewKnown && view.cursorVisible && view.cursorColumn >= 1 &&
           view.cursorColumn <= screenColumnCount && view.cursorRow >= 1 &&
           view.cursorRow <= screenRowCount;
}

// How long a wait for events may sleep: until the cursor's next blink, or
// for as long as the caller waits (-1: until something comes).
int SleepLimit(int timeoutMs) {
    if (timeoutMs == 0 || !CursorBlinks()) {
        return timeoutMs;
    }
    auto since = Clock::now() - window.blinkStart;
    auto next = (since / cursorBlinkHalf + 1) * cursorBlinkHalf - since;
    int blink = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(next).count());
    return timeoutMs < 0 ? blink : std::min(timeoutMs, blink);
}

// Sleeps until events come, a signal comes or limitMs pass. On X11 the wait
// is on the connection and on the signals, so that a signal ends it as it
// ends a terminal's (SDL's own wait sleeps on through signals).
void AwaitEvents(int limitMs) {
    SDL_PumpEvents();
    if (limitMs == 0 || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) {
        return;
    }
    int connection = X11EventDescriptor();
    if (connection < 0) {
        SDL_WaitEventTimeout(nullptr, limitMs);
        return;
    }
    pollfd watched[2] = {{connection, POLLIN, 0}, {SignalWakeDescriptor(), POLLIN, 0}};
    if (poll(watched, watched[1].fd >= 0 ? 2 : 1, limitMs) > 0 && watched[1].revents != 0) {
        ClearSignalWakes();  // the caller looks at the signals next
    }
}

std::uint32_t TextOf(const SDL_Event& next) {
    const auto* text = reinterpret_cast<const unsigned char*>(next.text.text);
    std::uint32_t code = text[0];
    if (code < 0x80) {
        return code;
    }
    int length = code >= 0xF0 ? 4 : code >= 0xE0 ? 3 : 2;
    code &= 0xFFu >> (length + 1);
    for (int k = 1; k < length && text[k] != 0; ++k) {
        code = code << 6 | (text[k] & 0x3Fu);
    }
    return code;
}

// The character a key down types comes as an event of its own right after it.
std::uint32_t TypedText(const SDL_KeyboardEvent& key) {
    if (key.type != SDL_KEYDOWN) {
        return 0;
    }
    SDL_PumpEvents();
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1) {
        SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
        return TextOf(next);
    }
    return 0;
}

InputEvent KeyInput(const KeyEvent& key) {
    InputEvent event;
    event.kind = InputEvent::Kind::Key;
    event.key = key;
    return event;
}

InputEvent MouseInput(const MouseEvent& mouse) {
    InputEvent event;
    event.kind = InputEvent::Kind::Mouse;
    event.mouse = mouse;
    return event;
}

// A close request is Ctrl+C: the run ends as an interrupted one does.
void CloseAsInterrupt(std::deque<InputEvent>& events) {
    if (window.closeRequested) {
        return;  // the close button sends a close and a quit
    }
    window.closeRequested = true;
    KeyEvent control;
    control.key = 'c';
    control.modifiers = ModifierControl;
    control.reportsRelease = true;
    events.push_back(KeyInput(control));
}

// A place in window coordinates, in the window's pixels (more of them on a
// high-density display), with the window's size in pixels.
struct WindowPixel {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

WindowPixel PixelOf(int x, int y) {
    WindowPixel pixel;
    SDL_GetWindowSizeInPixels(window.window, &pixel.width, &pixel.height);
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window.window, &windowWidth, &windowHeight);
    pixel.x = windowWidth > 0 ? x * pixel.width / windowWidth : x;
    pixel.y = windowHeight > 0 ? y * pixel.height / windowHeight : y;
    return pixel;
}

// Where the event puts the pointer, and which buttons it leaves held.
void MouseAt(int x, int y, std::deque<InputEvent>& events) {
    WindowPixel pixel = PixelOf(x, y);
    events.push_back(
        MouseInput(MouseEventOfSdl(pixel.x, pixel.y, window.buttons, pixel.width, pixel.height)));
}

void TakeMouse(const SDL_Event& sdl, std::deque<InputEvent>& events) {
    if (sdl.type == SDL_MOUSEMOTION) {
        window.buttons = sdl.motion.state;
        MouseAt(sdl.motion.x, sdl.motion.y, events);
        return;
    }
    std::uint32_t button = SDL_BUTTON(sdl.button.button);
    window.buttons =
        sdl.type == SDL_MOUSEBUTTONDOWN ? window.buttons | button : window.buttons & ~button;
    MouseAt(sdl.button.x, sdl.button.y, events);
}

void TakeWheel(const SDL_MouseWheelEvent& wheel, std::deque<InputEvent>& events) {
    WindowPixel pixel = PixelOf(wheel.mouseX, wheel.mouseY);
    MouseEvent mouse = WheelEventOfSdl(wheel, window.modifiers, window.buttons, pixel.x, pixel.y,
                                       pixel.width, pixel.height);
    if (mouse.wheelRows != 0 || mouse.wheelColumns != 0) {
        events.push_back(MouseInput(mouse));
    }
}

void Translate(const SDL_Event& sdl, std::deque<InputEvent>& events) {
    if (IsCloseRequest(sdl)) {
        CloseAsInterrupt(events);
        return;
    }
    switch (sdl.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            window.modifiers = sdl.key.keysym.mod;
            KeyEvent key = KeyEventOfSdl(sdl.key, TypedText(sdl.key));
            if (key.key != KeyUnknown) {
                events.push_back(KeyInput(key));
            }
            break;
        }
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            TakeMouse(sdl, events);
            break;
        case SDL_MOUSEWHEEL:
            TakeWheel(sdl.wheel, events);
            break;
        case SDL_WINDOWEVENT:
            TakeFrameEvent(sdl.window);
            break;
        default:
            break;
    }
}

void TakeEvents(std::deque<InputEvent>& events) {
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl) == 1) {
        Translate(sdl, events);
    }
    CatchUpFrame();
}

bool Read(std::string& bytes, std::deque<InputEvent>& events, int timeoutMs, bool&) {
    if (!window.reply.empty()) {
        bytes += window.reply;
        window.reply.clear();
        return true;
    }
    OpenWindow();
    std::size_t before = events.size();
    TakeEvents(events);
    if (events.size() == before) {
        AwaitEvents(SleepLimit(timeoutMs));
        TakeEvents(events);
    }
    if (CursorBlinks()) {
        ShowScreen(window.lastView);  // its phase may have turned
    }
    return events.size() > before;
}

// The session asks what the terminal can do; the window answers as a
// terminal with the kitty keyboard protocol would, so that the console
// takes presses and releases as they come.
bool Write(const char* bytes, std::size_t length) {
    std::string_view sent(bytes, length);
    if (sent.find("\x1b[c") != std::string_view::npos) {
        window.reply += "\x1b[?31u\x1b[?62;22c";
    }
    return true;
}

bool IsTerminal() {
    OpenWindow();
    return true;
}
bool EnterRawMode() {
    return true;
}
void LeaveRawMode() {}
void LetKeysSignal(bool on) {
    window.signalKeys = on;
}

void Size(int& columns, int& rows) {
    columns = screenColumnCount;
    rows = screenRowCount;
}

const char* Environment(const char* name) {
    std::string_view variable(name);
    if (variable == "COLORTERM") {
        return "truecolor";
    }
    if (variable == "TERM") {
        return "xterm-256color";  // for the mouse
    }
    return std::getenv(name);
}

// The window draws the screen itself, in its own colours.
TerminfoColours NoTerminfo(const char*) {
    return {};
}

void Print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void PrintError(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void Suspend() {}

// A window that another client destroyed is left as it is: SDL would
// destroy it again, and X would answer with an error once SDL no longer
// catches them.
[[noreturn]] void Exit(int exitCode) {
    if (window.window != nullptr && !X11WindowGone()) {
        CloseFrame();
        SDL_DestroyWindow(window.window);
        SDL_Quit();
    }
    std::exit(exitCode);
}

const TerminalDevice windowDevice = {IsTerminal, EnterRawMode, LeaveRawMode, LetKeysSignal, Write,
                                     Read,       Size,         Environment,  NoTerminfo,    Print,
                                     PrintError, Suspend,      Exit,         ShowScreen};

}  // namespace

void UseWindowDevice() {
    UseTerminalDevice(windowDevice);
}
