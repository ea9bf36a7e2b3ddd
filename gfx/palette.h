// The RGB values the 16 colours are shown with: the same in the window, the
// web page and the PNG pictures.
#pragma once

#include <cstdint>

namespace platform {

struct Rgb {
    std::uint8_t r, g, b;
};

// The colour of index 0-15 (higher bits are ignored).
const Rgb& paletteColour(int index);

}  // namespace platform
