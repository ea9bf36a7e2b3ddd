// The seven mouse operations the menu needs, over the mouse driver's
// interrupt 33h register interface.
#pragma once

#include <array>
#include <cstdint>

namespace shell {

// The arrow pointer: 16 words of screen mask, then 16 words of cursor mask,
// each word low byte first, bit 15 the leftmost pixel. Hot spot (0, 0).
extern const std::array<std::uint8_t, 64> arrowCursor;

// Driver function 0. Returns the kind of mouse: 0 no usable mouse, 1 two
// buttons, 2 three buttons (the program keeps it in its session).
std::uint8_t mouseReset();
// Driver function 9 with a private copy of the shape.
void mouseSetCursorShape(std::int8_t hotX, std::int8_t hotY, const std::array<std::uint8_t, 64>& shape);
// Driver functions 7 (x range) and 8 (y range).
void mouseSetRange(int xMin, int yMin, int xMax, int yMax);
// Driver function 4.
void mouseSetPosition(int x, int y);
// Driver function 1 (show) or 2 (hide); hides and shows are counted by the driver.
void mouseShow(bool visible);
// Driver function 3: the pointer position.
void mouseGetPosition(int& x, int& y);
// Driver function 3: whether button n (1 left, 2 right, 3 middle) is down now.
bool mouseButtonDown(int n);

}  // namespace shell
