// The console's run: the terminal entered on first need and left on every way
// out, frames shown when the program waits, input taken one event at a time.
#pragma once

// Shows the screen, then takes one event from the terminal and delivers it:
// a key to the PC keyboard, a mouse report to the mouse, a size to the
// display. With mayWait it waits up to a few milliseconds for the terminal
// when nothing is there, so that a program polling for input uses next to no
// processor time; the polling calls ask for the wait only when their last
// look found nothing, so a look right after a change sees the screen's state
// as it is. True when it delivered anything.
bool PumpInput(bool mayWait = true);

// Whether the terminal reports a mouse.
bool TerminalHasMouse();

// Ctrl+C: ends the run, terminal restored, exit code 130.
[[noreturn]] void InterruptRun();
// Ctrl+Z: suspends with the terminal restored; resuming redraws it.
void SuspendRun();
