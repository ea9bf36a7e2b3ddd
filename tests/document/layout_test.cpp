// The layout pieces documents are built of: Italian number texts, texts made
// fit for a page, segments cut at a box, round axes, tables and pages that
// fill one after another.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

#include "document/charts.h"
#include "document/layout.h"

namespace {

using document::Real;

// `four` keeps trailing zeros up to four significant digits and `reading` drops them: 380 gives
// "380,0" and "380", 19.5 gives "19,50" and "19,5". Values with no trailing zeros after the comma
// read the same in both.
struct NumberCase {
    Real value;
    const char* four;     // numberText
    const char* reading;  // readingText
};

class NumberTexts : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberTexts, FourSignificantDigitsWithTheDecimalComma) {
    EXPECT_EQ(document::numberText(GetParam().value), GetParam().four);
    EXPECT_EQ(document::readingText(GetParam().value), GetParam().reading);
}

// The values sit on both sides of each change of form. 123456 is still written out, rounded to
// 123500, while 1234567 turns to a power of ten; at the small end 0.0001234 stays plain and
// 0.00001234 does not. 9798.5 is an exact tie at four digits and must go up to 9799, which
// rounding half to even would not give. Zero has no leading digit to count from and is a bare "0";
// infinity and NaN become a dash.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberTexts,
    testing::Values(NumberCase{313.44, "313,4", "313,4"}, NumberCase{0.0028792, "0,002879", "0,002879"},
                    NumberCase{9798.5, "9799", "9799"}, NumberCase{24951, "24950", "24950"},
                    NumberCase{380, "380,0", "380"}, NumberCase{19.5, "19,50", "19,5"},
                    NumberCase{6.80000000000291, "6,800", "6,8"}, NumberCase{0.3446, "0,3446", "0,3446"},
                    NumberCase{1, "1,000", "1"}, NumberCase{0, "0", "0"}, NumberCase{-313.44, "\u2212313,4", "\u2212313,4"},
                    // 999.95 rounds up into the next power of ten.
                    NumberCase{999.95, "1000", "1000"}, NumberCase{0.99995, "1,000", "1"},
                    NumberCase{123456, "123500", "123500"}, NumberCase{1234567, "1,235\u00B710\u2076", "1,235\u00B710\u2076"},
                    NumberCase{0.0001234, "0,0001234", "0,0001234"},
                    NumberCase{0.00001234, "1,234\u00B710\u207B\u2075", "1,234\u00B710\u207B\u2075"},
                    NumberCase{2e10, "2,000\u00B710\u00B9\u2070", "2,000\u00B710\u00B9\u2070"},
                    NumberCase{INFINITY, "\u2014", "\u2014"}, NumberCase{NAN, "\u2014", "\u2014"}));

// Here the second argument fixes the digits after the comma, whatever the size of the number, so
// 0.86607 with 4 and 86.607 with 1 both show "866" at the front. The minus is U+2212, not the
// ASCII hyphen.
TEST(DecimalText, PlacesAndSigns) {
    EXPECT_EQ(document::decimalText(0.86607, 4), "0,8661");
    EXPECT_EQ(document::decimalText(86.607, 1), "86,6");
    EXPECT_EQ(document::decimalText(12.0, 0), "12");
    EXPECT_EQ(document::decimalText(-0.25, 2), "\u22120,25");
    EXPECT_EQ(document::decimalText(-0.0001, 2), "0,00");  // no minus sign on what rounds to zero
}

// `name` becomes the suffix of the test's name, so it must be unique in the list and hold only
// letters, digits and underscores, as GoogleTest requires.
struct TextCase {
    const char* name;
    std::string input;
    std::string clean;
};

class CleanText : public testing::TestWithParam<TextCase> {};

TEST_P(CleanText, OnlyWellFormedTextReachesAPage) { EXPECT_EQ(document::cleanText(GetParam().input), GetParam().clean); }

