// One pass of the model on a scratch copy, committed only when it can be
// shown: every step computable and every value the screens use sound.
#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "model/motor_model.h"
#include "motor/consistency_checks.h"

namespace model {
namespace {

// The 48-bit real has an exponent byte with bias 129 (0 meaning zero) and a
// 39-bit fraction: its values lie between 2^-128 and 2^126 * (2 - 2^-39).
const Real smallestReal48 = std::ldexp(1.0, -128);
const Real largestReal48 = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);

std::array<Real, 40> computedFields(const MotorRecord& r) {
    return {r.ironLosses,     r.mechLosses,       r.noLoadPf,        r.shuntResistance, r.shuntReactance,
            r.seriesResistance, r.seriesReactance, r.copperLosses,   r.scVoltageRated,  r.startCurrent,
            r.scPf,           r.effEstimate,      r.phi0,            r.phiSc,           r.x0,
            r.y0,             r.xSc,              r.ySc,             r.startStatorLossI, r.powerScale,
            r.torqueScale,    r.startTorque,      r.xMid,            r.yMid,            r.xC,
            r.yC,             r.radius,           r.geomAux,         r.powerLineSlope,  r.torqueLineSlope,
            r.xN,             r.yN,               r.ratedPf,         r.ratedTorque,     r.ratedOutputPower,
            r.ratedSpeedCalc, r.ratedEfficiency,  r.xT,              r.yT,              r.maxTorque};
}

bool allFit(std::initializer_list<Real> values) {
    for (Real v : values)
        if (!fitsReal48(v)) return false;
    return true;
}

// What the screens take for granted of a committed model: a real circle, a
// positive starting current and maximum torque, the motor arc above the x
// axis (the power factor divides by y), no zero torque segment where the slip
// divides by it, and texts of their fixed widths.
bool screensCanShow(const MotorRecord& r) {
    for (Real v : computedFields(r))
        if (!fitsReal48(v)) return false;
    if (!(r.radius > 0 && r.maxTorque > 0 && r.startCurrent > 0)) return false;
    for (int i = 1; i <= motor::circlePointCount; ++i) {
        const CirclePoint p = r.circlePoints[i];
        if (!allFit({p.x, p.y})) return false;
        if (i > shortCircuitEntry) continue;  // drawn, never evaluated
        if (!(p.y > 0)) return false;
        if (i != noLoadEntry && i != shortCircuitEntry && torqueSegment(r, p) == 0) return false;
        const OperatingPoint op = evaluateOperatingPoint(r, i);
        if (!allFit({op.current, op.powerFactor, op.slip, op.speed, op.torque, op.outputPower, op.inputPower,
                     op.efficiency}))
            return false;
    }
    return true;
}

}  // namespace

bool fitsReal48(Real value) {
    const Real size = std::fabs(value);
    return value == 0 || (size >= smallestReal48 && size <= largestReal48);
}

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
