// The device behind the console: what shows the screen, brings the input
// and ends the run. The console's services that reach the display, the input
// or the way out go through the device in use; the devices themselves (the
// terminal's session, and through it a window or the tests' scripted
// terminal) live beside the console and fill this record.
#pragma once

#include <string_view>

// A wait for input that sleeps until input or a signal comes.
inline constexpr int untilInput = -1;

struct ConsoleDevice {
    // Before a look at the input: the device as a wait for keys wants it, the
    // signals taken up, and with showFrame (a look that may wait) the screen
    // shown. The first call enters the device.
    void (*prepareForInput)(bool showFrame);
    // Takes what the device sends within timeoutMs (untilInput: until it
    // sends something) and queues its keys and mouse reports for the program
    // (input_queue.h).
    void (*readInput)(int timeoutMs);
    bool (*hasMouse)();
    // The services of console.h of the same names, as it promises them.
    bool (*reportsReleases)();
    bool (*altLettersMayArrivePlain)();
    void (*waitForRetrace)();
    void (*prepareDisplay)();
    void (*chooseColourCount)(int count);
    void (*beginLongWork)();
    void (*endLongWork)();
    void (*checkIn)();
    void (*setInterruptLine)(std::string_view line);
    void (*keepScreenForInterrupt)();
    // These three never return.
    void (*endProgram)(int exitCode);
    void (*printAndEnd)(std::string_view text, int exitCode);
    void (*complainAndEnd)(std::string_view text, int exitCode);
    // The device's state forgotten, as at program start.
    void (*reset)();
};

// The device from now on. A program picks one before it uses the console.
void UseConsoleDevice(const ConsoleDevice& device);

// For the console's own input: the device's look at the input, and its mouse.
void PrepareDeviceInput(bool showFrame);
void ReadDeviceInput(int timeoutMs);
bool DeviceHasMouse();
// The device's state forgotten, for a fresh console.
void ResetDeviceState();
