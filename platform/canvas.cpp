/*
 * Draws bars, lines, text and saved blocks into one buffer of colour indices, all of them ending
 * in plot, which clips and counts changes. The public drawing methods take viewport-relative
 * coordinates and add the viewport's origin once; plot and thinLine expect screen coordinates.
 * Colours, line style and text settings are shared public state read at each call, so they must be
 * set before drawing.
 */
#include "platform/canvas.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "platform/font.h"

namespace platform {

namespace {

// The dotted line style: two pixels on, two off, starting afresh on each line.
constexpr std::uint16_t dottedPattern = 0xCCCC;

}  // namespace

Canvas& canvas() {
    static Canvas theCanvas;
    return theCanvas;
}

void Canvas::reset() {
    pixels_.fill(Black);
    ++generation_;
    viewPort = ViewPortType{};
    colour = White;
    fillColour = White;
    lineSettings = LineSettingsType{};
    textSettings = TextSettingsType{};
}

std::uint8_t Canvas::at(int x, int y) const {
    assert(x >= 0 && x < screenWidth && y >= 0 && y < screenHeight);
    return pixels_[static_cast<std::size_t>(y) * screenWidth + static_cast<std::size_t>(x)];
}

void Canvas::plot(int x, int y, int c) {
    if (x < viewPort.x1 || x > viewPort.x2 || y < viewPort.y1 || y > viewPort.y2) return;
    // The viewport is a public field and may reach past the screen, so this second test is what
    // keeps the index inside the buffer.
    if (x < 0 || x >= screenWidth || y < 0 || y >= screenHeight) return;
    auto& p = pixels_[static_cast<std::size_t>(y) * screenWidth + static_cast<std::size_t>(x)];
    const auto value = static_cast<std::uint8_t>(c & 15);
    // Redrawing a pixel in its present colour leaves the generation alone, so an unchanged picture
    // is not presented again.
    if (p != value) {
        p = value;
        ++generation_;
    }
}

void Canvas::putPixel(int x, int y, int c) { plot(x + viewPort.x1, y + viewPort.y1, c); }

int Canvas::getPixel(int x, int y) const {
    const int ax = x + viewPort.x1;
    const int ay = y + viewPort.y1;
    // Only the screen limits a read; a pixel outside the viewport still gives its colour.
    if (ax < 0 || ax >= screenWidth || ay < 0 || ay >= screenHeight) return 0;
    return at(ax, ay);
}

void Canvas::bar(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) plot(x + viewPort.x1, y + viewPort.y1, fillColour);
}

void Canvas::thinLine(int x1, int y1, int x2, int y2) {
    // Bresenham from the first end to the second, both end pixels included.
    const int dx = std::abs(x2 - x1);
    // dy is kept negative so that err holds both axes' error in one sum. From (0,0) to (4,2), dx
    // is 4, dy is -2 and err starts at 2; the pixels are (0,0), (1,1), (2,1), (3,2), (4,2).
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1;
    int y = y1;
    int step = 0;
    for (;;) {
        // The pattern is read from its top bit down. step also counts clipped pixels, so clipping
        // does not shift the dots.
        const bool ink = lineSettings.lineStyle != DottedLn || ((dottedPattern >> (15 - step % 16)) & 1) != 0;
        if (ink) plot(x, y, colour);
        ++step;
        if (x == x2 && y == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void Canvas::line(int x1, int y1, int x2, int y2) {
    x1 += viewPort.x1;
    x2 += viewPort.x1;
    y1 += viewPort.y1;
    y2 += viewPort.y1;
    if (lineSettings.thickness != ThickWidth) {
        thinLine(x1, y1, x2, y2);
        return;
    }
    // A thick line is three parallel lines, side by side across its main direction.
    const bool mostlyHorizontal = std::abs(x2 - x1) >= std::abs(y2 - y1);
    for (int d = -1; d <= 1; ++d) {
        if (mostlyHorizontal)
            thinLine(x1, y1 + d, x2, y2 + d);
        else
            thinLine(x1 + d, y1, x2 + d, y2);
    }
}

void Canvas::rectangle(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Thick horizontal sides reach one pixel further each way, so the corners
    // of a thick outline are filled.
    const int ext = lineSettings.thickness == ThickWidth ? 1 : 0;
    // With x from 10 to 20 and thick lines, the vertical sides cover 9 to 11 and 19 to 21, so the
    // horizontal ones run from 9 to 21.
    line(x1 - ext, y1, x2 + ext, y1);
    line(x2, y1, x2, y2);
    line(x2 + ext, y2, x1 - ext, y2);
    line(x1, y2, x1, y1);
}

void Canvas::outText(int x, int y, const std::string& s) {
    const int size = textSettings.charSize < 1 ? 1 : textSettings.charSize;
    // Three characters at size 2 are 48 pixels wide; centred on x = 100 they start at 76.
    const int width = 8 * size * static_cast<int>(s.size());
    const int height = 8 * size;
    if (textSettings.horiz == CenterText) x -= width / 2;
    if (textSettings.horiz == RightText) x -= width;
    if (textSettings.vert == CenterText) y -= height / 2;
    if (textSettings.vert == BottomText) y -= height;
    x += viewPort.x1;
    y += viewPort.y1;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const GlyphRows& rows = glyph(static_cast<std::uint8_t>(s[i]));
        const int left = x + static_cast<int>(i) * 8 * size;
        // Bit 7 is the leftmost column. Each set bit becomes a square of size by size pixels;
        // clear bits paint nothing, so the background shows through.
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if ((rows[static_cast<std::size_t>(row)] >> (7 - col)) & 1)
                    for (int dy = 0; dy < size; ++dy)
                        for (int dx = 0; dx < size; ++dx)
                            plot(left + col * size + dx, y + row * size + dy, colour);
    }
}

// A saved block: width and height as two little-endian 16-bit words, then the
// pixels row by row, one colour index a byte.
unsigned Canvas::imageSize(int x1, int y1, int x2, int y2) const {
    const unsigned w = static_cast<unsigned>(std::abs(x2 - x1) + 1);
    const unsigned h = static_cast<unsigned>(std::abs(y2 - y1) + 1);
    return 4 + w * h;
}

void Canvas::getImage(int x1, int y1, int x2, int y2, void* bitmap) const {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // The caller's buffer must hold the imageSize bytes for these corners. Pixels off the screen
    // are saved as 0.
    auto* out = static_cast<std::uint8_t*>(bitmap);
    const int w = x2 - x1 + 1;
    const int h = y2 - y1 + 1;
    out[0] = static_cast<std::uint8_t>(w & 0xFF);
    out[1] = static_cast<std::uint8_t>(w >> 8);
    out[2] = static_cast<std::uint8_t>(h & 0xFF);
    out[3] = static_cast<std::uint8_t>(h >> 8);
    std::size_t i = 4;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) out[i++] = static_cast<std::uint8_t>(getPixel(x, y));
}

void Canvas::putImage(int x, int y, const void* bitmap) {
    const auto* in = static_cast<const std::uint8_t*>(bitmap);
    const int w = in[0] | (in[1] << 8);
    const int h = in[2] | (in[3] << 8);
    std::size_t i = 4;
    // The index advances even where plot clips the pixel, which keeps the rest of the block
    // aligned.
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) plot(x + col + viewPort.x1, y + row + viewPort.y1, in[i++]);
}

}  // namespace platform
