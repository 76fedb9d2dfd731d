// The window device: SDL2 for the window, its events and its frames; the
// picture itself is painted by window_picture. One file: the window, its
// keys and its mouse come from one SDL event loop.
#include "window/window_device.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/mouse.h"
#include "terminal/frame_output.h"
#include "terminal/session.h"
#include "terminal/terminal_device.h"
#include "window/window_picture.h"

namespace {

using Clock = std::chrono::steady_clock;

// The VGA cursor is on for 16 frames and off for 16 at its 70 Hz.
constexpr auto cursorBlinkHalf = std::chrono::milliseconds(229);
constexpr int initialScale = 2;

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<std::uint32_t> pixels =
        std::vector<std::uint32_t>(static_cast<std::size_t>(pictureWidth) * pictureHeight);
    std::vector<std::uint32_t> shown;  // the picture on the window now
    std::string reply;                 // the answer to the capability query
    FrameView lastView{};
    bool viewKnown = false;
    Clock::time_point blinkStart = Clock::now();
    bool signalKeys = false;
    std::uint32_t buttons = 0;  // SDL's button mask, as the events left it
};

Window window;

[[noreturn]] void NoDisplay() {
    std::fprintf(stderr, "coltag-window: no display to open a window on (%s)\n", SDL_GetError());
    std::_Exit(1);
}

// SDL falls back on drivers that draw nowhere; without a display to name, or
// a driver asked for by name (the tests' dummy one), there is no window.
bool DisplayNamed() {
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

void OpenWindow() {
    if (window.window != nullptr) {
        return;
    }
    if (!DisplayNamed()) {
        SDL_SetError("DISPLAY is not set");
        NoDisplay();
    }
    // The console's own handlers note the signals; SDL must not take them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        NoDisplay();
    }
    window.window = SDL_CreateWindow("coltag", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     pictureWidth * initialScale, pictureHeight * initialScale,
                                     SDL_WINDOW_RESIZABLE);
    if (window.window == nullptr) {
        NoDisplay();
    }
    window.renderer = SDL_CreateRenderer(window.window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (window.renderer == nullptr) {
        window.renderer = SDL_CreateRenderer(window.window, -1, SDL_RENDERER_SOFTWARE);
    }
    window.texture =
        window.renderer == nullptr
            ? nullptr
            : SDL_CreateTexture(window.renderer, SDL_PIXELFORMAT_ARGB8888,
                                SDL_TEXTUREACCESS_STREAMING, pictureWidth, pictureHeight);
    if (window.texture == nullptr) {
        NoDisplay();
    }
    SDL_StartTextInput();
}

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

// The picture at its whole-number scale in the middle, black around it.
void Present() {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(window.renderer, &width, &height);
    PictureFit fit = FitPicture(width, height);
    SDL_UpdateTexture(window.texture, nullptr, window.shown.data(),
                      pictureWidth * static_cast<int>(sizeof(std::uint32_t)));
    SDL_SetRenderDrawColor(window.renderer, 0, 0, 0, 255);
    SDL_RenderClear(window.renderer);
    SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
    SDL_RenderCopy(window.renderer, window.texture, nullptr, &target);
    SDL_RenderPresent(window.renderer);
}

bool IsControlC(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_C &&
           (event.key.keysym.mod & KMOD_CTRL) != 0;
}

// While the program works without reading keys, Ctrl+C and the close button
// raise SIGINT, as Ctrl+C does in a terminal then: the run ends after the
// file in hand.
void WatchForInterrupt() {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        if (event.type == SDL_QUIT || IsControlC(event)) {
            std::raise(SIGINT);
        }
    }
}

// Nothing is drawn while the picture stays the same.
void ShowScreen(const FrameView& view) {
    OpenWindow();
    if (window.signalKeys) {
        WatchForInterrupt();
    }
    window.lastView = view;
    window.viewKnown = true;
    PaintPicture(PictureOf(view), window.pixels.data());
    if (window.pixels == window.shown) {
        return;
    }
    window.shown = window.pixels;
    Present();
}

