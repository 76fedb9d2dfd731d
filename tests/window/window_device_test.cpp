// The window device under SDL's dummy video driver: SDL key events through
// the BIOS buffer and the hook, the mouse in window pixels, and a whole run
// driven by SDL events to a written tag.
#define SDL_MAIN_HANDLED
#include "window/window_device.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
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

// Drags the Filename block over rows 1 to lastRow, columns 1-5, accepts with
// the right button, no affixes, the Title block by the keys (Right Shift
// held), the rest skipped.
void DriveRun(int lastRow) {
    while (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Push(MouseMotion(1, 1, 0));
    Push(MouseButton(true, SDL_BUTTON_LEFT, 1, 1));
    Push(MouseMotion(5, lastRow, SDL_BUTTON_LMASK));
    Push(MouseButton(false, SDL_BUTTON_LEFT, 5, lastRow));
    Push(MouseButton(true, SDL_BUTTON_RIGHT, 5, lastRow));
    Push(MouseButton(false, SDL_BUTTON_RIGHT, 5, lastRow));
    PushKey(SDL_SCANCODE_RETURN);  // the affix editor
    PushKey(SDL_SCANCODE_ESCAPE);  // Artist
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
    for (int k = 0; k < 3; ++k) {
        PushKey(SDL_SCANCODE_ESCAPE);
    }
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

TEST(WindowRun, WithoutADisplaySaysSoInOneLine) {
    TempFolder folder;
    folder.Write("list.txt", "a.mp3\n");
    int errors[2];
    ASSERT_EQ(pipe(errors), 0);
    pid_t child = fork();
    if (child == 0) {
        dup2(errors[1], STDERR_FILENO);
        if (chdir(folder.path.c_str()) != 0) {
            _exit(90);
        }
        for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
            unsetenv(name);
        }
        UseWindowDevice();
        std::string program = "coltag-window";
        std::string list = "list.txt";
        char* argv[] = {program.data(), list.data(), nullptr};
        ColtagMain(2, argv);
    }
    close(errors[1]);
    std::string said;
    char buffer[256];
    ssize_t got;
    while ((got = read(errors[0], buffer, sizeof buffer)) > 0) {
        said.append(buffer, static_cast<std::size_t>(got));
    }
    close(errors[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(said, "coltag-window: no display to open a window on (DISPLAY is not set)\n");
}

}  // namespace
