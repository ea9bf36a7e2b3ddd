// What a student reads off a circle diagram drawn by hand at the sheet's
// scale, and the tolerance to mark each value by: how far the value moves
// when the drawing is 1 mm off.
//
// A value is read at a point of the circle from lengths on the paper: the
// current is the length ON, the power factor the point's height over ON, the
// efficiency the segment above the power line over the height, the slip the
// segment between the power and the torque line over the segment above the
// torque line, a torque the segment above the torque line times the torque
// scale. Its tolerance is the larger of two changes: the point 1 mm further
// along the circle (either way), and any one of those lengths 1 mm longer or
// shorter (the others as they are).
//
//   auto read = readDiagram(e.record, e.machine.ratedPower, sheetScale);
//   read->slip.value, read->slip.tolerance
#pragma once

#include <optional>

#include "motor/motor_record.h"

namespace exercise {

using motor::Real;

struct ReadValue {
    Real value = 0;      // as the circle diagram gives it
    Real tolerance = 0;  // what 1 mm on the paper changes it by, in its unit
};

struct DiagramReading {
    // Where the parallel to the power line at the height of the rated power
    // meets the circle.
    ReadValue current, powerFactor, efficiency, slip, torque;
    ReadValue maxTorque;    // at M, where the tangent is parallel to the torque line
    ReadValue startTorque;  // at B, the short-circuit point
};

// Nothing when the diagram never reaches `ratedPower` on its motor arc.
// `amperesPerCm` is the scale the diagram is drawn at.
std::optional<DiagramReading> readDiagram(const motor::MotorRecord& r, Real ratedPower, double amperesPerCm);

}  // namespace exercise
