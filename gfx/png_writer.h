// Writes a 640x480 picture of colour indices as a 4-bit palette PNG whose
// pixel values are the indices 0-15 and whose palette is the 16 standard colours.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/palette.h"

namespace platform {

// False (with nothing left behind but perhaps a partial file) when the file
// cannot be written.
bool writeIndexedPng(const std::string& path, const std::uint8_t* pixels, int width, int height);

}  // namespace platform
