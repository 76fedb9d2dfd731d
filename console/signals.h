// Signals while the terminal is ours. Ending and stopping signals are only
// noted here and acted on when the console next looks at the terminal, so
// that no file is left half-written; a crash restores the terminal at once.
#pragma once

#include <termios.h>

#include <csignal>
#include <string_view>

// Handlers in, while the terminal is ours; and out again.
void InstallSignalHandlers();
void RemoveSignalHandlers();

// What a crash puts back: the terminal mode, set on keysHandle, and the bytes
// that reset every mode the program set, written to screenHandle (kept in a
// static buffer, written from the handler).
void RememberTerminal(const termios& mode, int keysHandle, int screenHandle);
void RememberResetSequence(std::string_view bytes);

// The ending signal that came (SIGINT, SIGTERM, SIGHUP), or 0; and whether a
// stop (SIGTSTP), a continue (SIGCONT) or a size change (SIGWINCH) came since
// the last look.
int TakeEndingSignal();
// The terminal went away without a SIGHUP (its writes fail): noted as a
// SIGHUP, acted on at the next look.
void NoteTerminalGone();
bool TakeStopRequest();
bool TakeContinued();
bool TakeResized();

// Readable once a noted signal has come, until ClearSignalWakes: a wait for
// input watches it too, so that no signal waits for the next key. -1 before
// the handlers are first installed.
int SignalWakeDescriptor();
void ClearSignalWakes();
