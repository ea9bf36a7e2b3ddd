// The program from start-up to exit, the same for the window program, the
// replay tool and the tests; only the linked platform backend differs.
#pragma once

#include <ostream>

#include "shell/session.h"

namespace shell {

// Start-up, the information page, the menu and its main loop, in `session`,
// which should be a fresh one; it is left as the program left it. Returns the
// exit code: 0 after the exit button, 1 when graphics cannot be opened, 2
// without a mouse (their lines go to `out`), or the code of a ProgramExit a
// backend threw.
int runProgram(Session& session, std::ostream& out);
// The same in a session of its own.
int runProgram(std::ostream& out);

}  // namespace shell
