/*
 * Turns 8-bit colour indices into scaled 32-bit window pixels by way of tables computed once per
 * window size. A layout fixes the picture's rectangle, builds for each of its columns and rows the
 * logical pixels to mix, and inverts those tables so that a changed logical area can be turned
 * into window pixels. Full and partial drawing both end in one routine, which reads the tables and
 * uses two scratch lines as working space. A layout therefore has to come before any drawing, and
 * again whenever the window size or the placement changes.
 */
#include "backends/window_scaler.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "gfx/graphics.h"

namespace platform {

namespace {

// Rounds towards minus infinity (the bars left of and above the picture are negative).
int floorDiv(long long a, long long b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }

// `weight` of 256 parts goes to b. Red and blue, then green and the fourth
// byte, are blended two lanes at a time; no lane carries into the next.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    const std::uint32_t keep = 256 - weight;
    const std::uint32_t rb = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
    // The lanes were moved down 8 bits before multiplying, so the weighted sums already stand in
    // the high bytes and need masking but no shift. A lane of 200 and one of 100 at weight 64 give
    // 200 * 192 + 100 * 64 = 44800, whose high byte is 175. The largest sum, 255 * 256, still fits
    // 16 bits.
    const std::uint32_t ga = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight) & 0xFF00FF00u;
    return rb | ga;
}

}  // namespace

std::vector<WindowScaler::Tap> WindowScaler::taps(int logical, int size, bool whole) {
    std::vector<Tap> result(static_cast<std::size_t>(std::max(0, size)));
    if (whole) {
        // `whole` requires size to be an exact multiple of logical, so that i / factor ends at
        // logical - 1.
        const int factor = size / logical;
        for (int i = 0; i < size; ++i) {
            const auto l = static_cast<std::int16_t>(i / factor);
            result[static_cast<std::size_t>(i)] = Tap{l, l, 0};
        }
        return result;
    }
    // Each window pixel takes the one or two logical pixels it covers, in
    // proportion to how much of it each covers: what scaling up by a large
    // whole factor and then averaging down to `size` gives. Window pixel i
    // spans [i, i + 1) * logical / size in logical pixels.
    for (int i = 0; i < size; ++i) {
        const long long from = static_cast<long long>(i) * logical;
        const long long to = from + logical;  // both over `size`
        const auto a = static_cast<std::int16_t>(std::min<long long>(from / size, logical - 1));
        // The - 1 keeps a pixel that ends exactly on a boundary from reaching into the next
        // logical pixel. The other bounds hold b to a's neighbour and to the last logical pixel,
        // even when a shrunken picture has window pixels covering more than two.
        const auto b = static_cast<std::int16_t>(std::min<long long>({(to - 1) / size, a + 1LL, logical - 1LL}));
        // The part of the span beyond the start of b, in 256ths. With logical 640 and size 960,
        // pixel 1 spans 640 to 1280, so a = 0, b = 1 and the weight is (1280 - 960) * 256 / 640 =
        // 128, an even mix.
        const auto weight = static_cast<std::uint16_t>((to - static_cast<long long>(b) * size) * 256 / logical);
        // Pixels with a single source, or with a share of b that rounds down to 0, get one uniform
        // form, so draw() can skip blending and reach() doesn't count a pixel that contributes
        // nothing.
        result[static_cast<std::size_t>(i)] = (a == b || weight == 0) ? Tap{a, a, 0} : Tap{a, b, weight};
    }
    return result;
}

void WindowScaler::reach(const std::vector<Tap>& taps, int logical, std::vector<int>& first, std::vector<int>& last) {
    // In a picture shrunk below half size some logical pixels are in no tap. They keep INT_MAX and
    // -1, which change nothing in the min and max that draw() takes over these tables.
    first.assign(static_cast<std::size_t>(logical), INT_MAX);
    last.assign(static_cast<std::size_t>(logical), -1);
    for (int i = 0; i < static_cast<int>(taps.size()); ++i) {
        for (const int l : {taps[static_cast<std::size_t>(i)].first, taps[static_cast<std::size_t>(i)].second}) {
            auto& f = first[static_cast<std::size_t>(l)];
            auto& e = last[static_cast<std::size_t>(l)];
            f = std::min(f, i);
            e = std::max(e, i);
        }
    }
}

