// The quantities of one operating point, read from an entry of circlePoints.
#include <cassert>
#include <cmath>

#include "model/motor_model.h"

namespace model {

// Both lines pass through (x0, y0): at x = x0 the slope term vanishes and the height is y0 for
// either slope, so both segments of the no-load point are 0.
Real powerLineHeight(const MotorRecord& r, Real x) { return (x - r.x0) * r.powerLineSlope + r.y0; }

Real torqueLineHeight(const MotorRecord& r, Real x) { return (x - r.x0) * r.torqueLineSlope + r.y0; }

Real powerSegment(const MotorRecord& r, CirclePoint p) { return p.y - powerLineHeight(r, p.x); }

Real torqueSegment(const MotorRecord& r, CirclePoint p) { return p.y - torqueLineHeight(r, p.x); }

Real synchronousSpeed(const MotorRecord& r) { return (r.frequency * 60) / r.polePairs; }

// Multiplying the speed by polePairs, instead of dividing 60 * frequency by it, gives the same
// ratio: 50 Hz, 2 pairs and 1450 rpm give (3000 - 2900) / 3000 = 0.033.
Real ratedSlip(const MotorRecord& r) {
    return ((60 * r.frequency) - (r.polePairs * r.ratedSpeedCalc)) / (60 * r.frequency);
}

Real maxTorqueSlip(const MotorRecord& r) {
    const CirclePoint top = r.circlePoints[maxTorqueEntry];
    // y0 cancels in the numerator, which leaves the gap between the two lines at top.x; this is
    // the slip formula of pointExceptPowerFactor written out.
    return (((top.x - r.x0) * r.powerLineSlope) - ((top.x - r.x0) * r.torqueLineSlope)) /
           ((top.y - r.y0) - ((top.x - r.x0) * r.torqueLineSlope));
}

namespace {

// Current, torque and powers of a point; slip, speed, efficiency and power
// factor are the callers'.
OperatingPoint commonQuantities(const MotorRecord& r, CirclePoint p, Real powerHeight, Real torqueHeight) {
    OperatingPoint op;
    op.current = std::sqrt(p.x * p.x + p.y * p.y);
    op.torque = torqueHeight * r.torqueScale;
    op.outputPower = powerHeight * r.powerScale;
    // y is already the active part of the current, so no power factor enters: 380 V and y = 10 A
    // give 6581.6 W.
    op.inputPower = (1.732 * r.ratedVoltage) * p.y;
    return op;
}

// Every quantity but the power factor, by the formulas alone.
OperatingPoint pointExceptPowerFactor(const MotorRecord& r, CirclePoint p) {
    const Real powerHeight = p.y - powerLineHeight(r, p.x);
    const Real torqueHeight = p.y - torqueLineHeight(r, p.x);
    OperatingPoint op = commonQuantities(r, p, powerHeight, torqueHeight);
    // Torque height 10 and power height 9 give slip 0.1, hence 1350 rpm at a synchronous 1500.
    op.slip = (torqueHeight - powerHeight) / torqueHeight;
    op.speed = ((r.frequency * 60) / r.polePairs) * (1 - op.slip);
    op.efficiency = powerHeight / p.y;
    return op;
}

// The angle is measured from the y axis, so x = 3, y = 4 gives 0.8, the same as y over the
// current.
Real powerFactorOf(CirclePoint p) { return std::cos(std::atan(p.x / p.y)); }

}  // namespace

OperatingPoint evaluateOperatingPointExceptPowerFactor(const MotorRecord& r, int entry) {
    assert(entry >= noLoadEntry && entry <= shortCircuitEntry && "only the motor region is evaluated");
    const CirclePoint p = r.circlePoints[entry];
    if (entry != noLoadEntry && entry != shortCircuitEntry) return pointExceptPowerFactor(r, p);

    OperatingPoint op = commonQuantities(r, p, p.y - powerLineHeight(r, p.x), p.y - torqueLineHeight(r, p.x));
    if (entry == noLoadEntry) {
        // The torque line starts here, so the torque height is 0 and the slip
        // formula would divide by it.
        op.slip = 0;
        op.speed = synchronousSpeed(r);
        op.efficiency = 0;
    } else {
        // The formula gives exactly 1 only when the power height is exactly 0; fixed values keep a
        // rounding residue from showing as a small speed.
        op.slip = 1;
        op.speed = 0;
        op.efficiency = 0;
    }
    return op;
}

OperatingPoint evaluateOperatingPointAt(const MotorRecord& r, CirclePoint p) {
    OperatingPoint op = pointExceptPowerFactor(r, p);
    op.powerFactor = powerFactorOf(p);
    return op;
}

OperatingPoint evaluateOperatingPoint(const MotorRecord& r, int entry) {
    // This call comes first so that its assert checks the entry before circlePoints is indexed
    // below.
    OperatingPoint op = evaluateOperatingPointExceptPowerFactor(r, entry);
    op.powerFactor = powerFactorOf(r.circlePoints[entry]);
    return op;
}

}  // namespace model
