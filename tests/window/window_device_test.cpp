// The window device under SDL's dummy video driver: SDL key events through
// the BIOS buffer and the hook, the mouse and its wheel in window pixels, a
// whole run driven by SDL events to a written tag, close requests ending it
// as Ctrl+C does; and the refusals where no display answers, and the help.
#define SDL_MAIN_HANDLED
#include "window/window_device.h"
#include "window/window_input.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/mouse.h"
#include "console/pc_keyboard.h"
#include "converter/driver.h"
#include "tests/converter/audio_fixtures.h"
#include "tests/support/headless_device.h"
#include "tests/support/headless_run.h"
#include "tests/support/temp_folder.h"

namespace {

SDL_KeyboardEvent SdlKey(SDL_Scancode scancode, bool down, std::uint16_t modifiers = 0,
                         bool repeat = false) {
    SDL_KeyboardEvent key{};
    key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    key.state = down ? SDL_PRESSED : SDL_RELEASED;
    key.repeat = repeat ? 1 : 0;
    key.keysym.scancode = scancode;
    key.keysym.mod = modifiers;
    return key;
}

std::vector<std::uint8_t> hookedBytes;
void Collect(std::uint8_t rawByte) {
    hookedBytes.push_back(rawByte);
}

// Set 1 scan codes, as a PC keyboard sends them for each SDL key event.
TEST(WindowKeys, SdlKeysGiveThePcScanCodes) {
    struct KeyCase {
        const char* note;
        std::vector<SDL_KeyboardEvent> keys;
        std::vector<std::uint8_t> bytes;
    };
    const KeyCase cases[] = {
        {"left Shift, pressed and released",
         {SdlKey(SDL_SCANCODE_LSHIFT, true), SdlKey(SDL_SCANCODE_LSHIFT, false)},
         {0x2A, 0xAA}},
        {"right Shift, told apart from the left",
         {SdlKey(SDL_SCANCODE_RSHIFT, true), SdlKey(SDL_SCANCODE_RSHIFT, false)},
         {0x36, 0xB6}},
        {"right Control and Alt with their 0xE0",
         {SdlKey(SDL_SCANCODE_RCTRL, true), SdlKey(SDL_SCANCODE_RALT, true)},
         {0xE0, 0x1D, 0xE0, 0x38}},
        {"an arrow, a grey key", {SdlKey(SDL_SCANCODE_RIGHT, true)}, {0xE0, 0x4D}},
        {"A by its place",
         {SdlKey(SDL_SCANCODE_A, true), SdlKey(SDL_SCANCODE_A, false)},
         {0x1E, 0x9E}},
        {"auto-repeat: repeated presses",
         {SdlKey(SDL_SCANCODE_A, true), SdlKey(SDL_SCANCODE_A, true, 0, true),
          SdlKey(SDL_SCANCODE_A, true, 0, true)},
         {0x1E, 0x1E, 0x1E}},
        {"Enter and ESC",
         {SdlKey(SDL_SCANCODE_RETURN, true), SdlKey(SDL_SCANCODE_ESCAPE, true)},
         {0x1C, 0x01}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.note);
        UseHeadlessDevice(HeadlessOptions{});
        hookedBytes.clear();
        HookKeyboard(Collect);
        for (const SDL_KeyboardEvent& key : c.keys) {
            DeliverKeyEvent(KeyEventOfSdl(key, 0));
        }
        UnhookKeyboard();
        EXPECT_EQ(hookedBytes, c.bytes);
    }
}

TEST(WindowKeys, TheBiosBufferAndShiftStateFollowTheKeys) {
    UseHeadlessDevice(HeadlessOptions{});
    DeliverKeyEvent(KeyEventOfSdl(SdlKey(SDL_SCANCODE_RSHIFT, true, KMOD_RSHIFT), 0));
    EXPECT_TRUE(ShiftKeys().right);
    EXPECT_FALSE(ShiftKeys().left);
    DeliverKeyEvent(KeyEventOfSdl(SdlKey(SDL_SCANCODE_B, true, KMOD_RSHIFT), 'B'));
    DeliverKeyEvent(KeyEventOfSdl(SdlKey(SDL_SCANCODE_RSHIFT, false), 0));
    EXPECT_FALSE(ShiftKeys().right);
    DeliverKeyEvent(KeyEventOfSdl(SdlKey(SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT), 0));
    EXPECT_TRUE(ShiftKeys().left);
    DeliverKeyEvent(KeyEventOfSdl(SdlKey(SDL_SCANCODE_LSHIFT, false), 0));
    DeliverKeyEvent(KeyEventOfSdl(SdlKey(SDL_SCANCODE_E, true), 0x00E9));  // é, typed
    DeliverKeyEvent(KeyEventOfSdl(SdlKey(SDL_SCANCODE_LEFT, true), 0));
    EXPECT_EQ(GetKey(), 'B');
    EXPECT_EQ(GetKey(), 0x82) << "é in code page 437";
    EXPECT_EQ(GetKey(), 0);
    EXPECT_EQ(GetKey(), 75) << "Left, an extended key";
}

// Window pixels to cells, for a picture fitted at scale 2 in the middle.
TEST(WindowMouse, PixelsBecomeCellsOfThePicture) {
    struct PixelCase {
        const char* note;
        int x;
        int y;
        int windowWidth;
        int windowHeight;
        int column;
        int row;
    };
    const PixelCase cases[] = {
        {"top left, scale 1", 0, 0, 720, 400, 1, 1},
        {"the last pixel of cell 1 at scale 2", 17, 31, 1440, 800, 1, 1},
        {"the first of cell 2", 18, 32, 1440, 800, 2, 2},
        {"bottom right", 1439, 799, 1440, 800, 80, 25},
        {"in the bar left of the picture: clamped", 100, 500, 1920, 1080, 1, 12},
        {"past the picture's right edge: clamped", 1900, 140, 1920, 1080, 80, 1},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.note);
        MouseEvent mouse =
            MouseEventOfSdl(c.x, c.y, SDL_BUTTON_LMASK, c.windowWidth, c.windowHeight);
        EXPECT_EQ(mouse.column, c.column);
        EXPECT_EQ(mouse.row, c.row);
        EXPECT_EQ(mouse.buttons, 1);
    }
}

