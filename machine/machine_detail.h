// What the machine's own files call of each other, declared once so that the
// definition and every call agree. Nothing outside machine/ includes it.
#pragma once

#include <cstdint>

namespace platform::machine_detail {

// Hands an extended key's scan code to the program's hot-key handler
// (setHotKeys): true when the handler took it. False without a handler and
// while the handler runs. (program_hooks.cpp)
bool handOverHotKey(std::uint8_t scanCode);

// After a wait outside the key functions (a mouse poll): a flash ends once
// its tone has stopped. (keyboard.cpp)
void waited();

}  // namespace platform::machine_detail
