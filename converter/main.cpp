#include "converter/driver.h"

int main(int argumentCount, char** arguments) {
    ColtagMain(argumentCount, arguments);
}
