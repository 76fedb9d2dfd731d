// The console's run: the terminal entered on first need and left on every way
// out, frames shown when the program waits, input taken one event at a time.
#pragma once

#include "console/input_event.h"

// A wait for input that sleeps until input or a signal comes.
constexpr int untilInput = -1;

// Before a look at the input: the terminal as a wait for keys wants it, the
// signals taken up, and with showFrame (a look that may wait) the screen
// shown. The first call enters the terminal.
void PrepareForInput(bool showFrame);

// Reads what the terminal sends within timeoutMs (untilInput: until it sends
// something), decodes it and queues the keys and mouse reports for the
// program (input_queue.h). A size change is taken here; Ctrl+C and Ctrl+Z end
// or stop the run at once; while the terminal is too small for the screen,
// keys and mouse reports are held back until it shows again.
void ReadTerminalInput(int timeoutMs);

// Ctrl+C and Ctrl+Z, which end or stop the run whatever the program does.
bool IsJobControlKey(const KeyEvent& event);

// Whether the terminal reports a mouse.
bool TerminalHasMouse();

// Ctrl+C: ends the run, terminal restored, exit code 130.
[[noreturn]] void InterruptRun();
// An interrupt (Ctrl+C or an ending signal) ends the run with exitCode, the
// interrupt line written at the cursor first.
[[noreturn]] void EndInterrupted(int exitCode);
// Ctrl+Z: suspends with the terminal restored; resuming redraws it.
void SuspendRun();
