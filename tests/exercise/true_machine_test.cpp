// The exact T-circuit solver against machines whose values are worked out by
// hand or taken from a textbook example, and the bench readings of one machine
// worked out with a calculator from the circuit equations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "motor/number_text.h"
#include "tools/exercise/exercise_random.h"
#include "tools/exercise/exercise_set.h"
#include "tools/exercise/true_machine.h"

namespace {

using exercise::CircuitPoint;
using exercise::TrueMachine;

constexpr double none = std::numeric_limits<double>::infinity();  // an element that is not there

TrueMachine machine(double r1, double x1, double r2, double x2, double xm, double rfe, double frequency = 50,
                    int polePairs = 1, double mechLosses = 0) {
    TrueMachine m;
    m.ratedVoltage = 400;
    m.frequency = frequency;
    m.polePairs = polePairs;
    m.r1 = r1, m.x1 = x1, m.r2 = r2, m.x2 = x2, m.xm = xm, m.rfe = rfe;
    m.mechLosses = mechLosses;
    m.referenceTemp = 75;
    return m;
}

// The same machine with an outer cage of resistance `r` beside its rotor.
TrueMachine withOuterCage(TrueMachine m, double r) {
    m.r2Outer = r;
    return m;
}

// A machine with the values at 75 degrees C that read r1 and r2 at 20.
TrueMachine coldReading(TrueMachine m, double r1At20, double r2At20) {
    m.r1 = r1At20 * 310 / 255;
    m.r2 = r2At20 * 310 / 255;
    return m;
}

const double phase100 = 100 * std::sqrt(3.0);  // line voltage of 100 V per phase

struct CircuitCase {
    std::string name;
    TrueMachine machine;
    double lineVoltage, slip, windingTemp;
    double current, powerFactor, inputPower, airGapPower, torque;  // torque: electromagnetic
    double tolerance;                                               // relative
};

class CircuitSolver : public testing::TestWithParam<CircuitCase> {};

TEST_P(CircuitSolver, GivesTheWorkedOutValues) {
    const CircuitCase& c = GetParam();
    const CircuitPoint p = exercise::solveCircuit(c.machine, c.lineVoltage, c.slip, c.windingTemp);
    auto near = [&](double actual, double expected) {
        return std::fabs(actual - expected) <= c.tolerance * std::fabs(expected) + 1e-12;
    };
    EXPECT_PRED2(near, p.current, c.current);
    EXPECT_PRED2(near, p.powerFactor, c.powerFactor);
    EXPECT_PRED2(near, p.inputPower, c.inputPower);
    EXPECT_PRED2(near, p.airGapPower, c.airGapPower);
    EXPECT_PRED2(near, p.electromagneticTorque, c.torque);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, CircuitSolver,
    testing::Values(
        // Locked rotor with no shunt branch: Z = 3 + j4, |Z| = 5 ohm, I = 100 / 5;
        // P = 3 * 20^2 * 3; the rotor's share 3 * 20^2 * 2 over 2 pi 50 rad/s.
        CircuitCase{"LockedSeriesCircuit", machine(1, 2, 2, 2, none, none), phase100, 1, 75, 20, 0.6, 3600, 2400,
                    2400 / (2 * M_PI * 50), 1e-12},
        // The same circuit measured cold: resistances fall by 255 / 310.
        CircuitCase{"LockedSeriesCircuitAt20C", coldReading(machine(0, 2, 0, 2, none, none), 1, 2), phase100, 1,
                    20, 20, 0.6, 3600, 2400, 2400 / (2 * M_PI * 50), 1e-12},
        // Rotor open, no stator impedance: Y = 1/100 - j/50, I = 100 |Y|,
        // cos phi = 0.01 / |Y|, P = 3 * 100^2 / 100.
        CircuitCase{"ShuntBranchAlone", machine(0, 0, 1, 1, 50, 100), phase100, 0, 75, 100 * std::sqrt(0.0005),
                    0.01 / std::sqrt(0.0005), 300, 0, 0, 1e-12},
        // Running with a pure resistance: R2/s = 20 ohm, I = 5 A, Pag = 3 * 25 * 20.
        CircuitCase{"ResistiveRotor", machine(0, 0, 1, 0, none, none, 50, 2), phase100, 0.05, 75, 5, 1, 1500, 1500,
                    1500 / (M_PI * 50), 1e-12},
        // Textbook example: 460 V, 25 hp, 60 Hz, four poles, Y; R1 0.641, R2
        // 0.332, X1 1.106, X2 0.464, XM 26.3 ohm, slip 2.2 %: I 18.88 A at
        // -33.6 degrees (PF 0.833), Pin 12.53 kW, PAG 11.84 kW, tau 62.8 N m
        // (Chapman, Electric Machinery Fundamentals, the equivalent-circuit example).
        CircuitCase{"TextbookExample", machine(0.641, 1.106, 0.332, 0.464, 26.3, none, 60, 2), 460, 0.022, 75,
                    18.88, 0.833, 12530, 11840, 62.8, 2e-3},
        // Double cage alone, locked: inner 1 + j1, outer 1 ohm; Y = (1 - j) / 2
        // + 1 = 1.5 - j0.5, Z = 0.6 + j0.2; I = 100 |Y| = 100 sqrt(2.5), cos
        // phi = 1.5 / sqrt(2.5), P = 3 * 100^2 * 1.5.
        CircuitCase{"DoubleCageLocked", withOuterCage(machine(0, 0, 1, 1, none, none), 1), phase100, 1, 75,
                    100 * std::sqrt(2.5), 1.5 / std::sqrt(2.5), 45000, 45000, 45000 / (2 * M_PI * 50), 1e-12},
        // At half slip the inner cage is 2 + j1, Y = (2 - j) / 5 + 0.5 = 0.9 -
        // j0.2: I = 100 sqrt(0.85), cos phi = 0.9 / sqrt(0.85), P = 27000.
        CircuitCase{"DoubleCageAtHalfSlip", withOuterCage(machine(0, 0, 1, 1, none, none), 1), phase100, 0.5, 75,
                    100 * std::sqrt(0.85), 0.9 / std::sqrt(0.85), 27000, 27000, 27000 / (2 * M_PI * 50), 1e-12}),
    [](const testing::TestParamInfo<CircuitCase>& info) { return info.param.name; });

// What the stator sees of a double cage: at small slip the two resistances in
// parallel and the inner reactance shrunk by the square of the inner cage's
// share of the current, at standstill the impedance of the two branches.
TEST(RotorImpedance, CagesAddAsConductancesRunningAndAsImpedancesAtStandstill) {
    const TrueMachine m = withOuterCage(machine(0, 0, 1, 1, none, none), 3);
    const exercise::RotorImpedance running = exercise::rotorImpedance(m, 1e-7, 75);
    EXPECT_NEAR(running.resistance, 0.75, 1e-6);  // 1 * 3 / (1 + 3)
    EXPECT_NEAR(running.reactance, 0.75 * 0.75, 1e-6);  // (3 / 4)^2 x2
    // Y = (1 - j) / 2 + 1 / 3, Z = (5/6 + j/2) / (25/36 + 1/4).
    const exercise::RotorImpedance locked = exercise::rotorImpedance(m, 1, 75);
    EXPECT_NEAR(locked.resistance, (5.0 / 6) / (25.0 / 36 + 0.25), 1e-12);
    EXPECT_NEAR(locked.reactance, 0.5 / (25.0 / 36 + 0.25), 1e-12);
    // Measured cold both resistances fall by 255 / 310, the reactance not.
    const exercise::RotorImpedance cold = exercise::rotorImpedance(m, 1e-7, 20);
    EXPECT_NEAR(cold.resistance, 0.75 * 255 / 310, 1e-6);
}

// R1 = X1 = X2 = 0, no shunt branch, R2 = 1 ohm, 100 V a phase: the air-gap
// power is 30000 s, the shaft gets 30000 s (1 - s) - Pm (1 - s)^2.
struct SlipCase {
    std::string name;
    double mechLosses, output, slip;
};

class SlipForOutput : public testing::TestWithParam<SlipCase> {};

TEST_P(SlipForOutput, SolvesTheQuadratic) {
    const SlipCase& c = GetParam();
    const TrueMachine m = machine(0, 0, 1, 0, none, none, 50, 1, c.mechLosses);
    const auto slip = exercise::slipForOutput(m, c.output, phase100, 75);
    ASSERT_TRUE(slip.has_value());
    EXPECT_NEAR(*slip, c.slip, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, SlipForOutput,
    testing::Values(SlipCase{"NoFriction", 0, 2100, (1 - std::sqrt(0.72)) / 2},
                    // 30300 s^2 - 30600 s + 2400 = 0
                    SlipCase{"WithFriction", 300, 2100,
                             (30600 - std::sqrt(30600.0 * 30600 - 4 * 30300.0 * 2400)) / 60600},
                    // No load: 30000 s = 300 (1 - s)
                    SlipCase{"NoLoad", 300, 0, 300.0 / 30300}),
    [](const testing::TestParamInfo<SlipCase>& info) { return info.param.name; });

TEST(SlipForOutput, NothingWhenTheMachineCannotDeliverIt) {
    // At most 7500 W (s = 1/2) from that circuit.
    const TrueMachine m = machine(0, 0, 1, 0, none, none);
    EXPECT_FALSE(exercise::slipForOutput(m, 7600, phase100, 75).has_value());
}

TEST(LockedRotor, VoltageDrivesTheCurrentAndTheTorqueFollowsTheFormula) {
    const TrueMachine m = machine(1, 2, 2, 2, none, none);
    EXPECT_NEAR(exercise::lockedRotorVoltage(m, 10, 75), 10 * std::sqrt(3.0) * 5, 1e-9);
    // R1 = 0, X = 2 ohm: the largest torque 3 V^2 / (2 X ws) at s = R2 / X.
    const TrueMachine n = [] {
        TrueMachine t = machine(0, 1, 1, 1, none, none);
        t.ratedVoltage = phase100;
        return t;
    }();
    const CircuitPoint top = exercise::maximumTorquePoint(n);
    EXPECT_NEAR(top.slip, 0.5, 1e-6);
    EXPECT_NEAR(top.shaftTorque, 3 * 100.0 * 100 / (2 * 2 * 2 * M_PI * 50), 1e-9);
}

// The textbook machine as a 10 kW, 75 degree C motor with 1100 W of friction
// and windage at synchronous speed, tested at 20 degrees C without
// instrument error; the readings worked out with a calculator.
TEST(BenchReadings, TextbookMachineReadsTheWorkedOutValues) {
    // A reading is stored at the 48-bit precision of the archives.
    auto shown = [](double v) { return motor::roundToReal48(v); };
    TrueMachine m = machine(0.641, 1.106, 0.332, 0.464, 26.3, none, 60, 2, 1100);
    m.ratedPower = 10000;
    m.ratedVoltage = 460;
    m.measureTemp = 20;
    exercise::Random random(1);
    const auto r = exercise::benchReadings(m, random, 0);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->ratedPower, 10000);
    EXPECT_EQ(r->ratedVoltage, 460);
    EXPECT_EQ(r->ratedCurrent, shown(18.21));   // 18.2109 A at slip 2.0881 %
    EXPECT_EQ(r->ratedSpeed, 1762);      // 1762.41 rpm
    EXPECT_EQ(r->noLoadCurrent, shown(9.772));  // slip 0.1548 %
    EXPECT_EQ(r->noLoadPower, 1249);     // 1249.36 W
    EXPECT_EQ(r->scCurrent, shown(18.21));      // the ammeter shows rated current
    EXPECT_EQ(r->scVoltage, shown(55.30));      // 55.297 V
    EXPECT_EQ(r->scPower, shown(786.9));        // 786.85 W
    EXPECT_EQ(r->statorResistance, shown(0.5273));  // 0.641 * 255 / 310
    EXPECT_EQ(r->measureTemp, 20);
    EXPECT_EQ(r->referenceTemp, 75);
    EXPECT_LT(r->reducedVoltage, 460 * 0.7);
    EXPECT_GE(r->reducedVoltage, 460 * 0.5);
}

// The generator is the published xoshiro256** seeded by splitmix64; its first
// draws for seed 12345, worked out separately from the published algorithm,
// must never change, or an old seed would give another exercise set.
TEST(Random, SameSeedSameDrawsAndWithinRange) {
    exercise::Random first(12345);
    EXPECT_EQ(first.next(), 0xbe6a36374160d49bULL);
    EXPECT_EQ(first.next(), 0x214aaa0637a688c6ULL);
    EXPECT_EQ(first.next(), 0xf69d16de9954d388ULL);
    exercise::Random a(12345), b(12345), c(12346);
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t x = a.next();
        EXPECT_EQ(x, b.next());
        EXPECT_NE(x, c.next());
    }
    for (int i = 0; i < 10000; ++i) {
        const double u = a.uniform(0.8, 1.2);
        EXPECT_GE(u, 0.8);
        EXPECT_LT(u, 1.2);
        const int k = a.index(7);
        EXPECT_GE(k, 0);
        EXPECT_LT(k, 7);
    }
}

}  // namespace
