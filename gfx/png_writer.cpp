#include "gfx/png_writer.h"

#include <png.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

namespace {

// Four bits a pixel hold the sixteen indices: two pixels a byte, the left one
// in the high half. On a little-endian machine eight pixels are packed at a
// time: each 16-bit lane (left, right) becomes (left << 4 | right) in its low
// byte, and the four low bytes are gathered into one 32-bit word.
void packRow(const std::uint8_t* in, png_byte* out, int width) {
    int x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t lowNibbles = 0x000F000F000F000Fu;
        for (; x + 8 <= width; x += 8) {
            std::uint64_t v = 0;
            std::memcpy(&v, in + x, 8);
            std::uint64_t t = ((v & lowNibbles) << 4) | ((v >> 8) & lowNibbles);
            t = (t | (t >> 8)) & 0x0000FFFF0000FFFFu;
            const auto packed = static_cast<std::uint32_t>(t | (t >> 16));
            std::memcpy(out + x / 2, &packed, 4);
        }
    }
    for (; x + 1 < width; x += 2) out[x / 2] = static_cast<png_byte>(((in[x] & 15) << 4) | (in[x + 1] & 15));
    if (x < width) out[x / 2] = static_cast<png_byte>((in[x] & 15) << 4);
}

// libpng hands the file's bytes to this, appended to the string.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void flushNothing(png_structp /*png*/) {}

// The libpng part of encodeIndexedPng, with `row` as room for one packed row;
// false when libpng reports an error. Holds nothing that needs destroying, so
// libpng's long jump out of it is safe.
bool encodeRows(png_structp png, png_infop info, std::string* out, const std::uint8_t* pixels, int width, int height,
                png_byte* row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, appendBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Measured on the five report pictures: unfiltered rows at zlib level 4
    // is the fastest choice whose every file is no larger than the 8-bit
    // pixels at the default level 6 made them (4.5% smaller in all, in a
    // third of the instructions). Level 3 makes some files larger; filters
    // and the run-length strategy make them all larger.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 4);
    std::array<png_color, 16> colours{};
    for (std::size_t i = 0; i < 16; ++i) {
        const Rgb& c = paletteColour(static_cast<int>(i));
        colours[i] = png_color{c.r, c.g, c.b};
    }
    png_set_PLTE(png, info, colours.data(), 16);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        packRow(pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), row, width);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::string encodeIndexedPng(const std::uint8_t* pixels, int width, int height) {
    std::string out;
    // These flat pictures compress to a few per cent of their pixels.
    out.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) / 16 + 1024);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row((static_cast<std::size_t>(width) + 1) / 2);
    const bool encoded = png != nullptr && info != nullptr && encodeRows(png, info, &out, pixels, width, height, row.data());
    png_destroy_write_struct(&png, &info);
    if (!encoded) out.clear();
    return out;
}

bool writeIndexedPng(const std::string& path, const std::uint8_t* pixels, int width, int height) {
    const std::string png = encodeIndexedPng(pixels, width, height);
    if (png.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

}  // namespace platform
