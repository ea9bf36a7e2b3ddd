// The circle diagram screen on the in-memory machine: its fixed frame, the
// seven construction steps and their key waits, the reading cursor and the
// readouts, all asserted on the pixels of the picture.
#include <gtest/gtest.h>

#include "plot_fixture.h"
#include "screens/circle_diagram_screen.h"

namespace {

using namespace plot_testing;
using platform::Black;
using platform::Cyan;

constexpr int strip = 431;  // screen row of the prompt strip's top

// The design's world window and mapping, computed here from the record.
struct CircleMap {
    Real xMin, xMax, yMin, yMax;
    CircleMap() {
        const auto& r = screen_testing::record;
        xMin = -(2 * r.radius) / 50;
        xMax = ((2 * r.radius) + r.x0) + (2 * r.radius) / 10;
        yMin = -r.radius / 10;
        yMax = (r.y0 + r.radius) + r.radius / 50;
    }
    int X(Real x) const { return mapped(x, xMin, xMax, 465, 2); }
    int Y(Real y) const { return mapped(y, yMin, yMax, -228, 428); }
    int entryX(int k) const { return X(screen_testing::record.circlePoints[static_cast<std::size_t>(k)].x); }
    int entryY(int k) const { return Y(screen_testing::record.circlePoints[static_cast<std::size_t>(k)].y); }
};

// The script of the construction: a shot at each of the seven waits
// (s1 .. s7), then one in the reading phase.
std::string constructionScript() {
    std::string s;
    for (int k = 1; k <= 7; ++k) s += "shot s" + std::to_string(k) + "\nkey a\n";
    return s + "shot reading\n";
}

// Whether the light-magenta cross is centred on the pixel of `entry`.
::testing::AssertionResult crossOn(const Frame& f, int entry) {
    const CircleMap m;
    return crossAt(f, m.entryX(entry), m.entryY(entry), entry);
}

class CircleFrame : public ::testing::TestWithParam<Real> {};

TEST_P(CircleFrame, AxesSpanTheFixedWindowForEveryMotorSize) {
    prepareMotor(GetParam());
    EXPECT_FALSE(runScreen(screens::showCircleDiagram, "shot axes\n"));
    const Frame& f = shot("axes");
    const CircleMap m;
    const int y0 = m.Y(0), x0 = m.X(0);
    ASSERT_GT(y0, 200);
    ASSERT_LT(y0, 428);
    // The x axis from column 2 to 467, the y axis from row 428 up to 200.
    EXPECT_EQ(countColour(f, 2, y0, 467, y0, Black), 466);
    EXPECT_EQ(pixel(f, 1, y0), Cyan);
    EXPECT_EQ(pixel(f, 468, y0), Cyan);
    EXPECT_EQ(countColour(f, x0, 200, x0, 428, Black), 229);
    EXPECT_EQ(pixel(f, x0, 199), Cyan);
    EXPECT_EQ(pixel(f, x0, 429), Cyan);
    // Arrowheads at the right end and at the top.
    for (int d = 1; d <= 5; ++d) {
        EXPECT_EQ(pixel(f, 467 - d, y0 - d), Black);
        EXPECT_EQ(pixel(f, 467 - d, y0 + d), Black);
        EXPECT_EQ(pixel(f, x0 - d, 200 + d), Black);
        EXPECT_EQ(pixel(f, x0 + d, 200 + d), Black);
    }
    // The rest of the diagram area is bare cyan: no labels, no ticks.
    EXPECT_EQ(countColour(f, 0, 190, 469, 430, Black), 466 + 229 - 1 + 4 * 5);
    EXPECT_EQ(readText(f, 3, 10, 38, Black), "Assi cartesiani e linee di costruzione");
    // Prompt strip: blue, a cyan line down its right edge, the yellow prompt.
    EXPECT_EQ(countColour(f, 469, strip, 469, 479, Cyan), 49);
    EXPECT_EQ(pixel(f, 0, strip), platform::Blue);
    EXPECT_EQ(pixel(f, 468, 479), platform::Blue);
    const std::string prompt = "Premi un tasto per continuare la costruzione ... ";
    EXPECT_EQ(readText(f, 2, strip + 35, prompt, platform::Yellow), prompt);
}

INSTANTIATE_TEST_SUITE_P(MotorSizes, CircleFrame, ::testing::Values(1.0, 50.0, 0.02));

// One construction step: the colour that appears with it, its caption, and a
// pixel of what it draws.
struct Step {
    int number;
    int colour;
    int captionY;  // 0: no caption
    const char* caption;
    int (*probeX)(const CircleMap&);
    int (*probeY)(const CircleMap&);
};

const Step steps[] = {
    {2, platform::LightRed, 25, "Corrente assorbita a vuoto",  // end of the no-load phasor
     [](const CircleMap& m) { return m.X(screen_testing::record.x0); },
     [](const CircleMap& m) { return m.Y(screen_testing::record.y0); }},
    {3, Black, 0, "",  // the horizontal at the height of the centre, half way
     [](const CircleMap& m) { return (m.X(screen_testing::record.x0) + m.X(1.05 * screen_testing::record.xC)) / 2; },
     [](const CircleMap& m) { return m.Y(screen_testing::record.yC); }},
    {4, platform::Yellow, 55, "Diagramma circolare",  // a point of the arc beyond standstill
     [](const CircleMap& m) { return m.entryX(150); }, [](const CircleMap& m) { return m.entryY(150); }},
    {5, platform::Blue, 70, "Retta delle potenze rese",  // the far end of the power line
     [](const CircleMap& m) { return m.X(screen_testing::record.xC + screen_testing::record.radius); },
     [](const CircleMap& m) {
         return m.Y(model::powerLineHeight(screen_testing::record, screen_testing::record.xC + screen_testing::record.radius));
     }},
    {6, platform::Brown, 85, "Retta delle coppie",  // the far end of the torque line
     [](const CircleMap& m) { return m.X(screen_testing::record.xC + screen_testing::record.radius); },
     [](const CircleMap& m) {
         return m.Y(model::torqueLineHeight(screen_testing::record, screen_testing::record.xC + screen_testing::record.radius));
     }},
    {7, platform::White, 100, "Corrente nominale",  // the end of the rated-current phasor
     [](const CircleMap& m) { return m.X(screen_testing::record.xN); },
     [](const CircleMap& m) { return m.Y(screen_testing::record.yN); }},
};

TEST(CircleConstruction, EachStepDrawsOnlyAfterItsKey) {
    prepareMotor();
    EXPECT_FALSE(runScreen(screens::showCircleDiagram, constructionScript()));
    const CircleMap m;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(step.number));
        const Frame& before = shot("s" + std::to_string(step.number - 1));
        const Frame& after = shot("s" + std::to_string(step.number));
        const int px = step.probeX(m), py = step.probeY(m);
        EXPECT_NE(pixel(before, px, py), step.colour);
        EXPECT_EQ(pixel(after, px, py), step.colour);
        if (step.colour != Black) {
            EXPECT_EQ(countColour(before, 0, 0, 469, 430, step.colour), 0);
            EXPECT_GT(countColour(after, 0, 190, 469, 430, step.colour), 0);
        }
        if (step.captionY != 0) {
            const std::string caption = step.caption;
            EXPECT_NE(readText(before, 3, step.captionY, caption, step.colour), caption);
            EXPECT_EQ(readText(after, 3, step.captionY, caption, step.colour), caption);
        }
    }
    // Step 2 draws the short-circuit phasor in magenta beside the no-load one.
    EXPECT_EQ(countColour(shot("s1"), 0, 0, 469, 430, platform::Magenta), 0);
    EXPECT_EQ(pixel(shot("s2"), m.X(screen_testing::record.xSc), m.Y(screen_testing::record.ySc)), platform::Magenta);
    EXPECT_EQ(readText(shot("s2"), 3, 40, 38, platform::Magenta), "Corrente assorbita col rotore bloccato");
    // Step 3: both end pixels of each of the five black construction lines.
    const auto& r = screen_testing::record;
    const std::pair<Real, Real> constructionEnds[] = {
        {r.x0, r.y0},   {r.xC + r.radius, r.y0},  // horizontal through the no-load point
        {r.x0, r.y0},   {r.x0, r.geomAux},         // up to the short-circuit phasor
        {r.x0, r.yC},   {1.05 * r.xC, r.yC},       // at the height of the centre
        {r.x0, r.y0},   {r.xSc, r.ySc},            // the chord
        {r.xMid, r.yMid}, {r.xC, r.yC},            // chord midpoint to centre
    };
    for (const auto& [x, y] : constructionEnds) {
        EXPECT_NE(pixel(shot("s2"), m.X(x), m.Y(y)), Black) << x << ", " << y;
        EXPECT_EQ(pixel(shot("s3"), m.X(x), m.Y(y)), Black) << x << ", " << y;
    }
    // Step 6 draws the stator copper loss at start in black on the vertical of standstill.
    const int lossX = m.X(r.xSc), lossY = (m.Y(r.y0) + m.Y(r.y0 + r.startStatorLossI)) / 2;
    EXPECT_EQ(pixel(shot("s5"), lossX, lossY), Cyan);
    EXPECT_EQ(pixel(shot("s6"), lossX, lossY), Black);
    // The circle: every vertex of entries 1 to 170 was yellow when drawn.
    const Frame& circle = shot("s4");
    for (int k = 2; k <= 170; ++k) EXPECT_EQ(pixel(circle, m.entryX(k), m.entryY(k)), platform::Yellow) << k;
}

