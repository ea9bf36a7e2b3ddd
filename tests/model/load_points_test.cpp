// The load table and the operating point at a given output power: the rated
// row is the results' rated point, every row gives the power asked for and
// lies where a fine walk along the circle finds it, and loads the motor never
// reaches give nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/load_points.h"
#include "motor/consistency_checks.h"
#include "motor/number_text.h"
#include "motor/result_rows.h"

namespace {

using model::MotorRecord;
using model::OperatingPoint;
using model::Real;

struct Motor {
    const char* name;
    void (*fill)(MotorRecord&);
};

void sample(MotorRecord& r) { motor::initSampleMotor(r); }

// A four-pole 30 kW motor at 400 V (as in the golden pictures).
void fourPole(MotorRecord& r) {
    motor::initSampleMotor(r);
    r.ratedPower = 30000, r.ratedVoltage = 400, r.ratedCurrent = 55, r.polePairs = 2, r.ratedSpeed = 1470;
    r.noLoadCurrent = 18, r.noLoadPower = 1100, r.reducedVoltage = 250, r.reducedCurrent = 10.5;
    r.reducedPower = 600, r.scVoltage = 85, r.scCurrent = 55, r.scPower = 2600, r.statorResistance = 0.1;
    r.measureTemp = 20;
}

// A six-pole 2.2 kW motor at 460 V, 60 Hz, referred to 115 degrees.
void sixPole(MotorRecord& r) {
    motor::initSampleMotor(r);
    r.ratedPower = 2200, r.ratedVoltage = 460, r.ratedCurrent = 4.2, r.frequency = 60, r.polePairs = 3;
    r.ratedSpeed = 1150, r.noLoadCurrent = 2.6, r.noLoadPower = 180, r.reducedVoltage = 300;
    r.reducedCurrent = 1.5, r.reducedPower = 110, r.scVoltage = 110, r.scCurrent = 4.2, r.scPower = 420;
    r.statorResistance = 3.1, r.measureTemp = 22, r.referenceTemp = 115;
}

MotorRecord computed(const Motor& m) {
    MotorRecord r;
    m.fill(r);
    motor::checkMotorData(r);
    EXPECT_EQ(r.dataValid, 1) << m.name << " code " << r.errorCode;
    EXPECT_TRUE(model::computeMotorModel(r)) << m.name;
    return r;
}

void PrintTo(const Motor& m, std::ostream* os) { *os << m.name; }

class LoadTable : public testing::TestWithParam<Motor> {};

TEST_P(LoadTable, RatedRowIsTheRatedPointOfTheResults) {
    const MotorRecord r = computed(GetParam());
    const auto table = model::loadTable(r);
    ASSERT_EQ(table[3].percent, 100);
    ASSERT_TRUE(table[3].point);
    const OperatingPoint& rated = *table[3].point;
    const OperatingPoint entry = model::evaluateOperatingPoint(r, model::ratedEntry);
    EXPECT_EQ(rated.current, entry.current);
    EXPECT_EQ(rated.outputPower, entry.outputPower);
    EXPECT_EQ(rated.torque, entry.torque);
    EXPECT_EQ(rated.speed, entry.speed);

    // What the results screen shows at rated current, text for text.
    auto shown = [&](const char* name) {
        for (const auto& row : motor::resultRows)
            if (std::string(row.name) == name) return motor::resultText(row, r);
        ADD_FAILURE() << "no result row " << name;
        return std::string();
    };
    EXPECT_EQ(motor::scientificText(rated.torque, 10), shown("ratedTorque"));
    EXPECT_EQ(motor::scientificText(rated.outputPower, 10), shown("ratedOutputPower"));
    EXPECT_EQ(motor::scientificText(rated.speed, 10), shown("ratedSpeedCalc"));
    EXPECT_EQ(motor::fixedText(rated.efficiency, 7, 4), shown("ratedEfficiency"));
    EXPECT_EQ(motor::fixedText(rated.powerFactor, 7, 4), shown("ratedPf"));
    EXPECT_NEAR(rated.current, r.ratedCurrent, r.ratedCurrent * 1e-12);
    EXPECT_NEAR(rated.powerFactor, r.ratedPf, 1e-12);
}

// Walks the circle clockwise from the no-load point in small equal angles,
// independently of the table, to the first point whose output reaches the
// power; returns its current.
Real currentByFineWalk(const MotorRecord& r, Real power) {
    const Real step = 1e-6;
    auto at = [&](Real angle) {
        return motor::CirclePoint{r.xC + r.radius * std::cos(angle), r.yC + r.radius * std::sin(angle)};
    };
    Real angle = std::atan2(r.y0 - r.yC, r.x0 - r.xC);
    while (model::powerSegment(r, at(angle)) * r.powerScale < power) angle -= step;
    const motor::CirclePoint p = at(angle);
    return std::sqrt(p.x * p.x + p.y * p.y);
}

TEST_P(LoadTable, EachRowGivesItsPowerWhereTheDiagramDoes) {
    const MotorRecord r = computed(GetParam());
    const Real secondEntryOutput = model::evaluateOperatingPoint(r, 2).outputPower;
    OperatingPoint previous = model::evaluateOperatingPoint(r, model::noLoadEntry);
    for (const auto& row : model::loadTable(r)) {
        ASSERT_TRUE(row.point) << row.percent << " %";
        const OperatingPoint& p = *row.point;
        const Real asked = r.ratedOutputPower * row.percent / 100;
        EXPECT_NEAR(p.outputPower, asked, asked * 1e-12) << row.percent << " %";
        EXPECT_NEAR(p.inputPower * p.efficiency, p.outputPower, p.outputPower * 1e-12) << row.percent << " %";
        // Beyond the second entry the segments between entries lie within a
        // hair of the circle (their sagitta, some 1E-3 A for the sample).
        if (asked > secondEntryOutput) {
            EXPECT_NEAR(p.current, currentByFineWalk(r, asked), p.current * 5e-4) << row.percent << " %";
        }
        // More load: more current and torque, no less slip, no more speed
        // (the slip holds still, to the last bits, along the first segment,
        // straight from the no-load point).
        EXPECT_GT(p.current, previous.current) << row.percent << " %";
        EXPECT_GT(p.torque, previous.torque) << row.percent << " %";
        EXPECT_GT(p.slip, 0) << row.percent << " %";
        EXPECT_GT(p.slip, previous.slip - 1e-12) << row.percent << " %";
        EXPECT_LT(p.speed, previous.speed + 1e-9) << row.percent << " %";
        previous = p;
    }
}

TEST_P(LoadTable, PowersNoEntryReachesGiveNothing) {
    const MotorRecord r = computed(GetParam());
    Real largest = 0;
    for (int entry = 1; entry <= model::shortCircuitEntry; ++entry)
        largest = std::max(largest, model::evaluateOperatingPoint(r, entry).outputPower);
    EXPECT_TRUE(model::operatingPointAtOutput(r, largest));
    EXPECT_FALSE(model::operatingPointAtOutput(r, largest * 1.0001));
    EXPECT_FALSE(model::operatingPointAtOutput(r, -1));
    EXPECT_FALSE(model::operatingPointAtOutput(r, std::nan("")));
    const auto idle = model::operatingPointAtOutput(r, 0);
    ASSERT_TRUE(idle);
    EXPECT_EQ(idle->slip, 0);
    EXPECT_EQ(idle->speed, model::synchronousSpeed(r));
    EXPECT_EQ(idle->current, model::evaluateOperatingPoint(r, model::noLoadEntry).current);
}

INSTANTIATE_TEST_SUITE_P(Motors, LoadTable,
                         testing::Values(Motor{"sample", sample}, Motor{"fourPole", fourPole},
                                         Motor{"sixPole", sixPole}),
                         [](const testing::TestParamInfo<Motor>& info) { return std::string(info.param.name); });

}  // namespace
