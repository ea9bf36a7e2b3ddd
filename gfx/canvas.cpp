#include "gfx/canvas.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "gfx/font.h"

namespace platform {

namespace {

// The dotted line style: two pixels on, two off, starting afresh on each line.
constexpr std::uint16_t dottedPattern = 0xCCCC;

// Eight pixels of one value, as one word.
constexpr std::uint64_t eightOf(std::uint8_t value) { return 0x0101010101010101ULL * value; }

// Whether the n pixels at p all hold `value`, compared eight at a time. A
// loop of its own rather than memcmp, which in the fuzz build goes through
// the sanitizer's and libFuzzer's hooks, at their dearest for long runs.
bool allOf(const std::uint8_t* p, std::size_t n, std::uint8_t value) {
    const std::uint64_t eight = eightOf(value);
    std::uint64_t differs = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p + i, 8);
        differs |= word ^ eight;
    }
    for (; i < n; ++i) differs |= p[i] ^ value;
    return differs == 0;
}

// The part [from, to] of the range [a, b] (either order, relative to the
// origin `offset`) that lies inside [lo, hi]; false when none does. Wide
// arithmetic, so coordinates far off the screen cannot overflow.
bool cut(int a, int b, int offset, int lo, int hi, int& from, int& to) {
    long long first = static_cast<long long>(std::min(a, b)) + offset;
    long long last = static_cast<long long>(std::max(a, b)) + offset;
    first = std::max<long long>(first, lo);
    last = std::min<long long>(last, hi);
    if (first > last) return false;
    from = static_cast<int>(first);
    to = static_cast<int>(last);
    return true;
}

constexpr long long wide(int v) { return v; }

// Byte masks of glyph rows, in memory order (the leftmost pixel first): for
// size 1 the eight pixels of a row; for size 2 the eight pixels of one half
// row, each bit of a nibble covering two.
struct InkMasks {
    std::array<std::uint64_t, 256> single;
    std::array<std::uint64_t, 16> doubled;
};

const InkMasks& inkMasks() {
    static const InkMasks masks = [] {
        InkMasks m{};
        for (unsigned bits = 0; bits < 256; ++bits) {
            std::array<std::uint8_t, 8> bytes{};
            for (int col = 0; col < 8; ++col) bytes[static_cast<std::size_t>(col)] = ((bits >> (7 - col)) & 1) ? 0xFF : 0;
            std::memcpy(&m.single[bits], bytes.data(), 8);
        }
        for (unsigned nibble = 0; nibble < 16; ++nibble) {
            std::array<std::uint8_t, 8> bytes{};
            for (int col = 0; col < 8; ++col) bytes[static_cast<std::size_t>(col)] = ((nibble >> (3 - col / 2)) & 1) ? 0xFF : 0;
            std::memcpy(&m.doubled[nibble], bytes.data(), 8);
        }
        return m;
    }();
    return masks;
}

// Eight pixels at p take `ink` where `mask` is set and keep theirs elsewhere;
// any change is or-ed into `differs`.
inline void blend8(std::uint8_t* p, std::uint64_t mask, std::uint64_t ink, std::uint64_t& differs) {
    std::uint64_t old = 0;
    std::memcpy(&old, p, 8);
    const std::uint64_t now = (old & ~mask) | (ink & mask);
    differs |= old ^ now;
    std::memcpy(p, &now, 8);
}

}  // namespace

namespace {
// Where the graphics interface draws now; none while no DrawingTarget lives.
Canvas* drawingTarget = nullptr;
}  // namespace

Canvas& screenCanvas() {
    static Canvas theScreen;
    return theScreen;
}

Canvas& canvas() { return drawingTarget != nullptr ? *drawingTarget : screenCanvas(); }

DrawingTarget::DrawingTarget(Canvas& target) : previous_(drawingTarget) { drawingTarget = &target; }

DrawingTarget::~DrawingTarget() { drawingTarget = previous_; }