void WindowScaler::layout(int width, int height, bool fill) {
    windowW_ = std::max(0, width);
    windowH_ = std::max(0, height);
    // The factor never drops below 1, so a window smaller than the screen gets a picture larger
    // than itself and a negative offset. A 1920x1080 window gives min(3, 2) = 2, a 1280x960
    // picture at (320, 60).
    const int factor = std::max(1, std::min(windowW_ / screenWidth, windowH_ / screenHeight));
    int w = screenWidth * factor, h = screenHeight * factor;
    // A window without area keeps the factor 1 size. For 1920x1080 the height is the limit: h =
    // 1080 and w = 1080 * 640 / 480 = 1440.
    if (fill && windowW_ > 0 && windowH_ > 0) {
        // The largest 4:3 rectangle: the full height, or the full width.
        if (static_cast<long long>(windowW_) * screenHeight >= static_cast<long long>(windowH_) * screenWidth) {
            h = windowH_;
            w = static_cast<int>(static_cast<long long>(windowH_) * screenWidth / screenHeight);
        } else {
            w = windowW_;
            h = static_cast<int>(static_cast<long long>(windowW_) * screenHeight / screenWidth);
        }
    }
    // Tested on the final size, because filling can also land on an exact multiple, as in a
    // 1280x960 window, and then needs no blending.
    whole_ = w % screenWidth == 0 && h % screenHeight == 0 && w / screenWidth == h / screenHeight;
    picture_ = WindowRect{(windowW_ - w) / 2, (windowH_ - h) / 2, w, h};
    columns_ = taps(screenWidth, w, whole_);
    rows_ = taps(screenHeight, h, whole_);
    reach(columns_, screenWidth, firstColumnOf_, lastColumnOf_);
    reach(rows_, screenHeight, firstRowOf_, lastRowOf_);
    // Sized to the whole picture, since draw() indexes them by picture column, not from the left
    // edge of the area it redraws.
    lineA_.assign(static_cast<std::size_t>(w), 0);
    lineB_.assign(static_cast<std::size_t>(w), 0);
}

// The logical pixel under the window pixel's centre.
int WindowScaler::logicalX(int windowX) const {
    // Doubling both sides expresses the half-pixel centre in integers. In a 960 wide picture the
    // pixel just left of it gives -640 / 1920, which floors to -1; truncation would give 0 and
    // report a bar as part of the picture.
    return floorDiv((2LL * (windowX - picture_.x) + 1) * screenWidth, 2LL * std::max(1, picture_.w));
}

int WindowScaler::logicalY(int windowY) const {
    return floorDiv((2LL * (windowY - picture_.y) + 1) * screenHeight, 2LL * std::max(1, picture_.h));
}

void WindowScaler::drawBars(std::uint32_t* pixels, int pitchBytes, std::uint32_t black) const {
    // Clamping keeps the fills inside the window when the picture is larger than it; the left and
    // right bars then have zero width.
    const int left = std::clamp(picture_.x, 0, windowW_);
    const int right = std::clamp(picture_.x + picture_.w, 0, windowW_);
    const int top = std::clamp(picture_.y, 0, windowH_);
    const int bottom = std::clamp(picture_.y + picture_.h, 0, windowH_);
    for (int y = 0; y < windowH_; ++y) {
        std::uint32_t* row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels) +
                                                               static_cast<std::ptrdiff_t>(y) * pitchBytes);
        if (y < top || y >= bottom) {
            std::fill(row, row + windowW_, black);
        } else {
            std::fill(row, row + left, black);
            std::fill(row + right, row + windowW_, black);
        }
    }
}

void WindowScaler::drawAll(const std::uint8_t* frame, const Palette& palette, std::uint32_t* pixels,
                           int pitchBytes) {
    draw(frame, palette, pixels, pitchBytes, 0, screenHeight - 1, 0, screenWidth - 1);
}

