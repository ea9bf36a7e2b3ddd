// Machines as the catalogue has them: the tables of efficiency classes and
// design N starts against values of the standards, the fit of a double-cage
// machine to its targets, and sets drawn over several seeds, classes and
// ranges whose every machine lies within the ranges the README states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tools/exercise/exercise_set.h"
#include "tools/exercise/machine_catalogue.h"
#include "tools/exercise/machine_fit.h"
#include "tools/exercise/true_machine.h"

namespace {

using exercise::EfficiencyClass;
using exercise::TrueMachine;

// Rows of the tables read off the standards by hand: a typing slip in the
// tables shows here.
struct BandCase {
    std::string name;
    EfficiencyClass efficiencyClass;
    double kilowatts;
    int polePairs;
    double low, high;  // per cent: the class's minimum and the next class's
};

class EfficiencyBands : public testing::TestWithParam<BandCase> {};

TEST_P(EfficiencyBands, AreTheClassMinimaOfTheStandard) {
    const BandCase& c = GetParam();
    const exercise::EfficiencyBand band = exercise::efficiencyBand(c.efficiencyClass, c.kilowatts * 1000, c.polePairs);
    EXPECT_DOUBLE_EQ(band.low, c.low / 100);
    EXPECT_DOUBLE_EQ(band.high, c.high / 100);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EfficiencyBands,
    testing::Values(BandCase{"IE3FourPoles11kW", EfficiencyClass::ie3, 11, 2, 91.4, 93.3},
                    BandCase{"IE2TwoPoles750W", EfficiencyClass::ie2, 0.75, 1, 77.4, 80.7},
                    BandCase{"IE1EightPoles120W", EfficiencyClass::ie1, 0.12, 4, 31.0, 39.8},
                    BandCase{"IE3SixPoles250kW", EfficiencyClass::ie3, 250, 3, 95.8, 96.3},
                    BandCase{"IE3TwoPoles1000kW", EfficiencyClass::ie3, 1000, 1, 95.8, 96.5},
                    BandCase{"IE2EightPoles160kW", EfficiencyClass::ie2, 160, 4, 93.0, 94.3}),
    [](const testing::TestParamInfo<BandCase>& info) { return info.param.name; });

struct DesignCase {
    std::string name;
    double kilowatts;
    int polePairs;
    double startTorque, pullUpTorque, breakdownTorque, apparentPower;
};

class DesignN : public testing::TestWithParam<DesignCase> {};

TEST_P(DesignN, LimitsAreThoseOfTheStandardsTable) {
    const DesignCase& c = GetParam();
    const exercise::StartingRanges s = exercise::startingRanges(c.kilowatts * 1000, c.polePairs);
    EXPECT_DOUBLE_EQ(s.designStartTorque, c.startTorque);
    EXPECT_DOUBLE_EQ(s.designPullUpTorque, c.pullUpTorque);
    EXPECT_DOUBLE_EQ(s.designBreakdownTorque, c.breakdownTorque);
    EXPECT_DOUBLE_EQ(s.designApparentPower, c.apparentPower);
    // The draws aim within the limits.
    EXPECT_GT(s.startTorque.low, s.designStartTorque);
    EXPECT_GT(s.breakdownTorque.low, s.designBreakdownTorque);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DesignN,
    testing::Values(DesignCase{"FourPoles11kW", 11, 2, 1.5, 1.1, 2.0, 12},
                    DesignCase{"TwoPoles4kWTopOfItsRow", 4, 1, 1.6, 1.1, 2.0, 13},
                    DesignCase{"SixPoles45kW", 45, 3, 1.2, 0.9, 1.7, 11},
                    // Below 0.4 kW the first row holds, above 630 kW the last.
                    DesignCase{"EightPoles120WHeldToTheFirstRow", 0.12, 4, 1.5, 1.1, 1.6, 13},
                    DesignCase{"TwoPoles1000kWHeldToTheLastRow", 1000, 1, 0.65, 0.5, 1.6, 10}),
    [](const testing::TestParamInfo<DesignCase>& info) { return info.param.name; });

TEST(FrictionShare, GoesWithTheSquareOfTheSpeed) {
    const exercise::Range fourPoles = exercise::frictionShare(1500);
    const exercise::Range twoPoles = exercise::frictionShare(3000);
    const exercise::Range eightPoles = exercise::frictionShare(750);
    EXPECT_DOUBLE_EQ(twoPoles.low, 4 * fourPoles.low);
    EXPECT_DOUBLE_EQ(twoPoles.high, 4 * fourPoles.high);
    EXPECT_DOUBLE_EQ(eightPoles.high, fourPoles.high / 4);
}

// The figures of a fitted machine, worked out from its circuit.
struct Worked {
    double efficiency, slip, startTorque, startCurrent, friction, iron;
};

Worked worked(const TrueMachine& m) {
    const double slip = *exercise::slipForOutput(m, m.ratedPower);
    const exercise::CircuitPoint rated = exercise::solveCircuit(m, m.ratedVoltage, slip, m.referenceTemp);
    const exercise::CircuitPoint start = exercise::solveCircuit(m, m.ratedVoltage, 1, m.referenceTemp);
    return {rated.efficiency,           slip,           start.shaftTorque / rated.shaftTorque,
            start.current / rated.current, rated.mechLosses, rated.ironLosses};
}

exercise::MachineTargets targets(double kilowatts, int polePairs, double voltage, double efficiency, double slip,
                                 double startTorque, double startCurrent) {
    exercise::MachineTargets t;
    TrueMachine& m = t.machine;
    m.ratedPower = kilowatts * 1000;
    m.ratedVoltage = voltage;
    m.frequency = 50;
    m.polePairs = polePairs;
    m.xm = 2.0 * voltage * voltage / m.ratedPower;
    m.referenceTemp = 115;
    m.measureTemp = 20;
    t.efficiency = efficiency;
    t.ratedSlip = slip;
    t.frictionShare = 0.06;
    t.ironShare = 0.4;
    t.statorLeakageShare = 0.35;
    t.startTorque = startTorque;
    t.startCurrent = startCurrent;
    return t;
}

struct FitCase {
    std::string name;
    exercise::MachineTargets targets;
    bool outerCage;  // the start asks for more torque than the running cage gives
};

class FitMachine : public testing::TestWithParam<FitCase> {};

TEST_P(FitMachine, HitsItsTargets) {
    const exercise::MachineTargets& t = GetParam().targets;
    const std::optional<TrueMachine> m = exercise::fitMachine(t);
    ASSERT_TRUE(m.has_value());
    const Worked w = worked(*m);
    EXPECT_NEAR(w.efficiency, t.efficiency, 1e-9);
    EXPECT_NEAR(w.slip, t.ratedSlip, 1e-9 * t.ratedSlip);
    // The loss split: losses L = P / eta - P, friction f L, the air gap
    // carries the shaft's power and friction over (1 - s), the rotor copper s
    // of it, the iron its share of the rest.
    const double p = t.machine.ratedPower;
    const double losses = p / t.efficiency - p;
    const double friction = t.frictionShare * losses;
    const double airGap = (p + friction) / (1 - t.ratedSlip);
    EXPECT_NEAR(w.friction, friction, 1e-9 * friction);
    EXPECT_NEAR(w.iron, t.ironShare * (losses - friction - t.ratedSlip * airGap), 1e-9 * losses);
    EXPECT_NEAR(w.startCurrent, t.startCurrent, 1e-9 * t.startCurrent);
    EXPECT_EQ(std::isfinite(m->r2Outer), GetParam().outerCage);
    if (GetParam().outerCage) {
        EXPECT_NEAR(w.startTorque, t.startTorque, 1e-9 * t.startTorque);
        EXPECT_GT(m->r2Outer, m->r2);  // the outer cage is the resistive one
    } else {
        EXPECT_GT(w.startTorque, t.startTorque);  // a single cage gives more than asked
    }
    EXPECT_NEAR(m->x1 / (m->x1 + exercise::rotorImpedance(*m, 1, m->referenceTemp).reactance), t.statorLeakageShare,
                1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FitMachine,
    testing::Values(FitCase{"Medium", targets(11, 2, 400, 0.92, 0.025, 2.3, 7.0), true},
                    FitCase{"Large", targets(400, 2, 690, 0.96, 0.007, 1.5, 6.5), true},
                    FitCase{"SmallWithAHighSlip", targets(0.37, 2, 400, 0.76, 0.09, 0.5, 3.0), false}),
    [](const testing::TestParamInfo<FitCase>& info) { return info.param.name; });

TEST(FitMachine, NothingWhenTheWindingsCannotPassTheStartingCurrent) {
    // A 0.12 kW machine of 40 % efficiency: its resistances hold the locked
    // current below three times rated whatever the reactance.
    EXPECT_FALSE(exercise::fitMachine(targets(0.12, 4, 400, 0.40, 0.14, 1.5, 3.0)).has_value());
    EXPECT_TRUE(exercise::fitMachine(targets(0.12, 4, 400, 0.40, 0.14, 1.5, 2.0)).has_value());  // twice rated passes
}

// Sets drawn as the tool draws them: every machine within the ranges stated.
struct SetCase {
    std::string name;
    std::uint64_t seed;
    EfficiencyClass efficiencyClass;
    int frequency;
    double minKilowatts, maxKilowatts;
};

class DrawnMachines : public testing::TestWithParam<SetCase> {};

TEST_P(DrawnMachines, LieWithinTheCatalogueRanges) {
    const SetCase& c = GetParam();
    exercise::Options o;
    o.count = 25;
    o.seed = c.seed;
    o.efficiencyClass = c.efficiencyClass;
    o.frequency = c.frequency;
    o.minPower = c.minKilowatts * 1000;
    o.maxPower = c.maxKilowatts * 1000;
    o.date = "23/12/2026";
    std::string error;
    const auto set = exercise::drawExerciseSet(o, error);
    ASSERT_TRUE(set.has_value()) << error;
    for (const exercise::Exercise& e : *set) {
        const TrueMachine& m = e.machine;
        SCOPED_TRACE(e.name + ": " + std::to_string(m.ratedPower) + " W, " + std::to_string(2 * m.polePairs) + " poles");
        EXPECT_GE(m.ratedPower, o.minPower);
        EXPECT_LE(m.ratedPower, o.maxPower);
        const double slip = *exercise::slipForOutput(m, m.ratedPower);
        const exercise::CircuitPoint rated = exercise::solveCircuit(m, m.ratedVoltage, slip, m.referenceTemp);
        const exercise::CircuitPoint start = exercise::solveCircuit(m, m.ratedVoltage, 1, m.referenceTemp);
        const exercise::EfficiencyBand band = exercise::efficiencyBand(c.efficiencyClass, m.ratedPower, m.polePairs);
        EXPECT_GE(rated.efficiency, band.low);
        EXPECT_LT(rated.efficiency, band.high);
        const exercise::StartingRanges r = exercise::startingRanges(m.ratedPower, m.polePairs);
        EXPECT_PRED1([&](double v) { return r.startTorque.holds(v); }, start.shaftTorque / rated.shaftTorque);
        EXPECT_PRED1([&](double v) { return r.startCurrent.holds(v); }, start.current / rated.current);
        EXPECT_PRED1([&](double v) { return r.breakdownTorque.holds(v); },
                     exercise::maximumTorquePoint(m).shaftTorque / rated.shaftTorque);
        EXPECT_GE(exercise::pullUpTorquePoint(m).shaftTorque / rated.shaftTorque, r.designPullUpTorque);
        EXPECT_LE(std::sqrt(3.0) * m.ratedVoltage * start.current / m.ratedPower, r.designApparentPower);
        const exercise::Range friction = exercise::frictionShare(60 * m.frequency / m.polePairs);
        EXPECT_PRED1([&](double v) { return friction.holds(v); },
                     rated.mechLosses / (rated.inputPower - rated.outputPower));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, DrawnMachines,
    testing::Values(SetCase{"IE3Default", 1, EfficiencyClass::ie3, 50, 0.75, 110},
                    SetCase{"IE2At60Hz", 2, EfficiencyClass::ie2, 60, 0.75, 110},
                    SetCase{"IE1WholeSeries", 3, EfficiencyClass::ie1, 50, 0.12, 1000},
                    SetCase{"IE3WholeSeries", 4, EfficiencyClass::ie3, 50, 0.12, 1000},
                    SetCase{"IE3Fractional", 5, EfficiencyClass::ie3, 50, 0.12, 0.55},
                    // Most kinds below 0.37 kW are out of reach at IE1: the set
                    // is made of the others.
                    SetCase{"IE1Fractional", 7, EfficiencyClass::ie1, 50, 0.12, 0.55},
                    SetCase{"IE3LargeAt60Hz", 6, EfficiencyClass::ie3, 60, 132, 1000}),
    [](const testing::TestParamInfo<SetCase>& info) { return info.param.name; });

// Of machines of one rating, the faster ones lose more to friction and
// windage: an eight-pole machine a fraction of a two-pole one's.
TEST(DrawnMachines, FrictionAndWindageGrowWithSpeed) {
    exercise::Options o;
    exercise::Random random(9);
    std::vector<double> medians;
    for (int polePairs = 1; polePairs <= 4; ++polePairs) {
        TrueMachine rating;
        rating.ratedPower = 7500;
        rating.ratedVoltage = 400;
        rating.frequency = 50;
        rating.polePairs = polePairs;
        std::vector<double> friction;
        while (friction.size() < 25)
            if (const auto m = exercise::drawMachine(random, rating, o)) friction.push_back(m->mechLosses);
        std::sort(friction.begin(), friction.end());
        medians.push_back(friction[friction.size() / 2]);
    }
    EXPECT_GT(medians[0], 2 * medians[1]);
    EXPECT_GT(medians[1], medians[2]);
    EXPECT_GT(medians[2], medians[3]);
}

}  // namespace
