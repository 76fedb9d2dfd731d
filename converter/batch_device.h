// The console device of a batch run (--layout FILE --batch): no terminal is
// entered and no key is read. The screen is only where the run writes its
// lines; the end of the program prints them to standard output as plain
// UTF-8, as a terminal run leaves them. SIGINT, SIGTERM, SIGHUP and SIGQUIT
// are noted once the long work begins and end the run at the next CheckIn
// with the interrupt line and exit code 128+n (130 for Ctrl+C); before that
// they end it at once, as nothing is written yet.
#pragma once

// The console runs on the batch device from now on, as at program start.
void UseBatchDevice();
