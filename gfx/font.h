// The 8x8 bitmap font of the PC character set (code page 437), all 256 glyphs.
//
// Usage: const platform::GlyphRows& g = platform::glyph(code);
//        pixel (x, y) is ink when (g[y] >> (7 - x)) & 1.
// The glyphs are drawn as text art in gfx/font_cp437.txt, compiled in, and
// parsed once on first use.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

// One glyph: row 0 at the top; bit 7 is the leftmost pixel.
using GlyphRows = std::array<std::uint8_t, 8>;

// The bitmap of one code page 437 character; valid for the whole program.
const GlyphRows& glyph(std::uint8_t code);

}  // namespace platform
