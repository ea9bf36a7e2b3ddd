// Drawing primitives on the in-memory canvas, checked pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "backends/memory/memory_backend.h"
#include "gfx/canvas.h"
#include "gfx/font.h"
#include "gfx/graphics.h"

using namespace platform;

namespace {

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        memory::reset();
        InitGraph();
        ASSERT_EQ(GraphResult(), grOk);
    }
    static int at(int x, int y) { return canvas().at(x, y); }
    static int count(int c) {
        int n = 0;
        for (auto p : canvas().pixels()) n += p == c;
        return n;
    }
};

TEST_F(CanvasTest, StartsLikeAFreshGraphicsMode) {
    EXPECT_EQ(GetMaxX(), 639);
    EXPECT_EQ(GetMaxY(), 479);
    ViewPortType vp;
    GetViewSettings(vp);
    EXPECT_EQ(vp.x1, 0);
    EXPECT_EQ(vp.y2, 479);
    TextSettingsType t;
    GetTextSettings(t);
    EXPECT_EQ(t.horiz, LeftText);
    EXPECT_EQ(t.vert, TopText);
    EXPECT_EQ(t.charSize, 1);
    LineSettingsType l;
    GetLineSettings(l);
    EXPECT_EQ(l.lineStyle, SolidLn);
    EXPECT_EQ(l.thickness, NormWidth);
    EXPECT_EQ(count(Black), 640 * 480);
}

struct LineCase {
    int x1, y1, x2, y2;
    int pixels;  // how many pixels a one-pixel solid line has
};

class LineTest : public CanvasTest, public ::testing::WithParamInterface<LineCase> {};

// Every octant: both end pixels are drawn, and a line has max(|dx|,|dy|)+1 pixels.
TEST_P(LineTest, DrawsBothEndsAndNoGaps) {
    const auto c = GetParam();
    SetColor(Yellow);
    Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(at(c.x1, c.y1), Yellow);
    EXPECT_EQ(at(c.x2, c.y2), Yellow);
    EXPECT_EQ(count(Yellow), c.pixels);
}

INSTANTIATE_TEST_SUITE_P(Octants, LineTest,
                         ::testing::Values(LineCase{100, 100, 150, 110, 51}, LineCase{100, 100, 110, 150, 51},
                                           LineCase{100, 100, 90, 150, 51}, LineCase{100, 100, 50, 110, 51},
                                           LineCase{100, 100, 50, 90, 51}, LineCase{100, 100, 90, 50, 51},
                                           LineCase{100, 100, 110, 50, 51}, LineCase{100, 100, 150, 90, 51},
                                           LineCase{200, 200, 200, 200, 1}, LineCase{10, 20, 30, 20, 21}));

// Every pixel of a line, from a table written out by hand: the ideal line
// rounded to the nearest pixel (the slopes 3/7 never fall on a half, so there
// is one right answer; the halves have their own cases), and nothing drawn
// beside it. The ends are relative to the viewport, the pixels on the screen.
struct PixelLine {
    const char* name;
    int x1, y1, x2, y2;
    int style, thickness;
    std::vector<std::pair<int, int>> pixels;
    ViewPortType viewPort{};  // the whole screen unless a case cuts the line
};

void PrintTo(const PixelLine& line, std::ostream* os) { *os << line.name; }

class LinePixelsTest : public CanvasTest, public ::testing::WithParamInterface<PixelLine> {};

