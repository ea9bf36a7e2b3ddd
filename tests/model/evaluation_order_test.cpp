// The order in which the model's formulas are evaluated, bit for bit.
//
// The five-digit figures of the sample motor cannot tell 3*R*I*I from
// 3*R*(I*I), nor (1.732*V)*I from 1.732*(V*I): the sample's round values even
// give the same bits either way. Every step checked here uses only + - * / and
// square roots, which IEEE arithmetic rounds exactly, so on any processor its
// result depends only on the order of evaluation. For each result, a
// fingerprint of its bits over a set of slightly varied motors is compared
// with one worked out by a separate evaluation of the formulas, left to right
// as the model defines them. Steps that pass through sin, cos or arctan are
// left out (a maths library may differ in the last bit); for the circle, the
// no-load and short-circuit angles are made equal so that the raised centre
// height is exactly y0 and everything up to the rated point stays exact.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "model/motor_model.h"
#include "motor/consistency_checks.h"
#include "motor/number_text.h"

namespace {

using model::MotorRecord;
using model::Real;

// splitmix64: the same sequence on every platform, unlike the standard
// library's distributions.
struct SplitMix {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0.950 to 1.050 in steps of 0.001.
    Real factor() { return static_cast<Real>(950 + next() % 101) / 1000.0; }
};

// FNV-1a over the bytes of each value, little-endian order.
struct Fingerprint {
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    void add(Real value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 8; ++i) {
            hash ^= (bits >> (8 * i)) & 0xFF;
            hash *= 0x100000001B3ULL;
        }
    }
};

using Fingerprints = std::map<std::string, std::uint64_t>;

void expectFingerprints(const std::map<std::string, Fingerprint>& actual, const Fingerprints& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (const auto& [name, hash] : expected) {
        EXPECT_EQ(actual.at(name).hash, hash) << name << " is not evaluated in the order written";
    }
}

TEST(EvaluationOrder, EquivalentCircuitBitForBit) {
    const Fingerprints expected = {
        {"ironLosses", 0x729CB7F238089B61ULL},       {"mechLosses", 0x0C4EBDFEF39940E1ULL},
        {"noLoadPf", 0x133B4CF7A6841E2BULL},         {"shuntResistance", 0x57011534CF23C117ULL},
        {"shuntReactance", 0xAEC0758DE32D54E5ULL},   {"seriesReactance", 0xB13E20A03637C50DULL},
        {"seriesResistance", 0xF8762B8119D19D0BULL}, {"copperLosses", 0x9EF7DC5F821B7CF8ULL},
        {"scVoltageRated", 0x91E80AE2DFF87C04ULL},   {"startCurrent", 0xDE861C114EA8683AULL},
        {"scPf", 0x4B41CD55EBDF4236ULL},             {"effEstimate", 0xCB6BF631214A38D0ULL},
        {"startStatorLossI", 0xD0E1A677B2845E95ULL}, {"powerScale", 0xD5C72CF8B09EBBB6ULL},
        {"torqueScale", 0x0854555775ED85F3ULL},
    };
    // The varied fields, in the order their factors are drawn.
    Real MotorRecord::*const varied[] = {
        &MotorRecord::ratedPower,     &MotorRecord::ratedVoltage,   &MotorRecord::ratedCurrent,
        &MotorRecord::noLoadCurrent,  &MotorRecord::noLoadPower,    &MotorRecord::reducedVoltage,
        &MotorRecord::reducedCurrent, &MotorRecord::reducedPower,   &MotorRecord::scVoltage,
        &MotorRecord::scCurrent,      &MotorRecord::scPower,        &MotorRecord::statorResistance,
        &MotorRecord::measureTemp,
    };
    SplitMix random{2935};
    std::map<std::string, Fingerprint> actual;
    int accepted = 0;
    for (int n = 0; n < 200; ++n) {
        MotorRecord r;
        motor::initSampleMotor(r);
        r.referenceTemp = n % 2 == 0 ? 75 : 115;
        for (auto field : varied) r.*field = motor::roundToReal48(r.*field * random.factor());
        motor::checkMotorData(r);
        if (r.dataValid != 1) continue;
        ++accepted;
        model::tryComputeEquivalentCircuit(r);
        const std::pair<const char*, Real> results[] = {
             {"ironLosses", r.ironLosses}, {"mechLosses", r.mechLosses}, {"noLoadPf", r.noLoadPf},
              {"shuntResistance", r.shuntResistance}, {"shuntReactance", r.shuntReactance},
              {"seriesReactance", r.seriesReactance}, {"seriesResistance", r.seriesResistance},
              {"copperLosses", r.copperLosses}, {"scVoltageRated", r.scVoltageRated},
              {"startCurrent", r.startCurrent}, {"scPf", r.scPf}, {"effEstimate", r.effEstimate},
              {"startStatorLossI", r.startStatorLossI}, {"powerScale", r.powerScale},
              {"torqueScale", r.torqueScale}};
        for (const auto& [name, value] : results) actual[name].add(value);
    }
    EXPECT_EQ(accepted, 97);  // the same motors as the separate evaluation
    expectFingerprints(actual, expected);
}

