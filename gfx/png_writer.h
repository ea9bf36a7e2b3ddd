// Writes a 640x480 picture of colour indices as a 4-bit palette PNG whose
// pixel values are the indices 0-15 and whose palette is the 16 standard colours.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/palette.h"

namespace platform {

// The PNG file's bytes; empty when libpng fails. (The web build has no libpng:
// its backend supplies this function.)
std::string encodeIndexedPng(const std::uint8_t* pixels, int width, int height);

// The same written straight to `path` (the tests' pictures); false (with
// perhaps a partial file left) when the file cannot be written. What the
// program and the tools hand to the user goes through encodeIndexedPng and a
// whole-file replacement instead.
bool writeIndexedPng(const std::string& path, const std::uint8_t* pixels, int width, int height);

}  // namespace platform