WindowRect WindowScaler::drawChanged(const std::uint8_t* shown, const std::uint8_t* frame, const Palette& palette,
                                     std::uint32_t* pixels, int pitchBytes) {
    // One rectangle around every logical pixel that changed: a blinking
    // cursor or warning is a few rows; the comparison costs a pass over 300 KB.
    int firstRow = -1, lastRow = -1, firstCol = screenWidth, lastCol = -1;
    for (int y = 0; y < screenHeight; ++y) {
        const std::uint8_t* a = shown + static_cast<std::size_t>(y) * screenWidth;
        const std::uint8_t* b = frame + static_cast<std::size_t>(y) * screenWidth;
        if (std::memcmp(a, b, screenWidth) == 0) continue;
        if (firstRow < 0) firstRow = y;
        lastRow = y;
        // The row is known to differ somewhere, so both scans stop inside it without a bounds
        // check.
        int left = 0;
        while (a[left] == b[left]) ++left;
        int right = screenWidth - 1;
        while (a[right] == b[right]) --right;
        firstCol = std::min(firstCol, left);
        lastCol = std::max(lastCol, right);
    }
    if (firstRow < 0) return WindowRect{};
    return draw(frame, palette, pixels, pitchBytes, firstRow, lastRow, firstCol, lastCol);
}

WindowRect WindowScaler::draw(const std::uint8_t* frame, const Palette& palette, std::uint32_t* pixels,
                              int pitchBytes, int firstRow, int lastRow, int firstCol, int lastCol) {
    // The window pixels that use any of those logical rows and columns,
    // clipped to the window.
    int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
    // A blended window pixel belongs to two logical pixels, so these ranges include the mixed
    // edges shared with unchanged neighbours.
    for (int r = firstRow; r <= lastRow; ++r) {
        top = std::min(top, firstRowOf_[static_cast<std::size_t>(r)]);
        bottom = std::max(bottom, lastRowOf_[static_cast<std::size_t>(r)]);
    }
    for (int c = firstCol; c <= lastCol; ++c) {
        left = std::min(left, firstColumnOf_[static_cast<std::size_t>(c)]);
        right = std::max(right, lastColumnOf_[static_cast<std::size_t>(c)]);
    }
    // From here on top, bottom, left and right count from the picture's corner, so the window's
    // limits are shifted by its offset. A 400 high window has picture_.y = -40 and shows picture
    // rows 40 to 439.
    top = std::max(top, -picture_.y);
    bottom = std::min(bottom, windowH_ - 1 - picture_.y);
    left = std::max(left, -picture_.x);
    right = std::min(right, windowW_ - 1 - picture_.x);
    // Also catches an area that no window pixel samples, where top or left is still INT_MAX.
    if (top > bottom || left > right) return WindowRect{};

    auto line = [&](int logicalRow, std::uint32_t* out) {
        const std::uint8_t* source = frame + static_cast<std::size_t>(logicalRow) * screenWidth;
        for (int x = left; x <= right; ++x) {
            const Tap& t = columns_[static_cast<std::size_t>(x)];
            // The mask keeps any byte of the frame within the 16 palette entries.
            const std::uint32_t a = palette[source[t.first] & 15];
            out[x] = t.weight == 0 ? a : blend(a, palette[source[t.second] & 15], t.weight);
        }
    };
    const std::size_t span = static_cast<std::size_t>(right - left + 1) * sizeof(std::uint32_t);
    std::uint32_t* previous = nullptr;
    const Tap* previousTap = nullptr;
    for (int y = top; y <= bottom; ++y) {
        const Tap& t = rows_[static_cast<std::size_t>(y)];
        std::uint32_t* out = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels) +
                                                               static_cast<std::ptrdiff_t>(picture_.y + y) * pitchBytes) +
                             picture_.x;
        // Fractional scales profit too: at height 1080, rows 0 and 1 both take logical row 0
        // alone, so the second is a copy, while row 2 mixes rows 0 and 1 at weight 192.
        if (previousTap != nullptr && previousTap->first == t.first && previousTap->second == t.second &&
            previousTap->weight == t.weight) {
            std::memcpy(out + left, previous + left, span);  // a repeated row of a whole-factor block
        } else if (t.weight == 0) {
            line(t.first, out);
        } else {
            // Both logical rows are scaled across first and then mixed downwards, so a corner
            // pixel can combine four logical pixels.
            line(t.first, lineA_.data());
            line(t.second, lineB_.data());
            for (int x = left; x <= right; ++x)
                out[x] = blend(lineA_[static_cast<std::size_t>(x)], lineB_[static_cast<std::size_t>(x)], t.weight);
        }
        previous = out;
        previousTap = &t;
    }
    return WindowRect{picture_.x + left, picture_.y + top, right - left + 1, bottom - top + 1};
}

}  // namespace platform
