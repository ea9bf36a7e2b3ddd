// The main menu: ten buttons in a blue panel on the right, taken with the mouse.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace shell {

constexpr int buttonCount = 10;
constexpr int buttonLeft = 474;
constexpr int buttonRight = 635;

// Indexed 1 to 10; entry 0 is unused.
extern const std::array<int, buttonCount + 1> buttonTop;
extern const std::array<int, buttonCount + 1> buttonBottom;
extern const std::array<const char*, buttonCount + 1> buttonLabel;
// The button that ends the program.
constexpr int exitButton = 10;

// Whether button i responds while the motor data are not valid.
bool respondsWhileInvalid(int i);

// Draws the panel and the buttons, waits for an accepted left click inside a
// responding button and returns its number (1 to 10). While `dataValid` is
// false only the buttons for which respondsWhileInvalid holds respond. The
// pointer is hidden when it returns.
int runMenu(bool dataValid);

// Draws the panel with every button up, as the menu shows it, and returns at
// once (for pictures of the screens beside their menu).
void drawMenu();

// The button in the up position; sets state to 0.
void drawButton(int x1, int y1, int x2, int y2, const std::string& label, std::uint8_t& state);
// The button pressed for 150 ms, then up again; sets state to 1.
void drawPressedButton(int x1, int y1, int x2, int y2, const std::string& label, std::uint8_t& state);

}  // namespace shell