void Canvas::reset() {
    pixels_.fill(Black);
    flashing_ = false;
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

Canvas::Clip Canvas::clip() const {
    return Clip{std::max(viewPort.x1, 0), std::max(viewPort.y1, 0), std::min(viewPort.x2, screenWidth - 1),
                std::min(viewPort.y2, screenHeight - 1)};
}

bool Canvas::plot(const Clip& c, int x, int y, std::uint8_t value) {
    if (x < c.x1 || x > c.x2 || y < c.y1 || y > c.y2) return false;
    auto& p = pixels_[static_cast<std::size_t>(y) * screenWidth + static_cast<std::size_t>(x)];
    const bool changed = p != value;
    p = value;
    return changed;
}

bool Canvas::fillSpan(int y, int x1, int x2, std::uint8_t value) {
    std::uint8_t* p = pixels_.data() + static_cast<std::size_t>(y) * screenWidth + static_cast<std::size_t>(x1);
    const auto n = static_cast<std::size_t>(x2 - x1 + 1);
    // A run that changes nearly always differs at an end: those two pixels
    // decide it before the whole run is compared.
    const bool changed = p[0] != value || p[n - 1] != value || !allOf(p, n, value);
    if (changed) std::memset(p, value, n);
    return changed;
}

void Canvas::putPixel(int x, int y, int c) {
    touch(wide(x) + viewPort.x1, wide(y) + viewPort.y1, wide(x) + viewPort.x1, wide(y) + viewPort.y1);
    noteChange(plot(clip(), x + viewPort.x1, y + viewPort.y1, static_cast<std::uint8_t>(c & 15)));
}

int Canvas::getPixel(int x, int y) const {
    const int ax = x + viewPort.x1;
    const int ay = y + viewPort.y1;
    if (ax < 0 || ax >= screenWidth || ay < 0 || ay >= screenHeight) return 0;
    return underFlash(ax, ay) ? 15 - at(ax, ay) : at(ax, ay);
}

bool Canvas::underFlash(int x, int y) const {
    return flashing_ && x >= flash_.x1 && x <= flash_.x2 && y >= flash_.y1 && y <= flash_.y2;
}

void Canvas::invertFlash() {
    for (int y = flash_.y1; y <= flash_.y2; ++y) {
        // Every pixel is a colour 0-15, so 15 - c is c with its four bits
        // flipped: eight pixels at a time.
        std::uint8_t* p = pixels_.data() + static_cast<std::size_t>(y) * screenWidth + static_cast<std::size_t>(flash_.x1);
        const auto n = static_cast<std::size_t>(flash_.x2 - flash_.x1 + 1);
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p + i, 8);
            word ^= eightOf(15);
            std::memcpy(p + i, &word, 8);
        }
        for (; i < n; ++i) p[i] = static_cast<std::uint8_t>(15 - p[i]);
    }
    noteChange(flash_.x1 <= flash_.x2 && flash_.y1 <= flash_.y2);
}

void Canvas::flash(int x1, int y1, int x2, int y2) {
    if (flashing_) return;
    int left = 0, right = 0, top = 0, bottom = 0;
    if (!cut(x1, x2, 0, 0, screenWidth - 1, left, right) || !cut(y1, y2, 0, 0, screenHeight - 1, top, bottom)) return;
    flash_ = Clip{left, top, right, bottom};
    flashing_ = true;
    invertFlash();
}

void Canvas::unflash() {
    if (!flashing_) return;
    invertFlash();
    flashing_ = false;
}

void Canvas::touch(long long x1, long long y1, long long x2, long long y2) {
    if (!flashing_) return;
    const Clip c = clip();
    const long long left = std::max({std::min(x1, x2), wide(c.x1), wide(flash_.x1)});
    const long long right = std::min({std::max(x1, x2), wide(c.x2), wide(flash_.x2)});
    const long long top = std::max({std::min(y1, y2), wide(c.y1), wide(flash_.y1)});
    const long long bottom = std::min({std::max(y1, y2), wide(c.y2), wide(flash_.y2)});
    if (left <= right && top <= bottom) unflash();
}

void Canvas::bar(int x1, int y1, int x2, int y2) {
    touch(wide(x1) + viewPort.x1, wide(y1) + viewPort.y1, wide(x2) + viewPort.x1, wide(y2) + viewPort.y1);
    const Clip c = clip();
    int left = 0, right = 0, top = 0, bottom = 0;
    if (!cut(x1, x2, viewPort.x1, c.x1, c.x2, left, right) || !cut(y1, y2, viewPort.y1, c.y1, c.y2, top, bottom))
        return;
    const auto value = static_cast<std::uint8_t>(fillColour & 15);
    bool changed = false;
    for (int y = top; y <= bottom; ++y) changed |= fillSpan(y, left, right, value);
    noteChange(changed);
}

