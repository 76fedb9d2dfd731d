// coltag-window: the same program in a window of its own.
#define SDL_MAIN_HANDLED
#include "console/window_device.h"
#include "converter/driver.h"

int main(int argumentCount, char** arguments) {
    UseWindowDevice();
    ColtagMain(argumentCount, arguments);
}
