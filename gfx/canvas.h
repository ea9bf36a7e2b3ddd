// The picture in memory: 640x480 colour indices and the drawing state, with
// every drawing primitive of the graphics layer. Every backend presents this
// one buffer; nothing here knows about windows.
//
// Clipping is done once per primitive: each works out the part of the viewport
// that lies on the screen, cuts its rows or spans to it and then writes whole
// runs of pixels, noting whether any of them changed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gfx/graphics.h"

namespace platform {

class Canvas {
public:
    using Pixels = std::array<std::uint8_t, screenWidth * screenHeight>;

    // Black screen, whole-screen viewport, white, solid one-pixel lines,
    // left/top text at size 1, fill white: as a new canvas starts.
    void reset();

    const Pixels& pixels() const { return pixels_; }
    // Absolute screen pixel (asserts it is on the screen).
    std::uint8_t at(int x, int y) const;
    // Goes up (by one per primitive that changed any pixel) whenever the
    // pixels change, and only then; backends present when it moved.
    std::uint64_t generation() const { return generation_; }

    ViewPortType viewPort;
    int colour = White;
    int fillColour = White;
    LineSettingsType lineSettings;
    TextSettingsType textSettings;

    void bar(int x1, int y1, int x2, int y2);
    void line(int x1, int y1, int x2, int y2);
    void rectangle(int x1, int y1, int x2, int y2);
    void outText(int x, int y, const std::string& s);
    void putPixel(int x, int y, int c);  // viewport-relative, clipped
    int getPixel(int x, int y) const;    // viewport-relative, 0 off screen
    unsigned imageSize(int x1, int y1, int x2, int y2) const;
    void getImage(int x1, int y1, int x2, int y2, void* bitmap) const;
    void putImage(int x, int y, const void* bitmap);

    // A flash: the rectangle (absolute screen coordinates, corners included)
    // shows in inverse colours, colour c as 15 - c, until unflash() puts the
    // colours back. A primitive about to draw there puts them back first, and
    // getPixel and getImage read the colours under the flash, so nothing drawn
    // is ever inverted and nothing read sees it; pixels() and at() give what
    // shows. A flash while one shows does nothing.
    void flash(int x1, int y1, int x2, int y2);
    void unflash();
    bool flashing() const { return flashing_; }

private:
    // The part of the viewport on the screen, in absolute coordinates; empty
    // when x1 > x2 or y1 > y2.
    struct Clip {
        int x1, y1, x2, y2;
    };
    Clip clip() const;
    // Absolute coordinates; drawn only inside the clip. True when the pixel changed.
    bool plot(const Clip& c, int x, int y, std::uint8_t value);
    // One-pixel line in absolute coordinates, with the dot pattern. True
    // when any pixel changed.
    bool thinLine(int x1, int y1, int x2, int y2);
    // Pixels x1..x2 of row y set to value (absolute, already inside the
    // screen, x1 <= x2). True when any of them changed.
    bool fillSpan(int y, int x1, int x2, std::uint8_t value);
    void noteChange(bool changed) { generation_ += changed ? 1 : 0; }
    // A primitive will draw inside (x1, y1)-(x2, y2), absolute, either order:
    // a flash it would touch inside the clip goes first.
    void touch(long long x1, long long y1, long long x2, long long y2);
    // Inverts the colours of the flash's rectangle.
    void invertFlash();
    // Whether absolute (x, y) lies under the flash.
    bool underFlash(int x, int y) const;

    Pixels pixels_{};
    std::uint64_t generation_ = 0;
    bool flashing_ = false;
    Clip flash_{0, 0, -1, -1};
};

// The one picture of the machine: what the backends present and the
// in-memory machine's shots capture.
Canvas& screenCanvas();

// The canvas the graphics interface (graphics.h) draws into and reads from:
// the screen's, unless a DrawingTarget says otherwise.
Canvas& canvas();

// While it lives, the graphics interface draws into `target` instead of the
// canvas it drew into before, which comes back when it ends; targets nest.
// So a tool has the screens draw several pictures, one canvas each, while
// the screen keeps its own. One thread draws.
class DrawingTarget {
public:
    explicit DrawingTarget(Canvas& target);
    ~DrawingTarget();
    DrawingTarget(const DrawingTarget&) = delete;
    DrawingTarget& operator=(const DrawingTarget&) = delete;

private:
    Canvas* previous_;
};

}  // namespace platform
