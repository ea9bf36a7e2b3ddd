// The mouse driver, emulated: the register interface of the common PC mouse
// driver (software interrupt 33h) over a pointer that the backend moves.
//
// The program reaches it only through interrupt33(); the backend feeds it
// host movements and buttons and asks it to draw the pointer over the
// presented picture. The pointer is never drawn into the colour buffer, so
// reading the screen never sees it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

// The registers of one driver call: function number in ax, arguments and
// results in bx, cx, dx; es:dx is passed as a pointer for function 9.
struct MouseRegisters {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    const std::uint8_t* esdx = nullptr;
};

class MouseDriver {
public:
    // Whether a driver answers at all, and the number of buttons it reports
    // to function 0 in bx (2 or FFFFh for two, 3 for three, 0 for another number).
    void install(bool present, int buttons);

    // Functions implemented (ax on entry):
    //  0 reset: ax = FFFFh and bx = the installed button word, if present;
    //    the pointer is hidden (count -1), centred, range the whole screen;
    //    the BIOS video mode byte is read, as a real driver does.
    //  1 show: the hide count goes up by one, never above 0; visible at 0.
    //  2 hide: the hide count goes down by one.
    //  3 status: bx = buttons (bit 0 left, 1 right, 2 middle), cx = x, dx = y.
    //  4 set position (cx, dx), clamped to the range.
    //  7 horizontal range cx..dx, 8 vertical range cx..dx (swapped if reversed).
    //  9 pointer shape: bx, cx hot spot, es:dx 64 bytes (16 words screen mask,
    //    16 words cursor mask, low byte first, bit 15 the leftmost pixel).
    // Any other function leaves the registers unchanged.
    void interrupt33(MouseRegisters& regs);

    // Host side: pointer moved to screen pixel (x, y) (clamped to the range),
    // a button (0 left, 1 right, 2 middle) went down or up.
    void hostMove(int x, int y);
    void hostButton(int button, bool down);

    bool present() const { return present_; }
    bool pointerVisible() const { return present_ && hideCount_ == 0; }
    int x() const { return x_; }
    int y() const { return y_; }
    std::uint16_t buttons() const { return buttons_; }
    // Number of status calls (function 3) so far; the backends wait on it.
    std::uint64_t statusCalls() const { return statusCalls_; }
    // The BIOS video mode byte as the last reset (function 0) found it, -1 before any.
    int videoModeAtReset() const { return videoModeAtReset_; }

    // Draws the pointer, if visible, into `pixels` (640x480 colour indices,
    // row-major): the screen mask is ANDed into each pixel, then the cursor
    // mask XORed, both over all four colour bits.
    void drawPointer(std::uint8_t* pixels) const;

private:
    void clampPosition();

    bool present_ = false;
    int buttonCount_ = 3;
    int x_ = 320, y_ = 240;
    int xMin_ = 0, xMax_ = 639, yMin_ = 0, yMax_ = 479;
    int hideCount_ = -1;
    std::uint16_t buttons_ = 0;
    int hotX_ = 0, hotY_ = 0;
    std::array<std::uint16_t, 16> screenMask_{};
    std::array<std::uint16_t, 16> cursorMask_{};
    std::uint64_t statusCalls_ = 0;
    int videoModeAtReset_ = -1;
};

// The machine's one mouse driver.
MouseDriver& mouseDriver();

// The program's way in: one driver call through the machine's driver. A status
// call (function 3) is a wait point: the backend first gathers input, and
// blocks briefly when nothing has changed, so a polling loop does not spin.
void int33(MouseRegisters& regs);

// The BIOS data area (segment 40h), 256 bytes. Starts as in colour text mode
// (mode 3, mode-control 29h).
std::array<std::uint8_t, 256>& biosDataArea();
// Offsets in it: the current video mode byte, and the copy of the CRT
// mode-control register the BIOS keeps.
constexpr std::size_t biosVideoMode = 0x49;
constexpr std::size_t biosCrtModeControl = 0x65;

}  // namespace platform
