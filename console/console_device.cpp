// The console's services that belong to the device in use.
#include "console/console_device.h"

#include <cstdio>
#include <cstdlib>

#include "console/console.h"

namespace {

// The one record through which the services below reach the display, the input and the way out. It
// is null until UseConsoleDevice sets it, and it is borrowed, not owned.
const ConsoleDevice* consoleDevice = nullptr;

// Ends the process with a message instead of calling through a null pointer; CheckIn tests the
// pointer itself because it may run earlier.
const ConsoleDevice& Device() {
    if (consoleDevice == nullptr) {
        std::fputs("coltag: no console device was chosen\n", stderr);
        std::abort();
    }
    return *consoleDevice;
}

}  // namespace

void UseConsoleDevice(const ConsoleDevice& device) {
    // Only the address is kept, so the record must outlive every later console call.
    consoleDevice = &device;
}

void PrepareDeviceInput(bool showFrame) {
    Device().prepareForInput(showFrame);
}

void ReadDeviceInput(int timeoutMs) {
    Device().readInput(timeoutMs);
}

void ResetDeviceState() {
    Device().reset();
}

bool DeviceHasMouse() {
    return Device().hasMouse();
}

bool TerminalReportsReleases() {
    return Device().reportsReleases();
}

bool AltLettersMayArrivePlain() {
    return Device().altLettersMayArrivePlain();
}

void WaitForRetrace() {
    Device().waitForRetrace();
}

void PrepareDisplay() {
    Device().prepareDisplay();
}

void ChooseColourCount(int count) {
    Device().chooseColourCount(count);
}

void BeginLongWork() {
    Device().beginLongWork();
}

void EndLongWork() {
    Device().endLongWork();
}

// Long work done before any device is chosen (a list read by a tool of its
// own) has nothing to check in with.
void CheckIn() {
    if (consoleDevice != nullptr) {
        consoleDevice->checkIn();
    }
}

void SetInterruptLine(std::string_view line) {
    Device().setInterruptLine(line);
}

void KeepScreenForInterrupt() {
    Device().keepScreenForInterrupt();
}

void EndProgram(int exitCode) {
    Device().endProgram(exitCode);
    // Reached only if the device's function returns; it keeps the [[noreturn]] promise, without
    // running atexit handlers or static destructors.
    std::_Exit(exitCode);
}

void PrintAndEnd(std::string_view text, int exitCode) {
    Device().printAndEnd(text, exitCode);
    std::_Exit(exitCode);
}

void ComplainAndEnd(std::string_view text, int exitCode) {
    Device().complainAndEnd(text, exitCode);
    std::_Exit(exitCode);
}

void StopWithRunTimeError(int errorNumber, std::string_view place) {
    char number[8];
    // The remainder keeps the text within the buffer: 7 prints as 007, 1234 as 234.
    std::snprintf(number, sizeof number, "%03d", errorNumber % 1000);
    WriteText("Runtime error ");
    WriteText(number);
    WriteText(" at ");
    WriteText(place);
    WriteLine(".");
    // The exit code is the whole errorNumber, not the three digits shown.
    EndProgram(errorNumber);
}
