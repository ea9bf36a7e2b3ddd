// What a drawn machine must look like to pass for one of the catalogue: the
// efficiency bands of the classes IE1 to IE3 and the starting performance of
// design N motors, by rated power and poles, and the ranges the draws use
// within them. The sources of each table are in tools/exercise/README.md.
//
//   EfficiencyBand band = efficiencyBand(EfficiencyClass::ie3, 11000, 2);
//   StartingRanges start = startingRanges(11000, 2);
#pragma once

#include <optional>
#include <string>

#include "motor/motor_record.h"

namespace exercise {

using motor::Real;

enum class EfficiencyClass { ie1, ie2, ie3 };

// "IE1", "IE2", "IE3" and back; nothing for any other text.
std::optional<EfficiencyClass> efficiencyClassNamed(const std::string& name);
const char* efficiencyClassName(EfficiencyClass c);

// The rated efficiency of a class, as a fraction: at least `low` (the class's
// minimum) and below `high` (the next class's minimum).
struct EfficiencyBand {
    Real low = 0;
    Real high = 0;
};

// The band of `c` for a rating of the standard series from 0.12 to 1000 kW
// (W) and 1 to 4 pole pairs. The tables are those of 50 Hz; a 60 Hz machine
// is held to the same band (see the README).
EfficiencyBand efficiencyBand(EfficiencyClass c, Real ratedPower, int polePairs);

// A closed range of a ratio to the rated value.
struct Range {
    Real low = 0;
    Real high = 0;
    bool holds(Real value) const { return value >= low && value <= high; }
};

// The starting performance of a machine of that rating (W) and pole pairs,
// as ratios to rated torque and rated current.
struct StartingRanges {
    // Design N limits: the least starting (locked-rotor), pull-up and
    // breakdown torque, and the largest locked-rotor apparent power per rated
    // output (kVA/kW), from which the largest starting current follows.
    Real designStartTorque = 0;
    Real designPullUpTorque = 0;
    Real designBreakdownTorque = 0;
    Real designApparentPower = 0;
    // What the draws aim at: starting torque and current are drawn in these
    // ranges and the rotor fitted to them; a machine whose breakdown torque
    // falls outside its range, whose pull-up torque falls below the design
    // limit, or whose locked-rotor apparent power exceeds it, is drawn again.
    Range startTorque;
    Range startCurrent;
    Range breakdownTorque;
};
StartingRanges startingRanges(Real ratedPower, int polePairs);

// Friction and windage at rated speed, as a share of all the losses at
// rated output, for the synchronous speed (rpm) of the machine: they grow
// with the square of the speed.
Range frictionShare(Real synchronousSpeed);

}  // namespace exercise
