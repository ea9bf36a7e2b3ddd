// One pass of the model on a scratch copy, committed only when it can be
// shown: every step computable and every value the screens use sound.
#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "model/motor_model.h"
#include "motor/consistency_checks.h"
#include "motor/record_fields.h"

namespace model {
namespace {

// Every value tested, with no early way out: the loop then has no branch that
// depends on the data.
bool allFit(std::initializer_list<Real> values) {
    bool fit = true;
    for (Real v : values) fit &= fitsReal48(v);
    return fit;
}

// What the screens take for granted of a committed model: a real circle, a
// positive starting current and maximum torque, the motor arc above the x
// axis (the power factor divides by y), no zero torque segment where the slip
// divides by it, and texts of their fixed widths.
bool screensCanShow(const MotorRecord& r) {
    for (const motor::ComputedQuantity& quantity : motor::computedQuantities)
        if (!fitsReal48(r.*quantity.member)) return false;
    if (!(r.radius > 0 && r.maxTorque > 0 && r.startCurrent > 0)) return false;
    for (int i = 1; i <= motor::circlePointCount; ++i) {
        const CirclePoint p = r.circlePoints[i];
        if (!allFit({p.x, p.y})) return false;
        if (i > shortCircuitEntry) continue;  // drawn, never evaluated
        if (!(p.y > 0)) return false;
        if (i != noLoadEntry && i != shortCircuitEntry && torqueSegment(r, p) == 0) return false;
        // The power factor needs no check: above the x axis x / y is finite,
        // its arc tangent lies within the double nearest pi/2, and the cosine
        // of that is 6.1E-17, so the power factor lies in (6.1E-17, 1] and
        // always fits.
        const OperatingPoint op = evaluateOperatingPointExceptPowerFactor(r, i);
        if (!allFit({op.current, op.slip, op.speed, op.torque, op.outputPower, op.inputPower, op.efficiency}))
            return false;
    }
    return true;
}

}  // namespace

bool computeMotorModel(MotorRecord& r) {
    MotorRecord scratch = r;
    const bool computed = tryComputeEquivalentCircuit(scratch) && tryBuildCircleDiagram(scratch);
    if (computed && screensCanShow(scratch)) {
        r = std::move(scratch);
        return true;
    }
    r.dataValid = 0;
    r.errorCode = motor::uncomputableCode;
    return false;
}

}  // namespace model
