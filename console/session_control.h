// For the devices: a fresh console, as at program start.
#pragma once

void ResetSession();
// The session's part of it: the terminal's state forgotten.
void ResetTerminalSession();