TEST(CircleConstruction, LegendAndPromptsOfTheLastSteps) {
    prepareMotor();
    EXPECT_FALSE(runScreen(screens::showCircleDiagram, constructionScript()));
    const auto& text = screen_testing::record.fieldText;
    const Frame& s6 = shot("s6");
    const Frame& s7 = shot("s7");
    const std::string legend[] = {"V = " + text[2] + " [Volt] costante", "f = " + text[4] + " [Hz] costante",
                                  "t = " + text[20] + " [" "\xF8" "C] costante", "Modello a flusso per polo costante"};
    EXPECT_EQ(legend[0], "V =  3.800E+02 [Volt] costante");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(readText(s7, 3, 130 + 15 * i, legend[i], platform::White), legend[i]);
        EXPECT_NE(readText(s6, 3, 130 + 15 * i, legend[i], platform::White), legend[i]);
    }
    const std::string readPrompt = "Premi un tasto per leggere il diagramma circolare ... ";
    EXPECT_EQ(readText(s7, 2, strip + 35, readPrompt, platform::Yellow), readPrompt);
    EXPECT_NE(readText(s6, 2, strip + 35, readPrompt, platform::Yellow), readPrompt);

    // After the seventh key: the three lines of the reading phase, the cross
    // on entry 81, the readout over the captions, the legend still there.
    const Frame& reading = shot("reading");
    const std::string lines[] = {"Usa i tasti con le frecce per muovere il cursore, leggi",
                                 "in alto le corrispondenti caratteristiche del motore.",
                                 "Per tornare al menu premi il tasto ESC. "};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readText(reading, 2, strip + 5 + 15 * i, lines[i], platform::Yellow), lines[i]);
    EXPECT_EQ(countColour(reading, 469, strip, 469, 479, Cyan), 49);
    EXPECT_TRUE(crossOn(reading, 81));
    EXPECT_EQ(countColour(reading, 0, 0, 469, 120, platform::White), 0);  // captions covered
    EXPECT_EQ(readText(reading, 3, 175, legend[3], platform::White), legend[3]);
}

