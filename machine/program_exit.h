// Ending the program from wherever it waits.
//
// The program's main loop returns its exit code normally. A backend that must
// end the program while it is deep inside a screen (the window was closed, a
// replay script ran out) throws ProgramExit; the entry point catches it and
// leaves with that code.
#pragma once

namespace platform {

struct ProgramExit {
    int code;
};

}  // namespace platform
