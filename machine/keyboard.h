// Keyboard queue, tone and delay.
//
// The keyboard is a queue of bytes: an ordinary key gives its code page 437
// byte (13 Enter, 27 ESC, 8 Backspace, 9 Tab, Ctrl+letter 1-26); an extended
// key gives 0 followed by its PC scan code (72 up, 80 down, 75 left, 77 right,
// 71 Home, 79 End, 73 PgUp, 81 PgDn, 82 Ins, 83 Del, 59-68 F1-F10). Keys typed
// while nobody reads stay queued in order.
//
// Every wait (ReadKey on an empty queue, KeyPressed, Delay) lets the backend
// present the picture and gather input; none of them spins the CPU.
#pragma once

#include <cstdint>

namespace platform {

// Scan codes delivered after a 0 byte.
constexpr std::uint8_t scanUp = 72;
constexpr std::uint8_t scanDown = 80;
constexpr std::uint8_t scanLeft = 75;
constexpr std::uint8_t scanRight = 77;

constexpr std::uint8_t keyEnter = 13;
constexpr std::uint8_t keyEscape = 27;
constexpr std::uint8_t keyBackspace = 8;

// The next byte of the queue, waiting while it is empty.
std::uint8_t ReadKey();
// True when at least one byte is waiting; consumes nothing.
bool KeyPressed();
// Waits until a byte is waiting, without reading it.
void WaitForKeyPress();

// Starts a continuous square-wave tone of that frequency.
void Sound(int hz);
// Stops the tone.
void NoSound();
// Waits that many milliseconds.
void Delay(int ms);

// Appends bytes to the queue (backends call this as keys arrive).
void queueKeyByte(std::uint8_t byte);
// Number of bytes waiting.
int queuedKeyCount();
// Empties the queue (tests start from a clean machine).
void clearKeyQueue();

}  // namespace platform