bool CursorBlinks() {
    return window.viewKnown && window.lastView.cursorVisible;
}

// How long a wait for events may sleep: until the cursor's next blink, or
// for as long as nothing comes.
int SleepLimit(int timeoutMs) {
    if (timeoutMs == 0) {
        return 0;
    }
    if (!CursorBlinks()) {
        return -1;
    }
    auto since = Clock::now() - window.blinkStart;
    auto next = (since / cursorBlinkHalf + 1) * cursorBlinkHalf - since;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(next).count());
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

// The close button is Ctrl+C: the run ends as an interrupted one does.
void CloseAsInterrupt(std::deque<InputEvent>& events) {
    KeyEvent control;
    control.key = 'c';
    control.modifiers = ModifierControl;
    control.reportsRelease = true;
    events.push_back(KeyInput(control));
}

// Where the event puts the pointer, and which buttons it leaves held.
void MouseAt(int x, int y, std::uint32_t buttons, std::deque<InputEvent>& events) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(window.renderer, &width, &height);
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window.window, &windowWidth, &windowHeight);
    if (windowWidth > 0 && windowHeight > 0) {  // high-density displays
        x = x * width / windowWidth;
        y = y * height / windowHeight;
    }
    events.push_back(MouseInput(MouseEventOfSdl(x, y, buttons, width, height)));
}

void TakeMouse(const SDL_Event& sdl, std::deque<InputEvent>& events) {
    if (sdl.type == SDL_MOUSEMOTION) {
        window.buttons = sdl.motion.state;
        MouseAt(sdl.motion.x, sdl.motion.y, window.buttons, events);
        return;
    }
    std::uint32_t button = SDL_BUTTON(sdl.button.button);
    window.buttons =
        sdl.type == SDL_MOUSEBUTTONDOWN ? window.buttons | button : window.buttons & ~button;
    MouseAt(sdl.button.x, sdl.button.y, window.buttons, events);
}

void Translate(const SDL_Event& sdl, std::deque<InputEvent>& events) {
    switch (sdl.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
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
        case SDL_QUIT:
            CloseAsInterrupt(events);
            break;
        case SDL_WINDOWEVENT:
            if (!window.shown.empty()) {
                Present();  // resized or uncovered: the same picture, fitted anew
            }
            break;
        default:
            break;
    }
}

