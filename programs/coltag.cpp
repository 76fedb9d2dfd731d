// coltag: the program on the user's terminal.
#include "converter/driver.h"
#include "terminal/session.h"
#include "terminal/terminal_device.h"

int main(int argumentCount, char** arguments) {
    UseTerminalDevice(userTerminal);
    ColtagMain(argumentCount, arguments);
}
