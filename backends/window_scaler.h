// Puts the 640x480 picture of colour indices into a window's 32-bit pixels,
// scaled, and only where it changed. SDL-free, so it is tested on its own; the
// window backend hands it the window surface's pixels.
//
// Two placements:
//  - whole factor: the largest whole multiple of 640x480 that fits, centred,
//    every logical pixel an exact square of window pixels;
//  - fill: the largest 4:3 rectangle that fits. Each window pixel mixes the
//    logical pixels it covers by the share of it each covers (the result of
//    scaling up by a large whole factor and then smoothly down to the final
//    size), so a logical pixel stays a sharp block of its colour with at most
//    one blended window pixel at each of its edges.
// Window pixels outside the picture are the black bars.
//
// Usage: layout() once per window size; drawBars() and drawAll() after a
// layout; drawChanged() with the previous and the new frame for each later
// present, which also says which window rectangle to update.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

struct WindowRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

class WindowScaler {
public:
    // 32-bit window pixels of the 16 colours. Any format with 8-bit channels
    // at byte boundaries blends correctly.
    using Palette = std::array<std::uint32_t, 16>;

    // Places the picture in a window of `width` x `height` pixels.
    void layout(int width, int height, bool fill);

    int windowWidth() const { return windowW_; }
    int windowHeight() const { return windowH_; }
    // Where the picture lands in the window (may reach past a window smaller
    // than 640x480, which then shows its middle part).
    WindowRect picture() const { return picture_; }
    // True when every logical pixel is an exact square block.
    bool wholeFactor() const { return whole_; }

    // The logical pixel under a window pixel; outside 0..639 / 0..479 on the bars.
    int logicalX(int windowX) const;
    int logicalY(int windowY) const;

    // Fills the bars (everything outside the picture) with `black`.
    void drawBars(std::uint32_t* pixels, int pitchBytes, std::uint32_t black) const;
    // Draws the whole picture from `frame` (640x480 colour indices).
    void drawAll(const std::uint8_t* frame, const Palette& palette, std::uint32_t* pixels, int pitchBytes);
    // Draws what differs between `shown` (what the window holds now) and
    // `frame`, and returns the window rectangle it drew (empty when nothing).
    WindowRect drawChanged(const std::uint8_t* shown, const std::uint8_t* frame, const Palette& palette,
                           std::uint32_t* pixels, int pitchBytes);

private:
    // For each window column (row) of the picture: the two logical columns
    // (rows) it is made of and the weight of the second, 0..256.
    struct Tap {
        std::int16_t first = 0, second = 0;
        std::uint16_t weight = 0;
    };
    static std::vector<Tap> taps(int logical, int size, bool whole);
    // The window columns (rows) that use a logical column (row), first and last.
    static void reach(const std::vector<Tap>& taps, int logical, std::vector<int>& first, std::vector<int>& last);

    // Draws logical rows firstRow..lastRow and columns firstCol..lastCol,
    // clipped to the window; returns the window rectangle drawn.
    WindowRect draw(const std::uint8_t* frame, const Palette& palette, std::uint32_t* pixels, int pitchBytes,
                    int firstRow, int lastRow, int firstCol, int lastCol);

    int windowW_ = 0, windowH_ = 0;
    WindowRect picture_;
    bool whole_ = true;
    std::vector<Tap> columns_, rows_;
    std::vector<int> firstColumnOf_, lastColumnOf_, firstRowOf_, lastRowOf_;
    std::vector<std::uint32_t> lineA_, lineB_;
};

}  // namespace platform