bool Canvas::thinLine(int x1, int y1, int x2, int y2) {
    const auto value = static_cast<std::uint8_t>(colour & 15);
    const bool dotted = lineSettings.lineStyle == DottedLn;
    const Clip c = clip();
    if (!dotted && (y1 == y2 || x1 == x2)) {
        // Solid and straight: the walk below would draw exactly the pixels
        // between the two ends, so write them as one run.
        int from = 0, to = 0;
        if (y1 == y2) {
            if (y1 < c.y1 || y1 > c.y2 || !cut(x1, x2, 0, c.x1, c.x2, from, to)) return false;
            return fillSpan(y1, from, to, value);
        }
        if (x1 < c.x1 || x1 > c.x2 || !cut(y1, y2, 0, c.y1, c.y2, from, to)) return false;
        std::uint8_t differs = 0;
        std::uint8_t* p = pixels_.data() + static_cast<std::size_t>(from) * screenWidth + static_cast<std::size_t>(x1);
        for (int y = from; y <= to; ++y, p += screenWidth) {
            differs |= static_cast<std::uint8_t>(*p ^ value);
            *p = value;
        }
        return differs != 0;
    }
    // Bresenham from the first end to the second, both end pixels included.
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1;
    int y = y1;
    int step = 0;
    bool changed = false;
    for (;;) {
        const bool ink = !dotted || ((dottedPattern >> (15 - step % 16)) & 1) != 0;
        if (ink) changed |= plot(c, x, y, value);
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
    return changed;
}

void Canvas::line(int x1, int y1, int x2, int y2) {
    x1 += viewPort.x1;
    x2 += viewPort.x1;
    y1 += viewPort.y1;
    y2 += viewPort.y1;
    // A thick line reaches one pixel beyond its ends' rows or columns.
    touch(wide(std::min(x1, x2)) - 1, wide(std::min(y1, y2)) - 1, wide(std::max(x1, x2)) + 1, wide(std::max(y1, y2)) + 1);
    if (lineSettings.thickness != ThickWidth) {
        noteChange(thinLine(x1, y1, x2, y2));
        return;
    }
    // A thick line is three parallel lines, side by side across its main direction.
    const bool mostlyHorizontal = std::abs(x2 - x1) >= std::abs(y2 - y1);
    bool changed = false;
    for (int d = -1; d <= 1; ++d) {
        if (mostlyHorizontal)
            changed |= thinLine(x1, y1 + d, x2, y2 + d);
        else
            changed |= thinLine(x1 + d, y1, x2 + d, y2);
    }
    noteChange(changed);
}

void Canvas::rectangle(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Thick horizontal sides reach one pixel further each way, so the corners
    // of a thick outline are filled.
    const int ext = lineSettings.thickness == ThickWidth ? 1 : 0;
    line(x1 - ext, y1, x2 + ext, y1);
    line(x2, y1, x2, y2);
    line(x2 + ext, y2, x1 - ext, y2);
    line(x1, y2, x1, y1);
}

void Canvas::outText(int x, int y, const std::string& s) {
    const int size = textSettings.charSize < 1 ? 1 : textSettings.charSize;
    const int cell = 8 * size;
    const int width = cell * static_cast<int>(s.size());
    if (textSettings.horiz == CenterText) x -= width / 2;
    if (textSettings.horiz == RightText) x -= width;
    if (textSettings.vert == CenterText) y -= cell / 2;
    if (textSettings.vert == BottomText) y -= cell;
    x += viewPort.x1;
    y += viewPort.y1;
    touch(x, y, wide(x) + std::max(width, 1) - 1, wide(y) + cell - 1);
    const Clip c = clip();
    // The rows of the character cells that lie inside the clip.
    int top = 0, bottom = 0;
    if (!cut(y, y + cell - 1, 0, c.y1, c.y2, top, bottom)) return;
    const auto value = static_cast<std::uint8_t>(colour & 15);
    const std::uint64_t ink = eightOf(value);
    const InkMasks& masks = inkMasks();
    std::uint64_t differs = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const long long cellLeft = static_cast<long long>(x) + static_cast<long long>(i) * cell;
        if (cellLeft > c.x2) break;
        if (cellLeft + cell - 1 < c.x1) continue;
        const int left = static_cast<int>(cellLeft);
        const GlyphRows& rows = glyph(static_cast<std::uint8_t>(s[i]));
        if (left >= c.x1 && left + cell - 1 <= c.x2 && size <= 2) {
            // The cell lies inside the clip: eight pixels at a time, blank
            // rows included (their mask is empty), so no branch on the glyph.
            std::uint8_t* p =
                pixels_.data() + static_cast<std::size_t>(top) * screenWidth + static_cast<std::size_t>(left);
            if (size == 1) {
                for (int py = top; py <= bottom; ++py, p += screenWidth)
                    blend8(p, masks.single[rows[static_cast<std::size_t>(py - y)]], ink, differs);
            } else {
                for (int py = top; py <= bottom; ++py, p += screenWidth) {
                    const unsigned bits = rows[static_cast<std::size_t>((py - y) >> 1)];
                    blend8(p, masks.doubled[bits >> 4], ink, differs);
                    blend8(p + 8, masks.doubled[bits & 15], ink, differs);
                }
            }
            continue;
        }
        // Cut by the clip, or larger than size 2: pixel by pixel.
        for (int py = top; py <= bottom; ++py) {
            const unsigned bits = rows[static_cast<std::size_t>((py - y) / size)];
            std::uint8_t* row = pixels_.data() + static_cast<std::size_t>(py) * screenWidth;
            for (int col = 0; col < 8; ++col) {
                if (((bits >> (7 - col)) & 1) == 0) continue;
                const int from = std::max(left + col * size, c.x1);
                const int to = std::min(left + col * size + size - 1, c.x2);
                for (int px = from; px <= to; ++px) {
                    differs |= static_cast<std::uint8_t>(row[px] ^ value);
                    row[px] = value;
                }
            }
        }
    }
    noteChange(differs != 0);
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
    auto* out = static_cast<std::uint8_t*>(bitmap);
    const int w = x2 - x1 + 1;
    const int h = y2 - y1 + 1;
    out[0] = static_cast<std::uint8_t>(w & 0xFF);
    out[1] = static_cast<std::uint8_t>(w >> 8);
    out[2] = static_cast<std::uint8_t>(h & 0xFF);
    out[3] = static_cast<std::uint8_t>(h >> 8);
    // The block reads the screen, not just the viewport; what lies off the
    // screen reads as colour 0.
    std::uint8_t* row = out + 4;
    int from = 0, to = 0;
    const bool across = cut(x1, x2, viewPort.x1, 0, screenWidth - 1, from, to);
    const int skip = across ? from - (x1 + viewPort.x1) : w;
    for (int y = y1; y <= y2; ++y, row += w) {
        const int ay = y + viewPort.y1;
        if (!across || ay < 0 || ay >= screenHeight) {
            std::memset(row, 0, static_cast<std::size_t>(w));
            continue;
        }
        const int n = to - from + 1;
        std::memset(row, 0, static_cast<std::size_t>(skip));
        std::memcpy(row + skip, pixels_.data() + static_cast<std::size_t>(ay) * screenWidth + static_cast<std::size_t>(from),
                    static_cast<std::size_t>(n));
        std::memset(row + skip + n, 0, static_cast<std::size_t>(w - skip - n));
        // Under a flash the block holds the colours the flash hides.
        if (flashing_ && ay >= flash_.y1 && ay <= flash_.y2)
            for (int ax = std::max(from, flash_.x1); ax <= std::min(to, flash_.x2); ++ax)
                row[skip + ax - from] = static_cast<std::uint8_t>(15 - row[skip + ax - from]);
    }
}

