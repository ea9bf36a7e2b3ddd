// Reading back the palette PNGs the program writes, for tests: the golden
// pictures, the report tool's pictures, the replay tool's shots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/palette.h"

namespace testing_support {

// A palette picture as its file holds it: one colour index a byte, row by
// row, and the colours of the file's palette in index order.
struct IndexedPicture {
    std::vector<std::uint8_t> pixels;
    std::vector<platform::Rgb> palette;
};

// Reads a palette PNG of `width` x `height` pixels, 4 or 8 bits a pixel, not
// interlaced. False for a missing file and for any other kind of picture.
bool readIndexedPng(const std::string& path, int width, int height, IndexedPicture& picture);

// The same, the indices alone into `pixels` (width * height bytes).
bool readIndexedPng(const std::string& path, std::uint8_t* pixels, int width, int height);

}  // namespace testing_support
