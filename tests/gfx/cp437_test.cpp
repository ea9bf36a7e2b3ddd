// The one conversion between code page 437 and Unicode.
#include <gtest/gtest.h>

#include <string>

#include "gfx/cp437.h"

namespace {

struct Case {
    unsigned char byte;
    const char* utf8;
};

// Control bytes become the symbols the font draws, so that no text written to
// a terminal can drive it; byte 0 is blank.
const Case cases[] = {
    {0x00, " "}, {0x01, "\u263A"}, {0x08, "\u25D8"}, {0x0D, "\u266A"}, {0x1B, "\u2190"}, {0x1F, "\u25BC"},
    {'A', "A"},  {0x7F, "\u2302"}, {0x82, "\u00E9"}, {0x85, "\u00E0"}, {0xEA, "\u03A9"}, {0xF8, "\u00B0"},
    {0xFF, "\u00A0"},
};

TEST(Cp437, EachByteAsTheFontDrawsIt) {
    for (const Case& c : cases)
        EXPECT_EQ(platform::cp437ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int(c.byte);
}

TEST(Cp437, EveryByteButZeroComesBackFromItsCharacter) {
    for (int byte = 1; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        const char32_t cp = platform::cp437ToUnicode(b);
        EXPECT_EQ(platform::unicodeToCp437(cp), byte) << byte;
        EXPECT_EQ(platform::utf8ToCp437(platform::cp437ToUtf8(std::string(1, static_cast<char>(b)))),
                  std::string(1, static_cast<char>(b)));
    }
    // Control characters typed as such stay control characters.
    EXPECT_EQ(platform::unicodeToCp437(U'\r'), 13);
}

}  // namespace
