// A true machine made to measure: given a rating and what its catalogue
// would say of it (rated efficiency and how its losses split, starting torque
// and current), the T circuit with a double-cage rotor that has exactly
// those figures at rated voltage and reference temperature.
//
//   MachineTargets t;  t.machine = rating, voltage, poles, xm, temperatures
//   t.efficiency = 0.91; ...
//   std::optional<TrueMachine> m = fitMachine(t);  // nothing: not reachable
#pragma once

#include <optional>

#include "tools/exercise/true_machine.h"

namespace exercise {

struct MachineTargets {
    // Rating, voltage, frequency, pole pairs, magnetizing reactance and
    // temperatures are taken as they are; r1, x1, the rotor, rfe and the
    // mechanical losses are fitted.
    TrueMachine machine;
    Real efficiency = 0;          // at rated output
    Real ratedSlip = 0;           // at rated output
    // The losses at rated output: friction and windage take frictionShare
    // of them all; the rotor copper is what the slip gives (the slip times
    // the air-gap power); of what remains the iron takes ironShare and the
    // stator copper the rest.
    Real frictionShare = 0;
    Real ironShare = 0;
    // The stator's share of the leakage reactance seen in the locked-rotor
    // test (x1 over x1 plus the rotor's reactance at standstill).
    Real statorLeakageShare = 0;
    Real startTorque = 0;   // at standstill, per unit of rated shaft torque
    Real startCurrent = 0;  // at standstill, per unit of rated current
};

// The machine, or nothing when no such machine exists (the losses leave
// nothing for the stator, or the start asked for needs more current than the
// windings let through) or the fit does not settle.
std::optional<TrueMachine> fitMachine(const MachineTargets& targets);

}  // namespace exercise
