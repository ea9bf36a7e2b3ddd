// The two screens plotted against the line current (slip / power factor /
// efficiency, and the powers) on the in-memory machine: the fixed frames, the
// curves meeting their dotted markers, the order of the powers, and the one
// key that ends them — asserted on the pixels of the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "plot_fixture.h"
#include "screens/power_curves_screen.h"
#include "screens/slip_pf_efficiency_screen.h"

namespace {

using namespace plot_testing;
using platform::Black;
using platform::Blue;
using platform::Cyan;
using platform::LightRed;
using platform::Yellow;

constexpr int strip = 431;

// What differs between the two screens' frames.
struct CurveScreen {
    const char* name;
    void (*show)(const motor::MotorRecord&);
    Real currentSpan;    // pixels across the current window
    Real currentOrigin;  // column of the window's left end
    int axisCross;       // column of the vertical axis
    int axisStart;       // first column of the current axis
    int startMarker;     // column of the starting-current marker
    const char* names[3];  // curve names at rows 40, 60, 75
};

void PrintTo(const CurveScreen& c, std::ostream* os) { *os << c.name; }

const CurveScreen slipScreen{"SlipPfEfficiency", screens::showSlipPfEfficiency, 452, 15, 53, 40, 429,
                             {"scorrimento", "fattore di potenza", "rendimento"}};
const CurveScreen powerScreen{"PowerCurves", screens::showPowerCurves, 428, 39, 75, 63, 431,
                              {"potenza assorbita", "potenza trasmessa", "potenza resa"}};

// The design's mappings, computed here from the record.
int currentX(const CurveScreen& s, Real i) {
    const Real isc = screen_testing::record.startCurrent;
    return mapped(i, -isc * 0.1, isc * 1.1, s.currentSpan, s.currentOrigin);
}
int levelY(Real v) { return mapped(v, -0.1, 1.1, -328, 428); }
Real topPower() { return ((screen_testing::record.yC + screen_testing::record.radius) * 1.732) * screen_testing::record.ratedVoltage; }
int powerY(Real p) { return mapped(p, -topPower() * 0.1, topPower() * 1.1, -328, 428); }

// The three powers of the markers: absorbed at no load and at standstill,
// transmitted at standstill.
Real noLoadAbsorbed() { return (screen_testing::record.y0 * 1.732) * screen_testing::record.ratedVoltage; }
Real standstillAbsorbed() { return (screen_testing::record.ySc * 1.732) * screen_testing::record.ratedVoltage; }
Real standstillTransmitted() {
    const auto& r = screen_testing::record;
    return ((r.ySc - ((r.xSc - r.x0) * r.torqueLineSlope + r.y0)) * 1.732) * r.ratedVoltage;
}

// The picture of a screen that waits for its key (the script runs out there).
Frame drawnPicture(const CurveScreen& s, Real scale = 1) {
    prepareMotor(scale);
    EXPECT_FALSE(runScreen(s.show, ""));
    return shot("final");
}

class CurveFrame : public ::testing::TestWithParam<std::tuple<CurveScreen, Real>> {};

TEST_P(CurveFrame, SameFrameForEveryMotorSize) {
    const CurveScreen& s = std::get<0>(GetParam());
    const Frame f = drawnPicture(s, std::get<1>(GetParam()));
    const auto& r = screen_testing::record;
    const int x0 = s.axisCross;
    ASSERT_EQ(currentX(s, 0), x0);
    ASSERT_EQ(currentX(s, r.startCurrent), s.startMarker);

    // Current axis on row 401 up to column 467, vertical axis on x0 from row
    // 428 up to 100, each with its arrowhead.
    EXPECT_EQ(pixel(f, s.axisStart - 1, 401), Cyan);
    EXPECT_EQ(pixel(f, s.axisStart, 401), Black);
    EXPECT_EQ(pixel(f, x0, 401), Black);
    EXPECT_EQ(pixel(f, 467, 401), Black);
    EXPECT_EQ(pixel(f, 468, 401), Cyan);
    EXPECT_EQ(countColour(f, x0, 402, x0, 428, Black), 27);
    EXPECT_EQ(pixel(f, x0, 429), Cyan);
    EXPECT_EQ(pixel(f, x0, 100), Black);
    EXPECT_EQ(pixel(f, x0, 99), Cyan);
    for (int d = 1; d <= 5; ++d) {
        EXPECT_EQ(pixel(f, 467 - d, 401 - d), Black);
        EXPECT_EQ(pixel(f, 467 - d, 401 + d), Black);
        EXPECT_EQ(pixel(f, x0 - d, 100 + d), Black);
        EXPECT_EQ(pixel(f, x0 + d, 100 + d), Black);
    }
    EXPECT_EQ(readText(f, 455, 407, 1, Black), "I");
    EXPECT_EQ(readText(f, 445, 417, 3, Black), "[A]");
    // The "0" and the current labels may touch the axis or each other.
    EXPECT_TRUE(inkAt(f, x0 - 10, 404, "0", Black));

    // The dotted current markers from row 100 down to the axis, labelled below it.
    struct Marker {
        Real current;
        int decimals;
    };
    for (const Marker& m : {Marker{r.noLoadCurrent, 2}, Marker{r.ratedCurrent, 1}, Marker{r.startCurrent, 2}}) {
        const int x = currentX(s, m.current);
        EXPECT_EQ(pixel(f, x, 100), Black) << x;
        EXPECT_GE(countColour(f, x, 100, x, 400, Black), 140) << x;
        EXPECT_TRUE(inkAt(f, x - 30, 404, motor::fixedText(m.current, 6, m.decimals), Black)) << m.current;
    }
    EXPECT_LT(countColour(f, s.startMarker + 1, 100, s.startMarker + 1, 400, Black), 10);

    if (s.show == screens::showSlipPfEfficiency) {
        // Level 1, dotted, from the axis to the starting-current marker, on row 127.
        EXPECT_EQ(levelY(1), 127);
        EXPECT_NEAR(countColour(f, x0 + 1, 127, s.startMarker - 1, 127, Black), (s.startMarker - x0) / 2, 4);
        EXPECT_EQ(countColour(f, x0 + 1, 126, s.startMarker - 1, 126, Black), 0);
        EXPECT_EQ(readText(f, 43, 124, 1, Black), "1");
        EXPECT_EQ(readText(f, 3, levelY(r.noLoadPf) - 3, 6, Black), motor::fixedText(r.noLoadPf, 6, 3));
        EXPECT_EQ(readText(f, 3, levelY(r.scPf) - 3, 6, Black), motor::fixedText(r.scPf, 6, 3));
    } else {
        EXPECT_EQ(readText(f, 20, 106, 6, Black), "[Watt]");
        for (Real p : {noLoadAbsorbed(), standstillAbsorbed(), standstillTransmitted()})
            EXPECT_EQ(readText(f, 3, powerY(p) - 3, 9, Black), motor::scientificText(p, 9));
        // No curve rises above the top of the circle, at row 127.
        EXPECT_EQ(powerY(topPower()), 127);
        for (int c : {Yellow, LightRed, Blue}) EXPECT_EQ(countColour(f, x0 + 1, 100, 466, 126, c), 0) << c;
    }

    // Legend, curve names, prompt strip.
    const auto& text = r.fieldText;
    const std::string legend[] = {"V = " + text[2] + " [Volt] costante", "f = " + text[4] + " [Hz] costante",
                                  "t = " + text[20] + " [" "\xF8" "C] costante", "Modello a flusso per polo costante"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(readText(f, 3, 30 + 15 * i, legend[i], platform::White), legend[i]);
    const int nameRow[] = {40, 60, 75};
    const int nameColour[] = {Yellow, LightRed, Blue};
    for (int i = 0; i < 3; ++i) {
        const std::string name = s.names[i];
        EXPECT_EQ(readText(f, 300, nameRow[i], name, nameColour[i]), name);
    }
    const std::string prompt = "Per tornare al menu premi un tasto ... ";
    EXPECT_EQ(readText(f, 2, strip + 35, prompt, platform::Yellow), prompt);
    EXPECT_EQ(countColour(f, 0, strip, 468, strip + 30, platform::Blue), 469 * 31);
    EXPECT_EQ(countColour(f, 469, strip, 469, 479, Cyan), 49);
}

INSTANTIATE_TEST_SUITE_P(ScreensAndSizes, CurveFrame,
                         ::testing::Combine(::testing::Values(slipScreen, powerScreen),
                                            ::testing::Values(1.0, 50.0, 0.02)),
                         [](const auto& info) {
                             const Real scale = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) +
                                    (scale == 1.0 ? "Sample" : scale > 1 ? "Large" : "Small");
                         });

class CurveEnds : public ::testing::TestWithParam<Real> {};

TEST_P(CurveEnds, SlipPowerFactorAndEfficiencyMeetTheirMarkers) {
    const Frame f = drawnPicture(slipScreen, GetParam());
    const auto& r = screen_testing::record;
    const int xNoLoad = currentX(slipScreen, r.noLoadCurrent);
    const int xStart = currentX(slipScreen, r.startCurrent);
    // The curves start at the foot of the no-load marker and end on the
    // starting-current marker.
    EXPECT_EQ(currentX(slipScreen, model::evaluateOperatingPoint(r, 1).current), xNoLoad);
    EXPECT_EQ(currentX(slipScreen, model::evaluateOperatingPoint(r, 130).current), xStart);
    // Slip from the axis up to the corner of the level-1 line and the marker;
    // efficiency (drawn over it at the start) from the axis back to the axis.
    EXPECT_EQ(pixel(f, xNoLoad, 401), Blue);
    EXPECT_TRUE(nextTo(f, xNoLoad, 401, Yellow));
    EXPECT_EQ(pixel(f, xStart, 127), Yellow);
    EXPECT_EQ(pixel(f, xStart, 401), Blue);
    // Power factor: both ends are where the dotted power-factor lines begin.
    for (const auto& [x, pf] : {std::pair{xNoLoad, r.noLoadPf}, std::pair{xStart, r.scPf}}) {
        EXPECT_EQ(pixel(f, x, levelY(pf)), Black);
        EXPECT_TRUE(nextTo(f, x, levelY(pf), LightRed));
        EXPECT_NEAR(countColour(f, slipScreen.axisCross + 1, levelY(pf), x, levelY(pf), Black),
                    (x - slipScreen.axisCross) / 2, 4);
    }
}

TEST_P(CurveEnds, PowersMeetTheirMarkers) {
    const Frame f = drawnPicture(powerScreen, GetParam());
    const auto& r = screen_testing::record;
    const int xNoLoad = currentX(powerScreen, r.noLoadCurrent);
    const int xStart = currentX(powerScreen, r.startCurrent);
    // Absorbed power from the first marker to the second; transmitted to the
    // third; each marker's dotted line begins on the curve's end pixel.
    for (const auto& [x, p, colour] :
         {std::tuple{xNoLoad, noLoadAbsorbed(), Yellow}, std::tuple{xStart, standstillAbsorbed(), Yellow},
          std::tuple{xStart, standstillTransmitted(), LightRed}}) {
        EXPECT_EQ(pixel(f, x, powerY(p)), Black);
        EXPECT_TRUE(nextTo(f, x, powerY(p), colour));
        EXPECT_NEAR(countColour(f, powerScreen.axisCross + 1, powerY(p), x, powerY(p), Black),
                    (x - powerScreen.axisCross) / 2, 4);
    }
    // Transmitted and output power start on the current axis (transmitted is
    // drawn last); output ends on it within a pixel.
    EXPECT_EQ(pixel(f, xNoLoad, 401), LightRed);
    bool outputEndsOnAxis = false;
    for (int y = 400; y <= 402; ++y) outputEndsOnAxis |= pixel(f, xStart, y) == Blue;
    EXPECT_TRUE(outputEndsOnAxis);
}

TEST_P(CurveEnds, OutputBelowTransmittedBelowAbsorbedAtEveryCurrent) {
    const Frame f = drawnPicture(powerScreen, GetParam());
    const int xNoLoad = currentX(powerScreen, screen_testing::record.noLoadCurrent);
    const int xStart = currentX(powerScreen, screen_testing::record.startCurrent);
    // In every column the highest pixel of a lower power is no higher on the
    // picture than that of a higher power, and so is the lowest one (a curve
    // hidden under one drawn later in that column is skipped).
    int columnsWithAll = 0;
    for (int x = xNoLoad; x <= xStart; ++x) {
        int top[16], bottom[16];
        std::fill(std::begin(top), std::end(top), 1000);
        std::fill(std::begin(bottom), std::end(bottom), -1);
        for (int y = 100; y <= 401; ++y) {
            const int c = pixel(f, x, y);
            top[c] = std::min(top[c], y);
            bottom[c] = std::max(bottom[c], y);
        }
        const bool yellow = bottom[Yellow] >= 0, red = bottom[LightRed] >= 0, blue = bottom[Blue] >= 0;
        if (yellow && red) {
            EXPECT_LE(top[Yellow], top[LightRed]) << "column " << x;
            EXPECT_LE(bottom[Yellow], bottom[LightRed] + 1) << "column " << x;
        }
        if (red && blue) {
            EXPECT_LE(top[LightRed], top[Blue]) << "column " << x;
            EXPECT_LE(bottom[LightRed], bottom[Blue] + 1) << "column " << x;
        }
        if (yellow && blue) {
            EXPECT_LE(top[Yellow], top[Blue]) << "column " << x;
        }
        columnsWithAll += yellow && red && blue;
    }
    EXPECT_GT(columnsWithAll, (xStart - xNoLoad) * 3 / 4);
}

INSTANTIATE_TEST_SUITE_P(MotorSizes, CurveEnds, ::testing::Values(1.0, 50.0));

// One key code ends either screen, whenever it comes.
struct KeyCase {
    const char* name;
    std::string queuedBefore;
    const char* script;
    int leftInQueue;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class CurveKeys : public ::testing::TestWithParam<std::tuple<CurveScreen, KeyCase>> {};

TEST_P(CurveKeys, OneKeyEndsTheScreenOnceDrawn) {
    const CurveScreen& s = std::get<0>(GetParam());
    const KeyCase& k = std::get<1>(GetParam());
    const Frame full = drawnPicture(s);

    prepareMotor();
    for (const char b : k.queuedBefore) platform::queueKeyByte(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(runScreen(s.show, k.script));
    EXPECT_EQ(countDifferences(platform::memory::currentFrame(), full, 0, 0, 639, 479), 0);
    EXPECT_EQ(platform::queuedKeyCount(), k.leftInQueue);
    // The screen leaves the prompt strip as the viewport and solid lines.
    platform::ViewPortType vp;
    platform::GetViewSettings(vp);
    EXPECT_EQ(vp.y1, 431);
    EXPECT_EQ(vp.y2, 479);
    platform::LineSettingsType line;
    platform::GetLineSettings(line);
    EXPECT_EQ(line.lineStyle, platform::SolidLn);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CurveKeys,
    ::testing::Combine(::testing::Values(slipScreen, powerScreen),
                       ::testing::Values(KeyCase{"LetterAfterDrawing", "", "key x\n", 0},
                                         KeyCase{"EscAfterDrawing", "", "key ESC\n", 0},
                                         KeyCase{"LetterWaiting", "q", "", 0},
                                         KeyCase{"EnterWaiting", "\r", "", 0},
                                         // An arrow's scan code stays for the next reader.
                                         KeyCase{"ArrowWaiting", std::string("\0\x48", 2), "", 1})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

}  // namespace
