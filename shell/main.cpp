// The window program: the real start-up and main loop over the SDL backend.
#include <iostream>

#include "shell/main_program.h"

int main() { return shell::runProgram(std::cout); }
