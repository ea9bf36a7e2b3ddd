// The twelve consistency rules and their messages. Each row of the table
// changes the sample motor so that only the rule under test decides: a rule
// that would also trip over the change (polePairs 10 against ratedSpeed 2935,
// for instance) is kept satisfied by moving another field with it.
#include "motor/consistency_checks.h"
#include "motor/number_text.h"
#include "model/motor_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace motor {
namespace {

struct Change {
    int field;
    Real value;
};

struct CheckCase {
    const char* name;
    std::vector<Change> changes;
    int code;  // 0: every rule holds
};

// Field numbers as on the form.
enum : int {
    ratedPowerNo = 1, ratedVoltageNo, ratedCurrentNo, frequencyNo, polePairsNo, ratedSpeedNo,
    noLoadCurrentNo = 10, noLoadPowerNo, reducedVoltageNo, reducedCurrentNo, reducedPowerNo,
    scVoltageNo, scCurrentNo, scPowerNo, statorResistanceNo, measureTempNo, referenceTempNo
};

const Real nan = std::numeric_limits<Real>::quiet_NaN();
const Real inf = std::numeric_limits<Real>::infinity();

const std::vector<CheckCase> checkCases = {
    {"sample motor passes", {}, 0},
    // Code 12
    {"referenceTemp 115 passes", {{referenceTempNo, 115}}, 0},
    {"referenceTemp 100 fails", {{referenceTempNo, 100}}, 12},
    {"referenceTemp 75.5 fails", {{referenceTempNo, 75.5}}, 12},
    // Code 11
    {"measureTemp 50 passes", {{measureTempNo, 50}}, 0},
    {"measureTemp 51 fails", {{measureTempNo, 51}}, 11},
    {"measureTemp 0 passes", {{measureTempNo, 0}}, 0},
    {"measureTemp -1 fails", {{measureTempNo, -1}}, 11},
    // Code 10: scPower / (scCurrent^2 * 3) = 0.8486 must exceed statorResistance
    {"statorResistance below sc resistance passes", {{statorResistanceNo, 0.84}}, 0},
    {"statorResistance above sc resistance fails", {{statorResistanceNo, 0.85}}, 10},
    // Equality is a failure: scPower / (scCurrent^2 * 3) is exactly 0.5 here.
    {"sc resistance equal to statorResistance fails",
     {{scCurrentNo, 10}, {scVoltageNo, 40}, {scPowerNo, 150}, {statorResistanceNo, 0.5}}, 10},
    {"sc resistance just above statorResistance passes",
     {{scCurrentNo, 10}, {scVoltageNo, 40}, {scPowerNo, 150}, {statorResistanceNo, 0.4999}}, 0},
    // Code 9
    {"sc power factor below no-load one fails", {{scPowerNo, 400}, {statorResistanceNo, 0.3}}, 9},
    // Half the voltage at twice the current: the same denominator bit for bit,
    // so with the same power the two power factors are equal, which fails.
    {"sc power factor equal to no-load one fails",
     {{scVoltageNo, 190}, {scCurrentNo, 2 * roundToReal48(6.8)}, {scPowerNo, 777}}, 9},
    {"sc power factor just above no-load one passes",
     {{scVoltageNo, 190}, {scCurrentNo, 2 * roundToReal48(6.8)}, {scPowerNo, 778}}, 0},
    // Code 8, each alternative alone
    {"scVoltage equal to ratedVoltage fails", {{scVoltageNo, 380}, {scPowerNo, 3000}}, 8},
    {"scVoltage just below ratedVoltage passes", {{scVoltageNo, 379.9}, {scPowerNo, 3000}}, 0},
    {"scCurrent above ratedCurrent fails", {{scCurrentNo, 19.6}}, 8},
    {"sc power factor above 0.7 fails", {{scPowerNo, 1900}}, 8},
    {"sc power factor exactly 0.7 passes", {{scPowerNo, 1.732 * 78.5 * 19.5 * 0.7}}, 0},
    {"sc power factor just above 0.7 fails", {{scPowerNo, std::nextafter(1.732 * 78.5 * 19.5 * 0.7, inf)}}, 8},
    // Code 7, each alternative alone
    {"reducedCurrent equal to noLoadCurrent fails", {{reducedCurrentNo, 6.8}}, 7},
    {"reducedPower equal to noLoadPower fails", {{reducedPowerNo, 777}}, 7},
    {"reducedVoltage equal to ratedVoltage fails", {{reducedVoltageNo, 380}}, 7},
    {"reduced power factor below no-load one fails", {{reducedPowerNo, 230}}, 7},
    // Code 6: no-load power factor above 0.5, with both other tests raised along
    {"no-load power factor 0.514 fails", {{noLoadPowerNo, 2300}, {reducedPowerNo, 1600}, {scPowerNo, 1800}}, 6},
    {"no-load power factor 0.492 passes", {{noLoadPowerNo, 2200}, {reducedPowerNo, 1600}, {scPowerNo, 1800}}, 0},
    {"no-load power factor exactly 0.5 passes",
     {{noLoadPowerNo, 0.5 * (1.732 * 380 * roundToReal48(6.8))}, {reducedPowerNo, 1600}, {scPowerNo, 1800}}, 0},
    {"no-load power factor just above 0.5 fails",
     {{noLoadPowerNo, std::nextafter(0.5 * (1.732 * 380 * roundToReal48(6.8)), inf)}, {reducedPowerNo, 1600},
      {scPowerNo, 1800}}, 6},
    // Code 5
    {"noLoadCurrent equal to ratedCurrent fails", {{noLoadCurrentNo, 19.5}}, 5},
    {"noLoadCurrent just below ratedCurrent passes", {{noLoadCurrentNo, 19.4}}, 0},
    {"noLoadPower equal to ratedPower passes",
     {{ratedPowerNo, 5000}, {noLoadPowerNo, 5000}, {noLoadCurrentNo, 18}, {reducedPowerNo, 700}, {scPowerNo, 1300}}, 0},
    {"noLoadPower above ratedPower fails",
     {{ratedPowerNo, 5000}, {noLoadPowerNo, 5000.5}, {noLoadCurrentNo, 18}, {reducedPowerNo, 700}, {scPowerNo, 1300}}, 5},
    // Code 4
    {"ratedSpeed equal to synchronous speed passes", {{ratedSpeedNo, 3000}}, 0},
    {"ratedSpeed above synchronous speed fails", {{ratedSpeedNo, 3000.5}}, 4},
    // Code 3
    {"polePairs 10 passes", {{polePairsNo, 10}, {ratedSpeedNo, 290}}, 0},
    {"polePairs 11 fails", {{polePairsNo, 11}, {ratedSpeedNo, 270}}, 3},
    // Code 2
    {"frequency 30 passes", {{frequencyNo, 30}, {ratedSpeedNo, 1700}}, 0},
    {"frequency 29 fails", {{frequencyNo, 29}, {ratedSpeedNo, 1700}}, 2},
    {"frequency 70 passes", {{frequencyNo, 70}}, 0},
    {"frequency 71 fails", {{frequencyNo, 71}}, 2},
    // Code 1: ratedPower / (1.732 * 380 * 19.5), sample 0.717
    {"power ratio 0.288 fails", {{ratedPowerNo, 3700}}, 1},
    {"power ratio 0.304 passes", {{ratedPowerNo, 3900}}, 0},
    {"power ratio 0.896 passes", {{ratedPowerNo, 11500}}, 0},
    {"power ratio 0.904 fails", {{ratedPowerNo, 11600}}, 1},
    // Several rules fail: the smallest code is reported.
    {"frequency 80 and referenceTemp 100 report code 2", {{frequencyNo, 80}, {referenceTempNo, 100}}, 2},
    // A field with no number in it (the form stores NaN for a text that does
    // not read back) or an infinity can never pass: code 13, whatever else.
    {"NaN statorResistance", {{statorResistanceNo, nan}}, 13},
    {"infinite scPower", {{scPowerNo, inf}}, 13},
    {"NaN measureTemp", {{measureTempNo, nan}}, 13},
    {"NaN referenceTemp", {{referenceTempNo, nan}}, 13},
    {"NaN noLoadPower and a failed rule", {{noLoadPowerNo, nan}, {frequencyNo, 80}}, 13},
    // A rule that would divide by zero gives 13 even when a smaller rule fails.
    {"zero field and failed rule report 13", {{scCurrentNo, 0}, {referenceTempNo, 100}}, 13},
    {"zero scCurrent and failed rule 1", {{scCurrentNo, 0}, {ratedPowerNo, 3700}}, 13},
    // Quantities beyond the 48-bit real: a divisor that is 0 as a stored real
    // (1e-30 squared), a quotient above its largest value.
    {"sc current squared below the 48-bit range", {{scCurrentNo, 1e-30}}, 13},
    {"sc resistance above the 48-bit range", {{scCurrentNo, 1e-5}, {scPowerNo, 1e38}}, 13},
};

class CheckMotorData : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckMotorData, OnlyTheRuleUnderTestDecides) {
    const CheckCase& c = GetParam();
    MotorRecord r;
    initSampleMotor(r);
    for (const Change& change : c.changes) numericField(r, change.field) = change.value;
    r.errorCode = -1;  // kept when every rule holds
    r.dataValid = 7;
    checkMotorData(r);
    if (c.code == 0) {
        EXPECT_EQ(r.dataValid, 1);
        EXPECT_EQ(r.errorCode, -1);
    } else {
        EXPECT_EQ(r.dataValid, 0);
        EXPECT_EQ(r.errorCode, c.code);
    }
}