// Key codes and the construction waits: each shot must show the picture of
// the construction after `stepsDone` waits were satisfied.
struct WaitCase {
    const char* name;
    std::string queuedBefore;  // bytes waiting when the screen opens
    const char* script;
    int stepsDone;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class ConstructionWaits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(ConstructionWaits, KeyCodesSatisfyWaitsOneByOne) {
    prepareMotor();
    EXPECT_FALSE(runScreen(screens::showCircleDiagram, constructionScript()));
    const Frame expected = shot("s" + std::to_string(GetParam().stepsDone + 1));

    prepareMotor();
    for (const char b : GetParam().queuedBefore) platform::queueKeyByte(static_cast<std::uint8_t>(b));
    EXPECT_FALSE(runScreen(screens::showCircleDiagram, GetParam().script));
    EXPECT_EQ(countDifferences(shot("x"), expected, 0, 0, 639, 479), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ConstructionWaits,
    ::testing::Values(WaitCase{"ArrowKeyIsTwoWaits", "", "key RIGHT\nshot x\n", 2},
                      WaitCase{"EscIsOneWait", "", "key ESC\nshot x\n", 1},
                      WaitCase{"EnterIsOneWait", "", "key ENTER\nshot x\n", 1},
                      WaitCase{"ArrowThenLetter", "", "key UP a\nshot x\n", 3},
                      WaitCase{"QueuedKeysBeforeOpening", "abc", "shot x\n", 3},
                      WaitCase{"QueuedArrowBeforeOpening", std::string("\0\x4D", 2), "shot x\n", 2},
                      WaitCase{"QueuedAndScripted", "ab", "key ESC ESC\nshot x\n", 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CircleConstruction, EscDoesNotLeaveBeforeTheReadingPhase) {
    prepareMotor();
    EXPECT_TRUE(runScreen(screens::showCircleDiagram, keys("ESC", 7) + "shot reading\nkey ESC\n"));
    EXPECT_TRUE(crossOn(shot("reading"), 81));
    // The picture stays as it was; the screen leaves the work area and solid lines.
    EXPECT_EQ(countDifferences(platform::memory::currentFrame(), shot("reading"), 0, 0, 639, 479), 0);
    platform::ViewPortType vp;
    platform::GetViewSettings(vp);
    EXPECT_EQ(vp.x1, 0);
    EXPECT_EQ(vp.y1, 0);
    EXPECT_EQ(vp.x2, 469);
    EXPECT_EQ(vp.y2, 430);
    platform::LineSettingsType line;
    platform::GetLineSettings(line);
    EXPECT_EQ(line.lineStyle, platform::SolidLn);
    EXPECT_FALSE(screen_testing::cursor.saved());
    EXPECT_EQ(refusalTones(), 0);
}

// Cursor moves from entry 81: where it ends and how many refusal tones it gave.
class CircleCursor : public ::testing::TestWithParam<MoveCase> {};

TEST_P(CircleCursor, MovesClampsAndBeeps) {
    prepareMotor();
    EXPECT_TRUE(runScreen(screens::showCircleDiagram, keys("a", 7) + GetParam().script + "shot end\nkey ESC\n"));
    EXPECT_TRUE(crossOn(shot("end"), GetParam().entry));
    EXPECT_EQ(refusalTones(), GetParam().tones);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, CircleCursor,
    ::testing::Values(MoveCase{"StartsOn81", "", 81, 0}, MoveCase{"LeftToNoLoad", keys("LEFT", 80), 1, 0},
                      // Refusals while the tone of the first still sounds add no tone.
                      MoveCase{"LeftBeyondNoLoadOneTone", keys("LEFT", 83), 1, 1},
                      MoveCase{"RightToStandstill", keys("RIGHT", 49), 130, 0},
                      MoveCase{"RightBeyondStandstillOneTone", keys("RIGHT", 52), 130, 1},
                      MoveCase{"RefusalsApartATone",
                               keys("RIGHT", 50) + "wait 400\nkey RIGHT\nwait 400\nkey UP\n", 130, 3},
                      MoveCase{"UpAndDownOnlyBeep", "key UP DOWN UP\n", 81, 1},
                      MoveCase{"LettersActAsArrows", "key M M K H P\n", 82, 1},
                      MoveCase{"OtherKeysDoNothing", "key ENTER x 1 TAB BS #0 F1\n", 81, 0},
                      MoveCase{"BackFromTheEnd", keys("RIGHT", 60) + keys("LEFT", 3), 127, 1},
                      // For a lecture: the two ends, ten points at a time, the rated point.
                      MoveCase{"HomeToNoLoad", "key HOME\n", 1, 0}, MoveCase{"EndToStandstill", "key END\n", 130, 0},
                      MoveCase{"PageDownTen", "key PGDN\n", 91, 0}, MoveCase{"PageUpTen", "key PGUP PGUP\n", 61, 0},
                      MoveCase{"PageDownHeldAtTheEnd", "key PGDN PGDN PGDN PGDN PGDN\n", 130, 1},
                      MoveCase{"PageUpHeldAtNoLoad", "key HOME PGUP\n", 1, 1},
                      MoveCase{"HomeAndEndAtTheirEndRefuseNothing", "key HOME HOME END END\n", 130, 0},
                      MoveCase{"NToTheRatedPoint", "key N\n", 20, 0}, MoveCase{"SmallNToo", "key END n\n", 20, 0},
                      MoveCase{"LettersOfTheirScanCodesDoNothing", "key G O I Q\n", 81, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CircleCursorEnds, FurtherPressesRedrawInPlace) {
    prepareMotor();
    EXPECT_TRUE(runScreen(screens::showCircleDiagram, keys("a", 7) + keys("LEFT", 80) + "shot one\nkey LEFT\nshot again\n" +
                                                          "wait 400\n" + keys("RIGHT", 129) +
                                                          "shot last\nkey RIGHT\nshot past\nkey ESC\n"));
    // The picture is the same; the prompt strip shows in inverse colours
    // while the tone sounds.
    for (const auto& [before, after] : {std::pair<const char*, const char*>{"one", "again"}, {"last", "past"}}) {
        EXPECT_EQ(countDifferences(shot(before), shot(after), 0, 0, 639, 430), 0) << after;
        EXPECT_EQ(countDifferences(shot(before), shot(after), 470, 431, 639, 479), 0) << after;
        int inverted = 0;
        for (int y = 431; y <= 479; ++y)
            for (int x = 0; x <= 469; ++x) inverted += pixel(shot(after), x, y) == 15 - pixel(shot(before), x, y);
        EXPECT_EQ(inverted, 470 * 49) << after;
    }
    EXPECT_TRUE(crossOn(shot("past"), 130));
    EXPECT_EQ(refusalTones(), 2);
}

TEST(CircleCursorWalk, DiagramUnderTheCursorIsRestored) {
    prepareMotor();
    // The shot handler also notes whether a cursor block is held at each shot.
    std::map<std::string, Frame> frames;
    std::map<std::string, bool> blockHeld;
    platform::memory::setShotHandler([&](const std::string& name, const Frame& frame) {
        frames[name] = frame;
        blockHeld[name] = screen_testing::cursor.saved();
    });
    EXPECT_TRUE(runScreen(screens::showCircleDiagram,
                          keys("a", 6) + "shot s7\nkey a\nshot start\n" + keys("LEFT", 85) + "shot atOne\nwait 400\n" +
                              keys("RIGHT", 135) + "shot atEnd\nwait 400\n" + keys("LEFT", 49) + "shot back\nkey ESC\n"));
    platform::memory::setShotHandler(nullptr);
    EXPECT_EQ(refusalTones(), 2);  // one at each end: the refusals after the first come while it sounds
    EXPECT_EQ(countDifferences(frames["back"], frames["start"], 0, 0, 639, 479), 0);
    EXPECT_TRUE(crossOn(frames["atOne"], 1));
    EXPECT_TRUE(crossOn(frames["atEnd"], 130));

    // Below the readout panel the picture equals the diagram before the first
    // cross, except for the block under the cross where it now stands.
    const CircleMap m;
    for (const auto& [name, entry] : {std::pair<std::string, int>{"atOne", 1}, {"atEnd", 130}}) {
        SCOPED_TRACE(name);
        const Frame& f = frames[name];
        const Frame& diagram = frames["s7"];
        const int px = m.entryX(entry), py = m.entryY(entry);
        int outside = 0;
        for (int y = 121; y <= 430; ++y)
            for (int x = 0; x <= 469; ++x)
                if (std::abs(x - px) > 10 || std::abs(y - py) > 10) outside += pixel(f, x, y) != pixel(diagram, x, y);
        EXPECT_EQ(outside, 0);
        // Inside the block only the 37 pixels of the cross differ.
        EXPECT_EQ(countColour(diagram, 0, 0, 469, 430, platform::LightMagenta), 0);
        EXPECT_EQ(countDifferences(f, diagram, px - 10, py - 10, px + 10, py + 10), 37);
    }
    for (const char* name : {"start", "atOne", "atEnd", "back"}) EXPECT_TRUE(blockHeld[name]) << name;
    EXPECT_FALSE(blockHeld["s7"]);
    EXPECT_FALSE(screen_testing::cursor.saved());
}

// The readout panel at an entry: the seven captions with the values of the
// model in their text forms, and the fixed texts of the two ends.
class CircleReadout : public ::testing::TestWithParam<int> {};

TEST_P(CircleReadout, ShowsTheOperatingPointOfTheEntry) {
    const int entry = GetParam();
    prepareMotor();
    const std::string move = entry < 81 ? keys("LEFT", 81 - entry) : entry > 81 ? keys("RIGHT", entry - 81) : "";
    EXPECT_TRUE(runScreen(screens::showCircleDiagram, keys("a", 7) + move + "shot readout\nkey ESC\n"));
    const Frame& f = shot("readout");
    EXPECT_TRUE(crossOn(f, entry));

    const auto& r = screen_testing::record;
    const model::OperatingPoint op = model::evaluateOperatingPoint(r, entry);
    std::string speed = motor::scientificText(op.speed, 10);
    std::string efficiency = motor::fixedText(op.efficiency, 7, 4);
    if (entry == 1) speed = motor::scientificText(model::synchronousSpeed(r), 10);
    if (entry == 130) speed = " 0.000E+00";
    const std::string lines[] = {
        "Corrente assorbita [A] = " + motor::scientificText(op.current, 10),
        "Fattore di potenza = " + motor::fixedText(op.powerFactor, 7, 4),
        "Velocit\x85' [giri/min] = " + speed,
        "Coppia [Nm] = " + motor::scientificText(op.torque, 10),
        "Potenza erogata [W] = " + motor::scientificText(op.outputPower, 10),
        "Potenza assorbita [W] = " + motor::scientificText(op.inputPower, 10),
        "rendimento = " + efficiency,
    };
    for (int i = 0; i < 7; ++i) EXPECT_EQ(readText(f, 3, 5 + 15 * i, lines[i], Black), lines[i]);
    // Nothing else of the panel is black, and nothing is left of the captions.
    int glyphPixels = 0;
    for (int i = 0; i < 7; ++i)
        for (char c : lines[i])
            for (auto row : platform::glyph(static_cast<std::uint8_t>(c))) glyphPixels += __builtin_popcount(row);
    EXPECT_EQ(countColour(f, 0, 0, 469, 120, Black), glyphPixels);
    EXPECT_EQ(countColour(f, 0, 0, 469, 120, Cyan), 470 * 121 - glyphPixels);

    // What the values must be at the special entries, from the record.
    const std::string speedText = readText(f, 3 + 8 * 23, 35, 10, Black);
    const std::string currentText = readText(f, 3 + 8 * 25, 5, 10, Black);
    const std::string torqueText = readText(f, 3 + 8 * 14, 50, 10, Black);
    const std::string efficiencyText = readText(f, 3 + 8 * 13, 95, 7, Black);
    switch (entry) {
        case 1:
            EXPECT_EQ(speedText, " 3.000E+03");
            EXPECT_EQ(efficiencyText, " 0.0000");
            EXPECT_EQ(torqueText, " 0.000E+00");
            EXPECT_EQ(readText(f, 3 + 8 * 22, 65, 10, Black), " 0.000E+00");
            EXPECT_EQ(currentText, motor::scientificText(r.noLoadCurrent, 10));
            EXPECT_EQ(readText(f, 3 + 8 * 21, 20, 7, Black), motor::fixedText(r.noLoadPf, 7, 4));
            break;
        case 20:
            EXPECT_EQ(currentText, " 1.950E+01");
            EXPECT_EQ(torqueText, motor::scientificText(r.ratedTorque, 10));
            EXPECT_EQ(speedText, motor::scientificText(r.ratedSpeedCalc, 10));
            EXPECT_EQ(readText(f, 3 + 8 * 21, 20, 7, Black), motor::fixedText(r.ratedPf, 7, 4));
            EXPECT_EQ(efficiencyText, motor::fixedText(r.ratedEfficiency, 7, 4));
            EXPECT_EQ(readText(f, 3 + 8 * 22, 65, 10, Black), motor::scientificText(r.ratedOutputPower, 10));
            break;
        case 90:
            EXPECT_EQ(torqueText, motor::scientificText(r.maxTorque, 10));
            break;
        case 130:
            EXPECT_EQ(speedText, " 0.000E+00");
            EXPECT_EQ(efficiencyText, " 0.0000");
            EXPECT_EQ(currentText, motor::scientificText(r.startCurrent, 10));
            EXPECT_EQ(torqueText, motor::scientificText(r.startTorque, 10));
            EXPECT_EQ(readText(f, 3 + 8 * 24, 80, 10, Black),
                      motor::scientificText((1.732 * r.ratedVoltage) * r.ySc, 10));
            break;
        default:
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, CircleReadout, ::testing::Values(1, 20, 81, 90, 130));

}  // namespace
