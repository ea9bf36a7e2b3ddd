// The window program: the real start-up and main loop over the SDL backend.
// Its one option, --integer-scale, and the same setting from the environment
// or the settings file, are read before anything opens (backends/sdl/window_settings.h).
#include <iostream>

#include "backends/sdl/window_settings.h"
#include "shell/main_program.h"

int main(int argc, char** argv) {
    platform::configureWindow(argc, argv, std::cerr);
    return shell::runProgram(std::cout);
}
