#include "tools/exercise/machine_fit.h"

#include <cmath>

namespace exercise {

namespace {

// The losses at rated output the targets ask for, W.
struct LossBudget {
    Real friction = 0;
    Real rotorCopper = 0;
    Real iron = 0;
    Real statorCopper = 0;
    Real airGap = 0;  // the air-gap power: output, friction and rotor copper
};

LossBudget lossBudget(const MachineTargets& t) {
    const Real output = t.machine.ratedPower;
    const Real losses = output / t.efficiency - output;
    LossBudget b;
    b.friction = t.frictionShare * losses;
    // The shaft's power and friction are what the air gap gives less the
    // rotor copper losses: (1 - s) of it.
    b.airGap = (output + b.friction) / (1 - t.ratedSlip);
    b.rotorCopper = t.ratedSlip * b.airGap;
    const Real stator = losses - b.friction - b.rotorCopper;
    b.iron = t.ironShare * stator;
    b.statorCopper = stator - b.iron;
    return b;
}

// The x where a monotonic f meets `target` in [low, high], f(low) and
// f(high) on either side of it: the Illinois form of the false position,
// which keeps the bracket and converges faster than halving.
template <typename F>
Real meet(F f, Real low, Real high, Real target) {
    Real fLow = f(low) - target;
    Real fHigh = f(high) - target;
    if (fLow == 0) return low;
    if (fHigh == 0) return high;
    // Which end moved last: -1 low, +1 high. The value at an end that stays
    // twice in a row is halved, so that end moves too.
    int moved = 0;
    Real x = low;
    for (int i = 0; i < 200; ++i) {
        x = (low * fHigh - high * fLow) / (fHigh - fLow);
        if (!(x > low && x < high)) x = (low + high) / 2;
        const Real fx = f(x) - target;
        if (std::fabs(fx) <= 1e-14 * std::fabs(target) || high - low <= 1e-15 * std::fabs(high)) return x;
        if ((fx > 0) == (fHigh > 0)) {
            high = x, fHigh = fx;
            if (moved == 1) fLow /= 2;
            moved = 1;
        } else {
            low = x, fLow = fx;
            if (moved == -1) fHigh /= 2;
            moved = -1;
        }
    }
    return x;
}

// The locked rotor's impedance, at reference temperature, that gives the
// wanted starting current and torque at rated voltage, the stator taking
// `share` of the leakage reactance: x1 = share X, the rotor (1 - share) X.
// The rotor's resistance at standstill is at least its running one; when the
// running resistance alone gives more torque than wanted, that is the answer
// (a single cage) and the torque comes out above the wish.
struct Standstill {
    Real resistance = 0;
    Real reactance = 0;  // X, stator and rotor together
};

std::optional<Standstill> standstillFor(TrueMachine m, Real share, Real lowestResistance, Real current,
                                        Real torque) {
    auto locked = [&](Real r, Real x) {
        m.x1 = share * x;
        return solveLocked(m, m.ratedVoltage, {r, (1 - share) * x});
    };
    // The current falls as either the rotor's resistance or the reactance grows.
    auto currentAt = [&](Real r, Real x) { return locked(r, x).current; };
    if (!(currentAt(lowestResistance, 0) > current)) return std::nullopt;
    // The largest resistance that still lets the current through, with no reactance.
    Real highest = 2 * lowestResistance;
    for (int i = 0; currentAt(highest, 0) > current; ++i) {
        if (i == 100) return std::nullopt;
        highest *= 2;
    }
    highest = meet([&](Real r) { return -currentAt(r, 0); }, lowestResistance, highest, -current);
    // Along the resistances, the reactance that gives the current; there the
    // torque grows with the resistance.
    auto reactanceFor = [&](Real r) {
        Real x = 1;
        for (int i = 0; currentAt(r, x) > current && i < 100; ++i) x *= 2;
        return meet([&](Real y) { return -currentAt(r, y); }, 0, x, -current);
    };
    auto torqueAt = [&](Real r) { return locked(r, reactanceFor(r)).electromagneticTorque; };
    if (torqueAt(lowestResistance) >= torque) return Standstill{lowestResistance, reactanceFor(lowestResistance)};
    if (torqueAt(highest) < torque) return std::nullopt;
    const Real r = meet(torqueAt, lowestResistance, highest, torque);
    return Standstill{r, reactanceFor(r)};
}

// The double cage whose resistance at small slip is `running` (the two cages
// in parallel) and whose impedance at standstill is R + jX. With the outer
// cage's conductance g, the inner cage's admittance at standstill is
// (G - g) - jB, where G - jB = 1 / (R + jX); at small slip the cages add as
// conductances, g + (u^2 + B^2) / u with u = G - g, which equals 1 / running
// for u = B^2 / (1 / running - G). Such a cage exists when running < R;
// with R equal to the running resistance the rotor is a single cage.
bool setDoubleCage(TrueMachine& m, Real running, Real r, Real x) {
    if (!(r > running)) {
        m.r2 = running, m.x2 = x, m.r2Outer = std::numeric_limits<Real>::infinity();
        return true;
    }
    const Real squared = r * r + x * x;
    const Real g = r / squared;
    const Real b = x / squared;
    const Real u = b * b / (1 / running - g);
    const Real inner = u * u + b * b;
    m.r2Outer = 1 / (g - u);
    m.r2 = u / inner;
    m.x2 = b / inner;
    return m.r2Outer > 0 && m.r2 > 0 && m.x2 > 0;
}

}  // namespace

std::optional<TrueMachine> fitMachine(const MachineTargets& t) {
    const LossBudget want = lossBudget(t);
    const Real slip = t.ratedSlip;
    if (!(want.statorCopper > 0 && want.iron > 0 && slip > 0 && slip < 0.5)) return std::nullopt;
    TrueMachine m = t.machine;
    const Real voltage = m.ratedVoltage;
    const Real temp = m.referenceTemp;
    m.mechLosses = want.friction / ((1 - slip) * (1 - slip));

    // A first guess from the powers alone: the current of a power factor of
    // 0.8, the air-gap voltage the rated one.
    const Real guessCurrent = m.ratedPower / (std::sqrt(Real{3}) * voltage * t.efficiency * 0.8);
    m.r1 = want.statorCopper / (3 * guessCurrent * guessCurrent);
    m.rfe = voltage * voltage / want.iron;
    Real running = voltage * voltage * slip / want.airGap;
    m.r2 = running;
    m.x2 = 0.05 * voltage * voltage / m.ratedPower;
    m.x1 = m.x2;
    m.r2Outer = std::numeric_limits<Real>::infinity();

    // Each resistance carries one loss, nearly in proportion (the stator
    // copper goes with r1, the iron losses against rfe, the air-gap power at
    // a set slip against the rotor's resistance): scale each by how far its
    // loss is off, fit the start to the rated current and torque of the
    // moment, and go round until nothing moves. A start out of reach in one
    // round may come within reach as the resistances settle; the machine is
    // judged on the last round.
    for (int round = 0; round < 200; ++round) {
        const CircuitPoint rated = solveCircuit(m, voltage, slip, temp);
        const std::optional<Standstill> start =
            standstillFor(m, t.statorLeakageShare, running, t.startCurrent * rated.current,
                          t.startTorque * rated.shaftTorque);
        if (start) {
            m.x1 = t.statorLeakageShare * start->reactance;
            if (!setDoubleCage(m, running, start->resistance, (1 - t.statorLeakageShare) * start->reactance))
                return std::nullopt;
        }
        const CircuitPoint p = solveCircuit(m, voltage, slip, temp);
        const Real statorOff = want.statorCopper / p.statorCopperLosses;
        const Real ironOff = p.ironLosses / want.iron;
        const Real rotorOff = p.airGapPower / want.airGap;
        const Real worst = std::fmax(std::fabs(statorOff - 1), std::fmax(std::fabs(ironOff - 1), std::fabs(rotorOff - 1)));
        if (worst < 1e-12) {
            if (!start) return std::nullopt;
            return m;
        }
        // Half the correction (in ratio) at a time: where a resistance is a
        // large part of the impedance, its loss follows it less than in
        // proportion and a whole correction overshoots.
        m.r1 *= std::sqrt(statorOff);
        m.rfe *= std::sqrt(ironOff);
        // Both cages scale with the running resistance until the next fit.
        const Real rotorStep = std::sqrt(rotorOff);
        running *= rotorStep;
        m.r2 *= rotorStep;
        m.r2Outer *= rotorStep;
    }
    return std::nullopt;
}

}  // namespace exercise
