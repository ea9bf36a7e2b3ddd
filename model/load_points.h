// Operating points read off the circle at given output powers: the load table
// of a catalogue (25 to 125 % of the rated output) and curves drawn against
// the output power.
//
// Usage: on a record whose model was committed, loadTable(r) gives the five
// rows; operatingPointAtOutput(r, watts) any one point.
#pragma once

#include <array>
#include <optional>

#include "model/motor_model.h"

namespace model {

// The operating point where the output power first reaches `outputPower` (W)
// on the way from the no-load point (entry 1, 0 W) towards the short-circuit
// point, read between the two neighbouring entries of circlePoints whose
// outputs enclose it, on the straight segment that joins them, as the diagram
// draws the circle. (Between entries 1 and 2 the true arc of a raised centre
// passes left of the no-load point, where the torque and power lines give a
// negative slip; the segment does not.) An entry whose output equals it
// exactly is taken as it is, so 0 W is entry 1 and ratedOutputPower entry 20.
// Nothing for a negative power or one no entry reaches.
std::optional<OperatingPoint> operatingPointAtOutput(const MotorRecord& r, Real outputPower);

// The loads of the table, in per cent of ratedOutputPower, the output at rated
// current, so that the 100 % row is the rated point of the results.
inline constexpr std::array<int, 5> loadPercents{25, 50, 75, 100, 125};

struct LoadPoint {
    int percent;                          // one of loadPercents
    std::optional<OperatingPoint> point;  // nothing where the motor never gives that output
};

std::array<LoadPoint, loadPercents.size()> loadTable(const MotorRecord& r);

}  // namespace model
