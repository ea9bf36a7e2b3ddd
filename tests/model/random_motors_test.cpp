// Ten thousand seeded random motors of plausible make, 0.5 kW to 500 kW: for
// every one the checks accept, the model must commit and its anchor entries,
// torque maximum and texts must hold as the screens assume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "model/motor_model.h"
#include "motor/consistency_checks.h"
#include "motor/number_text.h"

namespace {

using model::MotorRecord;
using model::Real;

// As the data-entry form stores a typed value: four significant digits.
Real typed(Real value) {
    Real stored = 0;
    EXPECT_TRUE(motor::parseNumber(motor::scientificText(value, 10), stored)) << value;
    return stored;
}

// A motor built from a loss budget, so that its three tests agree with each
// other the way laboratory readings of a real machine do.
MotorRecord randomMotor(std::mt19937_64& random) {
    auto uniform = [&](Real low, Real high) { return std::uniform_real_distribution<Real>(low, high)(random); };
    const Real voltages[] = {220, 230, 380, 400, 415, 440, 500, 690};

    MotorRecord r;
    const Real power = std::exp(uniform(std::log(500.0), std::log(500000.0)));
    const Real voltage = voltages[std::uniform_int_distribution<int>(0, 7)(random)];
    const Real efficiency = uniform(0.78, 0.96);
    const Real powerFactor = uniform(0.75, 0.9);
    const Real current = power / (1.732 * voltage * efficiency * powerFactor);
    const int polePairs = std::uniform_int_distribution<int>(1, 6)(random);
    const Real frequency = std::bernoulli_distribution(0.5)(random) ? 50 : 60;
    const Real synchronous = frequency * 60 / polePairs;

    // No-load tests: mechanical and iron losses, a magnetising current that
    // falls somewhat faster than the voltage at the reduced test.
    const Real mechanical = power * uniform(0.005, 0.02);
    const Real iron = power * uniform(0.01, 0.03);
    const Real noLoadCurrent = current * uniform(0.25, 0.5);
    const Real reducedRatio = uniform(0.5, 0.8);
    const Real reducedCurrent = noLoadCurrent * reducedRatio * uniform(0.8, 0.95);

    // Locked-rotor test: a starting current 5 to 8 times rated, a power factor
    // of 0.3 to 0.6, part of the resistance in the stator.
    const Real startRatio = uniform(5, 8);
    const Real impedance = voltage / (1.732 * current * startRatio);
    const Real scPf = uniform(0.3, 0.6);
    const Real scResistance = impedance * scPf;
    const Real statorResistance = scResistance * uniform(0.35, 0.6);
    const Real scCurrent = current * uniform(0.6, 1.0);
    const Real scVoltage = 1.732 * impedance * scCurrent;
    const Real scVoltageRatio = scVoltage / voltage;

    r.ratedPower = typed(power);
    r.ratedVoltage = typed(voltage);
    r.ratedCurrent = typed(current);
    r.frequency = typed(frequency);
    r.polePairs = typed(polePairs);
    r.ratedSpeed = typed(synchronous * (1 - uniform(0.01, 0.06)));
    r.noLoadCurrent = typed(noLoadCurrent);
    r.noLoadPower = typed(mechanical + iron + 3 * statorResistance * noLoadCurrent * noLoadCurrent);
    r.reducedVoltage = typed(voltage * reducedRatio);
    r.reducedCurrent = typed(reducedCurrent);
    r.reducedPower = typed(mechanical + iron * reducedRatio * reducedRatio +
                           3 * statorResistance * reducedCurrent * reducedCurrent);
    r.scVoltage = typed(scVoltage);
    r.scCurrent = typed(scCurrent);
    r.scPower = typed(3 * scResistance * scCurrent * scCurrent + 2 * iron * scVoltageRatio * scVoltageRatio);
    r.statorResistance = typed(statorResistance);
    r.measureTemp = typed(uniform(10, 40));
    r.referenceTemp = std::bernoulli_distribution(0.5)(random) ? 75 : 115;
    return r;
}

// Widths the screens lay their texts out by.
void expectWidths(Real value, const char* what, int index) {
    EXPECT_EQ(motor::scientificText(value, 10).size(), 10u) << what << ' ' << index << ' ' << value;
    EXPECT_EQ(motor::scientificText(value, 9).size(), 9u) << what << ' ' << index << ' ' << value;
}
void expectFixedWidth(Real value, const char* what, int index) {
    EXPECT_EQ(motor::fixedText(value, 7, 4).size(), 7u) << what << ' ' << index << ' ' << value;
}

void checkCommittedModel(const MotorRecord& r) {
    const model::OperatingPoint rated = model::evaluateOperatingPoint(r, model::ratedEntry);
    EXPECT_NEAR(rated.current, r.ratedCurrent, 1e-12 * r.ratedCurrent);

    const model::OperatingPoint locked = model::evaluateOperatingPoint(r, model::shortCircuitEntry);
    EXPECT_NEAR(locked.current, r.startCurrent, 1e-12 * r.startCurrent);
    // The torque line reaches y0 + startStatorLossI at xSc only up to rounding.
    const Real torqueRounding = 1e-12 * (r.ySc + std::fabs(r.y0) + r.startStatorLossI) * r.torqueScale;
    EXPECT_NEAR(locked.torque, r.startTorque, torqueRounding);

    const model::OperatingPoint maximum = model::evaluateOperatingPoint(r, model::maxTorqueEntry);
    Real largest = maximum.torque;
    for (int i = 1; i <= model::shortCircuitEntry; ++i) {
        const model::OperatingPoint op = model::evaluateOperatingPoint(r, i);
        largest = std::max(largest, op.torque);
        expectWidths(op.current, "current", i);
        expectWidths(op.speed, "speed", i);
        expectWidths(op.torque, "torque", i);
        expectWidths(op.outputPower, "outputPower", i);
        expectWidths(op.inputPower, "inputPower", i);
        expectFixedWidth(op.powerFactor, "powerFactor", i);
        expectFixedWidth(op.slip, "slip", i);
        expectFixedWidth(op.efficiency, "efficiency", i);
    }
    // Every entry lies on the circle up to rounding, and the tangent at entry
    // 90 is parallel to the torque line, so no entry is farther above it.
    EXPECT_LE(largest - maximum.torque, 1e-9 * r.maxTorque);

    for (int i = 1; i <= motor::circlePointCount; ++i) {
        expectWidths(r.circlePoints[i].x, "x", i);
        expectWidths(r.circlePoints[i].y, "y", i);
    }
    const Real shown[] = {r.mechLosses,    r.ironLosses,   r.shuntResistance,  r.shuntReactance,
                          r.copperLosses,  r.scVoltageRated, r.startCurrent,   r.seriesResistance,
                          r.seriesReactance, r.startTorque, r.ratedTorque,     r.maxTorque,
                          r.ratedSpeedCalc, r.ratedOutputPower, r.effEstimate, r.geomAux};
    for (Real v : shown) expectWidths(v, "result", 0);
    for (Real v : {r.noLoadPf, r.scPf, r.ratedEfficiency, r.ratedPf}) expectFixedWidth(v, "results pf/eta", 0);
    for (Real v : {100 * r.mechLosses / r.ratedPower, 100 * r.ironLosses / r.ratedPower,
                   100 * r.noLoadCurrent / r.ratedCurrent, 100 * r.copperLosses / r.ratedPower,
                   100 * r.scVoltageRated / r.ratedVoltage, 100 * r.ratedEfficiency})
        EXPECT_EQ(motor::percentText(v).size(), 8u) << v;
}

TEST(RandomMotors, EveryAcceptedMotorHasAShowableModel) {
    std::mt19937_64 random(20240613);
    const int motors = 10000;
    int accepted = 0;
    for (int n = 0; n < motors; ++n) {
        MotorRecord r = randomMotor(random);
        motor::checkMotorData(r);
        if (r.dataValid != 1) continue;
        ++accepted;
        SCOPED_TRACE(testing::Message() << "motor " << n << ": " << r.ratedPower << " W, " << r.polePairs
                                        << " pole pairs, " << r.frequency << " Hz");
        ASSERT_TRUE(model::computeMotorModel(r));
        ASSERT_EQ(r.dataValid, 1);
        checkCommittedModel(r);
        if (HasFailure()) return;  // one motor's report is enough to debug from
    }
    // The generator must keep producing data the checks accept, or this
    // test would silently check nothing.
    EXPECT_GT(accepted, motors * 9 / 10);
    RecordProperty("accepted", accepted);
}

}  // namespace
