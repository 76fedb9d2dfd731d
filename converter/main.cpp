// coltag: the program on the user's terminal.
#include "console/session.h"
#include "console/terminal_device.h"
#include "converter/driver.h"

int main(int argumentCount, char** arguments) {
    UseTerminalDevice(userTerminal);
    ColtagMain(argumentCount, arguments);
}
