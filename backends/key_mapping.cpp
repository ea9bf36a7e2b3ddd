/*
 * Turns key presses and typed text into the bytes the program reads from its keyboard. Keys with a
 * fixed meaning go through keyDownBytes, characters through textInputBytes, and an empty string
 * means the press gives nothing by that route. Browser events are first recast by fromDomKey as a
 * KeyDown, so both kinds of event share one set of rules. No state is kept between calls.
 */
#include "backends/key_mapping.h"

#include <map>
#include <string_view>

#include "gfx/cp437.h"
#include "machine/keyboard.h"

namespace platform::keys {

namespace {

// PC scan codes of the cursor block.
int cursorScanCode(int keycode) {
    switch (keycode) {
        case up: return scanUp;
        case down: return scanDown;
        case left: return scanLeft;
        case right: return scanRight;
        case home: return scanHome;
        case end: return scanEnd;
        case pageUp: return scanPageUp;
        case pageDown: return scanPageDown;
        case insert: return scanInsert;
        case deleteKey: return scanDelete;
        default: return 0;
    }
}

// With Num Lock off the keypad is a second cursor block (5 does nothing).
int keypadAsCursor(int keycode) {
    if (keycode == keypad0) return insert;
    if (keycode == keypadPeriod) return deleteKey;
    if (keycode < keypad1 || keycode > keypad9) return 0;
    // Digits 1 to 9, laid out as on the keypad: bottom row first.
    static constexpr int digitKey[9] = {end, down, pageDown, left, 0, right, home, up, pageUp};
    // Needs keypad1 to keypad9 to be consecutive codes: keypad7 picks index 6, home. The 0 for
    // keypad5 makes keyDownBytes keep the key as it was.
    return digitKey[keycode - keypad1];
}

bool isLetter(int keycode) { return keycode >= 'a' && keycode <= 'z'; }

}  // namespace

bool isFullScreenToggle(const KeyDown& key) {
    return key.alt && (key.keycode == enter || key.keycode == keypadEnter);
}

bool swallowsText(const KeyDown& key) { return !keyDownBytes(key).empty(); }

std::string keyDownBytes(const KeyDown& key) {
    // Tested first, or Alt+Enter would reach the Enter case below and give a carriage return.
    if (isFullScreenToggle(key)) return {};
    // Ctrl together with Alt is AltGr on some systems, which types characters.
    if (key.ctrl && !key.alt && isLetter(key.keycode)) return std::string(1, static_cast<char>(key.keycode - 'a' + 1));
    int keycode = key.keycode;
    // With Num Lock on, a keypad digit matches nothing below and gives no bytes, which leaves it
    // to arrive as text.
    if (!key.numLock)
        if (const int cursor = keypadAsCursor(keycode); cursor != 0) keycode = cursor;
    switch (keycode) {
        case enter:
        case keypadEnter: return "\r";
        case escape: return "\x1B";
        case backspace: return "\b";
        case tab: return key.shift ? extendedKey(scanBackTab) : "\t";
        default: break;
    }
    if (const int scan = cursorScanCode(keycode); scan != 0) return extendedKey(static_cast<std::uint8_t>(scan));
    // F3 gives scanF1 + 2; F12 lies outside this run and F11 gives nothing.
    if (keycode >= f1 && keycode <= f10) return extendedKey(static_cast<std::uint8_t>(scanF1 + (keycode - f1)));
    if (keycode == f12) return extendedKey(scanF12);
    return {};
}

std::string textInputBytes(const std::string& utf8) {
    std::string out;
    // Continuation bytes (10xxxxxx) stay with their lead byte: é, C3 A9, is converted as one
    // character to the single byte 82.
    for (std::size_t i = 0; i < utf8.size();) {
        // One character at a time, so that one without a byte can be dropped.
        std::size_t length = 1;
        while (i + length < utf8.size() && (static_cast<unsigned char>(utf8[i + length]) & 0xC0) == 0x80) ++length;
        const std::string character = utf8.substr(i, length);
        i += length;
        const std::string bytes = utf8ToCp437(character);
        if (bytes.size() != 1) continue;
        const auto byte = static_cast<unsigned char>(bytes[0]);
        // A "?" counts as typed only if the input was "?" itself.
        if (byte == '?' && character != "?") continue;  // no such character in the set
        if (byte < 32 || byte == 127) continue;          // would read as a control key
        out += bytes;
    }
    return out;
}

KeyDown fromDomKey(const DomKeyDown& key) {
    static const std::map<std::string, int> named{
        {"Enter", enter},     {"Escape", escape},     {"Backspace", backspace}, {"Tab", tab},
        {"Delete", deleteKey}, {"Insert", insert},     {"Home", home},           {"End", end},
        {"PageUp", pageUp},   {"PageDown", pageDown}, {"ArrowUp", up},          {"ArrowDown", down},
        {"ArrowLeft", left},  {"ArrowRight", right},
    };
    // Num Lock is passed as on because a browser's key name already reflects it: keypad 7 arrives
    // as "7" or "Home". Keycode 0 stays for names not recognised below.
    KeyDown pressed{0, key.shift, key.ctrl, key.alt, true};
    if (const auto it = named.find(key.key); it != named.end()) {
        pressed.keycode = it->second;
    } else if (key.key.size() >= 2 && key.key.size() <= 3 && key.key[0] == 'F') {
        const std::string digits = key.key.substr(1);
        if (digits.find_first_not_of("0123456789") == std::string::npos && digits[0] != '0') {
            // At most two digits get here, so the conversion cannot overflow.
            const int n = std::stoi(digits);
            if (n >= 1 && n <= 10) pressed.keycode = f1 + (n - 1);
            if (n == 12) pressed.keycode = f12;
        }
    } else if (key.key.size() == 1) {
        const char c = key.key[0];
        // Capitals become small letters because keyDownBytes accepts only those with Ctrl: "C"
        // with Ctrl gives byte 3.
        if (c >= 'A' && c <= 'Z') pressed.keycode = c - 'A' + 'a';
        else if (static_cast<unsigned char>(c) < 128) pressed.keycode = static_cast<unsigned char>(c);
    }
    return pressed;
}

std::string domKeyBytes(const DomKeyDown& key) {
    const KeyDown pressed = fromDomKey(key);
    if (isFullScreenToggle(pressed)) return {};
    // A plain "a" has a keycode but no key bytes, so it falls through to the text route.
    if (pressed.keycode != 0 && swallowsText(pressed)) return keyDownBytes(pressed);
    // A character's name is the character itself; other names ("Shift",
    // "F11", "Dead", "Unidentified") are keys the program knows nothing of.
    const bool character = !key.key.empty() && (key.key.size() == 1 || static_cast<unsigned char>(key.key[0]) >= 0x80);
    return character ? textInputBytes(key.key) : std::string();
}

bool isDomFullScreenToggle(const DomKeyDown& key) { return isFullScreenToggle(fromDomKey(key)); }

// domKeyBytes does not ask this: Ctrl+R still gives byte 18 there, so a caller leaving such keys
// to the browser must test here first.
bool isDomBrowserShortcut(const DomKeyDown& key) {
    if (key.key == "F5" || key.key == "F11") return true;
    if (!key.ctrl || key.alt || key.key.size() != 1) return false;
    // Letters appear in both cases because Shift or Caps Lock changes the key name.
    static constexpr std::string_view browsers = "+=-_0rlftwRLFTW";
    return browsers.find(key.key[0]) != std::string_view::npos;
}

}  // namespace platform::keys
