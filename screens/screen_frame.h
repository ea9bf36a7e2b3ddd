// The frame every screen draws in: the work area left of the menu panel, the
// prompt strip below it, the blinking loop of prompts and warnings, and the
// refusal tone.
//
// Usage: a screen selects the work area or the prompt strip as the clipping
// viewport and draws with coordinates relative to it; a blinking message
// hands blinkUntilKey the drawing of its two phases.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gfx/graphics.h"

namespace screens {

// The work area, (0, 0)-(469, 430) on the screen.
constexpr int workRight = 469;
constexpr int workBottom = 430;
// The prompt strip, (0, 431)-(469, 479): its rows are 0 to 48 in its own viewport.
constexpr int stripTop = workBottom + 1;
constexpr int stripBottom = 479;
constexpr int stripHeight = stripBottom - stripTop;  // last row of the strip's viewport
// The strip's three lines of text, in its own coordinates.
constexpr std::array<int, 3> promptRow{5, 20, 35};
// The menu panel begins right of the work area.
constexpr int menuLeft = workRight + 1;

// The work area as the clipping viewport.
void useWorkArea();
// The prompt strip as the clipping viewport.
void usePromptStrip();
// Fills the whole strip with `fill` and draws the cyan line down its right
// edge; the strip must be the viewport. The colour is cyan after.
void fillPromptStrip(int fill);
// The strip as viewport, blue with its cyan edge, then `lines` in yellow at
// x = 2 on the prompt rows (empty texts are skipped), 8x8 font at size 1
// anchored top-left. The strip stays the viewport.
void drawPromptStrip(const std::array<std::string, 3>& lines);

// Code page 437 full block: strings of it blank a value or typed input.
constexpr char fullBlock = '\xDB';

// What the user types into the prompt strip's third line, after "NUOVO
// VALORE :" or "ARCHIVIO : MAT": each character drawn in the current colour
// 10 pixels after the one before, from (115, 35) in the strip; those that
// fall beyond the strip's right edge are kept but not seen. The strip must
// be the viewport.
class TypedLine {
public:
    static constexpr int inputX = 115;
    static constexpr int inputY = 35;
    static constexpr int spacing = 10;

    // Draws the byte at the next place and keeps it.
    void add(std::uint8_t byte);
    // Takes back the last byte kept and blanks its place in the strip's blue,
    // leaving the colour as it was; nothing happens when none is kept.
    void takeBack();
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// The refusal tone, 220 Hz for 400 ms, seen as well as heard: the prompt
// strip shows in inverse colours while it sounds. It does not hold the
// program: keys go on being read while it sounds, and a refusal while the
// tone of an earlier one still sounds starts no new tone.
void refusalTone();

// One key as the screens read it: an ordinary key's byte, or an extended
// key's scan code, its 0 and scan code read together.
struct Key {
    bool extended;
    std::uint8_t code;
};
Key readWholeKey();
// True for the extended key of that scan code.
inline bool isExtended(Key k, std::uint8_t scanCode) { return k.extended && k.code == scanCode; }
// True for that ordinary byte.
inline bool isByte(Key k, std::uint8_t byte) { return !k.extended && k.code == byte; }
// Bytes that are no character: below 32, and 127. None of them ever enters
// a text, a number or a name.
inline bool isControlByte(std::uint8_t byte) { return byte < 32 || byte == 127; }

// Phases of 200 ms: draws phase 0, waits, looks at the keyboard (so a waiting
// backend shows the phase), draws phase 1, waits, and ends once a key is
// waiting after the full cycle. The key is not read: the caller reads it.
void blinkUntilKey(const std::function<void(int phase)>& drawPhase);

// A message blinking until a key: blinkUntilKey, then the key that stopped
// it is read (both bytes of an extended key), so that it does not act on the
// next screen.
void blinkMessageUntilKey(const std::function<void(int phase)>& drawPhase);

// A failure message in the strip's third line, blinking until a key (which
// it takes): yellow at (90, 35) on a bar (90, 30)-(440, 44), light blue for
// 200 ms, then blue for 200 ms. The strip must be the viewport.
void blinkFailureMessage(const std::string& message);

// The prompt strip blinks once in inverse colours, for one phase of 200 ms:
// something was done for the user on any screen (a picture of the screen
// written).
void blinkStripOnce();

// While it lives, what the prompt strip shows and the drawing settings are
// kept; both come back when it ends: a question or a message shown over any
// screen leaves the screen as it was.
class StripKeeper {
public:
    StripKeeper();
    ~StripKeeper();
    StripKeeper(const StripKeeper&) = delete;
    StripKeeper& operator=(const StripKeeper&) = delete;

private:
    platform::GraphicsStateSaver settings_;
    std::unique_ptr<std::uint8_t[]> strip_;
};

// A question answered with a key, in the prompt strip: the strip shows the
// question alone on its middle line, the key is read, and the strip shows
// again what it showed before; viewport and drawing settings are as before.
// True for S or Y (either case): yes. Any other key: no.
bool askInPromptStrip(const std::string& question);

}  // namespace screens