TEST_P(LinePixelsTest, DrawsExactlyTheTabledPixels) {
    const auto& c = GetParam();
    SetColor(Yellow);
    SetLineStyle(c.style, 0, c.thickness);
    SetViewPort(c.viewPort.x1, c.viewPort.y1, c.viewPort.x2, c.viewPort.y2, true);
    Line(c.x1, c.y1, c.x2, c.y2);
    std::vector<std::pair<int, int>> drawn;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (at(x, y) == Yellow) drawn.emplace_back(x, y);
    auto expected = c.pixels;
    std::sort(expected.begin(), expected.end(), [](auto a, auto b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(count(Black), 640 * 480 - static_cast<int>(expected.size()));
}

const PixelLine pixelLines[] = {
        // The eight octants, each from (20, 20).
        PixelLine{"RightDown", 20, 20, 27, 23, SolidLn, NormWidth,
                  {{20, 20}, {21, 20}, {22, 21}, {23, 21}, {24, 22}, {25, 22}, {26, 23}, {27, 23}}},
        PixelLine{"DownRight", 20, 20, 23, 27, SolidLn, NormWidth,
                  {{20, 20}, {20, 21}, {21, 22}, {21, 23}, {22, 24}, {22, 25}, {23, 26}, {23, 27}}},
        PixelLine{"DownLeft", 20, 20, 17, 27, SolidLn, NormWidth,
                  {{20, 20}, {20, 21}, {19, 22}, {19, 23}, {18, 24}, {18, 25}, {17, 26}, {17, 27}}},
        PixelLine{"LeftDown", 20, 20, 13, 23, SolidLn, NormWidth,
                  {{20, 20}, {19, 20}, {18, 21}, {17, 21}, {16, 22}, {15, 22}, {14, 23}, {13, 23}}},
        PixelLine{"LeftUp", 20, 20, 13, 17, SolidLn, NormWidth,
                  {{20, 20}, {19, 20}, {18, 19}, {17, 19}, {16, 18}, {15, 18}, {14, 17}, {13, 17}}},
        PixelLine{"UpLeft", 20, 20, 17, 13, SolidLn, NormWidth,
                  {{20, 20}, {20, 19}, {19, 18}, {19, 17}, {18, 16}, {18, 15}, {17, 14}, {17, 13}}},
        PixelLine{"UpRight", 20, 20, 23, 13, SolidLn, NormWidth,
                  {{20, 20}, {20, 19}, {21, 18}, {21, 17}, {22, 16}, {22, 15}, {23, 14}, {23, 13}}},
        PixelLine{"RightUp", 20, 20, 27, 17, SolidLn, NormWidth,
                  {{20, 20}, {21, 20}, {22, 19}, {23, 19}, {24, 18}, {25, 18}, {26, 17}, {27, 17}}},
        // Horizontal, vertical (each way) and the four diagonals.
        PixelLine{"Right", 20, 20, 24, 20, SolidLn, NormWidth, {{20, 20}, {21, 20}, {22, 20}, {23, 20}, {24, 20}}},
        PixelLine{"Left", 24, 20, 20, 20, SolidLn, NormWidth, {{20, 20}, {21, 20}, {22, 20}, {23, 20}, {24, 20}}},
        PixelLine{"Down", 20, 20, 20, 24, SolidLn, NormWidth, {{20, 20}, {20, 21}, {20, 22}, {20, 23}, {20, 24}}},
        PixelLine{"Up", 20, 24, 20, 20, SolidLn, NormWidth, {{20, 20}, {20, 21}, {20, 22}, {20, 23}, {20, 24}}},
        PixelLine{"DiagonalDownRight", 20, 20, 23, 23, SolidLn, NormWidth, {{20, 20}, {21, 21}, {22, 22}, {23, 23}}},
        PixelLine{"DiagonalDownLeft", 20, 20, 17, 23, SolidLn, NormWidth, {{20, 20}, {19, 21}, {18, 22}, {17, 23}}},
        PixelLine{"DiagonalUpLeft", 20, 20, 17, 17, SolidLn, NormWidth, {{20, 20}, {19, 19}, {18, 18}, {17, 17}}},
        PixelLine{"DiagonalUpRight", 20, 20, 23, 17, SolidLn, NormWidth, {{20, 20}, {21, 19}, {22, 18}, {23, 17}}},
        PixelLine{"OnePoint", 20, 20, 20, 20, SolidLn, NormWidth, {{20, 20}}},
        // Slopes 1/2 fall on halves: a half goes to the pixel away from the
        // first end, so a line and its reverse differ.
        PixelLine{"HalvesRightDown", 20, 20, 24, 22, SolidLn, NormWidth, {{20, 20}, {21, 21}, {22, 21}, {23, 22}, {24, 22}}},
        PixelLine{"HalvesLeftUp", 24, 22, 20, 20, SolidLn, NormWidth, {{24, 22}, {23, 21}, {22, 21}, {21, 20}, {20, 20}}},
        PixelLine{"HalvesDownRight", 20, 20, 22, 24, SolidLn, NormWidth, {{20, 20}, {21, 21}, {21, 22}, {22, 23}, {22, 24}}},
        // Dotted: two pixels on, two off, counted along the line from its first end.
        PixelLine{"DottedSloping", 20, 20, 27, 23, DottedLn, NormWidth, {{20, 20}, {21, 20}, {24, 22}, {25, 22}}},
        PixelLine{"DottedHorizontalLeft", 29, 20, 20, 20, DottedLn, NormWidth,
                  {{29, 20}, {28, 20}, {25, 20}, {24, 20}, {21, 20}, {20, 20}}},
        PixelLine{"DottedVertical", 20, 20, 20, 26, DottedLn, NormWidth, {{20, 20}, {20, 21}, {20, 24}, {20, 25}}},
        // Thick: three lines side by side across the main direction.
        PixelLine{"ThickMostlyHorizontal", 20, 20, 27, 23, SolidLn, ThickWidth,
                  {{20, 19}, {21, 19}, {22, 20}, {23, 20}, {24, 21}, {25, 21}, {26, 22}, {27, 22},
                   {20, 20}, {21, 20}, {22, 21}, {23, 21}, {24, 22}, {25, 22}, {26, 23}, {27, 23},
                   {20, 21}, {21, 21}, {22, 22}, {23, 22}, {24, 23}, {25, 23}, {26, 24}, {27, 24}}},
        PixelLine{"ThickVertical", 20, 20, 20, 23, SolidLn, ThickWidth,
                  {{19, 20}, {19, 21}, {19, 22}, {19, 23}, {20, 20}, {20, 21}, {20, 22}, {20, 23},
                   {21, 20}, {21, 21}, {21, 22}, {21, 23}}},
        PixelLine{"ThickDottedHorizontal", 20, 20, 25, 20, DottedLn, ThickWidth,
                  {{20, 19}, {21, 19}, {24, 19}, {25, 19}, {20, 20}, {21, 20}, {24, 20}, {25, 20},
                   {20, 21}, {21, 21}, {24, 21}, {25, 21}}},
        // Sloped lines cut by one edge of a viewport, the only edge they
        // cross: the pixels on the edge are drawn, those beyond it are not.
        PixelLine{"DiagonalCutAtTheBottom", 0, 0, 9, 9, SolidLn, NormWidth,
                  {{20, 20}, {21, 21}, {22, 22}, {23, 23}, {24, 24}}, ViewPortType{20, 20, 39, 24}},
        PixelLine{"DiagonalCutAtTheRight", 0, 0, 9, 9, SolidLn, NormWidth,
                  {{20, 20}, {21, 21}, {22, 22}, {23, 23}, {24, 24}}, ViewPortType{20, 20, 24, 39}},
        PixelLine{"DiagonalCutAtTheTop", 4, 4, 13, -5, SolidLn, NormWidth,
                  {{24, 39}, {25, 38}, {26, 37}, {27, 36}, {28, 35}}, ViewPortType{20, 35, 39, 39}},
        PixelLine{"DiagonalCutAtTheLeft", 4, 4, -5, 13, SolidLn, NormWidth,
                  {{39, 24}, {38, 25}, {37, 26}, {36, 27}, {35, 28}}, ViewPortType{35, 20, 39, 39}},
        PixelLine{"SlopeCutAtTheBottom", 0, 0, 7, 3, SolidLn, NormWidth,
                  {{20, 20}, {21, 20}, {22, 21}, {23, 21}, {24, 22}, {25, 22}}, ViewPortType{20, 20, 39, 22}},
};

INSTANTIATE_TEST_SUITE_P(Table, LinePixelsTest, ::testing::ValuesIn(pixelLines),
                         [](const ::testing::TestParamInfo<PixelLine>& info) { return std::string(info.param.name); });

// The backends present only when the generation moved: every primitive that
// changes a pixel moves it, the same drawing again (nothing changes) does not,
// and drawing clipped away entirely does not either.
struct Drawing {
    const char* name;
    void (*draw)();
};

void PrintTo(const Drawing& d, std::ostream* os) { *os << d.name; }

class GenerationTest : public CanvasTest, public ::testing::WithParamInterface<Drawing> {};

TEST_P(GenerationTest, MovesOnlyWhenAPixelChanges) {
    SetViewPort(100, 100, 299, 199, true);
    SetColor(Yellow);
    SetFillStyle(SolidFill, Yellow);
    const auto start = canvas().generation();
    GetParam().draw();
    const auto drawn = canvas().generation();
    EXPECT_GT(drawn, start);
    const auto picture = canvas().pixels();
    GetParam().draw();
    EXPECT_EQ(canvas().generation(), drawn);
    EXPECT_EQ(canvas().pixels(), picture);
    // One pixel of the drawing put back to black: drawing again moves it.
    for (std::size_t i = 0; i < picture.size(); ++i)
        if (picture[i] != Black) {
            PutPixel(static_cast<int>(i % 640) - 100, static_cast<int>(i / 640) - 100, Black);
            break;
        }
    const auto touched = canvas().generation();
    GetParam().draw();
    EXPECT_GT(canvas().generation(), touched);
    EXPECT_EQ(canvas().pixels(), picture);
    // Wholly outside the viewport: nothing drawn, nothing moves.
    SetViewPort(0, 0, 49, 49, true);
    const auto outside = canvas().generation();
    GetParam().draw();
    EXPECT_EQ(canvas().generation(), outside);
    EXPECT_EQ(canvas().pixels(), picture);
}

std::vector<std::uint8_t> checkerBlock() {
    std::vector<std::uint8_t> block{8, 0, 4, 0};
    for (int i = 0; i < 32; ++i) block.push_back(static_cast<std::uint8_t>(i % 2 == 0 ? Red : Blue));
    return block;
}

const Drawing drawings[] = {
    {"Bar", [] { Bar(60, 60, 150, 80); }},
    {"HorizontalLine", [] { Line(60, 60, 150, 60); }},
    {"VerticalLine", [] { Line(60, 60, 60, 90); }},
    {"SlopingLine", [] { Line(60, 60, 150, 90); }},
    {"DottedThickLine", [] { SetLineStyle(DottedLn, 0, ThickWidth); Line(60, 60, 150, 90); }},
    {"Rectangle", [] { Rectangle(60, 60, 150, 90); }},
    {"Text", [] { OutTextXY(60, 60, "Coppia [Nm]"); }},
    {"TextSize2", [] { SetTextStyle(DefaultFont, HorizDir, 2); OutTextXY(60, 60, "Coppia"); }},
    {"Pixel", [] { PutPixel(60, 60, Yellow); }},
    {"Image", [] { static const auto block = checkerBlock(); PutImage(60, 60, block.data(), NormalPut); }},
};

INSTANTIATE_TEST_SUITE_P(Primitives, GenerationTest, ::testing::ValuesIn(drawings),
                         [](const ::testing::TestParamInfo<Drawing>& info) { return std::string(info.param.name); });

TEST_F(CanvasTest, DottedLineIsTwoOnTwoOff) {
    SetColor(Black);
    SetFillStyle(SolidFill, Cyan);
    Bar(0, 0, 639, 479);
    SetLineStyle(DottedLn, 0, NormWidth);
    Line(10, 10, 25, 10);
    const std::vector<int> expected{0, 0, 3, 3, 0, 0, 3, 3, 0, 0, 3, 3, 0, 0, 3, 3};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(at(10 + i, 10), expected[static_cast<std::size_t>(i)]) << i;
}

TEST_F(CanvasTest, ThickLinesAreThreePixelsAcross) {
    SetColor(Red);
    SetLineStyle(SolidLn, 0, ThickWidth);
    Line(100, 100, 200, 100);  // horizontal: rows 99 to 101
    Line(300, 100, 300, 200);  // vertical: columns 299 to 301
    for (int d = -1; d <= 1; ++d) {
        EXPECT_EQ(at(150, 100 + d), Red);
        EXPECT_EQ(at(300 + d, 150), Red);
    }
    EXPECT_EQ(at(150, 98), Black);
    EXPECT_EQ(at(150, 102), Black);
    EXPECT_EQ(at(298, 150), Black);
    EXPECT_EQ(count(Red), 3 * 101 + 3 * 101);
}

TEST_F(CanvasTest, ThickRectangleHasFilledCorners) {
    SetColor(Black);
    SetFillStyle(SolidFill, White);
    Bar(0, 0, 639, 479);
    SetLineStyle(SolidLn, 0, ThickWidth);
    Rectangle(100, 100, 200, 150);
    for (int x : {99, 100, 101, 199, 200, 201})
        for (int y : {99, 100, 101, 149, 150, 151}) EXPECT_EQ(at(x, y), Black) << x << "," << y;
    EXPECT_EQ(at(102, 102), White);
    EXPECT_EQ(at(98, 100), White);
}

struct BarCase {
    int x1, y1, x2, y2;  // bar, relative to the viewport (100, 100)-(199, 149)
    int inside;          // pixels drawn
};

class BarClipTest : public CanvasTest, public ::testing::WithParamInterface<BarCase> {};

// Bars crossing each edge of a viewport are cut at it; both corners included.
TEST_P(BarClipTest, ClipsToTheViewport) {
    const auto c = GetParam();
    SetViewPort(100, 100, 199, 149, true);
    SetFillStyle(SolidFill, Green);
    Bar(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(count(Green), c.inside);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            if (at(x, y) == Green) {
                ASSERT_TRUE(x >= 100 && x <= 199 && y >= 100 && y <= 149);
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Edges, BarClipTest,
                         ::testing::Values(BarCase{0, 0, 9, 9, 100}, BarCase{-5, 0, 4, 9, 50},
                                           BarCase{95, 0, 104, 9, 50}, BarCase{0, -5, 9, 4, 50},
                                           BarCase{0, 45, 9, 54, 50}, BarCase{-10, -10, 300, 300, 5000},
                                           BarCase{9, 9, 0, 0, 100}, BarCase{200, 0, 210, 10, 0}));

TEST_F(CanvasTest, TextJustificationAnchorsAndScale) {
    // The full block shows the cell exactly: 8x8 at size 1, 16x16 at size 2.
    const std::string block(1, '\xDB');
    SetColor(White);
    OutTextXY(10, 20, block);
    EXPECT_EQ(at(10, 20), White);
    EXPECT_EQ(at(17, 27), White);
    EXPECT_EQ(at(18, 20), Black);
    EXPECT_EQ(count(White), 64);

    SetTextStyle(DefaultFont, HorizDir, 2);
    SetTextJustify(CenterText, CenterText);
    SetColor(Yellow);
    OutTextXY(300, 200, block + block);  // 32x16 centred on (300, 200)
    EXPECT_EQ(at(284, 192), Yellow);
    EXPECT_EQ(at(315, 207), Yellow);
    EXPECT_EQ(at(283, 192), Black);
    EXPECT_EQ(at(316, 207), Black);
    EXPECT_EQ(count(Yellow), 32 * 16);

    SetTextJustify(CenterText, TopText);
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetColor(Red);
    OutTextXY(400, 300, block + block + block);  // 24 wide, top at 300
    EXPECT_EQ(at(388, 300), Red);
    EXPECT_EQ(at(411, 307), Red);
    EXPECT_EQ(count(Red), 24 * 8);
}

TEST_F(CanvasTest, TextDrawsOnlyGlyphPixelsAndClips) {
    SetFillStyle(SolidFill, Cyan);
    Bar(0, 0, 639, 479);
    SetColor(Black);
    OutTextXY(0, 0, " ");  // a blank leaves no mark
    EXPECT_EQ(at(3, 3), Cyan);
    SetViewPort(0, 0, 469, 430, true);
    OutTextXY(465, 427, std::string(1, '\xDB'));  // cut by the viewport's corner
    EXPECT_EQ(at(469, 430), Black);
    EXPECT_EQ(at(470, 430), Cyan);
    EXPECT_EQ(at(469, 431), Cyan);
    // Cut at the left and top edges of a viewport: a block at size 1 with 4
    // columns and 3 rows outside, one at size 2 with 6 columns outside.
    SetViewPort(100, 100, 199, 149, true);
    OutTextXY(-4, -3, std::string(1, '\xDB'));
    SetTextStyle(DefaultFont, HorizDir, 2);
    OutTextXY(-6, 20, std::string(1, '\xDB'));
    for (int y = 95; y < 145; ++y)
        for (int x = 90; x < 120; ++x) {
            const bool inFirst = x >= 100 && x < 104 && y >= 100 && y < 105;
            const bool inSecond = x >= 100 && x < 110 && y >= 120 && y < 136;
            EXPECT_EQ(at(x, y), inFirst || inSecond ? Black : Cyan) << x << "," << y;
        }
}

TEST_F(CanvasTest, GetImageAndPutImageRoundTripExactly) {
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) PutPixel(x, y, (x * 7 + y * 3) % 16);
    const unsigned size = ImageSize(5, 5, 25, 25);
    EXPECT_EQ(size, 4u + 21u * 21u);
    std::vector<std::uint8_t> block(size);
    GetImage(5, 5, 25, 25, block.data());
    const auto before = canvas().pixels();
    SetFillStyle(SolidFill, White);
    Bar(5, 5, 25, 25);
    PutImage(5, 5, block.data(), NormalPut);
    EXPECT_EQ(canvas().pixels(), before);
}

// Lines and rectangles are placed relative to the viewport and cut at its
// edges; a thin rectangle has all four corners.
TEST_F(CanvasTest, LinesAndRectanglesAreViewportRelativeAndClipped) {
    SetViewPort(100, 100, 199, 149, true);
    SetColor(Yellow);
    Line(-20, 10, 150, 10);  // cut to x = 100..199 on row 110
    EXPECT_EQ(count(Yellow), 100);
    EXPECT_EQ(at(100, 110), Yellow);
    EXPECT_EQ(at(199, 110), Yellow);
    SetColor(Red);
    Line(5, 40, 5, 80);  // cut at the bottom edge y = 149
    EXPECT_EQ(count(Red), 10);
    EXPECT_EQ(at(105, 149), Red);
    SetColor(Green);
    Rectangle(20, 20, 30, 25);
    for (int x : {120, 130})
        for (int y : {120, 125}) EXPECT_EQ(at(x, y), Green) << x << "," << y;
    EXPECT_EQ(count(Green), 2 * 11 + 2 * 4);
    EXPECT_EQ(at(125, 122), Black);
}

// GetImage reads the screen around the viewport too; PutImage is placed
// relative to the viewport and cut at its edges.
TEST_F(CanvasTest, ImagesAreViewportRelative) {
    PutPixel(95, 100, Magenta);   // left of the viewport below
    PutPixel(100, 100, Cyan);
    SetViewPort(100, 100, 199, 149, true);
    std::vector<std::uint8_t> block(ImageSize(-5, 0, 0, 0));
    GetImage(-5, 0, 0, 0, block.data());
    EXPECT_EQ(block[4], Magenta);
    EXPECT_EQ(block[4 + 5], Cyan);
    PutImage(96, 10, block.data(), NormalPut);  // only its first four pixels fit
    EXPECT_EQ(at(196, 110), Magenta);
    EXPECT_EQ(at(199, 110), Black);
    EXPECT_EQ(count(Magenta), 2);
    EXPECT_EQ(count(Cyan), 1);
}

TEST_F(CanvasTest, StateSaverPutsSettingsBack) {
    SetViewPort(10, 10, 100, 100, true);
    SetColor(Red);
    {
        GraphicsStateSaver saver;
        SetViewPort(0, 0, 639, 479, true);
        SetColor(Blue);
        SetLineStyle(DottedLn, 0, ThickWidth);
        SetTextJustify(CenterText, CenterText);
    }
    ViewPortType vp;
    GetViewSettings(vp);
    EXPECT_EQ(vp.x1, 10);
    EXPECT_EQ(GetColor(), Red);
    LineSettingsType l;
    GetLineSettings(l);
    EXPECT_EQ(l.lineStyle, SolidLn);
    TextSettingsType t;
    GetTextSettings(t);
    EXPECT_EQ(t.horiz, LeftText);
}

// While a drawing target lives every operation draws into, reads from and
// sets the state of that canvas; the screen keeps its picture and settings,
// and the one before comes back when a target ends.
TEST_F(CanvasTest, DrawingTargetTakesEverythingUntilItEnds) {
    SetColor(Red);
    SetViewPort(10, 10, 99, 99, true);
    Canvas first;
    Canvas second;
    {
        const DrawingTarget onFirst(first);
        EXPECT_EQ(&canvas(), &first);
        EXPECT_EQ(GetColor(), White) << "a new canvas starts as after a reset";
        SetFillStyle(SolidFill, Yellow);
        Bar(0, 0, 9, 9);
        {
            const DrawingTarget onSecond(second);
            SetColor(Blue);
            Line(0, 0, 639, 0);
            EXPECT_EQ(GetPixel(5, 0), Blue);
        }
        EXPECT_EQ(GetPixel(5, 5), Yellow);
        EXPECT_EQ(GetPixel(5, 0), Yellow) << "the second target drew only into its own canvas";
        std::vector<std::uint8_t> block(ImageSize(0, 0, 9, 9));
        GetImage(0, 0, 9, 9, block.data());
        EXPECT_EQ(block[4], Yellow);
    }
    EXPECT_EQ(&canvas(), &screenCanvas());
    EXPECT_EQ(count(Black), 640 * 480) << "the screen was not drawn on";
    EXPECT_EQ(GetColor(), Red);
    ViewPortType vp;
    GetViewSettings(vp);
    EXPECT_EQ(vp.x1, 10);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(first.at(x, 9), Yellow) << x;
    EXPECT_EQ(first.at(10, 0), Black);
    EXPECT_EQ(second.at(639, 0), Blue);
    EXPECT_EQ(second.at(0, 1), Black);
}

TEST_F(CanvasTest, GraphicsFailureIsReported) {
    memory::reset(memory::Options{true, 3, true});
    InitGraph();
    const int code = GraphResult();
    EXPECT_NE(code, grOk);
    EXPECT_FALSE(GraphErrorMsg(code).empty());
    EXPECT_EQ(GraphResult(), grOk);  // reading the result clears it
}

// A flash shows a rectangle in inverse colours. Drawing elsewhere keeps it;
// a primitive about to draw over it puts the colours back first, so its
// pixels come out as on a picture that never flashed.
struct FlashCase {
    const char* name;
    void (*draw)();
    bool touchesTheFlash;
};

void PrintTo(const FlashCase& c, std::ostream* os) { *os << c.name; }

class FlashTest : public CanvasTest, public ::testing::WithParamInterface<FlashCase> {
protected:
    // Stripes of every colour, so that each shows its inverse.
    static void paint() {
        for (int c = 0; c < 16; ++c) {
            SetFillStyle(SolidFill, c);
            Bar(c * 40, 0, c * 40 + 39, 479);
        }
        SetViewPort(0, 0, 639, 479, true);
    }
};

TEST_P(FlashTest, DrawingPutsTheColoursBackOnlyWhereItTouches) {
    paint();
    GetParam().draw();
    const Canvas::Pixels plain = canvas().pixels();

    memory::reset();
    InitGraph();
    paint();
    canvas().flash(100, 400, 199, 449);
    EXPECT_TRUE(canvas().flashing());
    EXPECT_EQ(at(100, 400), 15 - 2) << "the inverse of colour 2";
    EXPECT_EQ(GetPixel(100, 400), 2) << "reads see the colours under the flash";
    GetParam().draw();
    EXPECT_EQ(canvas().flashing(), !GetParam().touchesTheFlash);
    canvas().unflash();
    EXPECT_EQ(canvas().pixels(), plain);
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, FlashTest,
    ::testing::Values(FlashCase{"NothingDrawn", [] {}, false},
                      FlashCase{"BarElsewhere", [] { Bar(300, 0, 639, 479); }, false},
                      FlashCase{"BarOverIt", [] { Bar(190, 440, 300, 479); }, true},
                      FlashCase{"BarClippedAwayByTheViewport",
                                [] {
                                    SetViewPort(0, 0, 469, 399, true);
                                    Bar(0, 0, 469, 479);
                                },
                                false},
                      FlashCase{"LineBesideIt", [] { Line(201, 400, 201, 449); }, false},
                      FlashCase{"LineAcrossIt", [] { Line(0, 420, 639, 420); }, true},
                      FlashCase{"TextOverIt", [] { OutTextXY(150, 445, "x"); }, true},
                      FlashCase{"TextBelowIt", [] { OutTextXY(150, 451, "x"); }, false},
                      FlashCase{"PixelInIt", [] { PutPixel(199, 449, 0); }, true},
                      FlashCase{"ImageOverIt",
                                [] {
                                    std::vector<std::uint8_t> block(ImageSize(0, 0, 9, 9));
                                    GetImage(0, 0, 9, 9, block.data());
                                    PutImage(195, 445, block.data(), NormalPut);
                                },
                                true}),
    [](const auto& info) { return std::string(info.param.name); });

// A block saved under a flash holds the colours the flash hides; a second
// flash while one shows changes nothing.
TEST_F(CanvasTest, FlashIsNotSeenByGetImageNorDoubled) {
    SetFillStyle(SolidFill, Blue);
    Bar(0, 0, 639, 479);
    canvas().flash(0, 0, 9, 9);
    canvas().flash(0, 0, 19, 19);
    EXPECT_EQ(at(5, 5), Yellow);
    EXPECT_EQ(at(15, 15), Blue);
    std::vector<std::uint8_t> block(ImageSize(0, 0, 19, 19));
    GetImage(0, 0, 19, 19, block.data());
    EXPECT_TRUE(std::all_of(block.begin() + 4, block.end(), [](std::uint8_t c) { return c == Blue; }));
    const auto generation = canvas().generation();
    canvas().unflash();
    EXPECT_GT(canvas().generation(), generation) << "a backend presents the colours put back";
    EXPECT_EQ(count(Blue), 640 * 480);
}

}  // namespace