// SDL's wheel as the console's steps: +1 down or right, -1 up or left, at the
// pointer's cell; Shift turns the vertical wheel sideways as terminals do.
TEST(WindowMouse, TheWheelBecomesStepsAtThePointersCell) {
    struct WheelCase {
        const char* note;
        int x;  // SDL: + right
        int y;  // SDL: + away from the user, up
        bool flipped;
        std::uint16_t modifiers;
        int wheelRows;
        int wheelColumns;
    };
    const WheelCase cases[] = {
        {"a step down", 0, -1, false, 0, 1, 0},
        {"a step up", 0, 1, false, 0, -1, 0},
        {"two steps down in one event", 0, -2, false, 0, 2, 0},
        {"a natural (flipped) wheel: up in SDL is down", 0, 1, true, 0, 1, 0},
        {"Shift: down is right", 0, -1, false, KMOD_LSHIFT, 0, 1},
        {"right Shift: up is left", 0, 1, false, KMOD_RSHIFT, 0, -1},
        {"Ctrl leaves it vertical", 0, -1, false, KMOD_LCTRL, 1, 0},
        {"the horizontal wheel right", 1, 0, false, 0, 0, 1},
        {"the horizontal wheel left", -1, 0, false, 0, 0, -1},
        {"the horizontal wheel flipped", 1, 0, true, 0, 0, -1},
        {"the horizontal wheel with Shift stays sideways", 1, 0, false, KMOD_LSHIFT, 0, 1},
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.note);
        SDL_MouseWheelEvent wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.x = c.x;
        wheel.y = c.y;
        wheel.direction = c.flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        // Cell 3, row 7 of a 1440x800 window (scale 2), the left button held.
        MouseEvent mouse = WheelEventOfSdl(wheel, c.modifiers, SDL_BUTTON_LMASK, 2 * 18 + 4,
                                           6 * 32 + 20, 1440, 800);
        EXPECT_EQ(mouse.wheelRows, c.wheelRows);
        EXPECT_EQ(mouse.wheelColumns, c.wheelColumns);
        EXPECT_EQ(mouse.column, 3);
        EXPECT_EQ(mouse.row, 7);
        EXPECT_EQ(mouse.buttons, 1);
    }
}

// ---- A whole run, SDL events pushed as a user makes them -------------------

void Push(SDL_Event event) {
    SDL_PushEvent(&event);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

void PushKey(SDL_Scancode scancode, const char* text = nullptr) {
    SDL_Event down{};
    down.key = SdlKey(scancode, true);
    SDL_PushEvent(&down);
    if (text != nullptr) {
        SDL_Event typed{};
        typed.type = SDL_TEXTINPUT;
        std::snprintf(typed.text.text, sizeof typed.text.text, "%s", text);
        SDL_PushEvent(&typed);
    }
    SDL_Event up{};
    up.key = SdlKey(scancode, false);
    Push(up);
}

// The pixel in the middle of a cell of a 1440x800 window (scale 2).
SDL_Event MouseButton(bool down, int button, int column, int row) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = static_cast<std::uint8_t>(button);
    event.button.x = (column - 1) * 18 + 9;
    event.button.y = (row - 1) * 32 + 16;
    return event;
}