std::string caseName(const ::testing::TestParamInfo<CheckCase>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p) {
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Rules, CheckMotorData, ::testing::ValuesIn(checkCases), caseName);

// Every numeric field of the sample motor at 0 and at its negative, as an
// archive can bring them in: the code the rules give, and what is left once the
// model has run on data that passed (as the form and the report tool do it).
// A field that a rule divides by gives 13 at 0; otherwise the rules judge.
struct FieldCase {
    int field;
    int codeAtZero;
    int codeWhenNegative;
};

const FieldCase fieldCases[] = {
    {ratedPowerNo, 1, 1},      {ratedVoltageNo, 13, 1},    {ratedCurrentNo, 13, 1},  {frequencyNo, 2, 2},
    {polePairsNo, 13, 4},      {ratedSpeedNo, 0, 0},       {noLoadCurrentNo, 13, 7}, {noLoadPowerNo, 7, 7},
    {reducedVoltageNo, 13, 7}, {reducedCurrentNo, 13, 7},  {reducedPowerNo, 7, 7},   {scVoltageNo, 13, 8},
    {scCurrentNo, 13, 8},      {scPowerNo, 9, 9},          {statorResistanceNo, 0, 0}, {measureTempNo, 0, 11},
    {referenceTempNo, 12, 12},
};

