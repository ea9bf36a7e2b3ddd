// The sample motor through the whole model: every reference figure for
// it, to its five significant digits, the anchor entries of the circle table,
// the four fixed operating points and the texts of the results screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/circuit_steps.h"
#include "model/motor_model.h"
#include "motor/consistency_checks.h"
#include "motor/number_text.h"

namespace {

using model::MotorRecord;
using model::Real;

// The value rounded to five significant digits, as text, so that 43.9997
// matches the published 44.000.
std::string fiveDigits(Real value) {
    // Even the widest double in this format, such as "-1.2346e-308", needs 13 bytes with its
    // terminator, so 32 cannot truncate.
    char text[32];
    // One digit before the point and four after make five significant digits: 43.9997 becomes
    // "4.4000e+01", the same text as 44.000. The exponent is part of the text, so a value wrong by
    // a power of ten fails too.
    std::snprintf(text, sizeof text, "%.4e", value);
    return text;
}

// Both sides take the same rounding, so a figure may be written short, as 78.5 is. As a macro it
// reports the caller's line. Commas in an argument must stand inside parentheses, as in
// torqueSegment(r, {r.xN, r.yN}); braces alone would not hold them together.
#define EXPECT_FIVE_DIGITS(actual, published) EXPECT_EQ(fiveDigits(actual), fiveDigits(published)) << #actual

// The order matters: the record is filled, the checks set dataValid, then the model computes from
// it. EXPECT is used because ASSERT cannot return from a function that has a value to return.
MotorRecord computedSample() {
    MotorRecord r;
    motor::initSampleMotor(r);
    motor::checkMotorData(r);
    EXPECT_EQ(r.dataValid, 1);
    EXPECT_TRUE(model::computeMotorModel(r));
    return r;
}

TEST(SampleMotor, EquivalentCircuitFigures) {
    const MotorRecord r = computedSample();
    EXPECT_FIVE_DIGITS(r.ironLosses, 415.75);
    EXPECT_FIVE_DIGITS(r.mechLosses, 313.44);
    EXPECT_FIVE_DIGITS(r.noLoadPf, 0.16293);
    EXPECT_FIVE_DIGITS(r.shuntResistance, 198.03);
    EXPECT_FIVE_DIGITS(r.shuntReactance, 32.702);
    EXPECT_FIVE_DIGITS(r.seriesReactance, 2.1758);
    EXPECT_FIVE_DIGITS(r.seriesResistance, 0.98604);
    EXPECT_FIVE_DIGITS(r.copperLosses, 1124.8);
    EXPECT_FIVE_DIGITS(r.scVoltageRated, 80.679);
    EXPECT_FIVE_DIGITS(r.startCurrent, 91.846);
    EXPECT_FIVE_DIGITS(r.scPf, 0.41278);
    EXPECT_FIVE_DIGITS(r.effEstimate, 0.82811);
    EXPECT_FIVE_DIGITS(r.phi0, 1.4071);
    EXPECT_FIVE_DIGITS(r.phiSc, 1.1453);
    EXPECT_FIVE_DIGITS(r.x0, 6.7091);
    // The no-load point is the no-load current split by its angle, with y the in-phase part: 6.8 *
    // 0.16293 = 1.1079. The short-circuit point follows likewise from the starting current: 91.846
    // * 0.41278 = 37.912.
    EXPECT_FIVE_DIGITS(r.y0, 1.1079);
    EXPECT_FIVE_DIGITS(r.xSc, 83.656);
    EXPECT_FIVE_DIGITS(r.ySc, 37.912);
    EXPECT_FIVE_DIGITS(r.startStatorLossI, 15.983);
    EXPECT_FIVE_DIGITS(r.powerScale, 658.16);
    EXPECT_FIVE_DIGITS(r.torqueScale, 2.0950);
    // The height of the short-circuit point above the torque line, times the torque scale: (37.912
    // - 1.1079 - 15.983) * 2.0950 = 43.620.
    EXPECT_FIVE_DIGITS(r.startTorque, 43.620);

    // The intermediate values are not kept; they follow from the kept ones.
    EXPECT_FIVE_DIGITS(r.ironLosses / (r.ratedVoltage * r.ratedVoltage), 0.0028792);  // lossCoefficient
    // Undoes the correction to reference temperature, taking the resistance back to the
    // temperature of the measurement: 0.98604 becomes 0.81746.
    const Real seriesResistanceMeas = r.seriesResistance * (235 + r.measureTemp) / (235 + r.referenceTemp);
    EXPECT_FIVE_DIGITS(seriesResistanceMeas, 0.81746);
    EXPECT_FIVE_DIGITS(seriesResistanceMeas * (r.ratedCurrent * r.ratedCurrent) * 3, 932.52);  // scLossRef
    // Resistance is impedance times power factor, so the division gives the impedance: 0.98604 /
    // 0.41278 = 2.3888.
    EXPECT_FIVE_DIGITS(r.seriesResistance / r.scPf, 2.3888);                                  // seriesImpedance
}

// The values the method works out on the way, as circuitSteps gives them.
TEST(SampleMotor, CircuitStepFigures) {
    const MotorRecord r = computedSample();
    const model::CircuitSteps steps = model::circuitSteps(r);
    EXPECT_FIVE_DIGITS(steps.lossCoefficient, 0.0028792);
    // Lower than the 80.679 of scVoltageRated because it goes with the resistance before
    // temperature correction. With 0.81746 and the reactance 2.1758 the impedance is 2.3243, and
    // 1.732 * 19.5 * 2.3243 = 78.5; the corrected impedance 2.3888 gives 80.679.
    EXPECT_FIVE_DIGITS(steps.scVoltageRef, 78.5);
    EXPECT_FIVE_DIGITS(steps.scLossRef, 932.52);
    EXPECT_FIVE_DIGITS(steps.seriesResistanceMeas, 0.81746);
    EXPECT_FIVE_DIGITS(steps.seriesImpedance, 2.3888);
    // The two no-load inputs less their stator copper losses: 777 - 3 * 0.3446
    // * 6.8^2 and 504 - 3 * 0.3446 * 3.225^2.
    EXPECT_FIVE_DIGITS(steps.noLoadNet, 729.20);
    // The net no-load input is what the iron and mechanical losses share: 415.75 + 313.44 gives
    // 729.20 up to rounding. The reduced test has the lower net input because iron losses fall
    // with the square of the voltage.
    EXPECT_FIVE_DIGITS(steps.reducedNet, 493.25);
}

// The power factor of a reading, with 1.732 for the root of three.
TEST(SampleMotor, TestPowerFactors) {
    const MotorRecord r = computedSample();
    // This takes the whole 777 W input, whereas noLoadPf takes the 729.20 W left after the stator
    // copper loss; hence 0.17361 here and 0.16293 there, in the same ratio as the two powers.
    EXPECT_FIVE_DIGITS(*model::testPowerFactor(r.ratedVoltage, r.noLoadCurrent, r.noLoadPower), 0.17361);
    EXPECT_FIVE_DIGITS(*model::testPowerFactor(r.reducedVoltage, r.reducedCurrent, r.reducedPower), 0.36107);
    EXPECT_FIVE_DIGITS(*model::testPowerFactor(r.scVoltage, r.scCurrent, r.scPower), 0.36511);
    // A zero current or voltage would put zero in the divisor, so the result is empty instead of
    // infinite.
    EXPECT_FALSE(model::testPowerFactor(r.ratedVoltage, 0, r.noLoadPower));
    EXPECT_FALSE(model::testPowerFactor(0, r.noLoadCurrent, r.noLoadPower));
}

TEST(SampleMotor, CircleDiagramFigures) {
    const MotorRecord r = computedSample();
    EXPECT_FIVE_DIGITS(r.yC, 2.0742);
    // The midpoint of the chord from the no-load to the short-circuit point: (6.7091 + 83.656) / 2
    // = 45.183. The centre lies where the chord's perpendicular bisector meets the height yC.
    EXPECT_FIVE_DIGITS(r.xMid, 45.183);
    EXPECT_FIVE_DIGITS(r.yMid, 19.510);
    // The power line runs along the chord, so the bisector's slope is its negative reciprocal: -1
    // / 0.47831 = -2.0907.
    EXPECT_FIVE_DIGITS(-1 / r.powerLineSlope, -2.0907);  // bisectorSlope
    EXPECT_FIVE_DIGITS(r.xC, 53.522);
    EXPECT_FIVE_DIGITS(r.radius, 46.823);
    EXPECT_FIVE_DIGITS(r.geomAux, 3.0405);
    EXPECT_FIVE_DIGITS(r.powerLineSlope, 0.47831);
    EXPECT_FIVE_DIGITS(r.torqueLineSlope, 0.20771);
    // Comes from intersecting the diagram's circle with a circle of radius ratedCurrent about the
    // origin. Subtracting their equations leaves xC * x + yC * y = 1056.8 / 2, which the rated
    // point (9.2062, 17.190) satisfies.
    EXPECT_FIVE_DIGITS(((r.radius * r.radius - r.xC * r.xC) - r.yC * r.yC) - r.ratedCurrent * r.ratedCurrent,
                       -1056.8);  // radicalTerm
    EXPECT_FIVE_DIGITS(r.xN, 9.2062);
    EXPECT_FIVE_DIGITS(r.yN, 17.190);
    EXPECT_FIVE_DIGITS(r.ratedPf, 0.88154);
    // Height of the rated point above the torque line, which starts at the no-load point: 17.190 -
    // 1.1079 - 0.20771 * (9.2062 - 6.7091) = 15.563. The power segment uses the steeper power line
    // and is therefore shorter; the scales turn the two into torque and output power.
    EXPECT_FIVE_DIGITS(model::torqueSegment(r, {r.xN, r.yN}), 15.563);
    EXPECT_FIVE_DIGITS(model::powerSegment(r, {r.xN, r.yN}), 14.888);
    EXPECT_FIVE_DIGITS(r.ratedTorque, 32.605);
    EXPECT_FIVE_DIGITS(r.ratedOutputPower, 9798.5);
    EXPECT_FIVE_DIGITS(r.ratedSpeedCalc, 2869.8);
    EXPECT_FIVE_DIGITS(r.ratedEfficiency, 0.86607);
    // The point of maximum torque is where the circle's tangent is parallel to the torque line, so
    // it lies left of the centre at 53.522 because that line rises.
    EXPECT_FIVE_DIGITS(r.xT, 44.000);
    EXPECT_FIVE_DIGITS(r.yT, 47.919);
    EXPECT_FIVE_DIGITS(r.maxTorque, 81.841);
}

// The slips the mechanical characteristic marks are those of the operating
// points at the rated and maximum-torque entries, each by its own formula.
TEST(SampleMotor, RatedAndMaximumTorqueSlips) {
    const MotorRecord r = computedSample();
    EXPECT_FIVE_DIGITS(model::ratedSlip(r), 0.043415);
    EXPECT_FIVE_DIGITS(model::maxTorqueSlip(r), 0.25830);
    EXPECT_NEAR(model::ratedSlip(r), model::evaluateOperatingPoint(r, model::ratedEntry).slip, 1e-12);
    EXPECT_NEAR(model::maxTorqueSlip(r), model::evaluateOperatingPoint(r, model::maxTorqueEntry).slip, 1e-12);
}

TEST(SampleMotor, CirclePointTable) {
    const MotorRecord r = computedSample();
    struct Entry {
        int index;
        Real x, y;
    };
    const Entry published[] = {
        {1, 6.7091, 1.1079},   {2, 6.8406, 5.7103},   {19, 9.0748, 16.799},
        {20, 9.2062, 17.190},  {21, 9.7032, 18.576},  {90, 44.000, 47.919},
        {130, 83.656, 37.912}, {131, 84.063, 37.566}, {170, 99.938, 8.2348},
    };
    for (const Entry& e : published) {
        // The checks below share their lines across the table, so the trace tells which entry
        // failed.
        SCOPED_TRACE(e.index);
        EXPECT_FIVE_DIGITS(r.circlePoints[e.index].x, e.x);
        EXPECT_FIVE_DIGITS(r.circlePoints[e.index].y, e.y);
    }
    // The fixed entries are the constructed points themselves, bit for bit.
    EXPECT_EQ(r.circlePoints[1].x, r.x0);
    EXPECT_EQ(r.circlePoints[20].y, r.yN);
    EXPECT_EQ(r.circlePoints[90].x, r.xT);
    EXPECT_EQ(r.circlePoints[130].y, r.ySc);
    // Entry 170 stays one step short of the rightmost point of the circle.
    EXPECT_LT(r.circlePoints[170].x, r.xC + r.radius);
    // Entries between fixed ones are the one before plus the step, so the
    // last of a segment carries the accumulated rounding, not x0 + 18 * step.
    Real x = r.x0;
    // Eighteen additions of a nineteenth of the gap lead from entry 1 to entry 19. The comparison
    // is exact, so the repeated addition must be kept; a single multiplication may differ in the
    // last bits.
    for (int i = 2; i <= 19; ++i) x = x + (r.xN - r.x0) / 19;
    EXPECT_EQ(r.circlePoints[19].x, x);
}

TEST(SampleMotor, FixedOperatingPoints) {
    const MotorRecord r = computedSample();
    using motor::fixedText;
    using motor::scientificText;

    const model::OperatingPoint noLoad = model::evaluateOperatingPoint(r, 1);
    EXPECT_NEAR(noLoad.current, r.noLoadCurrent, 1e-12);
    EXPECT_NEAR(noLoad.powerFactor, r.noLoadPf, 1e-12);
    // Both lines start at the no-load point, so both segments are zero there. A slip or efficiency
    // formed as a plain ratio of segments would be 0/0; the expected texts further down require
    // zero.
    EXPECT_EQ(noLoad.torque, 0);
    EXPECT_EQ(noLoad.outputPower, 0);
    EXPECT_EQ(scientificText(noLoad.current, 10), " 6.800E+00");
    EXPECT_EQ(fixedText(noLoad.powerFactor, 7, 4), " 0.1629");
    EXPECT_EQ(scientificText(noLoad.speed, 10), " 3.000E+03");
    EXPECT_EQ(scientificText(noLoad.torque, 10), " 0.000E+00");
    EXPECT_EQ(scientificText(noLoad.outputPower, 10), " 0.000E+00");
    EXPECT_EQ(fixedText(noLoad.efficiency, 7, 4), " 0.0000");
    EXPECT_EQ(fixedText(noLoad.slip, 7, 4), " 0.0000");

    const model::OperatingPoint rated = model::evaluateOperatingPoint(r, 20);
    EXPECT_NEAR(rated.current, r.ratedCurrent, 1e-12);
    EXPECT_NEAR(rated.powerFactor, r.ratedPf, 1e-12);
    EXPECT_NEAR(rated.torque, r.ratedTorque, 1e-12);
    // Near 9800 neighbouring doubles lie about 1.8E-12 apart, so the 1E-12 used for small values
    // would demand equality here.
    EXPECT_NEAR(rated.outputPower, r.ratedOutputPower, 1e-9);
    EXPECT_NEAR(rated.speed, r.ratedSpeedCalc, 1e-9);
    EXPECT_NEAR(rated.efficiency, r.ratedEfficiency, 1e-12);
    EXPECT_EQ(scientificText(rated.current, 10), " 1.950E+01");
    EXPECT_EQ(scientificText(rated.speed, 10), " 2.870E+03");
    EXPECT_EQ(scientificText(rated.torque, 10), " 3.261E+01");
    EXPECT_EQ(scientificText(rated.outputPower, 10), " 9.799E+03");
    EXPECT_EQ(fixedText(rated.efficiency, 7, 4), " 0.8661");

    const model::OperatingPoint maximum = model::evaluateOperatingPoint(r, 90);
    EXPECT_NEAR(maximum.torque, r.maxTorque, 1e-12);
    EXPECT_EQ(scientificText(maximum.torque, 10), " 8.184E+01");

    const model::OperatingPoint locked = model::evaluateOperatingPoint(r, 130);
    EXPECT_NEAR(locked.current, r.startCurrent, 1e-12);
    EXPECT_NEAR(locked.torque, r.startTorque, 1e-12);
    // Compared exactly, so the grouping (1.732 * V) * y is part of the expectation.
    EXPECT_EQ(locked.inputPower, (1.732 * r.ratedVoltage) * r.ySc);
    // The power line meets the short-circuit point only up to rounding, so the output there may be
    // a tiny residue instead of an exact zero.
    EXPECT_NEAR(locked.outputPower, 0, 1e-9);
    EXPECT_EQ(scientificText(locked.current, 10), " 9.185E+01");
    EXPECT_EQ(scientificText(locked.torque, 10), " 4.362E+01");
    EXPECT_EQ(scientificText(locked.speed, 10), " 0.000E+00");
    EXPECT_EQ(fixedText(locked.slip, 7, 4), " 1.0000");
    EXPECT_EQ(fixedText(locked.efficiency, 7, 4), " 0.0000");
}

// The values and percentages of the results screen, exactly as it draws them.
TEST(SampleMotor, ResultsScreenTexts) {
    const MotorRecord r = computedSample();
    struct Row {
        Real value;
        bool scientific;
        const char* text;
        Real percentage;  // negative where the row has none
        const char* percentText;
    };
    const Row rows[] = {
        {r.mechLosses, true, " 3.134E+02", 100 * r.mechLosses / r.ratedPower, "(  3.4%)"},
        {r.ironLosses, true, " 4.158E+02", 100 * r.ironLosses / r.ratedPower, "(  4.5%)"},
        {r.noLoadCurrent, true, " 6.800E+00", 100 * r.noLoadCurrent / r.ratedCurrent, "( 34.9%)"},
        {r.noLoadPf, false, " 0.1629", -1, ""},
        {r.shuntResistance, true, " 1.980E+02", -1, ""},
        {r.shuntReactance, true, " 3.270E+01", -1, ""},
        {r.copperLosses, true, " 1.125E+03", 100 * r.copperLosses / r.ratedPower, "( 12.2%)"},
        {r.scVoltageRated, true, " 8.068E+01", 100 * r.scVoltageRated / r.ratedVoltage, "( 21.2%)"},
        {r.startCurrent, true, " 9.185E+01", -1, ""},
        {r.scPf, false, " 0.4128", -1, ""},
        {r.seriesResistance, true, " 9.860E-01", -1, ""},
        {r.seriesReactance, true, " 2.176E+00", -1, ""},
        {r.startTorque, true, " 4.362E+01", -1, ""},
        {r.ratedTorque, true, " 3.261E+01", -1, ""},
        {r.maxTorque, true, " 8.184E+01", -1, ""},
        {r.ratedEfficiency, false, " 0.8661", 100 * r.ratedEfficiency, "( 86.6%)"},
        {r.ratedSpeedCalc, true, " 2.870E+03", -1, ""},
        {r.ratedPf, false, " 0.8815", -1, ""},
        {r.ratedOutputPower, true, " 9.799E+03", -1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(row.scientific ? motor::scientificText(row.value, 10) : motor::fixedText(row.value, 7, 4), row.text);
        // The -1 of rows without a percentage skips this check. The others have different bases,
        // for instance 100 * 6.8 / 19.5 = 34.9 % of rated current.
        if (row.percentage >= 0) {
            EXPECT_EQ(motor::percentText(row.percentage), row.percentText);
        }
    }
}

// Which inputs each result depends on: the temperature rule, and the two
// nameplate fields that the model barely reads.
TEST(SampleMotor, InputsTheResultsDependOn) {
    const MotorRecord sample = computedSample();

    MotorRecord sameTemperature = sample;
    // With equal temperatures the correction factor is 1, so the results must show the resistances
    // as measured.
    sameTemperature.measureTemp = sameTemperature.referenceTemp;
    ASSERT_TRUE(model::computeMotorModel(sameTemperature));
    const Real seriesResistanceMeas = sample.seriesResistance * (235 + sample.measureTemp) / (235 + sample.referenceTemp);
    EXPECT_NEAR(sameTemperature.seriesResistance, seriesResistanceMeas, 1e-12);
    // The stator copper loss at starting current, 3 * R * I * I, divided by 1.732 * V to express
    // it as a length in amperes on the diagram.
    const Real uncorrectedLoss = 3 * sameTemperature.statorResistance *
                                 (sameTemperature.startCurrent * sameTemperature.startCurrent) /
                                 (1.732 * sameTemperature.ratedVoltage);
    EXPECT_NEAR(sameTemperature.startStatorLossI, uncorrectedLoss, 1e-12 * uncorrectedLoss);

    MotorRecord otherSpeed = sample;
    otherSpeed.ratedSpeed = 2900;
    MotorRecord otherPower = sample;
    otherPower.ratedPower = 8000;
    ASSERT_TRUE(model::computeMotorModel(otherSpeed));
    ASSERT_TRUE(model::computeMotorModel(otherPower));
    EXPECT_NE(otherPower.effEstimate, sample.effEstimate);
    // The estimate has just been shown to follow ratedPower. Putting the sample's value back lets
    // both records share the loop, where the estimate is a real check for otherSpeed alone.
    otherPower.effEstimate = sample.effEstimate;
    for (const MotorRecord* changed : {&otherSpeed, &otherPower}) {
        EXPECT_EQ(changed->maxTorque, sample.maxTorque);
        EXPECT_EQ(changed->ratedSpeedCalc, sample.ratedSpeedCalc);
        EXPECT_EQ(changed->startTorque, sample.startTorque);
        EXPECT_EQ(changed->effEstimate, sample.effEstimate);
        EXPECT_EQ(changed->circlePoints[170].y, sample.circlePoints[170].y);
    }
}

}  // namespace
