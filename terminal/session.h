// The console's run in a terminal: the console device (console_device.h)
// that enters the terminal on first need and leaves it on every way out,
// shows frames when the program waits, and reads and decodes what the
// terminal sends. Its input: a size change is taken at once; Ctrl+C and
// Ctrl+Z end or stop the run at once; while the terminal is too small for
// the screen, keys and mouse reports are held back until it shows again.
#pragma once

#include "console/input_event.h"
#include "terminal/terminal_device.h"

// The console runs on terminal from now on, as at program start: the user's
// terminal, coltag-window's window or the tests' scripted terminal.
void UseTerminalDevice(const TerminalDevice& terminal);

// Ctrl+C and Ctrl+Z, which end or stop the run whatever the program does.
bool IsJobControlKey(const KeyEvent& event);

// Ctrl+C: ends the run, terminal restored, exit code 130.
[[noreturn]] void InterruptRun();
// An interrupt (Ctrl+C or an ending signal) ends the run with exitCode, the
// interrupt line written at the cursor first.
[[noreturn]] void EndInterrupted(int exitCode);
// Ctrl+Z: suspends with the terminal restored; resuming redraws it.
void SuspendRun();
