// The motor model: equivalent circuit, circle diagram and operating points.
//
// Pure computation on a motor record; it knows nothing of screens. Every
// formula is evaluated left to right as written, with IEEE doubles and no
// fused multiply-add, so results do not depend on compiler or processor.
//
// Usage: after checkMotorData has left dataValid 1, call computeMotorModel(r).
// It either commits every computed field and circlePoints, or leaves them as
// they were and reports code 13. The screens then call evaluateOperatingPoint
// for entries 1..130 of a record whose model was committed.
#pragma once

#include "motor/motor_record.h"
#include "motor/real48.h"

namespace model {

using motor::CirclePoint;
using motor::MotorRecord;
using motor::Real;

// The two steps of the model, each saying whether every division had a
// non-zero divisor and every square root a non-negative argument. A failed
// operation yields 0 and the step goes on, so no infinity or NaN comes from
// it; the fields written are then meaningless and must not be committed.
// Losses, equivalent-circuit parameters, the no-load and short-circuit points,
// the scales and the starting torque (precondition: checkMotorData passed):
bool tryComputeEquivalentCircuit(MotorRecord& r);
// Raised centre, radius, power and torque lines, rated and maximum-torque
// points and the 170 entries of circlePoints, after the step above:
bool tryBuildCircleDiagram(MotorRecord& r);

// Runs both steps on a scratch copy and commits the results into `r` only when
// every step succeeded and every result the screens rely on holds. Returns
// false otherwise, with dataValid 0, errorCode 13 and the computed fields of
// `r` left as they were. On success dataValid and errorCode are not touched.
bool computeMotorModel(MotorRecord& r);

// Every value the model commits fits the archives' 48-bit real.
using motor::fitsReal48;

// Height of the power line and of the torque line above the x axis at x.
Real powerLineHeight(const MotorRecord& r, Real x);
Real torqueLineHeight(const MotorRecord& r, Real x);

// Height of a point above the power line (output power / powerScale) and
// above the torque line (torque / torqueScale), in amperes.
Real powerSegment(const MotorRecord& r, CirclePoint p);
Real torqueSegment(const MotorRecord& r, CirclePoint p);

// (frequency * 60) / polePairs, in rpm.
Real synchronousSpeed(const MotorRecord& r);

// The slip at the speed computed for rated current (ratedSpeedCalc), not at
// the nameplate speed.
Real ratedSlip(const MotorRecord& r);
// The slip at the maximum-torque point (entry 90): the height between the two
// lines over the height above the torque line, both from the no-load point.
Real maxTorqueSlip(const MotorRecord& r);

struct OperatingPoint {
    Real current = 0;      // A
    Real powerFactor = 0;  // cos phi
    Real slip = 0;         // 0 synchronous, 1 standstill
    Real speed = 0;        // rpm
    Real torque = 0;       // N m
    Real outputPower = 0;  // W
    Real inputPower = 0;   // W
    Real efficiency = 0;   // fraction
};

// Entries that have fixed slip, speed and efficiency.
constexpr int noLoadEntry = 1;
constexpr int ratedEntry = 20;
constexpr int maxTorqueEntry = 90;
constexpr int shortCircuitEntry = 130;

// The operating point at entry 1..130 of circlePoints, with the fixed values
// of entries 1 and 130. Safe (finite) on any record computeMotorModel committed.
OperatingPoint evaluateOperatingPoint(const MotorRecord& r, int entry);
// The same with powerFactor left 0: the arc tangent and the cosine are most of
// the cost, and the soundness checks need no power factor (see screensCanShow).
OperatingPoint evaluateOperatingPointExceptPowerFactor(const MotorRecord& r, int entry);
// The same formulas at any point of the motor arc between two entries, away
// from the no-load and short-circuit points (the slip divides by the height
// above the torque line, 0 at the no-load point).
OperatingPoint evaluateOperatingPointAt(const MotorRecord& r, CirclePoint p);

}  // namespace model
