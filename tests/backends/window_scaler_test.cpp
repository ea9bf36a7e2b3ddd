// The window's scaling: where the picture lands, that it stays sharp when it
// fills a screen, that the pointer maps back to the right logical pixel, and
// that drawing only what changed gives the same window as drawing it all.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "backends/window_scaler.h"
#include "gfx/graphics.h"

using namespace platform;

namespace {

// Distinct colours whose channels show any blending mistake.
WindowScaler::Palette testPalette() {
    WindowScaler::Palette p{};
    for (int i = 0; i < 16; ++i)
        p[static_cast<std::size_t>(i)] = 0xFF000000u | static_cast<std::uint32_t>(i * 16) << 16 |
                                         static_cast<std::uint32_t>(255 - i * 16) << 8 |
                                         static_cast<std::uint32_t>((i * 37) & 255);
    return p;
}

std::vector<std::uint8_t> randomFrame(unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> frame(screenWidth * screenHeight);
    for (auto& p : frame) p = static_cast<std::uint8_t>(random() & 15);
    return frame;
}

struct Window {
    int w, h;
    std::vector<std::uint32_t> pixels;
    Window(int width, int height) : w(width), h(height), pixels(static_cast<std::size_t>(width) * height, 0x12345678u) {}
    std::uint32_t* data() { return pixels.data(); }
    int pitch() const { return w * 4; }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * w + x]; }
};

struct Placement {
    int windowW, windowH;
    bool fill;
    WindowRect picture;
    bool whole;
};

class PlacementTest : public ::testing::TestWithParam<Placement> {};

TEST_P(PlacementTest, PictureLandsWhereExpected) {
    const Placement& c = GetParam();
    WindowScaler scaler;
    scaler.layout(c.windowW, c.windowH, c.fill);
    EXPECT_EQ(scaler.picture().x, c.picture.x);
    EXPECT_EQ(scaler.picture().y, c.picture.y);
    EXPECT_EQ(scaler.picture().w, c.picture.w);
    EXPECT_EQ(scaler.picture().h, c.picture.h);
    EXPECT_EQ(scaler.wholeFactor(), c.whole);
}

INSTANTIATE_TEST_SUITE_P(
    WindowSizes, PlacementTest,
    ::testing::Values(
        // A window: the largest whole factor, centred.
        Placement{640, 480, false, {0, 0, 640, 480}, true}, Placement{1600, 1200, false, {160, 120, 1280, 960}, true},
        Placement{1024, 768, false, {192, 144, 640, 480}, true},
        // Smaller than the picture (a tiling window manager): its middle part.
        Placement{600, 400, false, {-20, -40, 640, 480}, true},
        // Full screen: the largest 4:3 rectangle, bars only where the shape leaves them.
        Placement{1024, 768, true, {0, 0, 1024, 768}, false}, Placement{1920, 1080, true, {240, 0, 1440, 1080}, false},
        Placement{1920, 1200, true, {160, 0, 1600, 1200}, false}, Placement{1280, 1024, true, {0, 32, 1280, 960}, true},
        Placement{800, 600, true, {0, 0, 800, 600}, false}));

struct Sharpness {
    int windowW, windowH;
};

class SharpTest : public ::testing::TestWithParam<Sharpness> {};

// Filled to a size that is no whole factor, a logical pixel is a block of one
// colour with at most one blended window pixel at each edge, never a mix of
// pixels further apart; the pointer maps back to one of the mixed pixels.
TEST_P(SharpTest, FilledPictureKeepsSharpBlocks) {
    const Sharpness& c = GetParam();
    WindowScaler scaler;
    scaler.layout(c.windowW, c.windowH, true);
    const WindowRect p = scaler.picture();
    const auto frame = randomFrame(7);
    const auto palette = testPalette();
    Window window(c.windowW, c.windowH);
    scaler.drawBars(window.data(), window.pitch(), 0);
    scaler.drawAll(frame.data(), palette, window.data(), window.pitch());

    auto logical = [&](int lx, int ly) { return palette[frame[static_cast<std::size_t>(ly) * screenWidth + lx]]; };
    // Along rows through the middle of logical rows: count, per logical
    // pixel, the window columns that are not exactly its colour. Two edges,
    // so at most two; a mix of pixels further apart would show more.
    for (const int near : {0, 161, 470}) {
        // A window row wholly inside one logical row (not a blend of two rows).
        auto startOf = [&](int y) { return static_cast<long long>(y - p.y) * screenHeight / p.h; };
        auto endOf = [&](int y) { return (static_cast<long long>(y - p.y + 1) * screenHeight - 1) / p.h; };
        int y = p.y + near * p.h / screenHeight;
        while (startOf(y) != endOf(y)) ++y;
        const int ly = static_cast<int>(startOf(y));
        ASSERT_EQ(scaler.logicalY(y), ly);
        std::vector<int> notOwnColour(screenWidth, 0);
        for (int x = p.x; x < p.x + p.w; ++x) {
            const int lx = scaler.logicalX(x);
            ASSERT_GE(lx, 0);
            ASSERT_LT(lx, screenWidth);
            if (window.at(x, y) != logical(lx, ly)) ++notOwnColour[static_cast<std::size_t>(lx)];
        }
        int worst = 0, blended = 0;
        for (const int n : notOwnColour) {
            worst = std::max(worst, n);
            blended += n;
        }
        EXPECT_LE(worst, 2) << "row " << y << ": a logical pixel blurred beyond its edges";
        // Most of the row shows exact colours: sharp, not smeared.
        EXPECT_LE(blended, screenWidth) << "row " << y;
    }
    // Bars black, picture pixels all written.
    for (int y = 0; y < c.windowH; ++y)
        for (int x = 0; x < c.windowW; ++x) {
            const bool inside = x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h;
            if (!inside) {
                ASSERT_EQ(window.at(x, y), 0u) << x << "," << y;
            } else {
                ASSERT_EQ(window.at(x, y) >> 24, 0xFFu) << x << "," << y;  // every colour is opaque
            }
        }
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, SharpTest,
                         ::testing::Values(Sharpness{1024, 768}, Sharpness{1920, 1080}, Sharpness{1366, 768},
                                           Sharpness{800, 600}, Sharpness{2560, 1440}));

