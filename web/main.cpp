// The web page's program: the real start-up and main loop over the web
// backend. When it ends the page is told, so it can offer to start again.
#include <iostream>

#include "shell/main_program.h"

extern "C" void asincrono_web_ended(int code);  // web/library.js

int main() {
    const int code = shell::runProgram(std::cout);
    std::cout.flush();
    asincrono_web_ended(code);
    return code;
}
