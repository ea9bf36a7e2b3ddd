// The mechanical characteristic on the in-memory machine: the fixed frame for
// motors of any size, the curve and its dotted markers, the reading cursor
// and its readout, asserted on the pixels of the picture. Also the rounding
// of values to pixels, and a motor whose values map far off the picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "plot_fixture.h"
#include "screens/circle_diagram_screen.h"
#include "screens/mechanical_screen.h"
#include "screens/plot_frame.h"
#include "screens/power_curves_screen.h"
#include "screens/slip_pf_efficiency_screen.h"

namespace {

using namespace plot_testing;
using platform::Black;
using platform::Cyan;
using platform::Yellow;

constexpr int strip = 431;

// The design's window and mapping, computed here from the record.
struct TorqueMap {
    Real tMin = -screen_testing::record.maxTorque / 10;
    Real tMax = screen_testing::record.maxTorque * 1.2;
    int X(Real s) const { return mapped(s, -0.25, 1.15, 465, 2); }
    int Y(Real t) const { return mapped(t, tMin, tMax, -308, 428); }
    int entryX(int k) const { return X(model::evaluateOperatingPoint(screen_testing::record, k).slip); }
    int entryY(int k) const { return Y(model::evaluateOperatingPoint(screen_testing::record, k).torque); }
};

::testing::AssertionResult crossOn(const Frame& f, int entry) {
    const TorqueMap m;
    return crossAt(f, m.entryX(entry), m.entryY(entry), entry);
}

class MechanicalFrame : public ::testing::TestWithParam<Real> {};

TEST_P(MechanicalFrame, SameFrameCurveAndMarkersForEveryMotorSize) {
    prepareMotor(GetParam());
    EXPECT_FALSE(runScreen(screens::showMechanicalCharacteristic, "shot m\n"));
    const Frame& f = shot("m");
    const auto& r = screen_testing::record;
    const TorqueMap m;
    ASSERT_EQ(m.Y(r.maxTorque), 167);

    // Slip axis on row 404 from column 57 to 467, torque axis on column 85
    // from row 428 up to 120, each with its arrowhead.
    EXPECT_EQ(pixel(f, 56, 404), Cyan);
    EXPECT_EQ(pixel(f, 57, 404), Black);
    EXPECT_EQ(pixel(f, 467, 404), Black);
    EXPECT_EQ(pixel(f, 468, 404), Cyan);
    EXPECT_EQ(pixel(f, 85, 428), Black);
    EXPECT_EQ(pixel(f, 85, 429), Cyan);
    EXPECT_EQ(pixel(f, 85, 120), Black);
    EXPECT_EQ(pixel(f, 85, 119), Cyan);
    for (int d = 1; d <= 5; ++d) {
        EXPECT_EQ(pixel(f, 467 - d, 404 - d), Black);
        EXPECT_EQ(pixel(f, 467 - d, 404 + d), Black);
        EXPECT_EQ(pixel(f, 85 - d, 120 + d), Black);
        EXPECT_EQ(pixel(f, 85 + d, 120 + d), Black);
    }
    EXPECT_EQ(readText(f, 75, 407, 1, Black), "0");
    EXPECT_EQ(readText(f, 414, 407, 6, Black), "1    s");
    EXPECT_EQ(readText(f, 65, 121, 1, Black), "C");
    EXPECT_EQ(readText(f, 50, 132, 4, Black), "[Nm]");

    // The curve starts at the crossing of the axes; it ends on slip 1 at the
    // corner of the two dotted starting-torque lines.
    EXPECT_EQ(pixel(f, 85, 404), Yellow);
    const int yStart = m.Y(r.startTorque);
    EXPECT_EQ(m.entryX(130), 417);
    EXPECT_EQ(m.entryY(130), yStart);
    EXPECT_EQ(pixel(f, 417, yStart), Black);
    EXPECT_TRUE(nextTo(f, 417, yStart, Yellow));
    // Dotted: up column 417 from the axis to the corner, then along its row to the torque axis.
    EXPECT_NEAR(countColour(f, 417, yStart, 417, 403, Black), (404 - yStart) / 2, 3);
    EXPECT_NEAR(countColour(f, 86, yStart, 416, yStart, Black), (417 - 86) / 2, 8);
    EXPECT_EQ(countColour(f, 418, yStart + 1, 418, 400, Black), 0);

    // The maximum-torque lines meet the curve at its highest point, entry 90.
    const Real sT = model::evaluateOperatingPoint(r, 90).slip;
    const int xT = m.X(sT);
    EXPECT_EQ(m.entryX(90), xT);
    EXPECT_EQ(m.entryY(90), 167);
    EXPECT_EQ(pixel(f, xT, 167), Black);
    EXPECT_TRUE(nextTo(f, xT, 167, Yellow));
    int topRow = 430;
    for (int y = 121; y <= 403 && topRow == 430; ++y)
        if (countColour(f, 86, y, 467, y, Yellow) > 0) topRow = y;
    EXPECT_GE(topRow, 166);
    EXPECT_LE(topRow, 168);
    EXPECT_NEAR(countColour(f, xT, 168, xT, 403, Black), (404 - 168) / 2, 4);

    // Labels: the three torques left of the axis, the two slips below it.
    const Real sN = ((60 * r.frequency) - (r.polePairs * r.ratedSpeedCalc)) / (60 * r.frequency);
    EXPECT_EQ(readText(f, 5, yStart - 3, 9, Black), motor::scientificText(r.startTorque, 9));
    EXPECT_EQ(readText(f, 5, m.Y(r.ratedTorque) - 3, 9, Black), motor::scientificText(r.ratedTorque, 9));
    EXPECT_EQ(readText(f, 5, 164, 9, Black), motor::scientificText(r.maxTorque, 9));
    EXPECT_EQ(readText(f, m.X(sN) - 6, 407, 7, Black), motor::fixedText(sN, 7, 4));
    EXPECT_EQ(readText(f, xT - 6, 407, 7, Black), motor::fixedText(sT, 7, 4));

    // Legend from row 50, and the prompt strip of the reading phase.
    const auto& text = r.fieldText;
    const std::string legend[] = {"V = " + text[2] + " [Volt] costante", "f = " + text[4] + " [Hz] costante",
                                  "t = " + text[20] + " [" "\xF8" "C] costante", "Modello a flusso per polo costante"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(readText(f, 3, 50 + 15 * i, legend[i], platform::White), legend[i]);
    const std::string lines[] = {"Usa i tasti con le frecce per muovere il cursore, leggi",
                                 "in alto le corrispondenti caratteristiche del motore.",
                                 "Per tornare al menu premi il tasto ESC. "};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readText(f, 2, strip + 5 + 15 * i, lines[i], platform::Yellow), lines[i]);
    EXPECT_EQ(countColour(f, 469, strip, 469, 479, Cyan), 49);
    EXPECT_TRUE(crossOn(f, 110));
}

INSTANTIATE_TEST_SUITE_P(MotorSizes, MechanicalFrame, ::testing::Values(1.0, 50.0, 0.02));

TEST(MechanicalMarkers, RatedSlipComesFromTheComputedSpeed) {
    prepareMotor();
    EXPECT_FALSE(runScreen(screens::showMechanicalCharacteristic, "shot m\n"));
    const auto& r = screen_testing::record;
    const TorqueMap m;
    const Real sN = ((60 * r.frequency) - (r.polePairs * r.ratedSpeedCalc)) / (60 * r.frequency);
    const Real nameplateSlip = ((60 * r.frequency) - (r.polePairs * r.ratedSpeed)) / (60 * r.frequency);
    EXPECT_EQ(readText(shot("m"), m.X(sN) - 6, 407, 7, Black), " 0.0434");
    EXPECT_NE(motor::fixedText(nameplateSlip, 7, 4), " 0.0434");
    // The dotted rated lines: up from the axis at sN, across from the torque axis.
    const int xN = m.X(sN), yN = m.Y(r.ratedTorque);
    EXPECT_NEAR(countColour(shot("m"), xN, yN + 1, xN, 403, Black), (404 - yN) / 2, 3);
    EXPECT_NEAR(countColour(shot("m"), 86, yN, xN - 1, yN, Black), (xN - 86) / 2, 3);
}

// The readout panel: slip and torque of the entry under the cursor.
class SlipTorqueReadout : public ::testing::TestWithParam<int> {};

TEST_P(SlipTorqueReadout, ShowsSlipAndTorqueOfTheEntry) {
    const int entry = GetParam();
    prepareMotor();
    const std::string move = entry < 110 ? keys("LEFT", 110 - entry) : keys("RIGHT", entry - 110);
    EXPECT_TRUE(runScreen(screens::showMechanicalCharacteristic, move + "shot r\nkey ESC\n"));
    const Frame& f = shot("r");
    EXPECT_TRUE(crossOn(f, entry));
    const auto& r = screen_testing::record;
    const model::OperatingPoint op = model::evaluateOperatingPoint(r, entry);
    const std::string slip = readText(f, 3, 5, 21, Black);
    const std::string torque = readText(f, 3, 20, 24, Black);
    EXPECT_EQ(torque, "Coppia [Nm] = " + motor::scientificText(op.torque, 10));
    if (entry == 1) {
        EXPECT_EQ(slip, "Scorrimento =  0.0000");
        EXPECT_EQ(torque, "Coppia [Nm] =  0.000E+00");
    } else if (entry == 130) {
        EXPECT_EQ(slip, "Scorrimento =  1.0000");
        EXPECT_EQ(torque, "Coppia [Nm] = " + motor::scientificText(r.startTorque, 10));
    } else {
        EXPECT_EQ(slip, "Scorrimento = " + motor::fixedText(op.slip, 7, 4));
    }
    if (entry == 90) {
        EXPECT_EQ(torque, "Coppia [Nm] = " + motor::scientificText(r.maxTorque, 10));
    }
    // The panel (0,0)-(300,49) holds only the two lines; the legend below stays.
    int ink = 0;
    for (const std::string& line : {slip, torque})
        for (char c : line)
            for (auto row : platform::glyph(static_cast<std::uint8_t>(c))) ink += __builtin_popcount(row);
    EXPECT_EQ(countColour(f, 0, 0, 300, 49, Black), ink);
    EXPECT_EQ(countColour(f, 0, 0, 300, 49, Cyan), 301 * 50 - ink);
    EXPECT_EQ(readText(f, 3, 95, 34, platform::White), "Modello a flusso per polo costante");
}

INSTANTIATE_TEST_SUITE_P(Entries, SlipTorqueReadout, ::testing::Values(1, 2, 20, 90, 110, 129, 130));

class MechanicalCursor : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MechanicalCursor, MovesClampsAndBeeps) {
    prepareMotor();
    EXPECT_TRUE(runScreen(screens::showMechanicalCharacteristic, GetParam().script + "shot end\nkey ESC\n"));
    EXPECT_TRUE(crossOn(shot("end"), GetParam().entry));
    EXPECT_EQ(refusalTones(), GetParam().tones);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, MechanicalCursor,
    ::testing::Values(MoveCase{"StartsOn110", "", 110, 0},
                      // Refusals while the tone of the first still sounds add no tone.
                      MoveCase{"LeftBeyondNoLoadOneTone", keys("LEFT", 112), 1, 1},
                      MoveCase{"RightBeyondStandstillOneTone", keys("RIGHT", 22), 130, 1},
                      MoveCase{"UpAndDownApartTwoTones", "key UP\nwait 400\nkey DOWN\n", 110, 2},
                      MoveCase{"OtherKeysDoNothing", "key ENTER a 5 F2\n", 110, 0},
                      MoveCase{"LettersActAsArrows", "key K K M\n", 109, 0},
                      MoveCase{"HomeToNoLoad", "key HOME\n", 1, 0}, MoveCase{"EndToStandstill", "key END\n", 130, 0},
                      MoveCase{"PageUpTen", "key PGUP\n", 100, 0},
                      MoveCase{"PageDownHeldAtTheEnd", "key PGDN PGDN PGDN\n", 130, 1},
                      MoveCase{"NToTheRatedPoint", "key N\n", 20, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MechanicalCursorWalk, CurveUnderTheCursorIsRestored) {
    prepareMotor();
    EXPECT_TRUE(runScreen(screens::showMechanicalCharacteristic,
                          "shot start\n" + keys("LEFT", 115) + "shot atOne\nwait 400\n" + keys("RIGHT", 135) +
                              "shot atEnd\nwait 400\n" + keys("LEFT", 20) + "shot back\nkey ESC\n"));
    EXPECT_EQ(refusalTones(), 2);  // one at each end: the refusals after the first come while it sounds
    const Frame& start = shot("start");
    const Frame& atOne = shot("atOne");
    const Frame& atEnd = shot("atEnd");
    EXPECT_EQ(countDifferences(shot("back"), start, 0, 0, 639, 479), 0);
    EXPECT_TRUE(crossOn(atOne, 1));
    EXPECT_TRUE(crossOn(atEnd, 130));

    // Away from the blocks of entries 1, 110 and 130 and from the panel,
    // nothing changed; under entries 1 and 130 the picture is the one from
    // before the walk; under entry 110 both later pictures agree.
    const TorqueMap m;
    auto inBlock = [&](int x, int y, int entry) {
        return std::abs(x - m.entryX(entry)) <= 10 && std::abs(y - m.entryY(entry)) <= 10;
    };
    int changed = 0;
    for (int y = 0; y <= 479; ++y)
        for (int x = 0; x <= 639; ++x) {
            // The prompt strip shows in inverse colours while a refusal's tone sounds.
            if ((x <= 300 && y <= 49) || (x <= 469 && y >= 431) || inBlock(x, y, 1) || inBlock(x, y, 110) ||
                inBlock(x, y, 130))
                continue;
            changed += pixel(atOne, x, y) != pixel(start, x, y);
            changed += pixel(atEnd, x, y) != pixel(start, x, y);
        }
    EXPECT_EQ(changed, 0);
    auto block = [&](const Frame& a, const Frame& b, int entry) {
        return countDifferences(a, b, m.entryX(entry) - 10, m.entryY(entry) - 10, m.entryX(entry) + 10,
                                m.entryY(entry) + 10);
    };
    EXPECT_EQ(block(atEnd, start, 1), 0);
    EXPECT_EQ(block(atOne, start, 130), 0);
    EXPECT_EQ(block(atOne, atEnd, 110), 0);
    EXPECT_FALSE(screen_testing::cursor.saved());
}

TEST(MechanicalKeys, KeysQueuedBeforeOpeningActOnceThePictureIsComplete) {
    prepareMotor();
    EXPECT_FALSE(runScreen(screens::showMechanicalCharacteristic, "shot reference\n"));
    const Frame reference = shot("reference");

    prepareMotor();
    for (const std::uint8_t b : {0, 75, 0, 75, 27}) platform::queueKeyByte(b);
    EXPECT_TRUE(runScreen(screens::showMechanicalCharacteristic, ""));
    const Frame f = platform::memory::currentFrame();
    EXPECT_TRUE(crossOn(f, 108));
    // Outside the panel and the two cursor places the picture is the full one.
    const TorqueMap m;
    int changed = 0;
    for (int y = 0; y <= 479; ++y)
        for (int x = 0; x <= 639; ++x) {
            const bool near110 = std::abs(x - m.entryX(110)) <= 10 && std::abs(y - m.entryY(110)) <= 10;
            const bool near108 = std::abs(x - m.entryX(108)) <= 10 && std::abs(y - m.entryY(108)) <= 10;
            if ((x <= 300 && y <= 49) || near110 || near108) continue;
            changed += pixel(f, x, y) != pixel(reference, x, y);
        }
    EXPECT_EQ(changed, 0);
    platform::ViewPortType vp;
    platform::GetViewSettings(vp);
    EXPECT_EQ(vp.y2, 430);
    platform::LineSettingsType line;
    platform::GetLineSettings(line);
    EXPECT_EQ(line.lineStyle, platform::SolidLn);
}

}  // namespace

// Pixels come from values by rounding halves away from zero, negative values
// included; beyond +-30000 they are held there, so a line to a point far off
// the picture is only clipped.
TEST(PlotMapping, RoundsHalvesAwayFromZeroAndHoldsFarValues) {
    const std::pair<Real, int> cases[] = {{2.5, 3},       {-2.5, -3},     {2.4999, 2},        {-0.5, -1},
                                          {0.49, 0},      {29999.5, 30000}, {30000.4, 30000},   {1e12, 30000},
                                          {-1e12, -30000}, {std::nan(""), -30000}};
    for (const auto& [value, pixel] : cases) EXPECT_EQ(screens::roundPixel(value), pixel) << value;
    const screens::PlotAxis slip{-0.25, 1.15, 465, 2};
    EXPECT_EQ(slip.toPixel(1), 417);
    EXPECT_EQ(slip.toPixel(6e6), 30000);
}

// A motor that passes every check but whose table has an entry with a torque
// segment next to zero: its slip there is in the millions, far beyond the
// range of a pixel coordinate. Every screen still draws, and both cursors
// walk the whole arc and leave the picture as it was.
TEST(FarOffMotor, ScreensDrawAndCursorsWalkThroughIt) {
    prepareMotorFromTexts({"", " 2.955E+05", " 7.770E+03", " 3.332E+01", " 5.082E+01", " 7.000E+00",
                           " 4.336E+02", "ASGEN", "00127609", "24/10/1992", " 1.040E+01", " 2.229E+04",
                           " 6.440E+03", " 4.276E+00", " 1.005E+04", " 4.750E+03", " 1.644E+01",
                           " 8.727E+04", " 4.392E+01", " 1.592E+01", " 7.500E+01"});
    const Real slip30 = model::evaluateOperatingPoint(screen_testing::record, 30).slip;
    ASSERT_GT((slip30 + 0.25) * 465 / 1.4 + 2, 1e9);

    EXPECT_TRUE(runScreen(screens::showMechanicalCharacteristic,
                          "shot start\n" + keys("LEFT", 80) + "shot at30\n" + keys("LEFT", 31) +
                              keys("RIGHT", 130) + keys("LEFT", 20) + "wait 400\nshot back\nkey ESC\n"));
    EXPECT_EQ(countColour(shot("at30"), 0, 0, 469, 430, platform::LightMagenta), 0);  // the cross is off the picture
    EXPECT_EQ(countDifferences(shot("back"), shot("start"), 0, 0, 639, 479), 0);
    EXPECT_EQ(refusalTones(), 1);  // both ends within the tone of the first refusal
    EXPECT_FALSE(screen_testing::cursor.saved());

    EXPECT_TRUE(runScreen(screens::showCircleDiagram,
                          keys("a", 7) + keys("RIGHT", 50) + keys("LEFT", 130) + "key ESC\n"));
    EXPECT_FALSE(screen_testing::cursor.saved());
    EXPECT_TRUE(runScreen(screens::showSlipPfEfficiency, "key x\n"));
    EXPECT_EQ(pixel(platform::memory::currentFrame(), 53, 401), Black);
    EXPECT_TRUE(runScreen(screens::showPowerCurves, "key x\n"));
    EXPECT_EQ(pixel(platform::memory::currentFrame(), 75, 401), Black);
}
