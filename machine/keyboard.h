// Keyboard queue, tone and delay.
//
// The keyboard is a queue of bytes: an ordinary key gives its code page 437
// byte (13 Enter, 27 ESC, 8 Backspace, 9 Tab, Ctrl+letter 1-26); an extended
// key gives 0 followed by its PC scan code (72 up, 80 down, 75 left, 77 right,
// 71 Home, 79 End, 73 PgUp, 81 PgDn, 82 Ins, 83 Del, 59-68 F1-F10, 134 F12). Keys typed
// while nobody reads stay queued in order.
//
// Keys typed at a keyboard (the window's, the page's) wait at most 15 at a
// time, as in the PC's keyboard buffer of 15 keystrokes (an extended key is
// one key of two bytes): one typed while 15 wait is dropped.
//
// Every wait (ReadKey on an empty queue, KeyPressed, Delay) lets the backend
// present the picture and gather input; none of them spins the CPU.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The PC scan codes of the extended keys, delivered after a 0 byte as the
// keyboard BIOS gives them: every backend and the replay script use these.
constexpr std::uint8_t scanBackTab = 15;  // Shift+Tab
constexpr std::uint8_t scanF1 = 59;       // F1 to F10 are 59 to 68
constexpr std::uint8_t scanF9 = 67;       // the window program takes it on any screen for the lab report
constexpr std::uint8_t scanF10 = 68;
// F12 of the enhanced keyboard: the program takes it on any screen for a picture of the screen.
constexpr std::uint8_t scanF12 = 134;
constexpr std::uint8_t scanHome = 71;
constexpr std::uint8_t scanUp = 72;
constexpr std::uint8_t scanPageUp = 73;
constexpr std::uint8_t scanLeft = 75;
constexpr std::uint8_t scanRight = 77;
constexpr std::uint8_t scanEnd = 79;
constexpr std::uint8_t scanDown = 80;
constexpr std::uint8_t scanPageDown = 81;
constexpr std::uint8_t scanInsert = 82;
constexpr std::uint8_t scanDelete = 83;

constexpr std::uint8_t keyBackspace = 8;
constexpr std::uint8_t keyTab = 9;
constexpr std::uint8_t keyEnter = 13;
constexpr std::uint8_t keyEscape = 27;

// Keys typed at a keyboard that may wait; one more typed meanwhile is dropped.
constexpr int keyQueueLimit = 15;

// The two bytes of an extended key: 0, then its scan code.
inline std::string extendedKey(std::uint8_t scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

// The next byte of the queue, waiting while it is empty.
std::uint8_t ReadKey();
// True when at least one byte is waiting; consumes nothing.
bool KeyPressed();
// Waits until a byte is waiting, without reading it.
void WaitForKeyPress();

// Starts a continuous square-wave tone of that frequency.
void Sound(int hz);
// Stops the tone, that of a Beep still sounding too.
void NoSound();
// Starts a square-wave tone that stops by itself after `ms` milliseconds, and
// returns at once: keys go on being read while it sounds. A tone already
// sounding is cut short.
void Beep(int hz, int ms);
// True while the last tone started by Beep still sounds.
bool Beeping();
// The tone seen as well as heard: while the tone of the last Beep sounds, the
// screen's rectangle (x1, y1)-(x2, y2), corners included, shows in inverse
// colours (see Canvas::flash); the colours come back at the first wait after
// the tone has stopped, or as soon as the program draws there. Nothing
// without a tone sounding; a flash already showing goes on.
void flashWhileBeeping(int x1, int y1, int x2, int y2);
// Waits that many milliseconds.
void Delay(int ms);

// Keys typed at a keyboard, as a backend receives them: each ordinary byte
// is one key, a 0 and the scan code after it one extended key. Each is
// queued unless 15 keys wait already, and then dropped whole. Returns the
// number of keys dropped.
int typeKeys(const std::string& bytes);
// Appends a byte to the queue whatever it holds: the in-memory machine's
// script, whose lines reach the program in bursts whenever the program's
// clock ran ahead of them (after a click's animation, a blink), hands its
// keys over whole.
void queueKeyByte(std::uint8_t byte);
// Number of bytes waiting.
int queuedKeyCount();
// Number of keys waiting (an extended key counts once).
int queuedKeys();
// Empties the queue (tests start from a clean machine).
void clearKeyQueue();

// Empties the queue, as the menu does when a screen is chosen: the keys the
// program takes on any screen (F12) are handed to it first, in their order;
// every other key is dropped.
void dropQueuedKeys();
// Takes every byte waiting out of the queue, and puts such bytes back in
// front of it: a question asked in the middle of a screen answers only to a
// key pressed once it shows, and the keys typed before it are the screen's.
std::string takeQueuedKeys();
void putBackKeys(const std::string& bytes);

}  // namespace platform
