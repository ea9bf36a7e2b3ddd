/*
 * Emulates a mouse driver that is called through registers. A backend feeds positions and buttons
 * in through hostMove and hostButton, the program reads and configures them through int33, and
 * drawPointer paints the pointer into a pixel buffer from the same state. One driver object,
 * shared through mouseDriver(), holds that state, and positions set from either side go through
 * the same clamping.
 */
#include "machine/mouse_driver.h"

#include <algorithm>

#include "gfx/graphics.h"
#include "machine/backend.h"
#include "machine/machine_detail.h"

namespace platform {

MouseDriver& mouseDriver() {
    static MouseDriver driver;
    return driver;
}

void int33(MouseRegisters& regs) {
    // The wait comes before the registers are filled, so that the status call reports the input
    // gathered during it.
    if (regs.ax == 3) {
        backend::wait(backend::Wait::mousePoll);
        machine_detail::waited();
    }
    mouseDriver().interrupt33(regs);
}

std::array<std::uint8_t, 256>& biosDataArea() {
    static std::array<std::uint8_t, 256> area = [] {
        std::array<std::uint8_t, 256> a{};
        a[biosVideoMode] = 3;          // 80x25 colour text
        a[biosCrtModeControl] = 0x29;  // as colour text mode sets it
        return a;
    }();
    return area;
}

void MouseDriver::install(bool present, int buttons) {
    *this = MouseDriver{};
    present_ = present;
    buttonCount_ = buttons;
}

void MouseDriver::clampPosition() {
    x_ = std::clamp(x_, xMin_, xMax_);
    y_ = std::clamp(y_, yMin_, yMax_);
}

void MouseDriver::interrupt33(MouseRegisters& regs) {
    if (!present_) return;  // no driver: the registers come back as they went in
    switch (regs.ax) {
        case 0:  // reset and status
            regs.ax = 0xFFFF;
            regs.bx = static_cast<std::uint16_t>(buttonCount_);
            videoModeAtReset_ = biosDataArea()[biosVideoMode];
            // From -1 one show brings the count to 0; a hide before it makes -2, which takes two
            // shows.
            hideCount_ = -1;
            xMin_ = 0, xMax_ = screenWidth - 1, yMin_ = 0, yMax_ = screenHeight - 1;
            x_ = screenWidth / 2, y_ = screenHeight / 2;
            break;
        case 1:  // show pointer: the count never goes above 0
            if (hideCount_ < 0) ++hideCount_;
            break;
        case 2:  // hide pointer: each hide needs a matching show
            --hideCount_;
            break;
        case 3:  // position and button status
            // HeldReleases measures its delay by this count, so it has to grow with each status
            // call that reports the buttons.
            ++statusCalls_;
            regs.bx = buttons_;
            regs.cx = static_cast<std::uint16_t>(x_);
            regs.dx = static_cast<std::uint16_t>(y_);
            break;
        case 4:  // set position
            // The register is read as signed: 0xFFFF becomes -1, which is then clamped into the
            // range.
            x_ = static_cast<std::int16_t>(regs.cx);
            y_ = static_cast<std::int16_t>(regs.dx);
            clampPosition();
            break;
        case 7:  // horizontal range
            // Bounds given in reverse order are swapped, since std::clamp needs a minimum that is
            // not above the maximum.
            xMin_ = std::min<int>(static_cast<std::int16_t>(regs.cx), static_cast<std::int16_t>(regs.dx));
            xMax_ = std::max<int>(static_cast<std::int16_t>(regs.cx), static_cast<std::int16_t>(regs.dx));
            clampPosition();
            break;
        case 8:  // vertical range
            yMin_ = std::min<int>(static_cast<std::int16_t>(regs.cx), static_cast<std::int16_t>(regs.dx));
            yMax_ = std::max<int>(static_cast<std::int16_t>(regs.cx), static_cast<std::int16_t>(regs.dx));
            clampPosition();
            break;
        case 9:  // pointer shape: words low byte first
            hotX_ = static_cast<std::int16_t>(regs.bx);
            hotY_ = static_cast<std::int16_t>(regs.cx);
            if (regs.esdx != nullptr) {
                for (std::size_t i = 0; i < 16; ++i) {
                    // Bytes 0-31 hold the screen mask and 32-63 the cursor mask, one word a row:
                    // 0x34, 0x12 gives 0x1234.
                    screenMask_[i] = static_cast<std::uint16_t>(regs.esdx[2 * i] | (regs.esdx[2 * i + 1] << 8));
                    cursorMask_[i] =
                        static_cast<std::uint16_t>(regs.esdx[32 + 2 * i] | (regs.esdx[32 + 2 * i + 1] << 8));
                }
            }
            break;
        default:
            break;
    }
}

void MouseDriver::hostMove(int x, int y) {
    x_ = x;
    y_ = y;
    clampPosition();
}

void MouseDriver::hostButton(int button, bool down) {
    const auto bit = static_cast<std::uint16_t>(1u << button);
    buttons_ = static_cast<std::uint16_t>(down ? (buttons_ | bit) : (buttons_ & ~bit));
}

void MouseDriver::drawPointer(std::uint8_t* pixels) const {
    if (!pointerVisible()) return;
    for (int row = 0; row < 16; ++row) {
        // The hot spot, not the shape's corner, lies on the position: at y 100 with hot spot 3 the
        // top row is 97.
        const int y = y_ - hotY_ + row;
        if (y < 0 || y >= screenHeight) continue;
        for (int col = 0; col < 16; ++col) {
            const int x = x_ - hotX_ + col;
            if (x < 0 || x >= screenWidth) continue;
            const bool screenBit = (screenMask_[static_cast<std::size_t>(row)] >> (15 - col)) & 1;
            const bool cursorBit = (cursorMask_[static_cast<std::size_t>(row)] >> (15 - col)) & 1;
            std::uint8_t& p = pixels[static_cast<std::size_t>(y) * screenWidth + static_cast<std::size_t>(x)];
            // The screen mask keeps or blacks out the pixel, then the cursor mask inverts the
            // result: colour 5 with both bits set becomes 10, with both clear 0.
            p = static_cast<std::uint8_t>(((p & (screenBit ? 0x0F : 0x00)) ^ (cursorBit ? 0x0F : 0x00)) & 0x0F);
        }
    }
}

}  // namespace platform
