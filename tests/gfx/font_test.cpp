// The compiled-in PC font: known pictures, seamless box drawing, blank and
// inked cells, letters sitting on the baseline.
#include "gfx/font.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace platform {
namespace {

// The glyph as 8 rows of 'X' (ink) and '.' (background), like the data file.
std::vector<std::string> picture(std::uint8_t code) {
    std::vector<std::string> rows;
    for (std::uint8_t bits : glyph(code)) {
        std::string row;
        for (int x = 0; x < 8; ++x) row += ((bits >> (7 - x)) & 1) ? 'X' : '.';
        rows.push_back(row);
    }
    return rows;
}

bool has_ink(std::uint8_t code) {
    for (std::uint8_t bits : glyph(code)) {
        if (bits != 0) return true;
    }
    return false;
}

TEST(Font, GlyphsMatchTheirPictures) {
    struct Case {
        int code;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {138,  // è
         {"XXX.....", "........", ".XXXX...", "XX..XX..", "XXXXXX..", "XX......", ".XXXX...", "........"}},
        {237,  // φ
         {".....XX.", "....XX..", ".XXXXXX.", "XX.XX.XX", "XX.XX.XX", ".XXXXXX.", ".XX.....", "XX......"}},
        {234,  // Ω
         {"..XXX...", ".XX.XX..", "XX...XX.", "XX...XX.", ".XX.XX..", ".XX.XX..", "XXX.XXX.", "........"}},
        {248,  // °
         {"..XXX...", ".XX.XX..", ".XX.XX..", "..XXX...", "........", "........", "........", "........"}},
        {219,  // █
         {"XXXXXXXX", "XXXXXXXX", "XXXXXXXX", "XXXXXXXX", "XXXXXXXX", "XXXXXXXX", "XXXXXXXX", "XXXXXXXX"}},
        {218,  // ┌
         {"........", "........", "........", "........", "...XXXXX", "...XX...", "...XX...", "...XX..."}},
        {201,  // ╔
         {"........", "........", "..XXXXXX", "..XX....", "..XX.XXX", "..XX.XX.", "..XX.XX.", "..XX.XX."}},
        {'A',
         {"..XX....", ".XXXX...", "XX..XX..", "XX..XX..", "XXXXXX..", "XX..XX..", "XX..XX..", "........"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(picture(static_cast<std::uint8_t>(c.code)), c.rows) << "glyph " << c.code;
    }
}

// Box drawing: what each glyph must show where it meets the neighbouring cells.
// Lines leave a cell at fixed places so that any two glyphs placed side by side
// or one above the other join without a step.
TEST(Font, BoxDrawingJoinsAtCellEdges) {
    enum Line { none, single, twin };
    struct Arms {
        Line up, down, left, right;
    };
    const std::map<int, Arms> box = {
        {179, {single, single, none, none}}, {180, {single, single, single, none}},
        {181, {single, single, twin, none}}, {182, {twin, twin, single, none}},
        {183, {none, twin, single, none}},   {184, {none, single, twin, none}},
        {185, {twin, twin, twin, none}},     {186, {twin, twin, none, none}},
        {187, {none, twin, twin, none}},     {188, {twin, none, twin, none}},
        {189, {twin, none, single, none}},   {190, {single, none, twin, none}},
        {191, {none, single, single, none}}, {192, {single, none, none, single}},
        {193, {single, none, single, single}}, {194, {none, single, single, single}},
        {195, {single, single, none, single}}, {196, {none, none, single, single}},
        {197, {single, single, single, single}}, {198, {single, single, none, twin}},
        {199, {twin, twin, none, single}},   {200, {twin, none, none, twin}},
        {201, {none, twin, none, twin}},     {202, {twin, none, twin, twin}},
        {203, {none, twin, twin, twin}},     {204, {twin, twin, none, twin}},
        {205, {none, none, twin, twin}},     {206, {twin, twin, twin, twin}},
        {207, {single, none, twin, twin}},   {208, {twin, none, single, single}},
        {209, {none, single, twin, twin}},   {210, {none, twin, single, single}},
        {211, {twin, none, none, single}},   {212, {single, none, none, twin}},
        {213, {none, single, none, twin}},   {214, {none, twin, none, single}},
        {215, {twin, twin, single, single}}, {216, {single, single, twin, twin}},
        {217, {single, none, single, none}}, {218, {none, single, none, single}},
    };
    // Ink on the top or bottom edge, as a row mask: a single line in columns 3-4,
    // a double line in columns 2-3 and 5-6.
    const std::uint8_t vertical[] = {0x00, 0x18, 0x36};
    // Ink on the left or right edge, as a mask of rows (bit 7 = row 0): a single
    // line in row 4, a double line in rows 2 and 4.
    const std::uint8_t horizontal[] = {0x00, 0x08, 0x28};
    const auto column = [](const GlyphRows& g, int x) {
        std::uint8_t mask = 0;
        for (int y = 0; y < 8; ++y) {
            if ((g[y] >> (7 - x)) & 1) mask |= static_cast<std::uint8_t>(0x80u >> y);
        }
        return mask;
    };
    for (const auto& [code, arms] : box) {
        const GlyphRows& g = glyph(static_cast<std::uint8_t>(code));
        EXPECT_EQ(g[0], vertical[arms.up]) << "top edge of glyph " << code;
        EXPECT_EQ(g[7], vertical[arms.down]) << "bottom edge of glyph " << code;
        EXPECT_EQ(column(g, 0), horizontal[arms.left]) << "left edge of glyph " << code;
        EXPECT_EQ(column(g, 7), horizontal[arms.right]) << "right edge of glyph " << code;
    }
    // The block elements fill whole halves, so they tile too.
    EXPECT_EQ(glyph(220), (GlyphRows{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(glyph(221), (GlyphRows{0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}));
    EXPECT_EQ(glyph(222), (GlyphRows{0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}));
    EXPECT_EQ(glyph(223), (GlyphRows{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
}

TEST(Font, BlankAndInkedCells) {
    for (int code : {0, 32, 255}) {
        EXPECT_FALSE(has_ink(static_cast<std::uint8_t>(code))) << "glyph " << code;
    }
    for (int code = 33; code <= 126; ++code) {
        EXPECT_TRUE(has_ink(static_cast<std::uint8_t>(code))) << "glyph " << code;
    }
    // Every other cell is its own picture: no glyph was pasted twice.
    std::map<GlyphRows, int> seen;
    for (int code = 0; code < 256; ++code) {
        if (code == 0 || code == 32 || code == 255) continue;
        const auto [it, fresh] = seen.emplace(glyph(static_cast<std::uint8_t>(code)), code);
        EXPECT_TRUE(fresh) << "glyph " << code << " repeats glyph " << it->second;
    }
}

// Letters and digits stand on row 6; only descenders reach the bottom row.
TEST(Font, BottomRowHoldsOnlyDescenders) {
    const std::string descenders = "gjpqy";
    std::string letters = "0123456789";
    for (char c = 'A'; c <= 'Z'; ++c) letters += c;
    for (char c = 'a'; c <= 'z'; ++c) letters += c;
    for (char c : letters) {
        const bool descends = descenders.find(c) != std::string::npos;
        EXPECT_EQ(glyph(static_cast<std::uint8_t>(c))[7] != 0, descends) << "glyph '" << c << "'";
    }
    // The accented letters of the program's texts sit on the same baseline.
    for (int code : {130, 133, 138, 141, 149, 151}) {  // é à è ì ò ù
        EXPECT_EQ(glyph(static_cast<std::uint8_t>(code))[7], 0) << "glyph " << code;
        EXPECT_NE(glyph(static_cast<std::uint8_t>(code))[6], 0) << "glyph " << code;
    }
}

}  // namespace
}  // namespace platform