SDL_Event MouseMotion(int column, int row, std::uint32_t buttons) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.state = buttons;
    event.motion.x = (column - 1) * 18 + 9;
    event.motion.y = (row - 1) * 32 + 16;
    return event;
}

void AwaitWindow() {
    while (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// Whether the screen holds text, read from the driving thread while the run
// draws: the run only waits in a dialog when this is asked.
bool ScreenShows(std::string_view text) {
    std::string shown;
    for (const ScreenCell& cell : ScreenCells) {
        shown += static_cast<char>(cell.character);
    }
    return shown.find(text) != std::string::npos;
}

// Waits, however slow the build, until the screen holds text: keys for a
// step that has not begun would be dropped as typed ahead.
void AwaitScreen(std::string_view text) {
    for (int waited = 0; waited < 20000 && !ScreenShows(text); waited += 20) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The selection of field has begun and looks at the input: its prompt shows,
// and the pointer too, which the selector shows once it has dropped what was
// typed ahead.
void AwaitSelection(const std::string& field) {
    const std::string prompt = "Select the block of " + field + "!";
    for (int waited = 0; waited < 20000 && !(ScreenShows(prompt) && MousePointerShown());
         waited += 20) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Drags the Filename block over rows 1 to lastRow, columns 1-5, accepts with
// the right button, no affixes: the Artist selection comes.
void MarkFilename(int lastRow) {
    AwaitWindow();
    AwaitSelection("Filename");
    Push(MouseMotion(1, 1, 0));
    Push(MouseButton(true, SDL_BUTTON_LEFT, 1, 1));
    Push(MouseMotion(5, lastRow, SDL_BUTTON_LMASK));
    Push(MouseButton(false, SDL_BUTTON_LEFT, 5, lastRow));
    Push(MouseButton(true, SDL_BUTTON_RIGHT, 5, lastRow));
    Push(MouseButton(false, SDL_BUTTON_RIGHT, 5, lastRow));
    AwaitScreen("+SelectedArea+");
    PushKey(SDL_SCANCODE_RETURN);  // the affix editor
}

// After the Filename block: Artist skipped, the Title block by the keys
// (Right Shift held), the rest skipped.
void MarkTitle() {
    AwaitSelection("Artist");
    PushKey(SDL_SCANCODE_ESCAPE);
    AwaitSelection("Title");
    for (int k = 0; k < 2; ++k) {
        PushKey(SDL_SCANCODE_RIGHT);  // Title from column 5 to 7
    }
    SDL_Event shift{};
    shift.key = SdlKey(SDL_SCANCODE_RSHIFT, true, KMOD_RSHIFT);
    Push(shift);
    for (int k = 0; k < 3; ++k) {
        SDL_Event down{};
        down.key = SdlKey(SDL_SCANCODE_RIGHT, true, KMOD_RSHIFT);
        Push(down);
        SDL_Event up{};
        up.key = SdlKey(SDL_SCANCODE_RIGHT, false, KMOD_RSHIFT);
        Push(up);
    }
    shift.key = SdlKey(SDL_SCANCODE_RSHIFT, false);
    Push(shift);
    PushKey(SDL_SCANCODE_RETURN);
    for (const char* field : {"Album", "Comment", "Year"}) {
        AwaitSelection(field);
        PushKey(SDL_SCANCODE_ESCAPE);
    }
}

void DriveRun(int lastRow) {
    MarkFilename(lastRow);
    MarkTitle();
}

TEST(WindowRun, DrivenBySdlEventsTagsTheFile) {
    TempFolder folder;
    folder.Write("list.txt", "a.mp3 Tune\n");
    const std::string audio = MpegFrames(8, 'm');
    folder.Write("a.mp3", audio);
    pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.path.c_str()) != 0) {
            _exit(90);
        }
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::thread driver(DriveRun, 1);
        driver.detach();
        UseWindowDevice();
        std::string program = "coltag-window";
        std::string list = "list.txt";
        char* argv[] = {program.data(), list.data(), nullptr};
        ColtagMain(2, argv);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string tagged = folder.Read("a.mp3");
    ASSERT_EQ(tagged.size(), audio.size() + 128u);
    EXPECT_EQ(tagged.substr(audio.size(), 7), "TAGTune");
    std::string reader =
        "/usr/bin/python3 -c \"from mutagen.id3 import ID3; import sys; "
        "sys.exit(0 if str(ID3('" +
        folder.File("a.mp3") + "')['TIT2']) == 'Tune' else 1)\" 2>/dev/null";
    int read = std::system(reader.c_str());
    if (read != 0 && std::system("/usr/bin/python3 -c 'import mutagen' 2>/dev/null") != 0) {
        GTEST_SKIP() << "python3-mutagen is not installed";
    }
    EXPECT_EQ(read, 0) << "mutagen reads another title";
}

// 22 files: with the banner and the summary, more lines than the screen's 25
// rows, and all of them reach standard output when the window closes.
TEST(WindowRun, LeavesEveryLineOnStandardOutput) {
    constexpr int fileCount = 22;
    TempFolder folder;
    std::string list;
    std::string reports;
    for (int number = 1; number <= fileCount; ++number) {
        std::string name = "tr_" + std::string(number < 10 ? "0" : "") + std::to_string(number);
        list += name + " Tune\n";
        folder.Write(name, MpegFrames(8, 'm'));
        reports += "Tagging " + name + " file...\n";
    }
    folder.Write("list.txt", list);
    pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.path.c_str()) != 0 || !std::freopen("out.txt", "w", stdout)) {
            _exit(90);
        }
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::thread driver(DriveRun, fileCount);
        driver.detach();
        UseWindowDevice();
        std::string program = "coltag-window";
        std::string listName = "list.txt";
        char* argv[] = {program.data(), listName.data(), nullptr};
        ColtagMain(2, argv);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string printed = folder.Read("out.txt");
    std::size_t bannerEnd = printed.find('\n', printed.find('\n') + 1) + 1;
    EXPECT_EQ(printed.substr(0, 7), "coltag ") << printed;
    EXPECT_EQ(printed.substr(bannerEnd), reports + "22 files tagged.\n");
}

