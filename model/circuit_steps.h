// What a written account of the method needs beyond the record: the values
// the equivalent circuit works out on the way and does not keep, and the power
// factor of a test reading.
//
// Usage: on a record whose model was committed, circuitSteps(r) runs the
// equivalent circuit's steps again on a copy, so its values are the very ones
// behind the record's results.
#pragma once

#include <optional>

#include "motor/motor_record.h"

namespace model {

using motor::MotorRecord;
using motor::Real;

struct CircuitSteps {
    Real noLoadNet = 0;             // W: noLoadPower less the stator copper loss 3 R I0^2
    Real reducedNet = 0;            // W: reducedPower less its stator copper loss
    Real lossCoefficient = 0;       // W/V^2: iron losses over the square of the voltage
    Real scVoltageRef = 0;          // V: locked-rotor voltage brought to rated current
    Real scLossRef = 0;             // W: locked-rotor copper losses at rated current
    Real seriesResistanceMeas = 0;  // ohm: series resistance at the measuring temperature
    Real seriesImpedance = 0;       // ohm: series impedance at the conventional temperature
};

// The equivalent circuit's values along the way, for the record's inputs.
CircuitSteps circuitSteps(const MotorRecord& r);

// The power factor of a three-phase reading, power / (1.732 * voltage *
// current); nothing when voltage or current is 0.
std::optional<Real> testPowerFactor(Real voltage, Real current, Real power);

}  // namespace model
