#include "tools/exercise/true_machine.h"

#include <cmath>

namespace exercise {

namespace {

// The few complex operations the circuit needs, written out so that no
// library routine (hypot, the library's complex division) enters the result.
struct Complex {
    Real re = 0;
    Real im = 0;
};
Complex operator+(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }
Complex operator*(Complex a, Complex b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
Complex operator/(Complex a, Complex b) {
    const Real d = b.re * b.re + b.im * b.im;
    return {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
}
Real norm(Complex a) { return a.re * a.re + a.im * a.im; }
Real magnitude(Complex a) { return std::sqrt(norm(a)); }
Complex inverse(Complex a) { return Complex{1, 0} / a; }

const Real sqrt3 = std::sqrt(Real{3});

// Admittance of the magnetizing branch, rfe in parallel with xm; an infinite
// element adds nothing.
Complex magnetizingAdmittance(const TrueMachine& m) {
    return {std::isinf(m.rfe) ? 0 : 1 / m.rfe, std::isinf(m.xm) ? 0 : -1 / m.xm};
}

// Input impedance per phase and the share of the stator current that flows in
// the rotor branch.
struct Branches {
    Complex inputImpedance;
    Complex rotorShare;  // rotor current / stator current
};
Branches branches(const TrueMachine& m, Real slip, Real factor) {
    const Complex z1{m.r1 * factor, m.x1};
    const Complex ym = magnetizingAdmittance(m);
    if (slip == 0) return {z1 + inverse(ym), {0, 0}};
    const Complex z2{m.r2 * factor / slip, m.x2};
    const Complex y2 = inverse(z2);
    const Complex parallel = inverse(ym + y2);
    return {z1 + parallel, y2 * parallel};
}

}  // namespace

Real temperatureFactor(const TrueMachine& m, Real windingTemp) {
    return (235 + windingTemp) / (235 + m.referenceTemp);
}

Real synchronousOmega(const TrueMachine& m) { return 6.28318530718 * m.frequency / m.polePairs; }

CircuitPoint solveCircuit(const TrueMachine& m, Real lineVoltage, Real slip, Real windingTemp) {
    const Real factor = temperatureFactor(m, windingTemp);
    const Branches b = branches(m, slip, factor);
    const Complex phaseVoltage{lineVoltage / sqrt3, 0};
    const Complex statorCurrent = phaseVoltage / b.inputImpedance;
    const Complex rotorCurrent = statorCurrent * b.rotorShare;

    CircuitPoint p;
    p.slip = slip;
    p.current = magnitude(statorCurrent);
    // Active power V I cos(phi) per phase; the phase voltage is real.
    p.inputPower = 3 * phaseVoltage.re * statorCurrent.re;
    p.powerFactor = p.current == 0 ? 0 : statorCurrent.re / p.current;
    p.airGapPower = slip == 0 ? 0 : 3 * norm(rotorCurrent) * (m.r2 * factor) / slip;
    const Real speedShare = 1 - slip;
    p.mechLosses = m.mechLosses * speedShare * speedShare;
    p.outputPower = p.airGapPower * speedShare - p.mechLosses;
    const Real omega = synchronousOmega(m);
    p.electromagneticTorque = p.airGapPower / omega;
    p.shaftTorque = p.electromagneticTorque - m.mechLosses * speedShare / omega;
    p.efficiency = p.inputPower > 0 && p.outputPower > 0 ? p.outputPower / p.inputPower : 0;
    return p;
}

std::optional<Real> slipForOutput(const TrueMachine& m, Real outputPower, Real lineVoltage, Real windingTemp) {
    auto output = [&](Real s) { return solveCircuit(m, lineVoltage, s, windingTemp).outputPower; };
    // Walk up from a tiny slip in steps of 2 %, so the first step past the
    // wanted power is found before the output falls again beyond its maximum;
    // then halve that step until it stops shrinking.
    Real low = 1e-9;
    if (output(low) >= outputPower) return low;
    Real high = low;
    while (true) {
        high = low * 1.02;
        if (high >= 1) return std::nullopt;
        if (output(high) >= outputPower) break;
        low = high;
    }
    for (int i = 0; i < 200; ++i) {
        const Real middle = (low + high) / 2;
        if (middle <= low || middle >= high) break;
        (output(middle) >= outputPower ? high : low) = middle;
    }
    return high;
}

Real lockedRotorVoltage(const TrueMachine& m, Real current, Real windingTemp) {
    // The current is proportional to the voltage.
    return current / solveCircuit(m, 1, 1, windingTemp).current;
}

CircuitPoint maximumTorquePoint(const TrueMachine& m) {
    auto torque = [&](Real s) { return solveCircuit(m, m.ratedVoltage, s, m.referenceTemp).shaftTorque; };
    // The best of a coarse walk in slip, then a golden-section search in the
    // steps on either side of it (the torque has one maximum in slip).
    Real best = 1e-4;
    Real bestTorque = torque(best);
    for (Real s = best * 1.05; s <= 1; s *= 1.05) {
        if (Real t = torque(s); t > bestTorque) bestTorque = t, best = s;
    }
    if (torque(1) > bestTorque) best = 1;
    Real low = best / 1.05;
    Real high = best * 1.05 > 1 ? 1 : best * 1.05;
    const Real ratio = (std::sqrt(Real{5}) - 1) / 2;
    Real a = high - ratio * (high - low);
    Real b = low + ratio * (high - low);
    Real ta = torque(a);
    Real tb = torque(b);
    for (int i = 0; i < 100 && high - low > 1e-12 * high; ++i) {
        if (ta < tb) {
            low = a, a = b, ta = tb;
            b = low + ratio * (high - low), tb = torque(b);
        } else {
            high = b, b = a, tb = ta;
            a = high - ratio * (high - low), ta = torque(a);
        }
    }
    return solveCircuit(m, m.ratedVoltage, (low + high) / 2, m.referenceTemp);
}

}  // namespace exercise
