// What a backend supplies to the platform layer. Exactly one backend is linked
// into each program: SDL for the real window, memory for tests and tools, web
// for the browser page.
//
// Besides opening and closing the display (gfx/display.h), the machine (key
// queue, mouse driver) calls these hooks whenever the program waits, so the
// backend can present the picture, gather input into the key queue and the
// mouse driver, and sleep instead of spin.
#pragma once

#include "gfx/display.h"

namespace platform::backend {

// Why the program is waiting.
enum class Wait {
    readKey,    // ReadKey with an empty queue: block until a key arrives
    keyTest,    // KeyPressed with an empty queue: gather input, do not block
    mousePoll,  // mouse status call: gather input, block briefly if nothing changed
};

// Called at every wait point (see Wait).
void wait(Wait why);
// Waits `ms` milliseconds, keeping the display alive.
void delay(int ms);

// Starts and stops the square-wave tone; toneOff stops a tone of toneFor
// still sounding too.
void toneOn(int hz);
void toneOff();
// Starts a tone that stops by itself after `ms` milliseconds (cutting short
// any tone sounding), without waiting; toneSounding() is true until then.
void toneFor(int hz, int ms);
bool toneSounding();

}  // namespace platform::backend
