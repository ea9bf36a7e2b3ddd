// The window program without a window: the display could not be opened (the
// program then prints its failure lines and waits for a key) or has been
// closed. Keys come from standard input then, so such a program never hangs.
#pragma once

#include <string>

#include "machine/backend.h"

namespace platform::sdl {

// The real reason no window can be opened, for standard error (the Italian
// lines the user sees say only that there is no graphics): no display set,
// a video driver asked for that cannot be used, a display that refuses us;
// `detail` is SDL's own word, added when not empty.
std::string whyNoDisplay(const std::string& detail);

// A wait with no window: a key read takes one byte of standard input as a key
// (one key, not one line, from a terminal; the end of input counts as ESC), a
// key test finds nothing, a mouse poll sleeps `pollMs`.
void waitWithoutDisplay(backend::Wait why, int pollMs);

}  // namespace platform::sdl
