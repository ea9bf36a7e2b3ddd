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
#include "support/motors.h"

namespace {

using model::MotorRecord;
using model::OperatingPoint;
using model::Real;

using testing_support::Motor;

MotorRecord computed(const Motor& m) {
    MotorRecord r;
    m.fill(r);
    motor::checkMotorData(r);
    EXPECT_EQ(r.dataValid, 1) << m.name << " code " << r.errorCode;
    EXPECT_TRUE(model::computeMotorModel(r)) << m.name;
    return r;
}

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

INSTANTIATE_TEST_SUITE_P(Motors, LoadTable, testing::ValuesIn(testing_support::motors),
                         [](const testing::TestParamInfo<Motor>& info) { return std::string(info.param.name); });

}  // namespace
