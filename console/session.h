// The console's run: the terminal entered on first need and left on every way
// out, frames shown when the program waits, input taken one event at a time.
#pragma once

// Shows the screen, then takes one event from the terminal and delivers it:
// a key to the PC keyboard, a mouse report to the mouse, a size to the
// display. True when it delivered anything.
//
// With mayWait, once two looks in a row have found nothing, it sleeps until
// the terminal sends something or a signal comes, so that a program polling
// for input uses no processor time and does not wake up. The looks right after a change never wait: a
// caller that notes the state at the start of its wait for a change sees the
// state as it is, not the change it is about to wait for.
bool PumpInput(bool mayWait);

// Whether the terminal reports a mouse.
bool TerminalHasMouse();

// Ctrl+C: ends the run, terminal restored, exit code 130.
[[noreturn]] void InterruptRun();
// An interrupt (Ctrl+C or an ending signal) ends the run with exitCode, the
// interrupt line written at the cursor first.
[[noreturn]] void EndInterrupted(int exitCode);
// Ctrl+Z: suspends with the terminal restored; resuming redraws it.
void SuspendRun();
