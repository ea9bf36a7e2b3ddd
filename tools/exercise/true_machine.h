// The true machine behind an exercise: a per-phase T equivalent circuit of the
// equivalent star, solved exactly, and what a test bench would read from it.
//
// All arithmetic is additions, products, quotients and square roots of IEEE
// doubles, so the same machine gives the same readings on every machine.
//
//   CircuitPoint p = solveCircuit(machine, 400, 0.03, machine.referenceTemp);
//   std::optional<Real> s = slipForOutput(machine, machine.ratedPower);
#pragma once

#include <optional>

#include "motor/motor_record.h"

namespace exercise {

using motor::Real;

struct TrueMachine {
    Real ratedPower = 0;    // W, delivered at the shaft
    Real ratedVoltage = 0;  // V, line
    Real frequency = 0;     // Hz
    int polePairs = 1;
    // Ohm per phase of the equivalent star; r1 and r2 at referenceTemp. rfe
    // and xm may be infinite (no iron losses, no magnetizing current).
    Real r1 = 0;   // stator resistance
    Real x1 = 0;   // stator leakage reactance
    Real r2 = 0;   // rotor resistance referred to the stator
    Real x2 = 0;   // rotor leakage reactance referred to the stator
    Real xm = 0;   // magnetizing reactance
    Real rfe = 0;  // iron-loss resistance, in parallel with xm
    // Friction and windage at synchronous speed, W; they go with the square of
    // the speed, so they vanish at standstill.
    Real mechLosses = 0;
    Real referenceTemp = 75;  // degrees C of the windings in service (75 or 115)
    Real measureTemp = 20;    // degrees C of the windings on the test bench
};

// The machine fed at `lineVoltage` and turning at `slip`, windings at `windingTemp`.
struct CircuitPoint {
    Real slip = 0;
    Real current = 0;          // A, line
    Real powerFactor = 0;      // of the line current
    Real inputPower = 0;       // W, all three phases
    Real airGapPower = 0;      // W
    Real mechLosses = 0;       // W at this speed
    Real outputPower = 0;      // W at the shaft: air-gap power (1 - slip) less mechLosses
    Real electromagneticTorque = 0;  // N m, air-gap power over synchronous speed
    Real shaftTorque = 0;      // N m, electromagnetic torque less the friction torque
    Real efficiency = 0;       // output over input (0 when either is not positive)
};

// Copper resistance carried from the reference temperature to `windingTemp`
// by the 235 rule the program itself uses.
Real temperatureFactor(const TrueMachine& m, Real windingTemp);

// Synchronous speed, rad/s.
Real synchronousOmega(const TrueMachine& m);

// slip 0 leaves the rotor branch open; slip 1 is the locked rotor.
CircuitPoint solveCircuit(const TrueMachine& m, Real lineVoltage, Real slip, Real windingTemp);

// The smallest slip in (0, 1] at which the shaft delivers `outputPower`
// (0: the no-load running point, where the air-gap power just covers the
// mechanical losses), or nothing when the machine cannot deliver it.
std::optional<Real> slipForOutput(const TrueMachine& m, Real outputPower, Real lineVoltage, Real windingTemp);
inline std::optional<Real> slipForOutput(const TrueMachine& m, Real outputPower) {
    return slipForOutput(m, outputPower, m.ratedVoltage, m.referenceTemp);
}

// The line voltage that drives `current` through the locked rotor.
Real lockedRotorVoltage(const TrueMachine& m, Real current, Real windingTemp);

// The point of largest shaft torque at rated voltage and reference temperature.
CircuitPoint maximumTorquePoint(const TrueMachine& m);

}  // namespace exercise
