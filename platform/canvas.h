// The picture in memory: 640x480 colour indices and the drawing state, with
// every drawing primitive of the graphics layer. Both backends present this
// one buffer; nothing here knows about windows.
//
// Clipping is done once, in setPixel: every primitive goes through it with
// screen coordinates already offset by the viewport.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/graphics.h"

namespace platform {

class Canvas {
public:
    using Pixels = std::array<std::uint8_t, screenWidth * screenHeight>;

    // Black screen, whole-screen viewport, white, solid one-pixel lines,
    // left/top text at size 1, fill white.
    void reset();

    const Pixels& pixels() const { return pixels_; }
    // Absolute screen pixel (asserts it is on the screen).
    std::uint8_t at(int x, int y) const;
    // Goes up by one with every change to the pixels; backends present when it moved.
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

private:
    // Absolute coordinates; drawn only inside the viewport and the screen.
    void plot(int x, int y, int c);
    // One-pixel line in absolute coordinates, with the dot pattern.
    void thinLine(int x1, int y1, int x2, int y2);

    Pixels pixels_{};
    std::uint64_t generation_ = 0;
};

// The one picture of the machine.
Canvas& canvas();

}  // namespace platform
