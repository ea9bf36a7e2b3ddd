// The true machine behind an exercise: a per-phase T equivalent circuit of the
// equivalent star with a double-cage rotor, solved exactly, and what a test
// bench would read from it.
//
// All arithmetic is additions, products, quotients and square roots of IEEE
// doubles, so the same machine gives the same readings on every machine.
//
//   CircuitPoint p = solveCircuit(machine, 400, 0.03, machine.referenceTemp);
//   std::optional<Real> s = slipForOutput(machine, machine.ratedPower);
#pragma once

#include <limits>
#include <optional>

#include "motor/motor_record.h"

namespace exercise {

using motor::Real;

struct TrueMachine {
    Real ratedPower = 0;    // W, delivered at the shaft
    Real ratedVoltage = 0;  // V, line
    Real frequency = 0;     // Hz
    int polePairs = 1;
    // Ohm per phase of the equivalent star, the rotor's referred to the
    // stator; resistances at referenceTemp. rfe and xm may be infinite (no
    // iron losses, no magnetizing current).
    Real r1 = 0;   // stator resistance
    Real x1 = 0;   // stator leakage reactance
    // The rotor is two cages in parallel, each R/s in series with its leakage
    // reactance at supply frequency: the inner (running) cage r2 + jx2 and the
    // outer (starting) cage, a resistance alone. At small slip the current
    // takes the inner cage's low resistance; at standstill the inner cage's
    // reactance pushes it into the outer one, so the rotor's resistance rises
    // and its reactance falls with the rotor frequency. An infinite r2Outer
    // leaves a single cage.
    Real r2 = 0;   // inner cage resistance
    Real x2 = 0;   // inner cage leakage reactance
    Real r2Outer = std::numeric_limits<Real>::infinity();  // outer cage resistance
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
    Real ironLosses = 0;       // W, in rfe
    Real statorCopperLosses = 0;  // W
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

// The rotor branch as one impedance R/s + jX at `slip` (> 0), ohm: what the
// stator sees of both cages together, resistances at `windingTemp`.
struct RotorImpedance {
    Real resistance = 0;  // R, the slip taken out
    Real reactance = 0;
};
RotorImpedance rotorImpedance(const TrueMachine& m, Real slip, Real windingTemp);

// The locked rotor (slip 1) with the rotor branch replaced by `rotor`, at
// reference temperature: for fitting a rotor to a wanted start.
CircuitPoint solveLocked(const TrueMachine& m, Real lineVoltage, RotorImpedance rotor);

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

// The smallest shaft torque between standstill and the point of largest
// torque (the pull-up torque), at rated voltage and reference temperature.
CircuitPoint pullUpTorquePoint(const TrueMachine& m);

}  // namespace exercise
