#include "support/png_reader.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace testing_support {

namespace {

// The libpng part of readIndexedPng; false when libpng reports an error or
// the picture is of another kind. Holds nothing that needs destroying, so
// libpng's long jump out of it is safe.
bool decode(png_structp png, png_infop info, std::FILE* file, int width, int height, IndexedPicture& picture,
            std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_read_info(png, info);
    const png_byte depth = png_get_bit_depth(png, info);
    if (png_get_image_width(png, info) != static_cast<png_uint_32>(width) ||
        png_get_image_height(png, info) != static_cast<png_uint_32>(height) ||
        png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || (depth != 4 && depth != 8) ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
        return false;
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count) != 0)
        for (int i = 0; i < count; ++i) picture.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
    // One index a byte, whether the file packs two pixels a byte or not.
    png_set_packing(png);
    picture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    rows.resize(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<std::size_t>(y)] =
            picture.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    png_read_image(png, rows.data());
    return true;
}

}  // namespace

bool readIndexedPng(const std::string& path, int width, int height, IndexedPicture& picture) {
    picture = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows;
    const bool read = png != nullptr && info != nullptr && decode(png, info, file, width, height, picture, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return read;
}

bool readIndexedPng(const std::string& path, std::uint8_t* pixels, int width, int height) {
    IndexedPicture picture;
    if (!readIndexedPng(path, width, height, picture)) return false;
    std::memcpy(pixels, picture.pixels.data(), picture.pixels.size());
    return true;
}

}  // namespace testing_support
