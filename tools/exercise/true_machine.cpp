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

// Admittance of the rotor branch at `slip` (> 0): the inner cage r2/s + jx2
// in parallel with the outer cage r2Outer/s.
Complex rotorAdmittance(const TrueMachine& m, Real slip, Real factor) {
    const Complex inner = inverse(Complex{m.r2 * factor / slip, m.x2});
    if (std::isinf(m.r2Outer)) return inner;
    return inner + Complex{slip / (m.r2Outer * factor), 0};
}

// The circuit fed at `lineVoltage` with the rotor branch of admittance y2
// (nothing when the rotor is open, at slip 0).
CircuitPoint solveWith(const TrueMachine& m, Real lineVoltage, Real slip, Real factor, const Complex* y2) {
    const Complex z1{m.r1 * factor, m.x1};
    const Complex ym = magnetizingAdmittance(m);
    // The magnetizing branch and the rotor in parallel, then the stator.
    const Complex parallel = inverse(y2 ? ym + *y2 : ym);
    const Complex phaseVoltage{lineVoltage / sqrt3, 0};
    const Complex statorCurrent = phaseVoltage / (z1 + parallel);
    // The voltage across the magnetizing branch and the rotor.
    const Complex airGapVoltage = statorCurrent * parallel;

    CircuitPoint p;
    p.slip = slip;
    p.current = magnitude(statorCurrent);
    // Active power V I cos(phi) per phase; the phase voltage is real.
    p.inputPower = 3 * phaseVoltage.re * statorCurrent.re;
    p.powerFactor = p.current == 0 ? 0 : statorCurrent.re / p.current;
    p.statorCopperLosses = 3 * norm(statorCurrent) * (m.r1 * factor);
    p.ironLosses = std::isinf(m.rfe) ? 0 : 3 * norm(airGapVoltage) / m.rfe;
    // What the rotor branch takes: |E|^2 times the real part of its admittance.
    p.airGapPower = y2 ? 3 * norm(airGapVoltage) * y2->re : 0;
    const Real speedShare = 1 - slip;
    p.mechLosses = m.mechLosses * speedShare * speedShare;
    p.outputPower = p.airGapPower * speedShare - p.mechLosses;
    const Real omega = synchronousOmega(m);
    p.electromagneticTorque = p.airGapPower / omega;
    p.shaftTorque = p.electromagneticTorque - m.mechLosses * speedShare / omega;
    p.efficiency = p.inputPower > 0 && p.outputPower > 0 ? p.outputPower / p.inputPower : 0;
    return p;
}

}  // namespace

Real temperatureFactor(const TrueMachine& m, Real windingTemp) {
    return (235 + windingTemp) / (235 + m.referenceTemp);
}

Real synchronousOmega(const TrueMachine& m) { return 6.28318530718 * m.frequency / m.polePairs; }

CircuitPoint solveCircuit(const TrueMachine& m, Real lineVoltage, Real slip, Real windingTemp) {
    const Real factor = temperatureFactor(m, windingTemp);
    if (slip == 0) return solveWith(m, lineVoltage, slip, factor, nullptr);
    const Complex y2 = rotorAdmittance(m, slip, factor);
    return solveWith(m, lineVoltage, slip, factor, &y2);
}

RotorImpedance rotorImpedance(const TrueMachine& m, Real slip, Real windingTemp) {
    const Complex z2 = inverse(rotorAdmittance(m, slip, temperatureFactor(m, windingTemp)));
    return {z2.re * slip, z2.im};
}

CircuitPoint solveLocked(const TrueMachine& m, Real lineVoltage, RotorImpedance rotor) {
    const Complex y2 = inverse(Complex{rotor.resistance, rotor.reactance});
    return solveWith(m, lineVoltage, 1, 1, &y2);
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
    // steps on either side of it. A double cage may give two humps; the walk
    // finds the higher, and within a step the torque has one maximum.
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

CircuitPoint pullUpTorquePoint(const TrueMachine& m) {
    const Real top = maximumTorquePoint(m).slip;
    // The least of a walk from standstill down to the maximum in steps of 1 %
    // of slip: a dip of a double cage is wide, and the answer is a figure for
    // the README and the tests, not a reading.
    CircuitPoint least = solveCircuit(m, m.ratedVoltage, 1, m.referenceTemp);
    for (Real s = 0.99; s > top; s -= 0.01) {
        const CircuitPoint p = solveCircuit(m, m.ratedVoltage, s, m.referenceTemp);
        if (p.shaftTorque < least.shaftTorque) least = p;
    }
    return least;
}

}  // namespace exercise
