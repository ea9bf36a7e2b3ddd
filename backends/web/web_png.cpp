// The web build's encodeIndexedPng (gfx/png_writer.h), without libpng: the
// same 4-bit palette PNG as the desktop's, its rows unfiltered and squeezed
// by the browser's own zlib (CompressionStream "deflate", which writes the
// zlib format a PNG holds). Where the browser has none, the rows go into
// stored deflate blocks: a larger file that every PNG reader still reads.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gfx/palette.h"
#include "gfx/png_writer.h"

// The page side, in web/library.js: suspends the program until the browser
// has compressed `length` bytes; gives a buffer from malloc (freed here) and
// its length, or 0 when the browser cannot.
extern "C" int asincrono_web_deflate(const std::uint8_t* bytes, int length, std::uint8_t** out);

namespace platform {

namespace {

std::uint32_t crc32(const std::string& bytes, std::size_t from) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i) c = table[(c ^ static_cast<std::uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// A chunk: its length, type and data, and the CRC of type and data.
void chunk(std::string& png, const char* type, const std::string& data) {
    put32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png += type;
    png += data;
    put32(png, crc32(png, start));
}

// The rows as a PNG holds them before compression: filter byte 0 (none),
// then two pixels a byte, the left one in the high half.
std::string packedRows(const std::uint8_t* pixels, int width, int height) {
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 1) / 2;
    std::string rows;
    rows.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        rows += '\0';
        for (int x = 0; x < width; x += 2) {
            const int right = x + 1 < width ? in[x + 1] & 15 : 0;
            rows += static_cast<char>(((in[x] & 15) << 4) | right);
        }
    }
    return rows;
}

// A zlib stream of stored blocks (no compression) and its Adler-32.
std::string storedZlib(const std::string& data) {
    std::string out = "\x78\x01";
    constexpr std::size_t blockLimit = 65535;
    std::size_t at = 0;
    do {
        const std::size_t n = std::min(blockLimit, data.size() - at);
        const bool last = at + n == data.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(n & 0xFF);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(~n & 0xFF);
        out += static_cast<char>((~n >> 8) & 0xFF);
        out.append(data, at, n);
        at += n;
    } while (at < data.size());
    std::uint32_t a = 1, b = 0;
    for (const char c : data) {
        a = (a + static_cast<std::uint8_t>(c)) % 65521;
        b = (b + a) % 65521;
    }
    put32(out, (b << 16) | a);
    return out;
}

std::string zlibStream(const std::string& data) {
    std::uint8_t* compressed = nullptr;
    const int length = asincrono_web_deflate(reinterpret_cast<const std::uint8_t*>(data.data()),
                                             static_cast<int>(data.size()), &compressed);
    if (length <= 0 || compressed == nullptr) return storedZlib(data);
    std::string out(reinterpret_cast<const char*>(compressed), static_cast<std::size_t>(length));
    std::free(compressed);
    return out;
}

}  // namespace

std::string encodeIndexedPng(const std::uint8_t* pixels, int width, int height) {
    std::string png = "\x89PNG\r\n\x1A\n";
    std::string header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header += std::string("\x04\x03\x00\x00\x00", 5);  // 4 bits, palette, deflate, no filter choice, no interlace
    chunk(png, "IHDR", header);
    std::string colours;
    for (int i = 0; i < 16; ++i) {
        const Rgb& c = paletteColour(i);
        colours += static_cast<char>(c.r);
        colours += static_cast<char>(c.g);
        colours += static_cast<char>(c.b);
    }
    chunk(png, "PLTE", colours);
    chunk(png, "IDAT", zlibStream(packedRows(pixels, width, height)));
    chunk(png, "IEND", "");
    return png;
}

}  // namespace platform