// ---- Runs in a child, its output kept -----------------------------------

struct WindowRunResult {
    bool exited = false;  // false: killed after the time for a hang
    int exitCode = -1;
    std::string printed;  // standard output
    std::string said;     // standard error
};

// coltag-window's main in a child in folder, with environment set up by
// prepare and SDL events pushed by drive on a thread of its own (nullptr:
// none). A child still running after 20 s hangs: it is killed.
WindowRunResult RunWindow(const TempFolder& folder, std::vector<std::string> arguments,
                          void (*prepare)(), void (*drive)()) {
    pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.path.c_str()) != 0 || !std::freopen("out.txt", "w", stdout) ||
            !std::freopen("err.txt", "w", stderr)) {
            _exit(90);
        }
        prepare();
        if (drive != nullptr) {
            std::thread driver(drive);
            driver.detach();
        }
        UseWindowDevice();
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        ColtagMain(static_cast<int>(arguments.size()), argv.data());
    }
    WindowRunResult result;
    int status = 0;
    for (int waited = 0; waited < 2000 && waitpid(child, &status, WNOHANG) == 0; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return result;
    }
    result.exited = WIFEXITED(status);
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
    result.printed = folder.Read("out.txt");
    result.said = folder.Read("err.txt");
    return result;
}

void ForgetDisplays() {
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        unsetenv(name);
    }
}

// A display number that no X server on this machine serves.
std::string UnservedDisplay() {
    for (int number = 150;; ++number) {
        std::string name = ":" + std::to_string(number);
        if (access(("/tmp/.X11-unix/X" + name.substr(1)).c_str(), F_OK) != 0) {
            return name;
        }
    }
}

std::string unserved;

void NameUnservedDisplay() {
    ForgetDisplays();
    setenv("DISPLAY", unserved.c_str(), 1);
}
void NameRelativeWayland() {
    ForgetDisplays();
    unsetenv("XDG_RUNTIME_DIR");
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
}
void NameAbsentWayland() {
    ForgetDisplays();
    setenv("WAYLAND_DISPLAY", "/nonexistent/wayland-0", 1);
}
void NameBoth() {
    NameAbsentWayland();
    setenv("DISPLAY", unserved.c_str(), 1);
}

