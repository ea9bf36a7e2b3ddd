// The emulated mouse driver: register calls in, registers and pointer out.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "machine/mouse_driver.h"

using platform::MouseDriver;
using platform::MouseRegisters;

namespace {

MouseRegisters call(MouseDriver& d, std::uint16_t ax, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    MouseRegisters r{ax, 0, cx, dx, nullptr};
    d.interrupt33(r);
    return r;
}

struct ResetCase {
    bool present;
    int buttons;
    std::uint16_t ax, bx;
};

class MouseResetTest : public ::testing::TestWithParam<ResetCase> {};

TEST_P(MouseResetTest, AnswersFunctionZero) {
    const auto c = GetParam();
    MouseDriver d;
    d.install(c.present, c.buttons);
    const auto r = call(d, 0);
    EXPECT_EQ(r.ax, c.ax);
    EXPECT_EQ(r.bx, c.bx);
}

INSTANTIATE_TEST_SUITE_P(Drivers, MouseResetTest,
                         ::testing::Values(ResetCase{true, 2, 0xFFFF, 2}, ResetCase{true, 3, 0xFFFF, 3},
                                           ResetCase{true, 0xFFFF, 0xFFFF, 0xFFFF}, ResetCase{true, 0, 0xFFFF, 0},
                                           ResetCase{false, 3, 0, 0}));

TEST(MouseDriverTest, RangeClampsPositionAndMoves) {
    MouseDriver d;
    d.install(true, 3);
    call(d, 0);
    call(d, 7, 473, 636);
    call(d, 8, 0, 386);
    call(d, 4, 470, 0);  // left of the range: clamped to its edge
    auto r = call(d, 3);
    EXPECT_EQ(r.cx, 473);
    EXPECT_EQ(r.dx, 0);
    d.hostMove(1000, 1000);
    r = call(d, 3);
    EXPECT_EQ(r.cx, 636);
    EXPECT_EQ(r.dx, 386);
    call(d, 7, 600, 500);  // a reversed range is taken the right way round
    r = call(d, 3);
    EXPECT_EQ(r.cx, 600);
}

TEST(MouseDriverTest, ButtonsAreBitsOfBx) {
    MouseDriver d;
    d.install(true, 3);
    call(d, 0);
    d.hostButton(0, true);
    EXPECT_EQ(call(d, 3).bx, 1);
    d.hostButton(1, true);
    EXPECT_EQ(call(d, 3).bx, 3);
    d.hostButton(0, false);
    EXPECT_EQ(call(d, 3).bx, 2);
}

TEST(MouseDriverTest, ShowAndHideAreCounted) {
    MouseDriver d;
    d.install(true, 3);
    call(d, 0);
    EXPECT_FALSE(d.pointerVisible());  // hidden after a reset
    call(d, 1);
    EXPECT_TRUE(d.pointerVisible());
    call(d, 1);  // a second show does not bank a hide
    call(d, 2);
    EXPECT_FALSE(d.pointerVisible());
    call(d, 2);
    call(d, 1);
    EXPECT_FALSE(d.pointerVisible());  // two hides need two shows
    call(d, 1);
    EXPECT_TRUE(d.pointerVisible());
}

TEST(MouseDriverTest, PointerIsAndThenXorIntoACopy) {
    MouseDriver d;
    d.install(true, 3);
    call(d, 0);
    // Row 0: screen mask 0x3FFF (two leftmost pixels cleared), cursor 0x4000
    // (second pixel inverted); rows 1-15 leave the picture alone.
    std::array<std::uint8_t, 64> shape{};
    for (std::size_t i = 0; i < 16; ++i) shape[2 * i] = 0xFF, shape[2 * i + 1] = 0xFF;
    shape[0] = 0xFF, shape[1] = 0x3F;
    shape[32] = 0x00, shape[33] = 0x40;
    MouseRegisters r{9, 0, 0, 0, shape.data()};
    d.interrupt33(r);
    call(d, 4, 100, 50);
    call(d, 1);
    std::vector<std::uint8_t> pixels(640 * 480, 3);
    d.drawPointer(pixels.data());
    EXPECT_EQ(pixels[50 * 640 + 100], 0);   // AND 0, XOR 0: black
    EXPECT_EQ(pixels[50 * 640 + 101], 15);  // AND 0, XOR 1: white
    EXPECT_EQ(pixels[50 * 640 + 102], 3);   // unchanged
    call(d, 2);
    std::vector<std::uint8_t> hidden(640 * 480, 3);
    d.drawPointer(hidden.data());
    EXPECT_EQ(hidden[50 * 640 + 100], 3);
}

}  // namespace