bool Read(std::string& bytes, std::deque<InputEvent>& events, int timeoutMs, bool&) {
    if (!window.reply.empty()) {
        bytes += window.reply;
        window.reply.clear();
        return true;
    }
    OpenWindow();
    std::size_t before = events.size();
    SDL_Event sdl;
    int limit = SleepLimit(timeoutMs);
    bool came = limit == 0 ? SDL_PollEvent(&sdl) == 1 : SDL_WaitEventTimeout(&sdl, limit) == 1;
    while (came) {
        Translate(sdl, events);
        came = SDL_PollEvent(&sdl) == 1;
    }
    if (CursorBlinks()) {
        ShowScreen(window.lastView);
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

[[noreturn]] void Exit(int exitCode) {
    if (window.window != nullptr) {
        SDL_DestroyWindow(window.window);
        SDL_Quit();
    }
    std::exit(exitCode);
}

const TerminalDevice windowDevice = {IsTerminal, EnterRawMode, LeaveRawMode, LetKeysSignal, Write,
                                     Read,       Size,         Environment,  NoTerminfo,    Print,
                                     PrintError, Suspend,      Exit,         ShowScreen};

// ---- Keys --------------------------------------------------------------------

struct SdlKey {
    SDL_Scancode scancode;
    std::uint32_t key;
};

// Keys by their place on the keyboard, as a PC keyboard's scan codes name
// places; text keys by the US character at that place.
constexpr SdlKey sdlKeys[] = {
    {SDL_SCANCODE_ESCAPE, KeyEscape},
    {SDL_SCANCODE_RETURN, KeyEnter},
    {SDL_SCANCODE_BACKSPACE, KeyBackspace},
    {SDL_SCANCODE_TAB, KeyTab},
    {SDL_SCANCODE_SPACE, KeySpace},
    {SDL_SCANCODE_MINUS, '-'},
    {SDL_SCANCODE_EQUALS, '='},
    {SDL_SCANCODE_LEFTBRACKET, '['},
    {SDL_SCANCODE_RIGHTBRACKET, ']'},
    {SDL_SCANCODE_BACKSLASH, '\\'},
    {SDL_SCANCODE_SEMICOLON, ';'},
    {SDL_SCANCODE_APOSTROPHE, '\''},
    {SDL_SCANCODE_GRAVE, '`'},
    {SDL_SCANCODE_COMMA, ','},
    {SDL_SCANCODE_PERIOD, '.'},
    {SDL_SCANCODE_SLASH, '/'},
    {SDL_SCANCODE_INSERT, KeyInsert},
    {SDL_SCANCODE_DELETE, KeyDelete},
    {SDL_SCANCODE_HOME, KeyHome},
    {SDL_SCANCODE_END, KeyEnd},
    {SDL_SCANCODE_PAGEUP, KeyPageUp},
    {SDL_SCANCODE_PAGEDOWN, KeyPageDown},
    {SDL_SCANCODE_LEFT, KeyLeft},
    {SDL_SCANCODE_RIGHT, KeyRight},
    {SDL_SCANCODE_UP, KeyUp},
    {SDL_SCANCODE_DOWN, KeyDown},
    {SDL_SCANCODE_LSHIFT, KeyLeftShift},
    {SDL_SCANCODE_RSHIFT, KeyRightShift},
    {SDL_SCANCODE_LCTRL, KeyLeftControl},
    {SDL_SCANCODE_RCTRL, KeyRightControl},
    {SDL_SCANCODE_LALT, KeyLeftAlt},
    {SDL_SCANCODE_RALT, KeyRightAlt},
    {SDL_SCANCODE_LGUI, KeyLeftSuper},
    {SDL_SCANCODE_RGUI, KeyRightSuper},
    {SDL_SCANCODE_APPLICATION, KeyMenu},
    {SDL_SCANCODE_CAPSLOCK, KeyCapsLock},
    {SDL_SCANCODE_NUMLOCKCLEAR, KeyNumLock},
    {SDL_SCANCODE_SCROLLLOCK, KeyScrollLock},
    {SDL_SCANCODE_KP_ENTER, KeyKeypadEnter},
    {SDL_SCANCODE_KP_PLUS, KeyKeypadAdd},
    {SDL_SCANCODE_KP_MINUS, KeyKeypadSubtract},
    {SDL_SCANCODE_KP_MULTIPLY, KeyKeypadMultiply},
    {SDL_SCANCODE_KP_DIVIDE, KeyKeypadDivide},
};

// The keypad's digits with Num Lock on, its moves with it off.
struct KeypadKey {
    SDL_Scancode scancode;
    int digit;
    std::uint32_t move;
};

constexpr KeypadKey keypadKeys[] = {
    {SDL_SCANCODE_KP_0, 0, KeyKeypadInsert},       {SDL_SCANCODE_KP_1, 1, KeyKeypadEnd},
    {SDL_SCANCODE_KP_2, 2, KeyKeypadDown},         {SDL_SCANCODE_KP_3, 3, KeyKeypadPageDown},
    {SDL_SCANCODE_KP_4, 4, KeyKeypadLeft},         {SDL_SCANCODE_KP_5, 5, KeyKeypadBegin},
    {SDL_SCANCODE_KP_6, 6, KeyKeypadRight},        {SDL_SCANCODE_KP_7, 7, KeyKeypadHome},
    {SDL_SCANCODE_KP_8, 8, KeyKeypadUp},           {SDL_SCANCODE_KP_9, 9, KeyKeypadPageUp},
    {SDL_SCANCODE_KP_PERIOD, -1, KeyKeypadDelete},
};

std::uint32_t KeypadKeyOf(SDL_Scancode scancode, bool numLock) {
    for (const KeypadKey& keypad : keypadKeys) {
        if (keypad.scancode == scancode) {
            if (!numLock) {
                return keypad.move;
            }
            return keypad.digit < 0 ? KeyKeypadDecimal
                                    : KeyKeypad0 + static_cast<std::uint32_t>(keypad.digit);
        }
    }
    return KeyUnknown;
}

std::uint32_t KeyOfScancode(SDL_Scancode scancode, bool numLock) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return 'a' + static_cast<std::uint32_t>(scancode - SDL_SCANCODE_A);
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return '1' + static_cast<std::uint32_t>(scancode - SDL_SCANCODE_1);
    }
    if (scancode == SDL_SCANCODE_0) {
        return '0';
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        return KeyF1 + static_cast<std::uint32_t>(scancode - SDL_SCANCODE_F1);
    }
    for (const SdlKey& known : sdlKeys) {
        if (known.scancode == scancode) {
            return known.key;
        }
    }
    return KeypadKeyOf(scancode, numLock);
}

