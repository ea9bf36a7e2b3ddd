// Ten thousand seeded random motors of plausible make, 0.5 kW to 500 kW: for
// every one the checks accept, the model must commit and its anchor entries,
// torque maximum and texts must hold as the screens assume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
    const Real mechanical = power * uniform(0.005, 0.03);
    const Real iron = power * uniform(0.01, 0.03);
    const Real noLoadCurrent = current * uniform(0.2, 0.6);
    const Real reducedRatio = uniform(0.5, 0.8);
    const Real reducedCurrent = noLoadCurrent * reducedRatio * uniform(0.8, 0.95);

    // Locked-rotor test: a starting current 3 to 8 times rated, a power factor
    // of 0.25 to 0.7, part of the resistance in the stator.
    const Real startRatio = uniform(3, 8);
    const Real impedance = voltage / (1.732 * current * startRatio);
    const Real scPf = uniform(0.25, 0.7);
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

// A text's width grows only with the size of its value (scientific form: a
// third exponent digit; fixed form: more integer digits or a minus sign), so
// formatting the extremes of a quantity over the motor region covers every
// value between them.
struct Extremes {
    Real smallest = INFINITY, largest = -INFINITY;  // by value, for the fixed form
    Real tiniest = 0, hugest = 0;                    // by size, zero left out, for the scientific form
    void add(Real v) {
        smallest = std::min(smallest, v);
        largest = std::max(largest, v);
        if (v != 0 && (tiniest == 0 || std::fabs(v) < std::fabs(tiniest))) tiniest = v;
        if (std::fabs(v) > std::fabs(hugest)) hugest = v;
    }
};

void expectScientificWidths(Real value, const char* what) {
    EXPECT_EQ(motor::scientificText(value, 10).size(), 10u) << what << ' ' << value;
    EXPECT_EQ(motor::scientificText(value, 9).size(), 9u) << what << ' ' << value;
}
void expectScientificWidths(const Extremes& e, const char* what) {
    expectScientificWidths(e.tiniest, what);
    expectScientificWidths(e.hugest, what);
}
void expectFixedWidth(Real value, const char* what) {
    EXPECT_EQ(motor::fixedText(value, 7, 4).size(), 7u) << what << ' ' << value;
}
void expectFixedWidth(const Extremes& e, const char* what) {
    expectFixedWidth(e.smallest, what);
    expectFixedWidth(e.largest, what);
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
    Real largestTorque = maximum.torque;
    Extremes current, speed, torque, outputPower, inputPower, powerFactor, slip, efficiency;
    for (int i = 1; i <= model::shortCircuitEntry; ++i) {
        const model::OperatingPoint op = model::evaluateOperatingPoint(r, i);
        largestTorque = std::max(largestTorque, op.torque);
        current.add(op.current);
        speed.add(op.speed);
        torque.add(op.torque);
        outputPower.add(op.outputPower);
        inputPower.add(op.inputPower);
        powerFactor.add(op.powerFactor);
        slip.add(op.slip);
        efficiency.add(op.efficiency);
    }
    // Every entry lies on the circle up to rounding, and the tangent at entry
    // 90 is parallel to the torque line, so no entry is farther above it.
    EXPECT_LE(largestTorque - maximum.torque, 1e-9 * r.maxTorque);

    expectScientificWidths(current, "current");
    expectScientificWidths(speed, "speed");
    expectScientificWidths(torque, "torque");
    expectScientificWidths(outputPower, "outputPower");
    expectScientificWidths(inputPower, "inputPower");
    expectFixedWidth(powerFactor, "powerFactor");
    expectFixedWidth(slip, "slip");
    expectFixedWidth(efficiency, "efficiency");

    const Real shown[] = {r.mechLosses,     r.ironLosses,      r.shuntResistance, r.shuntReactance,
                          r.copperLosses,   r.scVoltageRated,  r.startCurrent,    r.seriesResistance,
                          r.seriesReactance, r.startTorque,    r.ratedTorque,     r.maxTorque,
                          r.ratedSpeedCalc, r.ratedOutputPower, r.effEstimate,    r.geomAux};
    for (Real v : shown) expectScientificWidths(v, "result");
    for (Real v : {r.noLoadPf, r.scPf, r.ratedEfficiency, r.ratedPf}) expectFixedWidth(v, "result");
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
    std::printf("%d of %d random motors accepted by the checks\n", accepted, motors);
}

}  // namespace
