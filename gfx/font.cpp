// Parses the compiled-in text art of the font into bitmaps, once.
#include "gfx/font.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

// font_cp437.txt wrapped in a raw string literal by embed_text.cmake.
constexpr char text[] =
#include "font_cp437.inc"
    ;

using Font = std::array<GlyphRows, 256>;

// The data is compiled in, so a malformed file is a programmer error: stop at once.
[[noreturn]] void malformed(int line, int code, const char* what) {
    std::fprintf(stderr, "font_cp437.txt line %d (glyph %03d): %s\n", line, code, what);
    std::abort();
}

// Walks the text line by line, skipping comments and blank lines.
class Lines {
public:
    explicit Lines(std::string_view all) : rest_(all) {}

    // The next meaningful line, or false at the end of the text.
    bool next(std::string_view& out) {
        while (!rest_.empty()) {
            const std::size_t end = rest_.find('\n');
            std::string_view line = rest_.substr(0, end);
            rest_ = end == std::string_view::npos ? std::string_view{} : rest_.substr(end + 1);
            ++number_;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.empty() || line.front() == '#') continue;
            out = line;
            return true;
        }
        return false;
    }

    // One-based number of the line last returned.
    int number() const { return number_; }

private:
    std::string_view rest_;
    int number_ = 0;
};

// Reads "glyph NNN" with an optional trailing "# comment"; returns NNN.
int header_code(std::string_view line, int ln, int expected) {
    constexpr std::string_view word = "glyph ";
    if (line.substr(0, word.size()) != word || line.size() < word.size() + 3) {
        malformed(ln, expected, "expected a \"glyph NNN\" line");
    }
    int code = 0;
    for (std::size_t i = word.size(); i < word.size() + 3; ++i) {
        const char c = line[i];
        if (c < '0' || c > '9') malformed(ln, expected, "glyph number must be three digits");
        code = code * 10 + (c - '0');
    }
    std::string_view tail = line.substr(word.size() + 3);
    const std::size_t start = tail.find_first_not_of(' ');
    if (start != std::string_view::npos && tail[start] != '#') {
        malformed(ln, expected, "unexpected text after the glyph number");
    }
    return code;
}

Font parse() {
    Font font{};
    Lines lines(std::string_view(text, sizeof text - 1));
    std::string_view line;
    for (int code = 0; code < 256; ++code) {
        if (!lines.next(line)) malformed(lines.number(), code, "missing glyph");
        if (header_code(line, lines.number(), code) != code) {
            malformed(lines.number(), code, "glyphs must be numbered 000..255 in order");
        }
        for (int row = 0; row < 8; ++row) {
            if (!lines.next(line)) malformed(lines.number(), code, "fewer than 8 rows");
            if (line.size() != 8) malformed(lines.number(), code, "a row must be exactly 8 pixels");
            std::uint8_t bits = 0;
            for (int x = 0; x < 8; ++x) {
                if (line[x] == 'X') {
                    bits |= static_cast<std::uint8_t>(0x80u >> x);
                } else if (line[x] != '.') {
                    malformed(lines.number(), code, "pixels must be 'X' or '.'");
                }
            }
            font[code][row] = bits;
        }
    }
    if (lines.next(line)) malformed(lines.number(), 255, "text after the last glyph");
    return font;
}

}  // namespace

const GlyphRows& glyph(std::uint8_t code) {
    static const Font font = parse();
    return font[code];
}

}  // namespace platform
