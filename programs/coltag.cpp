// coltag: the program on the user's terminal, or with --batch on none.
#include "converter/batch_device.h"
#include "converter/command_line.h"
#include "converter/driver.h"
#include "terminal/session.h"
#include "terminal/terminal_device.h"

int main(int argumentCount, char** arguments) {
    UseTerminalDevice(userTerminal);
    if (BatchRequested(argumentCount, arguments)) {
        UseBatchDevice();
    }
    ColtagMain(argumentCount, arguments);
}