// Whole factors: every logical pixel an exact square, and the pointer's
// window position maps to the pixel drawn there.
TEST(WindowScalerTest, WholeFactorDrawsExactSquares) {
    WindowScaler scaler;
    scaler.layout(2000, 1500, false);  // 3x, centred with bars
    ASSERT_TRUE(scaler.wholeFactor());
    const WindowRect p = scaler.picture();
    ASSERT_EQ(p.w, 1920);
    const auto frame = randomFrame(11);
    const auto palette = testPalette();
    Window window(2000, 1500);
    scaler.drawAll(frame.data(), palette, window.data(), window.pitch());
    for (int y = p.y; y < p.y + p.h; ++y)
        for (int x = p.x; x < p.x + p.w; ++x) {
            const int lx = (x - p.x) / 3, ly = (y - p.y) / 3;
            ASSERT_EQ(window.at(x, y), palette[frame[static_cast<std::size_t>(ly) * screenWidth + lx]]);
            ASSERT_EQ(scaler.logicalX(x), lx);
            ASSERT_EQ(scaler.logicalY(y), ly);
        }
    // On the bars the pointer is off the picture (the driver clamps it).
    EXPECT_LT(scaler.logicalX(p.x - 1), 0);
    EXPECT_GE(scaler.logicalY(p.y + p.h), screenHeight);
}

struct Change {
    int windowW, windowH;
    bool fill;
    int x1, y1, x2, y2;  // the logical rectangle that changes, corners included
};

class ChangedTest : public ::testing::TestWithParam<Change> {};

// Drawing only what changed gives exactly the window that drawing everything
// gives, and touches nothing outside the rectangle it reports.
TEST_P(ChangedTest, DrawingTheChangeEqualsDrawingAll) {
    const Change& c = GetParam();
    WindowScaler scaler;
    scaler.layout(c.windowW, c.windowH, c.fill);
    const auto palette = testPalette();
    const auto before = randomFrame(3);
    auto after = before;
    std::mt19937 random(5);
    for (int y = c.y1; y <= c.y2; ++y)
        for (int x = c.x1; x <= c.x2; ++x) after[static_cast<std::size_t>(y) * screenWidth + x] ^= 1 + (random() % 15);

    Window incremental(c.windowW, c.windowH);
    scaler.drawBars(incremental.data(), incremental.pitch(), 0);
    scaler.drawAll(before.data(), palette, incremental.data(), incremental.pitch());
    const Window old = incremental;
    const WindowRect r = scaler.drawChanged(before.data(), after.data(), palette, incremental.data(), incremental.pitch());

    Window whole(c.windowW, c.windowH);
    scaler.drawBars(whole.data(), whole.pitch(), 0);
    scaler.drawAll(after.data(), palette, whole.data(), whole.pitch());
    ASSERT_FALSE(r.empty());
    for (int y = 0; y < c.windowH; ++y)
        for (int x = 0; x < c.windowW; ++x) {
            ASSERT_EQ(incremental.at(x, y), whole.at(x, y)) << x << "," << y;
            const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            if (!inside) {
                ASSERT_EQ(incremental.at(x, y), old.at(x, y)) << "drawn outside the reported rectangle";
            }
        }
    // The rectangle is no bigger than the change needs (plus a filter tap each side).
    const WindowRect p = scaler.picture();
    const double sx = p.w / double(screenWidth), sy = p.h / double(screenHeight);
    EXPECT_LE(r.w, (c.x2 - c.x1 + 1) * sx + 2 * sx + 2);
    EXPECT_LE(r.h, (c.y2 - c.y1 + 1) * sy + 2 * sy + 2);
    // Nothing changed: nothing drawn.
    EXPECT_TRUE(scaler.drawChanged(after.data(), after.data(), palette, incremental.data(), incremental.pitch()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedTest,
    ::testing::Values(Change{1920, 1440, false, 40, 455, 47, 462},   // a blinking cursor at 3x
                      Change{1024, 768, true, 0, 0, 0, 0},           // a corner pixel, filled
                      Change{1920, 1080, true, 100, 431, 469, 479},  // the prompt strip, filled
                      Change{1366, 768, true, 639, 479, 639, 479},   // the last pixel
                      Change{600, 400, false, 0, 0, 639, 479}));     // everything, in a cropped window

}  // namespace
