// Data the model cannot compute, or whose model the screens could not show:
// code 13, dataValid 0, and the computed fields of the last good pass kept.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "model/motor_model.h"
#include "motor/consistency_checks.h"

namespace {

using model::MotorRecord;
using model::Real;

// Every computed field and the whole circle table compared bit for bit.
void expectSameModel(const MotorRecord& a, const MotorRecord& b) {
#define SAME(f) EXPECT_EQ(std::memcmp(&a.f, &b.f, sizeof a.f), 0) << #f
    SAME(ironLosses); SAME(mechLosses); SAME(noLoadPf); SAME(shuntResistance); SAME(shuntReactance);
    SAME(seriesResistance); SAME(seriesReactance); SAME(copperLosses); SAME(scVoltageRated);
    SAME(startCurrent); SAME(scPf); SAME(effEstimate); SAME(phi0); SAME(phiSc); SAME(x0); SAME(y0);
    SAME(xSc); SAME(ySc); SAME(startStatorLossI); SAME(powerScale); SAME(torqueScale); SAME(startTorque);
    SAME(xMid); SAME(yMid); SAME(xC); SAME(yC); SAME(radius); SAME(geomAux); SAME(powerLineSlope);
    SAME(torqueLineSlope); SAME(xN); SAME(yN); SAME(ratedPf); SAME(ratedTorque); SAME(ratedOutputPower);
    SAME(ratedSpeedCalc); SAME(ratedEfficiency); SAME(xT); SAME(yT); SAME(maxTorque); SAME(circlePoints);
#undef SAME
}

struct UncomputableCase {
    std::string name;
    std::function<void(MotorRecord&)> change;  // applied to the sample motor
    int checkCode;  // what checkMotorData reports: 0 when every rule holds
};

// The sample motor with its locked-rotor test replaced.
std::function<void(MotorRecord&)> lockedRotor(Real resistance, Real voltage, Real current, Real power) {
    return [=](MotorRecord& r) {
        r.statorResistance = resistance;
        r.scVoltage = voltage;
        r.scCurrent = current;
        r.scPower = power;
    };
}

const UncomputableCase uncomputableCases[] = {
    // noLoadPf comes out below -1: root of a negative number for the shunt reactance.
    {"NoLoadPfBelowMinusOne", lockedRotor(40, 200, 1, 200), 0},
    // Iron losses of about -466 W: root of a negative number for the series reactance.
    {"NegativeIronLosses", lockedRotor(5, 200, 1, 100), 0},
    // A starting current of about 12.6 A: no circle meets the rated current.
    {"NoRatedPoint", lockedRotor(0.3446, 300, 10, 1200), 0},
    // Every step computes, but the rated point lands left of the axis and the
    // arc dips below y = 0 around entry 14, where the power factor divides by y.
    {"ArcBelowAxis",
     [](MotorRecord& r) {
         lockedRotor(1.627, 215.3, 1.085, 265.6)(r);
         r.noLoadPower = 1166;
         r.reducedPower = 413.8;
         r.reducedCurrent = 3.169;
     },
     0},
    // A zero loaded from an archive: the field rule refuses it before any
    // consistency rule divides by it, and the model refuses it too.
    {"ZeroScCurrent", [](MotorRecord& r) { r.scCurrent = 0; }, motor::uncomputableCode},
    {"ZeroPolePairs", [](MotorRecord& r) { r.polePairs = 0; }, motor::uncomputableCode},
    {"NaNNoLoadPower", [](MotorRecord& r) { r.noLoadPower = std::nan(""); }, motor::uncomputableCode},
};

class Uncomputable : public testing::TestWithParam<UncomputableCase> {};

TEST_P(Uncomputable, ReportsCode13AndKeepsTheLastModel) {
    MotorRecord r;
    motor::initSampleMotor(r);
    motor::checkMotorData(r);
    ASSERT_TRUE(model::computeMotorModel(r));
    const MotorRecord lastGood = r;

    GetParam().change(r);
    motor::checkMotorData(r);
    EXPECT_EQ(r.dataValid, GetParam().checkCode == 0 ? 1 : 0);
    if (GetParam().checkCode != 0) {
        EXPECT_EQ(r.errorCode, GetParam().checkCode);
    }

    // Even when the checks refused the data, the model must not be fooled.
    r.dataValid = 1;
    r.errorCode = 0;
    EXPECT_FALSE(model::computeMotorModel(r));
    EXPECT_EQ(r.dataValid, 0);
    EXPECT_EQ(r.errorCode, motor::uncomputableCode);
    expectSameModel(r, lastGood);

    // Back to good data, the next pass commits again.
    motor::initSampleMotor(r);
    motor::checkMotorData(r);
    EXPECT_TRUE(model::computeMotorModel(r));
    EXPECT_EQ(r.dataValid, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Uncomputable, testing::ValuesIn(uncomputableCases),
                         [](const testing::TestParamInfo<UncomputableCase>& info) { return info.param.name; });

// scPower equal to 2 * ironLosses * (scVoltage / ratedVoltage)^2 leaves no
// copper loss: seriesResistance and scPf are 0 and the short-circuit angle
// would divide by scPf. Plain IEEE arithmetic would give atan(inf) = pi/2 and
// an all-finite, meaningless diagram, so the step itself must refuse it. The
// sample's consistency rules reject such a low scPower; the model is tested
// on its own.
TEST(UncomputableStep, ZeroCopperLossInTheLockedRotorTest) {
    MotorRecord r;
    motor::initSampleMotor(r);
    ASSERT_TRUE(model::tryComputeEquivalentCircuit(r));
    const Real voltageRatio = r.scVoltage / r.ratedVoltage;
    r.scPower = 2 * r.ironLosses * (voltageRatio * voltageRatio);

    MotorRecord scratch = r;
    EXPECT_FALSE(model::tryComputeEquivalentCircuit(scratch));
    EXPECT_EQ(scratch.seriesResistance, 0);
    EXPECT_FALSE(model::computeMotorModel(r));
    EXPECT_EQ(r.errorCode, motor::uncomputableCode);
}

// The circle construction's own divisions by zero, each on data that the
// equivalent circuit could give: the two measured points at the same height,
// on the same vertical, or a short-circuit angle of 0 (no series reactance).
TEST(UncomputableStep, CircleThroughDegeneratePoints) {
    const std::pair<const char*, std::function<void(MotorRecord&)>> cases[] = {
        {"ySc equal to y0", [](MotorRecord& r) { r.ySc = r.y0; }},
        {"xSc equal to x0", [](MotorRecord& r) { r.xSc = r.x0; }},
        {"phiSc 0", [](MotorRecord& r) { r.phiSc = 0; }},
    };
    for (const auto& [name, change] : cases) {
        MotorRecord r;
        motor::initSampleMotor(r);
        ASSERT_TRUE(model::tryComputeEquivalentCircuit(r));
        ASSERT_TRUE(model::tryBuildCircleDiagram(r));
        change(r);
        EXPECT_FALSE(model::tryBuildCircleDiagram(r)) << name;
    }
}

// A failed division or root yields 0 instead of an infinity or a NaN, so no
// such value is ever written, even into a scratch record.
TEST(UncomputableStep, FailedStepsWriteOnlyFiniteValues) {
    MotorRecord r;
    motor::initSampleMotor(r);
    lockedRotor(40, 200, 1, 200)(r);
    EXPECT_FALSE(model::tryComputeEquivalentCircuit(r));
    EXPECT_FALSE(model::tryBuildCircleDiagram(r));
    for (int i = 1; i <= motor::circlePointCount; ++i) {
        EXPECT_TRUE(std::isfinite(r.circlePoints[i].x)) << i;
        EXPECT_TRUE(std::isfinite(r.circlePoints[i].y)) << i;
    }
    EXPECT_TRUE(std::isfinite(r.shuntReactance));
    EXPECT_TRUE(std::isfinite(r.xN));
}

TEST(Real48Range, BoundsOfTheStoredReal) {
    EXPECT_TRUE(model::fitsReal48(0));
    EXPECT_TRUE(model::fitsReal48(-0.0));
    EXPECT_TRUE(model::fitsReal48(std::ldexp(1.0, -128)));
    EXPECT_FALSE(model::fitsReal48(std::ldexp(1.0, -129)));
    EXPECT_TRUE(model::fitsReal48(-1.7e38));
    EXPECT_FALSE(model::fitsReal48(1.8e38));
    EXPECT_FALSE(model::fitsReal48(INFINITY));
    EXPECT_FALSE(model::fitsReal48(std::nan("")));
}

}  // namespace
