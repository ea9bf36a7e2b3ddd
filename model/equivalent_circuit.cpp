// Loss separation, equivalent circuit and the two measured points of the
// circle diagram, step by step in the order the model defines them.
#include <cmath>
#include <optional>

#include "model/circuit_steps.h"
#include "model/guarded_arithmetic.h"
#include "model/motor_model.h"

namespace model {
namespace {

// Every step, writing the results into `r` and the values the record does not
// keep into `steps`.
bool computeEquivalentCircuit(MotorRecord& r, CircuitSteps& steps) {
    GuardedArithmetic g;
    // The stator copper losses of both no-load tests use the resistance as
    // measured, without temperature correction.
    const Real noLoadNet = r.noLoadPower - 3 * r.statorResistance * r.noLoadCurrent * r.noLoadCurrent;
    steps.noLoadNet = noLoadNet;
    steps.reducedNet = r.reducedPower - 3 * r.statorResistance * r.reducedCurrent * r.reducedCurrent;
    const Real lossCoefficient =
        g.quotient((noLoadNet - r.reducedPower) + 3 * r.statorResistance * r.reducedCurrent * r.reducedCurrent,
                   r.ratedVoltage * r.ratedVoltage - r.reducedVoltage * r.reducedVoltage);
    steps.lossCoefficient = lossCoefficient;
    r.ironLosses = lossCoefficient * r.ratedVoltage * r.ratedVoltage;
    r.mechLosses = noLoadNet - r.ironLosses;
    r.noLoadPf = g.quotient(r.mechLosses + r.ironLosses, 1.732 * r.ratedVoltage * r.noLoadCurrent);
    r.shuntResistance = g.quotient(r.ratedVoltage * r.ratedVoltage, r.mechLosses + r.ironLosses);
    r.shuntReactance = g.quotient(r.shuntResistance * r.noLoadPf, g.root(1 - r.noLoadPf * r.noLoadPf));

    // Short-circuit voltage and copper loss referred to rated current. The iron
    // losses in the locked-rotor test are twice the rated-voltage iron losses
    // scaled by the square of the voltage ratio.
    const Real scVoltageRef = g.quotient(r.scVoltage * r.ratedCurrent, r.scCurrent);
    const Real voltageRatio = g.quotient(r.scVoltage, r.ratedVoltage);
    const Real currentRatio = g.quotient(r.ratedCurrent, r.scCurrent);
    const Real scLossRef = (r.scPower - 2 * r.ironLosses * (voltageRatio * voltageRatio)) * (currentRatio * currentRatio);
    const Real seriesResistanceMeas = g.quotient(scLossRef, (r.ratedCurrent * r.ratedCurrent) * 3);
    steps.scVoltageRef = scVoltageRef;
    steps.scLossRef = scLossRef;
    steps.seriesResistanceMeas = seriesResistanceMeas;
    // The reactance comes from the resistance at the measuring temperature.
    const Real phaseImpedance = g.quotient(scVoltageRef, 1.732 * r.ratedCurrent);
    r.seriesReactance = g.root(phaseImpedance * phaseImpedance - seriesResistanceMeas * seriesResistanceMeas);
    r.seriesResistance = g.quotient((235 + r.referenceTemp) * seriesResistanceMeas, 235 + r.measureTemp);
    r.copperLosses = 3 * r.seriesResistance * (r.ratedCurrent * r.ratedCurrent);
    const Real seriesImpedance =
        g.root(r.seriesResistance * r.seriesResistance + r.seriesReactance * r.seriesReactance);
    steps.seriesImpedance = seriesImpedance;
    r.scVoltageRated = seriesImpedance * 1.732 * r.ratedCurrent;
    r.startCurrent = g.quotient(r.ratedVoltage, seriesImpedance * 1.732);
    r.scPf = g.quotient(r.seriesResistance, seriesImpedance);
    r.effEstimate = g.quotient(r.ratedPower, motor::effEstimateDivisor(r));

    r.phi0 = std::atan(g.quotient(g.root(1 - r.noLoadPf * r.noLoadPf), r.noLoadPf));
    r.phiSc = std::atan(g.quotient(g.root(1 - r.scPf * r.scPf), r.scPf));
    r.x0 = std::sin(r.phi0) * r.noLoadCurrent;
    r.y0 = std::cos(r.phi0) * r.noLoadCurrent;
    r.xSc = std::sin(r.phiSc) * r.startCurrent;
    r.ySc = std::cos(r.phiSc) * r.startCurrent;

    // Here the measured stator resistance is brought to the conventional
    // temperature with the 235 rule.
    r.startStatorLossI = g.quotient(3 * r.statorResistance * (235 + r.referenceTemp) * (r.startCurrent * r.startCurrent),
                                    1.732 * r.ratedVoltage * (235 + r.measureTemp));
    r.powerScale = 1.732 * r.ratedVoltage;
    r.torqueScale = g.quotient(r.powerScale * r.polePairs, 6.28318530718 * r.frequency);
    r.startTorque = ((r.ySc - r.y0) - r.startStatorLossI) * r.torqueScale;
    return !g.failed;
}

}  // namespace

bool tryComputeEquivalentCircuit(MotorRecord& r) {
    CircuitSteps unused;
    return computeEquivalentCircuit(r, unused);
}

CircuitSteps circuitSteps(const MotorRecord& r) {
    MotorRecord scratch = r;
    CircuitSteps steps;
    computeEquivalentCircuit(scratch, steps);
    return steps;
}

std::optional<Real> testPowerFactor(Real voltage, Real current, Real power) {
    const Real apparent = 1.732 * voltage * current;
    if (apparent == 0) return std::nullopt;
    return power / apparent;
}

}  // namespace model