std::uint8_t ModifiersOf(std::uint16_t sdlModifiers) {
    std::uint8_t modifiers = 0;
    if ((sdlModifiers & KMOD_SHIFT) != 0) {
        modifiers |= ModifierShift;
    }
    if ((sdlModifiers & KMOD_ALT) != 0) {
        modifiers |= ModifierAlt;
    }
    if ((sdlModifiers & KMOD_CTRL) != 0) {
        modifiers |= ModifierControl;
    }
    if ((sdlModifiers & KMOD_GUI) != 0) {
        modifiers |= ModifierSuper;
    }
    return static_cast<std::uint8_t>(modifiers);
}

KeyAction ActionOf(const SDL_KeyboardEvent& sdlKey) {
    if (sdlKey.type == SDL_KEYUP) {
        return KeyAction::Release;
    }
    return sdlKey.repeat != 0 ? KeyAction::Repeat : KeyAction::Press;
}

}  // namespace

KeyEvent KeyEventOfSdl(const SDL_KeyboardEvent& sdlKey, std::uint32_t text) {
    KeyEvent key;
    bool numLock = (sdlKey.keysym.mod & KMOD_NUM) != 0;
    key.key = KeyOfScancode(sdlKey.keysym.scancode, numLock);
    key.baseKey = key.key < 0x80 ? key.key : 0;
    key.text = text;
    key.modifiers = ModifiersOf(sdlKey.keysym.mod);
    key.action = ActionOf(sdlKey);
    key.reportsRelease = true;
    return key;
}

MouseEvent MouseEventOfSdl(int x, int y, std::uint32_t sdlButtons, int windowWidth,
                           int windowHeight) {
    PictureFit fit = FitPicture(windowWidth, windowHeight);
    int pictureX = (x - fit.x) / fit.scale;
    int pictureY = (y - fit.y) / fit.scale;
    MouseEvent mouse;
    mouse.column = std::clamp(pictureX / pictureCellWidth + 1, 1, screenColumnCount);
    mouse.row = std::clamp(pictureY / pictureCellHeight + 1, 1, screenRowCount);
    if ((sdlButtons & SDL_BUTTON_LMASK) != 0) {
        mouse.buttons |= 1;
    }
    if ((sdlButtons & SDL_BUTTON_RMASK) != 0) {
        mouse.buttons |= 2;
    }
    return mouse;
}

void UseWindowDevice() {
    UseTerminalDevice(windowDevice);
}
