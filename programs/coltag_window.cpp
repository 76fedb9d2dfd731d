// coltag-window: the same program in a window of its own.
#define SDL_MAIN_HANDLED
#include "converter/driver.h"
#include "window/window_device.h"

int main(int argumentCount, char** arguments) {
    UseWindowDevice();
    ColtagMain(argumentCount, arguments);
}
