// How the host's key presses become the bytes of the keyboard queue.
//
// Usage: the SDL backend hands every key-down event to keyDownBytes and every
// text-input event to textInputBytes, and queues what comes back; the web
// page hands every key-down to domKeyBytes, which goes through the same two. Printable
// characters arrive only as text input (so è typed on an Italian keyboard
// arrives as the PC byte 138), every other key only as a key-down, so each key
// is delivered once. Nothing here includes SDL: the key codes below are SDL2's
// own numbers (the backend checks them at compile time), so the mapping can be
// tested without a display.
#pragma once

#include <string>

namespace platform::keys {

// SDL2 key codes the mapping knows. A key without a character has the code
// of its scan code with bit 30 set.
constexpr int scancodeBit = 1 << 30;
constexpr int enter = '\r';
constexpr int escape = 27;
constexpr int backspace = '\b';
constexpr int tab = '\t';
constexpr int deleteKey = 127;
constexpr int f1 = scancodeBit | 58;  // F1 to F10 are consecutive
constexpr int f10 = scancodeBit | 67;
constexpr int f12 = scancodeBit | 69;  // F11 (68) is left to the desktop and the browser
constexpr int insert = scancodeBit | 73;
constexpr int home = scancodeBit | 74;
constexpr int pageUp = scancodeBit | 75;
constexpr int end = scancodeBit | 77;
constexpr int pageDown = scancodeBit | 78;
constexpr int right = scancodeBit | 79;
constexpr int left = scancodeBit | 80;
constexpr int down = scancodeBit | 81;
constexpr int up = scancodeBit | 82;
constexpr int keypadEnter = scancodeBit | 88;
constexpr int keypad1 = scancodeBit | 89;  // keypad 1 to 9 are consecutive
constexpr int keypad9 = scancodeBit | 97;
constexpr int keypad0 = scancodeBit | 98;
constexpr int keypadPeriod = scancodeBit | 99;

// One key going down, with the modifiers held at that moment.
struct KeyDown {
    int keycode = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool numLock = false;
};

// The bytes a key-down delivers by itself: Enter 13, ESC 27, Backspace 8,
// Tab 9, Ctrl+letter 1-26, and 0 followed by the PC scan code for the
// cursor block, Shift+Tab, F1-F10 and F12 (the keypad's too when Num Lock is off).
// Empty for keys whose character comes as text input and for keys that mean
// nothing to the program. Alt+Enter is not a key (see isFullScreenToggle).
std::string keyDownBytes(const KeyDown& key);

// True for a key-down whose text input, if the system sends one, must be
// swallowed: every key that delivers bytes by itself. So Ctrl+letter gives
// only its control byte, and a keypad key only once whatever the system
// believes about Num Lock.
bool swallowsText(const KeyDown& key);

// Alt+Enter switches between window and full screen; the program never sees it.
bool isFullScreenToggle(const KeyDown& key);

// The code page 437 bytes of a text-input event (UTF-8). Characters the PC
// character set lacks, and those that would read as control bytes, are
// dropped rather than turned into '?'.
std::string textInputBytes(const std::string& utf8);

// A key-down in a web page: the DOM KeyboardEvent's `key` ("ArrowUp", "F5",
// "Enter", or the character typed, such as "è") and its modifiers. The page
// sends no separate text events: a printable key's character is its `key`.
struct DomKeyDown {
    std::string key;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The window's key for a DOM key: the named keys get the codes above
// (keypad keys arrive already as digits or as cursor keys, so Num Lock counts
// as on), a letter its lower-case code. Code 0 for anything else.
KeyDown fromDomKey(const DomKeyDown& key);

// The bytes the window would queue for the same key: keyDownBytes of its
// key, else the character as text input. Ctrl+letter gives only its control
// byte, as in the window.
std::string domKeyBytes(const DomKeyDown& key);

// Alt+Enter in the page: the full-screen toggle, never a key for the program.
bool isDomFullScreenToggle(const DomKeyDown& key);

// The browser's own shortcuts, which the page leaves to the browser whatever
// the program would make of them: F5 and F11 with any modifiers, and Ctrl
// (without Alt, which with Ctrl is AltGr and types characters) with + = - _ 0
// for the zoom or R L F T W in either case (reload, address bar, find, new and
// closed tab).
bool isDomBrowserShortcut(const DomKeyDown& key);

}  // namespace platform::keys