void Canvas::putImage(int x, int y, const void* bitmap) {
    const auto* in = static_cast<const std::uint8_t*>(bitmap);
    const int w = in[0] | (in[1] << 8);
    const int h = in[2] | (in[3] << 8);
    if (w == 0 || h == 0) return;
    touch(wide(x) + viewPort.x1, wide(y) + viewPort.y1, wide(x) + viewPort.x1 + w - 1, wide(y) + viewPort.y1 + h - 1);
    const Clip c = clip();
    int left = 0, right = 0, top = 0, bottom = 0;
    if (!cut(x, x + w - 1, viewPort.x1, c.x1, c.x2, left, right) ||
        !cut(y, y + h - 1, viewPort.y1, c.y1, c.y2, top, bottom))
        return;
    const int firstCol = left - (x + viewPort.x1);
    const int firstRow = top - (y + viewPort.y1);
    std::uint8_t differs = 0;
    for (int ay = top; ay <= bottom; ++ay) {
        const std::uint8_t* source =
            in + 4 + static_cast<std::size_t>(firstRow + ay - top) * static_cast<std::size_t>(w) + static_cast<std::size_t>(firstCol);
        std::uint8_t* target = pixels_.data() + static_cast<std::size_t>(ay) * screenWidth + static_cast<std::size_t>(left);
        for (int i = 0; i <= right - left; ++i) {
            const auto value = static_cast<std::uint8_t>(source[i] & 15);
            differs |= static_cast<std::uint8_t>(target[i] ^ value);
            target[i] = value;
        }
    }
    noteChange(differs != 0);
}

}  // namespace platform