TEST(EvaluationOrder, CircleUpToTheRatedPointBitForBit) {
    const Fingerprints expected = {
        {"xMid", 0xB1027944160DCDD4ULL},           {"yMid", 0xAD3BFB3C8CA9A886ULL},
        {"xC", 0xFF6F57B7FBFF4129ULL},             {"radius", 0xC4857F09E67DE3ADULL},
        {"powerLineSlope", 0x5D8E256B953F1462ULL}, {"torqueLineSlope", 0xCCB4AD5951577F56ULL},
        {"xN", 0x95212DBDCD5C262FULL},             {"yN", 0xA29EDC4F7522CEB5ULL},
        {"ratedPf", 0x8FA47E79EBE18C9FULL},        {"ratedTorque", 0xC794C7A9C0E09219ULL},
        {"ratedOutputPower", 0x4DA8C47F4CF1D6B6ULL}, {"ratedSpeedCalc", 0x1919D6C07B066449ULL},
        {"ratedEfficiency", 0xB6F31E5947013310ULL}, {"circlePoints 2-19", 0x315599358FB9CC4CULL},
    };
    SplitMix random{1992};
    std::map<std::string, Fingerprint> actual;
    for (int n = 0; n < 200; ++n) {
        // Near the sample motor's points and scales, drawn in this order.
        MotorRecord r;
        r.noLoadCurrent = 6.8;
        r.phi0 = r.phiSc = 1;  // sin(|phi0 - phiSc|) is exactly 0, so yC is y0
        r.x0 = 6.7091 * random.factor();
        r.y0 = 1.1079 * random.factor();
        r.xSc = 83.656 * random.factor();
        r.ySc = 37.912 * random.factor();
        r.startStatorLossI = 15.983 * random.factor();
        r.ratedCurrent = 19.5 * random.factor();
        r.torqueScale = 2.095 * random.factor();
        r.powerScale = 658.16 * random.factor();
        r.frequency = n % 2 == 0 ? 50 : 60;
        r.polePairs = 1 + n % 6;
        model::tryBuildCircleDiagram(r);
        ASSERT_EQ(r.yC, r.y0);
        const std::pair<const char*, Real> results[] = {
             {"xMid", r.xMid}, {"yMid", r.yMid}, {"xC", r.xC}, {"radius", r.radius},
              {"powerLineSlope", r.powerLineSlope}, {"torqueLineSlope", r.torqueLineSlope}, {"xN", r.xN},
              {"yN", r.yN}, {"ratedPf", r.ratedPf}, {"ratedTorque", r.ratedTorque},
              {"ratedOutputPower", r.ratedOutputPower}, {"ratedSpeedCalc", r.ratedSpeedCalc},
              {"ratedEfficiency", r.ratedEfficiency}};
        for (const auto& [name, value] : results) actual[name].add(value);
        for (int i = 2; i <= 19; ++i) {
            actual["circlePoints 2-19"].add(r.circlePoints[i].x);
            actual["circlePoints 2-19"].add(r.circlePoints[i].y);
        }
    }
    expectFingerprints(actual, expected);
}

}  // namespace
