#include "tools/exercise/machine_catalogue.h"

#include <array>
#include <cassert>
#include <cstddef>

namespace exercise {

namespace {

// Least rated efficiency, per cent, of IE1, IE2, IE3 and IE4 at 50 Hz
// (IEC 60034-30-1), for two, four, six and eight poles. One row a rating of
// the standard series; the last row holds from 200 up to 1000 kW.
struct EfficiencyRow {
    Real kilowatts;
    std::array<std::array<Real, 4>, 4> classes;  // [IE1..IE4][2, 4, 6, 8 poles]
};
constexpr EfficiencyRow efficiencyRows[] = {
    {0.12, {{{45.0, 50.0, 38.3, 31.0}, {53.6, 59.1, 50.6, 39.8}, {60.8, 64.8, 57.7, 50.7}, {66.5, 69.8, 64.9, 62.3}}}},
    {0.18, {{{52.8, 57.0, 45.5, 38.0}, {60.4, 64.7, 56.6, 45.9}, {65.9, 69.9, 63.9, 58.7}, {70.8, 74.7, 70.1, 67.2}}}},
    {0.25, {{{58.2, 61.5, 52.1, 43.4}, {64.8, 68.5, 61.6, 50.6}, {69.7, 73.5, 68.6, 64.1}, {74.3, 77.9, 74.1, 70.8}}}},
    {0.37, {{{63.9, 66.0, 59.7, 49.7}, {69.5, 72.7, 67.6, 56.1}, {73.8, 77.3, 73.5, 69.3}, {78.1, 81.1, 78.0, 74.3}}}},
    {0.55, {{{69.0, 70.0, 65.8, 56.1}, {74.1, 77.1, 73.1, 61.7}, {77.8, 80.8, 77.2, 73.0}, {81.5, 83.9, 80.9, 77.0}}}},
    {0.75, {{{72.1, 72.1, 70.0, 61.2}, {77.4, 79.6, 75.9, 66.2}, {80.7, 82.5, 78.9, 75.0}, {83.5, 85.7, 82.7, 78.4}}}},
    {1.1, {{{75.0, 75.0, 72.9, 66.5}, {79.6, 81.4, 78.1, 70.8}, {82.7, 84.1, 81.0, 77.7}, {85.2, 87.2, 84.5, 80.8}}}},
    {1.5, {{{77.2, 77.2, 75.2, 70.2}, {81.3, 82.8, 79.8, 74.1}, {84.2, 85.3, 82.5, 79.7}, {86.5, 88.2, 85.9, 82.6}}}},
    {2.2, {{{79.7, 79.7, 77.7, 74.2}, {83.2, 84.3, 81.8, 77.6}, {85.9, 86.7, 84.3, 81.9}, {88.0, 89.5, 87.4, 84.5}}}},
    {3, {{{81.5, 81.5, 79.7, 77.0}, {84.6, 85.5, 83.3, 80.0}, {87.1, 87.7, 85.6, 83.5}, {89.1, 90.4, 88.6, 85.9}}}},
    {4, {{{83.1, 83.1, 81.4, 79.2}, {85.8, 86.6, 84.6, 81.9}, {88.1, 88.6, 86.8, 84.8}, {90.0, 91.1, 89.5, 87.1}}}},
    {5.5, {{{84.7, 84.7, 83.1, 81.4}, {87.0, 87.7, 86.0, 83.8}, {89.2, 89.6, 88.0, 86.2}, {90.9, 91.9, 90.5, 88.3}}}},
    {7.5, {{{86.0, 86.0, 84.7, 83.1}, {88.1, 88.7, 87.2, 85.3}, {90.1, 90.4, 89.1, 87.3}, {91.7, 92.6, 91.3, 89.3}}}},
    {11, {{{87.6, 87.6, 86.4, 85.0}, {89.4, 89.8, 88.7, 86.9}, {91.2, 91.4, 90.3, 88.6}, {92.6, 93.3, 92.3, 90.4}}}},
    {15, {{{88.7, 88.7, 87.7, 86.2}, {90.3, 90.6, 89.7, 88.0}, {91.9, 92.1, 91.2, 89.6}, {93.3, 93.9, 92.9, 91.2}}}},
    {18.5, {{{89.3, 89.3, 88.6, 86.9}, {90.9, 91.2, 90.4, 88.6}, {92.4, 92.6, 91.7, 90.1}, {93.7, 94.2, 93.4, 91.7}}}},
    {22, {{{89.9, 89.9, 89.2, 87.4}, {91.3, 91.6, 90.9, 89.1}, {92.7, 93.0, 92.2, 90.6}, {94.0, 94.5, 93.7, 92.1}}}},
    {30, {{{90.7, 90.7, 90.2, 88.3}, {92.0, 92.3, 91.7, 89.8}, {93.3, 93.6, 92.9, 91.3}, {94.5, 94.9, 94.2, 92.7}}}},
    {37, {{{91.2, 91.2, 90.8, 88.8}, {92.5, 92.7, 92.2, 90.3}, {93.7, 93.9, 93.3, 91.8}, {94.8, 95.2, 94.5, 93.1}}}},
    {45, {{{91.7, 91.7, 91.4, 89.2}, {92.9, 93.1, 92.7, 90.7}, {94.0, 94.2, 93.7, 92.2}, {95.0, 95.4, 94.8, 93.4}}}},
    {55, {{{92.1, 92.1, 91.9, 89.7}, {93.2, 93.5, 93.1, 91.0}, {94.3, 94.6, 94.1, 92.5}, {95.3, 95.7, 95.1, 93.7}}}},
    {75, {{{92.7, 92.7, 92.6, 90.3}, {93.8, 94.0, 93.7, 91.6}, {94.7, 95.0, 94.6, 93.1}, {95.6, 96.0, 95.4, 94.2}}}},
    {90, {{{93.0, 93.0, 92.9, 90.7}, {94.1, 94.2, 94.0, 91.9}, {95.0, 95.2, 94.9, 93.4}, {95.8, 96.1, 95.6, 94.4}}}},
    {110, {{{93.3, 93.3, 93.3, 91.1}, {94.3, 94.5, 94.3, 92.3}, {95.2, 95.4, 95.1, 93.7}, {96.0, 96.3, 95.8, 94.7}}}},
    {132, {{{93.5, 93.5, 93.5, 91.5}, {94.6, 94.7, 94.6, 92.6}, {95.4, 95.6, 95.4, 94.0}, {96.2, 96.4, 96.0, 94.9}}}},
    {160, {{{93.8, 93.8, 93.8, 91.9}, {94.8, 94.9, 94.8, 93.0}, {95.6, 95.8, 95.6, 94.3}, {96.3, 96.6, 96.2, 95.1}}}},
    {200, {{{94.0, 94.0, 94.0, 92.5}, {95.0, 95.1, 95.0, 93.5}, {95.8, 96.0, 95.8, 94.6}, {96.5, 96.7, 96.3, 95.4}}}},
};

// Design N (IEC 60034-12): least locked-rotor (starting), pull-up and
// breakdown torque, per unit of rated torque, by rated output above the row
// before and up to `kilowatts`, for two, four, six and eight poles. Ratings
// below the first row (0.4 kW and less) are held to it, above the last to
// the last.
struct DesignRow {
    Real kilowatts;
    std::array<std::array<Real, 4>, 3> torques;  // [start, pull-up, breakdown][2, 4, 6, 8 poles]
};
constexpr DesignRow designRows[] = {
    {0.63, {{{1.9, 2.0, 1.7, 1.5}, {1.3, 1.4, 1.2, 1.1}, {2.0, 2.0, 1.7, 1.6}}}},
    {1.0, {{{1.8, 1.9, 1.7, 1.5}, {1.2, 1.3, 1.2, 1.1}, {2.0, 2.0, 1.8, 1.7}}}},
    {1.6, {{{1.8, 1.9, 1.6, 1.4}, {1.2, 1.3, 1.1, 1.0}, {2.0, 2.0, 1.9, 1.8}}}},
    {2.5, {{{1.7, 1.8, 1.6, 1.4}, {1.1, 1.2, 1.1, 1.0}, {2.0, 2.0, 1.9, 1.8}}}},
    {4.0, {{{1.6, 1.7, 1.5, 1.3}, {1.1, 1.2, 1.1, 1.0}, {2.0, 2.0, 1.9, 1.8}}}},
    {6.3, {{{1.5, 1.6, 1.5, 1.3}, {1.0, 1.1, 1.1, 1.0}, {2.0, 2.0, 1.9, 1.8}}}},
    {10, {{{1.5, 1.6, 1.5, 1.3}, {1.0, 1.1, 1.1, 1.0}, {2.0, 2.0, 1.8, 1.7}}}},
    {16, {{{1.4, 1.5, 1.4, 1.2}, {1.0, 1.1, 1.0, 0.9}, {2.0, 2.0, 1.8, 1.7}}}},
    {25, {{{1.3, 1.4, 1.4, 1.2}, {0.9, 1.0, 1.0, 0.9}, {1.9, 1.9, 1.8, 1.7}}}},
    {40, {{{1.2, 1.3, 1.3, 1.2}, {0.9, 1.0, 1.0, 0.9}, {1.9, 1.9, 1.8, 1.7}}}},
    {63, {{{1.1, 1.2, 1.2, 1.1}, {0.8, 0.9, 0.9, 0.8}, {1.8, 1.8, 1.7, 1.7}}}},
    {100, {{{1.0, 1.1, 1.1, 1.0}, {0.7, 0.8, 0.8, 0.7}, {1.8, 1.8, 1.7, 1.6}}}},
    {160, {{{0.9, 1.0, 1.0, 0.9}, {0.7, 0.8, 0.8, 0.7}, {1.7, 1.7, 1.7, 1.6}}}},
    {250, {{{0.8, 0.9, 0.9, 0.9}, {0.6, 0.7, 0.7, 0.7}, {1.7, 1.7, 1.6, 1.6}}}},
    {400, {{{0.75, 0.75, 0.75, 0.75}, {0.6, 0.6, 0.6, 0.6}, {1.6, 1.6, 1.6, 1.6}}}},
    {630, {{{0.65, 0.65, 0.65, 0.65}, {0.5, 0.5, 0.5, 0.5}, {1.6, 1.6, 1.6, 1.6}}}},
};

// Design N: the largest locked-rotor apparent power, kVA per kW of rated
// output, by rated output up to `kilowatts`; held beyond the last row.
struct ApparentPowerRow {
    Real kilowatts;
    Real kvaPerKw;
};
constexpr ApparentPowerRow apparentPowerRows[] = {{6.3, 13}, {25, 12}, {63, 11}, {630, 10}};

// Where catalogues put the starting current of standard motors, per unit of
// rated current, by rated output up to `kilowatts`, for two or four, six and
// eight poles: less for small machines, whose windings' resistance limits it,
// and the less the more poles; and how far above the design N least torques
// the draws go.
struct CatalogueRow {
    Real kilowatts;
    std::array<Range, 3> startCurrent;  // two or four poles, six, eight
};
constexpr CatalogueRow catalogueRows[] = {
    {0.25, {{{2.0, 4.0}, {1.5, 3.5}, {1.2, 3.0}}}},
    {0.55, {{{2.5, 5.0}, {2.0, 4.0}, {1.8, 3.5}}}},
    {2.2, {{{4.0, 7.0}, {3.5, 5.5}, {3.0, 4.5}}}},
    {22, {{{6.0, 8.0}, {5.0, 7.0}, {4.0, 6.5}}}},
    {1000, {{{6.0, 8.0}, {6.0, 8.0}, {5.5, 7.5}}}},
};
constexpr Range startTorqueAboveDesign{0.2, 1.2};
constexpr Real breakdownTorqueAboveDesign = 0.3;
constexpr Real breakdownTorqueHighest = 4.0;

// Friction and windage of a four-pole machine at 50 Hz (1500 rpm), as a
// share of its losses at rated output.
constexpr Range fourPoleFrictionShare{0.04, 0.08};
constexpr Real fourPoleSpeed = 1500;

std::size_t poleColumn(int polePairs) {
    assert(polePairs >= 1 && polePairs <= 4);
    return static_cast<std::size_t>(polePairs - 1);
}

// The first row whose `kilowatts` is at least the rating, else the last.
template <typename Row, std::size_t n>
const Row& rowFor(const Row (&rows)[n], Real ratedPower) {
    for (const Row& row : rows)
        if (ratedPower <= row.kilowatts * 1000) return row;
    return rows[n - 1];
}

}  // namespace

std::optional<EfficiencyClass> efficiencyClassNamed(const std::string& name) {
    if (name == "IE1") return EfficiencyClass::ie1;
    if (name == "IE2") return EfficiencyClass::ie2;
    if (name == "IE3") return EfficiencyClass::ie3;
    return std::nullopt;
}

const char* efficiencyClassName(EfficiencyClass c) {
    switch (c) {
        case EfficiencyClass::ie1: return "IE1";
        case EfficiencyClass::ie2: return "IE2";
        case EfficiencyClass::ie3: return "IE3";
    }
    return "?";
}

EfficiencyBand efficiencyBand(EfficiencyClass c, Real ratedPower, int polePairs) {
    // The series' ratings are exact table rows up to 200 kW; 200 kW and up
    // share the last row. A rating is matched within rounding of its watts.
    const EfficiencyRow* row = &efficiencyRows[std::size(efficiencyRows) - 1];
    for (const EfficiencyRow& r : efficiencyRows) {
        if (ratedPower <= r.kilowatts * 1000 * (1 + 1e-9)) {
            row = &r;
            break;
        }
    }
    const auto index = static_cast<std::size_t>(c);
    const std::size_t poles = poleColumn(polePairs);
    return {row->classes[index][poles] / 100, row->classes[index + 1][poles] / 100};
}

StartingRanges startingRanges(Real ratedPower, int polePairs) {
    const std::size_t poles = poleColumn(polePairs);
    const DesignRow& design = rowFor(designRows, ratedPower);
    StartingRanges s;
    s.designStartTorque = design.torques[0][poles];
    s.designPullUpTorque = design.torques[1][poles];
    s.designBreakdownTorque = design.torques[2][poles];
    s.designApparentPower = rowFor(apparentPowerRows, ratedPower).kvaPerKw;
    s.startTorque = {s.designStartTorque + startTorqueAboveDesign.low,
                     s.designStartTorque + startTorqueAboveDesign.high};
    s.breakdownTorque = {s.designBreakdownTorque + breakdownTorqueAboveDesign, breakdownTorqueHighest};
    s.startCurrent = rowFor(catalogueRows, ratedPower).startCurrent[poles < 2 ? 0 : poles - 1];
    return s;
}

Range frictionShare(Real synchronousSpeed) {
    const Real ratio = synchronousSpeed / fourPoleSpeed;
    return {fourPoleFrictionShare.low * ratio * ratio, fourPoleFrictionShare.high * ratio * ratio};
}

}  // namespace exercise