// Malformed input is replaced byte by byte, not sequence by sequence: the two bytes left of a
// truncated character give two U+FFFD, an encoded surrogate three. Control characters are well
// formed and vanish without a mark, U+0085 included although it takes two bytes. The literal is
// split after \x7F because the hex escape would otherwise take the following "d" as another digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, CleanText,
    testing::Values(TextCase{"ascii", "Mario Rossi", "Mario Rossi"},
                    TextCase{"accents", "4\u00AA B, Citt\u00E0", "4\u00AA B, Citt\u00E0"},
                    TextCase{"fourBytes", "\U0001F600", "\U0001F600"},
                    TextCase{"latin1Byte", "Citt\xE0", "Citt\uFFFD"},
                    TextCase{"truncated", "ab\xE2\x82", "ab\uFFFD\uFFFD"},
                    TextCase{"overlong", "\xC0\xAF", "\uFFFD\uFFFD"},
                    TextCase{"surrogate", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
                    TextCase{"beyondUnicode", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
                    TextCase{"controls", "a\tb\nc\x7F" "d\u0085e", "abcde"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// The limit includes the ellipsis: with 5, four characters of the text remain and "…" is the
// fifth. "Città" is six bytes but five characters, so it passes uncut. A limit of 0 leaves no room
// even for the ellipsis.
TEST(CutText, CountsCharactersNotBytes) {
    EXPECT_EQ(document::cutText("Citt\u00E0", 5), "Citt\u00E0");
    EXPECT_EQ(document::cutText("Citt\u00E0 di Roma", 5), "Citt\u2026");
    EXPECT_EQ(document::cutText("\u00E0\u00E8\u00EC", 2), "\u00E0\u2026");
    EXPECT_EQ(document::cutText("abc", 0), "");
    EXPECT_EQ(document::cutText("", 3), "");
}

// The clipped points are compared only when `inside` is true; the cases outside leave them empty.
struct ClipCase {
    const char* name;
    document::Point a, b;
    bool inside;
    document::Point clippedA, clippedB;
};

class ClipSegment : public testing::TestWithParam<ClipCase> {};

TEST_P(ClipSegment, KeepsThePartInsideTheBox) {
    const document::Box box{10, 10, 20, 10};  // x 10..30, y 10..20
    // clipSegment moves both ends in place, so it gets copies of the parameter's points. Its
    // result is asserted first, because the coordinates mean something only if a part of the
    // segment remains.
    document::Point a = GetParam().a, b = GetParam().b;
    ASSERT_EQ(document::clipSegment(a, b, box), GetParam().inside);
    if (!GetParam().inside) return;
    EXPECT_NEAR(a.x, GetParam().clippedA.x, 1e-12);
    EXPECT_NEAR(a.y, GetParam().clippedA.y, 1e-12);
    EXPECT_NEAR(b.x, GetParam().clippedB.x, 1e-12);
    EXPECT_NEAR(b.y, GetParam().clippedB.y, 1e-12);
}

// "missesTheCorner" is the case that checking each axis alone would accept: the segment is within
// the box's x range for its first third and within its y range for its last third, never both at
// once. The vertical cases have no x extent to divide by, and "alongTheEdge" shows that the border
// counts as inside.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipSegment,
    testing::Values(ClipCase{"inside", {12, 12}, {28, 18}, true, {12, 12}, {28, 18}},
                    ClipCase{"throughBothSides", {0, 15}, {40, 15}, true, {10, 15}, {30, 15}},
                    ClipCase{"diagonalInAtTheCorner", {0, 0}, {20, 20}, true, {10, 10}, {20, 20}},
                    ClipCase{"verticalThrough", {20, 0}, {20, 40}, true, {20, 10}, {20, 20}},
                    ClipCase{"outsideAbove", {0, 5}, {40, 5}, false, {}, {}},
                    ClipCase{"outsideBesideVertical", {35, 0}, {35, 40}, false, {}, {}},
                    ClipCase{"missesTheCorner", {25, 0}, {40, 15}, false, {}, {}},
                    ClipCase{"alongTheEdge", {10, 5}, {10, 25}, true, {10, 10}, {10, 20}}),
    [](const testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

// The first three fields go into niceAxis, the other four are what must come back.
struct AxisCase {
    double low, high;
    int ticks;
    double min, max, step;
    int decimals;
};

class NiceAxis : public testing::TestWithParam<AxisCase> {};

TEST_P(NiceAxis, RoundTicksThatHoldTheData) {
    const AxisCase& c = GetParam();
    const document::Axis axis = document::niceAxis(c.low, c.high, c.ticks, "t");
    EXPECT_DOUBLE_EQ(axis.min, c.min);
    EXPECT_DOUBLE_EQ(axis.max, c.max);
    EXPECT_DOUBLE_EQ(axis.step, c.step);
    EXPECT_EQ(axis.decimals, c.decimals);
    EXPECT_LE(axis.min, c.low);
    EXPECT_GE(axis.max, c.high);
}

// 14.7 over 6 ticks is 2.45 a step, rounded up to 2.5; the axis then ends at 15, the first
// multiple that holds the data, and 2.5 needs one decimal. Data ending on a tick, as 100 does,
// adds no further step. Equal ends, 3 and 3, are widened to 3..4 so that the step is not zero.
INSTANTIATE_TEST_SUITE_P(Cases, NiceAxis,
                         testing::Values(AxisCase{0, 90.02, 5, 0, 100, 20, 0}, AxisCase{0, 14.7, 6, 0, 15, 2.5, 1},
                                         AxisCase{0, 0.0594, 5, 0, 0.06, 0.02, 2}, AxisCase{0, 91.85, 6, 0, 100, 20, 0},
                                         AxisCase{0, 0.9, 4, 0, 1, 0.25, 2}, AxisCase{0, 100, 5, 0, 100, 20, 0},
                                         AxisCase{3, 3, 5, 3, 4, 0.2, 1}));

TEST(Table, HeightOfRowsAndBrokenHeaders) {
    document::Page page;
    const std::vector<std::vector<std::string>> rows{{"a\nb\nc", "x"}, {"1", "2"}, {"3", "4"}};
    const document::TableStyle style{9, 5, true};
    const double used = document::drawTable(page, {20, 30}, {{30}, {20, document::Anchor::end}}, rows, style);
    EXPECT_DOUBLE_EQ(used, document::tableHeight(rows, style));
    // Three rows of 5 mm, and the header's two extra lines add one line height each.
    EXPECT_NEAR(used, 3 * 5 + 2 * document::lineHeight(9), 1e-12);
    // The three lines of the header, one under the other, and the numbers at
    // the right end of their column less its padding.
    std::vector<double> headerBaselines;
    for (const auto& item : page.items) {
        if (const auto* t = std::get_if<document::Text>(&item)) {
            if (t->text == "a" || t->text == "b" || t->text == "c") headerBaselines.push_back(t->at.y);
            if (t->text == "2") {
                // The columns start at x 20 and are 30 and 20 wide, so the second ends at 70 and
                // its text at 68.5.
                EXPECT_DOUBLE_EQ(t->at.x, 20 + 30 + 20 - 1.5);
            }
        }
    }
    ASSERT_EQ(headerBaselines.size(), 3u);
    EXPECT_NEAR(headerBaselines[1] - headerBaselines[0], document::lineHeight(9), 1e-12);
    EXPECT_NEAR(headerBaselines[2] - headerBaselines[1], document::lineHeight(9), 1e-12);
}

TEST(Flow, ABlockThatDoesNotFitStartsANewPage) {
    document::Document doc;
    // The area runs from y 15 to 115. `place` only makes sure that the height fits, turning the
    // page if not; `advance` is what moves y, so each block needs both calls.
    document::Flow flow(doc, {20, 15, 170, 100});
    flow.place(60);
    flow.advance(60);
    EXPECT_EQ(doc.pages.size(), 1u);
    flow.place(40);  // just fits: 75 + 40 = 115
    flow.advance(40);
    EXPECT_EQ(doc.pages.size(), 1u);
    // At y 115 nothing is left, so even half a millimetre opens page two, and y is back at the
    // area's top.
    flow.place(0.5);
    EXPECT_EQ(doc.pages.size(), 2u);
    EXPECT_DOUBLE_EQ(flow.y(), 15);
}

// A table longer than a page goes on over the next ones, its header again at
// the top of each, every row once, in order, none below the area.
TEST(Flow, ALongTableGoesOnOverPagesWithItsHeader) {
    document::Document doc;
    const document::Box area{20, 15, 170, 100};
    document::Flow flow(doc, area);
    flow.place(70);
    flow.advance(70);  // 30 mm left on the first page
    std::vector<std::vector<std::string>> rows{{"motore", "valore"}};
    for (int i = 1; i <= 40; ++i) rows.push_back({"r" + std::to_string(i), std::to_string(i)});
    const document::TableStyle style{9, 5, true};
    document::flowTable(flow, {{30}, {20, document::Anchor::end}}, rows, style);
    // The header and 5 rows in the 30 mm of the first page, the header and 19
    // on the second, the header and the last 16 on the third.
    ASSERT_EQ(doc.pages.size(), 3u);
    std::vector<std::string> seen;
    for (const auto& page : doc.pages) {
        std::vector<const document::Text*> cells;
        for (const auto& item : page.items)
            if (const auto* t = std::get_if<document::Text>(&item)) cells.push_back(t);
        // Asserted because front() on an empty vector is undefined. The header must also be the
        // first text put on each page for the next check to hold.
        ASSERT_FALSE(cells.empty());
        EXPECT_EQ(cells.front()->text, "motore");
        for (const auto* t : cells) {
            EXPECT_LE(t->at.y, area.bottom());
            // Only the first column's data cells start with "r"; "motore" and the plain numbers do
            // not, so `seen` gets one entry for each row drawn.
            if (t->text.starts_with("r")) seen.push_back(t->text);
        }
    }
    // The count shows up a row lost or repeated at a page break, and keeps the indexing below
    // within bounds.
    ASSERT_EQ(seen.size(), 40u);
    for (int i = 1; i <= 40; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i - 1)], "r" + std::to_string(i));
    // The flow is left just under the table's last row, 15 + 5 × 17 = 100, ready for the next
    // block.
    EXPECT_NEAR(flow.y(), area.top + 5 * (1 + 16), 1e-9);
}

TEST(Footers, PageNOfMOnEveryPage) {
    document::Document doc;
    // The total is part of each footer, so the pages must exist before addFooters runs.
    doc.pages.resize(3);
    document::addFooters(doc, "asincrono");
    for (std::size_t i = 0; i < doc.pages.size(); ++i) {
        int found = 0;
        for (const auto& item : doc.pages[i].items) {
            // Each match adds one, so a footer written twice fails as well as a missing one.
            if (const auto* t = std::get_if<document::Text>(&item))
                found += t->text == "pagina " + std::to_string(i + 1) + " di 3";
        }
        EXPECT_EQ(found, 1) << "page " << i + 1;
    }
}

}  // namespace
