#include "tools/exercise/diagram_reading.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

#include "model/motor_model.h"
#include "tools/exercise/exercise_set.h"

namespace exercise {
namespace {

using motor::CirclePoint;

// The lengths a value is read from at a point, amperes.
struct Lengths {
    Real phasor = 0;    // ON
    Real height = 0;    // the point above the x axis
    Real power = 0;     // the segment above the power line
    Real rotor = 0;     // the segment between the power and the torque line
    Real torque = 0;    // the segment above the torque line
};

Lengths lengthsAt(const motor::MotorRecord& r, CirclePoint p) {
    const Real power = model::powerSegment(r, p), torque = model::torqueSegment(r, p);
    return {std::hypot(p.x, p.y), p.y, power, torque - power, torque};
}

// The point of the circle `step` amperes along it from `p` (counter-clockwise
// for a positive step, as seen on the paper).
CirclePoint alongCircle(const motor::MotorRecord& r, CirclePoint p, Real step) {
    const Real angle = std::atan2(p.y - r.yC, p.x - r.xC) + step / r.radius;
    return {r.xC + r.radius * std::cos(angle), r.yC + r.radius * std::sin(angle)};
}

// A value read from lengths, each of which may be drawn `mm` longer or shorter
// in turn, at a point that may lie `mm` either way along the circle.
ReadValue readAt(const motor::MotorRecord& r, CirclePoint p, Real mm, const std::function<Real(const Lengths&)>& value,
                 std::initializer_list<Real Lengths::*> readFrom) {
    const Lengths at = lengthsAt(r, p);
    ReadValue out{value(at), 0};
    const auto consider = [&](const Lengths& changed) {
        const Real v = value(changed);
        if (std::isfinite(v)) out.tolerance = std::max(out.tolerance, std::fabs(v - out.value));
    };
    for (Real way : {-mm, mm}) {
        consider(lengthsAt(r, alongCircle(r, p, way)));
        for (Real Lengths::*length : readFrom) {
            Lengths changed = at;
            changed.*length += way;
            consider(changed);
        }
    }
    return out;
}

}  // namespace

std::optional<DiagramReading> readDiagram(const motor::MotorRecord& r, Real ratedPower, double amperesPerCm) {
    const std::optional<CirclePoint> n = circlePointAtOutput(r, ratedPower);
    if (!n) return std::nullopt;
    const Real mm = amperesPerCm / 10;  // amperes of 1 mm on the paper
    const Real kC = r.torqueScale;
    const auto slip = [](const Lengths& l) { return l.rotor / l.torque; };
    const auto torque = [kC](const Lengths& l) { return l.torque * kC; };
    DiagramReading d;
    d.current = readAt(r, *n, mm, [](const Lengths& l) { return l.phasor; }, {&Lengths::phasor});
    d.powerFactor = readAt(r, *n, mm, [](const Lengths& l) { return l.height / l.phasor; }, {&Lengths::height, &Lengths::phasor});
    d.efficiency = readAt(r, *n, mm, [](const Lengths& l) { return l.power / l.height; }, {&Lengths::power, &Lengths::height});
    d.slip = readAt(r, *n, mm, slip, {&Lengths::rotor, &Lengths::torque});
    d.torque = readAt(r, *n, mm, torque, {&Lengths::torque});
    d.maxTorque = readAt(r, {r.xT, r.yT}, mm, torque, {&Lengths::torque});
    d.startTorque = readAt(r, {r.xSc, r.ySc}, mm, torque, {&Lengths::torque});
    return d;
}

}  // namespace exercise
