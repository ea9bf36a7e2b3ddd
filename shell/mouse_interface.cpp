/*
 * Turns each mouse request into a register set for interrupt 33h and reads the answers back from
 * those same registers. Range, position and visibility are held by the driver, so nothing is
 * remembered here between calls. Position and button state come from separate polls, so a pair of
 * them may describe slightly different moments.
 */
#include "shell/mouse_interface.h"

#include "machine/mouse_driver.h"

namespace shell {

using platform::MouseRegisters;

namespace {

// Screen mask and cursor mask of the arrow, row by row.
constexpr std::array<std::uint16_t, 16> arrowScreenMask{
    0xFFFF, 0x8FFF, 0x8FFF, 0x87FF, 0x83FF, 0x81FF, 0x80FF, 0x807F,
    0x803F, 0x801F, 0x800F, 0x801F, 0x807F, 0x887F, 0xDC3F, 0xFC3F,
};
// The driver ANDs the screen with the first mask, then XORs this one: in the third row 0x8FFF
// blackens three pixels and 0x2000 lights the middle one, giving a dark outline.
constexpr std::array<std::uint16_t, 16> arrowCursorMask{
    0x0000, 0x0000, 0x2000, 0x3000, 0x3800, 0x3C00, 0x3E00, 0x3F00,
    0x3F80, 0x3FC0, 0x3FE0, 0x3E00, 0x3300, 0x2300, 0x0180, 0x0180,
};

// Row 3 shows the order: 0x87FF becomes FF 87 at bytes 6 and 7, and 0x3000 becomes 00 30 at bytes
// 38 and 39.
constexpr std::array<std::uint8_t, 64> packShape() {
    std::array<std::uint8_t, 64> bytes{};
    for (std::size_t i = 0; i < 16; ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(arrowScreenMask[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(arrowScreenMask[i] >> 8);
        bytes[32 + 2 * i] = static_cast<std::uint8_t>(arrowCursorMask[i] & 0xFF);
        bytes[32 + 2 * i + 1] = static_cast<std::uint8_t>(arrowCursorMask[i] >> 8);
    }
    return bytes;
}


// The buffer pointer is null here, so function 9, which passes a shape, fills its own registers.
MouseRegisters call(std::uint16_t function, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    MouseRegisters regs{function, bx, cx, dx, nullptr};
    platform::int33(regs);
    return regs;
}

}  // namespace

const std::array<std::uint8_t, 64> arrowCursor = packShape();

std::uint8_t mouseReset() {
    // Some drivers refuse to reset in monochrome mode unless the mode byte
    // says otherwise: pretend mode 6 for the call when the mode is 7 but the
    // CRT register shows it is not really the monochrome text mode.
    auto& bios = platform::biosDataArea();
    MouseRegisters regs{};
    if (bios[platform::biosVideoMode] == 7 && bios[platform::biosCrtModeControl] != 0x29) {
        bios[platform::biosVideoMode] = 6;
        regs = call(0);
        bios[platform::biosVideoMode] = 7;
    } else {
        regs = call(0);
    }
    // Two-button drivers may answer 2 or 0xFFFF; any other count yields 0 even when AX reports a
    // driver.
    if (regs.ax == 0xFFFF && (regs.bx == 2 || regs.bx == 0xFFFF)) return 1;
    if (regs.ax == 0xFFFF && regs.bx == 3) return 2;
    return 0;
}

void mouseSetCursorShape(std::int8_t hotX, std::int8_t hotY, const std::array<std::uint8_t, 64>& shape) {
    const std::array<std::uint8_t, 64> copy = shape;  // the driver gets a private copy
    // Sign extension keeps a negative hot spot: -1 is passed as 0xFFFF.
    MouseRegisters regs{9, static_cast<std::uint16_t>(static_cast<std::int16_t>(hotX)),
                        static_cast<std::uint16_t>(static_cast<std::int16_t>(hotY)), 0, copy.data()};
    platform::int33(regs);
}

void mouseSetRange(int xMin, int yMin, int xMax, int yMax) {
    call(7, 0, static_cast<std::uint16_t>(xMin), static_cast<std::uint16_t>(xMax));
    call(8, 0, static_cast<std::uint16_t>(yMin), static_cast<std::uint16_t>(yMax));
}

void mouseSetPosition(int x, int y) { call(4, 0, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)); }

void mouseShow(bool visible) { call(visible ? 1 : 2); }

void mouseGetPosition(int& x, int& y) {
    const MouseRegisters regs = call(3);
    x = static_cast<std::int16_t>(regs.cx);
    y = static_cast<std::int16_t>(regs.dx);
}

bool mouseButtonDown(int n) {
    const MouseRegisters regs = call(3);
    // Button n is bit n - 1, so BX = 2 means only the right one is down; n must be at least 1.
    return ((regs.bx >> (n - 1)) & 1) != 0;
}

}  // namespace shell