// Where no display answers, the run ends at once with one line: before, a
// display named but not served left SDL's offscreen driver, a window that
// nobody sees, running until killed.
TEST(WindowRun, WhereNoDisplayAnswersSaysSoInOneLine) {
    unserved = UnservedDisplay();
    struct RefusalCase {
        const char* note;
        void (*prepare)();
        std::string reason;
    };
    const RefusalCase cases[] = {
        {"no display named", ForgetDisplays, "DISPLAY is not set"},
        {"an X display without a server", NameUnservedDisplay,
         "none answers at DISPLAY=" + unserved},
        {"a Wayland socket name without XDG_RUNTIME_DIR", NameRelativeWayland,
         "WAYLAND_DISPLAY=wayland-0 without XDG_RUNTIME_DIR"},
        {"a Wayland socket that is not there", NameAbsentWayland,
         "none answers at WAYLAND_DISPLAY=/nonexistent/wayland-0"},
        {"both, neither served", NameBoth,
         "none answers at DISPLAY=" + unserved + ", WAYLAND_DISPLAY=/nonexistent/wayland-0"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.note);
        TempFolder folder;
        folder.Write("list.txt", "a.mp3\n");
        WindowRunResult run = RunWindow(folder, {"coltag-window", "list.txt"}, c.prepare, nullptr);
        ASSERT_TRUE(run.exited) << "still running";
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.said, "coltag-window: no display to open a window on (" + c.reason + ")\n");
        EXPECT_EQ(run.printed, "");
    }
}

// The help is the program's own, and needs no display.
TEST(WindowRun, HelpNamesColtagWindow) {
    TempFolder folder;
    WindowRunResult run =
        RunWindow(folder, {"/usr/local/bin/coltag-window", "--help"}, ForgetDisplays, nullptr);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(
        run.printed.starts_with("Usage: coltag-window [options] description_file\n"
                                "       coltag-window --help | --version\n"))
        << run.printed;
    for (const char* example :
         {"  coltag-window -l tracks.txt\n", "  coltag-window --layout rock.layout tracks.txt\n"}) {
        EXPECT_NE(run.printed.find(example), std::string::npos) << example;
    }
    EXPECT_EQ(run.printed.find("  coltag -"), std::string::npos) << "an example of the terminal's";
    EXPECT_TRUE(run.printed.ends_with("\nSee coltag(1) for more.\n"));
}

void UseDummyDriver() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

SDL_Event Quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}

// What the window manager sends first for the close button.
SDL_Event CloseWindow() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    return event;
}

void CloseInFilename() {
    AwaitWindow();
    Push(CloseWindow());
    Push(Quit());
}
void QuitInArtist() {
    MarkFilename(2);
    Push(Quit());
}
void CloseInArtist() {
    MarkFilename(2);
    Push(CloseWindow());
}
// b.mp3 has a tag already: "Confirm" asks about it, however slow the build.
void CloseInConfirm() {
    DriveRun(2);
    AwaitScreen("TAGged");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Push(CloseWindow());
    Push(Quit());
}

// A close request is Ctrl+C: exit code 130, the lines of the run so far on
// standard output, and in the passes the files before the one in hand
// tagged, the rest untouched.
TEST(WindowRun, ACloseRequestEndsTheRunAsCtrlCDoes) {
    struct CloseCase {
        const char* note;
        void (*drive)();
        bool firstTagged;
        const char* printedEnd;
    };
    const CloseCase cases[] = {
        {"the close button in the Filename selection", CloseInFilename, false, "developers\n"},
        {"a quit alone in the Artist selection", QuitInArtist, false, "developers\n"},
        {"a close alone in the Artist selection", CloseInArtist, false, "developers\n"},
        {"the close button while Confirm asks about the second file", CloseInConfirm, true,
         "Tagging a.mp3 file...\nInterrupted: 1 file tagged.\n"},
    };
    const std::string audio = MpegFrames(8, 'm');
    const std::string storedTag = "TAG" + std::string(125, 's');
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.note);
        TempFolder folder;
        folder.Write("list.txt", "a.mp3 Tune\nb.mp3 Tune\n");
        folder.Write("a.mp3", audio);
        folder.Write("b.mp3", audio + storedTag);
        WindowRunResult run =
            RunWindow(folder, {"coltag-window", "list.txt"}, UseDummyDriver, c.drive);
        ASSERT_TRUE(run.exited) << "still running";
        EXPECT_EQ(run.exitCode, 130) << run.printed << run.said;
        EXPECT_TRUE(run.printed.starts_with("coltag ")) << run.printed;
        EXPECT_TRUE(run.printed.ends_with(c.printedEnd)) << run.printed;
        std::string first = folder.Read("a.mp3");
        EXPECT_EQ(first.size(), audio.size() + (c.firstTagged ? 128u : 0u));
        EXPECT_EQ(folder.Read("b.mp3"), audio + storedTag);
    }
}

}  // namespace