class ZeroOrNegativeField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ZeroOrNegativeField, GivesTheCodeOfTheRules) {
    for (const bool negative : {false, true}) {
        MotorRecord r;
        initSampleMotor(r);
        Real& value = numericField(r, GetParam().field);
        value = negative ? -value : 0;
        checkMotorData(r);
        if (r.dataValid == 1 && !model::computeMotorModel(r)) {
            ASSERT_EQ(r.errorCode, uncomputableCode);
        }
        const int code = r.dataValid == 1 ? 0 : r.errorCode;
        EXPECT_EQ(code, negative ? GetParam().codeWhenNegative : GetParam().codeAtZero) << "value " << value;
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, ZeroOrNegativeField, ::testing::ValuesIn(fieldCases),
                         [](const ::testing::TestParamInfo<FieldCase>& info) {
                             return "Field" + std::to_string(info.param.field);
                         });

TEST(CheckMotorData, CorrectedDataClearAnEarlierFailure) {
    MotorRecord r;
    initSampleMotor(r);
    r.frequency = 80;
    checkMotorData(r);
    ASSERT_EQ(r.dataValid, 0);
    r.frequency = 50;
    checkMotorData(r);
    EXPECT_EQ(r.dataValid, 1);
}

TEST(WarningFor, FirstLinesAreFiftyEightCharacters) {
    for (int code = 1; code <= uncomputableCode; ++code) {
        WarningLines lines = warningFor(code);
        EXPECT_EQ(std::strlen(lines.first), 58u) << "code " << code;
        EXPECT_LE(std::strlen(lines.second), 58u) << "code " << code;
        bool emptySecond = code == 2 || code == 3 || code == 4 || code == 12;
        EXPECT_EQ(std::strlen(lines.second) == 0, emptySecond) << "code " << code;
    }
    EXPECT_EQ(std::strlen(warningFor(10).second), 58u);
    EXPECT_STREQ(warningFor(4).first, "Velocit\x85 non compatibile col numero di coppie polari.     ");
    EXPECT_STREQ(warningFor(11).second, "tra 0 e 50 [\xF8" "C].");
    EXPECT_STREQ(warningFor(13).first, "Dati non congrui tra di loro: il modello del motore non \x8A ");
    EXPECT_STREQ(warningFor(13).second, "calcolabile. Correggere i valori inseriti.");
}

}  // namespace
}  // namespace motor
