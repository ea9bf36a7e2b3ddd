#include "tools/exercise/exercise_set.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

#include "archive/archive_format.h"
#include "model/motor_model.h"
#include "motor/number_text.h"
#include "tools/exercise/machine_fit.h"

namespace exercise {

namespace {

// The magnetizing reactance in per unit of the impedance base U^2 / P (rated
// line voltage squared over rated output) of a four-pole machine, at a few
// ratings of the series; between them it goes with the rating's place in the
// series, which is close to logarithmic in power.
struct Anchor {
    Real kilowatts;
    Real perUnit;
};
constexpr Anchor magnetizingAnchors[] = {{0.12, 0.6}, {0.75, 1.1}, {110, 2.4}, {1000, 3.0}};
// The nominal value times a share drawn in [0.8, 1.2).
constexpr Real spreadLow = 0.8;
constexpr Real spreadHigh = 1.2;
// Machines with more poles draw more magnetizing current.
constexpr Real magnetizingByPolePairs[] = {0, 1.2, 1.0, 0.85, 0.75};
// Shares of two-, four-, six- and eight-pole machines, in hundredths.
constexpr int polePairShare[] = {0, 30, 45, 20, 5};
// The rated slip of a four-pole machine, at a few ratings of the series as
// catalogues list them; between them it goes with the rating's place in the
// series. Machines with more poles slip more.
struct SlipAnchor {
    Real kilowatts;
    Range slip;
};
constexpr SlipAnchor slipAnchors[] = {
    {0.12, {0.09, 0.13}}, {0.75, {0.05, 0.08}}, {11, {0.022, 0.035}}, {110, {0.008, 0.015}}, {1000, {0.004, 0.008}}};
constexpr Real slipByPolePairs[] = {0, 0.9, 1.0, 1.15, 1.3};
// Of the losses left to the stator and the iron, the iron takes this share.
constexpr Range ironShare{0.3, 0.45};
// The stator's share of the locked-rotor leakage reactance: the IEEE 112 test
// procedure puts it at 0.4 for NEMA design B (IEC design N) motors and at 0.3
// for design C (double-cage) ones.
constexpr Range statorLeakageShare{0.3, 0.4};
// The rated efficiency is drawn inside its band, off its edges by this share
// of the band's width.
constexpr Real bandMargin = 0.05;
// Of the machines from 75 kW up at 50 Hz, one in three is wound for 690 V.
constexpr Real highVoltageFrom = 75000;
// Insulation classes F and H (115 degrees C) are the rule today, A, E and B
// (75 degrees C) are still met; seven in ten are drawn of the first kind.
constexpr Real hotClassShare = 0.7;
// The cold measurement and the bench tests are made in a room of 15 to 25 degrees C.
constexpr int roomTempLow = 15;
constexpr int roomTempCount = 11;
// The second no-load test at 50 % to 70 % of rated voltage.
constexpr Real reducedShareLow = 0.5;
constexpr Real reducedShareHigh = 0.7;

// The place of `power` in the rating series, 0 for the smallest rating.
int seriesPlace(Real power) {
    const auto& series = ratingSeries();
    int at = 0;
    for (int i = 0; i < static_cast<int>(series.size()); ++i)
        if (series[static_cast<std::size_t>(i)] <= power) at = i;
    return at;
}

// Where `power` lies between two ratings of `anchors` (the two around it),
// by its place in the series: the index of the upper one and the share of
// the way from the lower, 0 to 1.
template <typename A, std::size_t n>
std::pair<std::size_t, Real> between(const A (&anchors)[n], Real power) {
    const int at = seriesPlace(power);
    std::size_t i = 1;
    while (i + 1 < n && at > seriesPlace(anchors[i].kilowatts * 1000)) ++i;
    const int low = seriesPlace(anchors[i - 1].kilowatts * 1000);
    const Real share = static_cast<Real>(at - low) / (seriesPlace(anchors[i].kilowatts * 1000) - low);
    return {i, std::clamp<Real>(share, 0, 1)};
}

Real along(Real low, Real high, Real share) { return low + (high - low) * share; }

// The nominal magnetizing reactance of a four-pole machine of that rating, per unit.
Real magnetizingPerUnit(Real power) {
    const auto [i, share] = between(magnetizingAnchors, power);
    return along(magnetizingAnchors[i - 1].perUnit, magnetizingAnchors[i].perUnit, share);
}

// The range of the rated slip of that rating and pole pairs.
Range slipRange(Real power, int polePairs) {
    const auto [i, share] = between(slipAnchors, power);
    const Real poles = slipByPolePairs[polePairs];
    return {along(slipAnchors[i - 1].slip.low, slipAnchors[i].slip.low, share) * poles,
            along(slipAnchors[i - 1].slip.high, slipAnchors[i].slip.high, share) * poles};
}

Real drawIn(Random& random, Range range) { return random.uniform(range.low, range.high); }

// What a four-digit instrument shows, exactly as the form reads it back. A
// value beyond the texts' two exponent digits reads 0, which the checks refuse,
// so such a draw is drawn again.
Real instrument(Real value) {
    Real shown = 0;
    motor::parseNumber(motor::scientificText(value, 10), shown);
    return shown;
}

Real instrumentError(Random& random, Real noisePercent) {
    return 1 + noisePercent / 100 * random.uniform(-1, 1);
}

RatedOutput exactValues(const CircuitPoint& p) {
    return {p.current, p.powerFactor, p.efficiency, p.slip, p.shaftTorque};
}

}  // namespace

const std::vector<Real>& ratingSeries() {
    // The preferred rated outputs of standard motors, kW (IEC 60072-1).
    static const std::vector<Real> series = [] {
        const Real kilowatts[] = {0.12, 0.18, 0.25, 0.37, 0.55, 0.75, 1.1, 1.5, 2.2, 3, 4, 5.5,
                                  7.5, 11, 15, 18.5, 22, 30, 37, 45, 55, 75, 90, 110, 132, 160, 200, 250,
                                  315, 355, 400, 450, 500, 560, 630, 710, 800, 900, 1000};
        std::vector<Real> watts;
        for (Real kw : kilowatts) watts.push_back(instrument(kw * 1000));
        return watts;
    }();
    return series;
}

std::optional<CatalogueFigures> catalogueFigures(const TrueMachine& m, EfficiencyClass c) {
    const std::optional<Real> slip = slipForOutput(m, m.ratedPower);
    if (!slip) return std::nullopt;
    const CircuitPoint rated = solveCircuit(m, m.ratedVoltage, *slip, m.referenceTemp);
    const CircuitPoint start = solveCircuit(m, m.ratedVoltage, 1, m.referenceTemp);
    CatalogueFigures f;
    f.efficiency = rated.efficiency;
    f.band = efficiencyBand(c, m.ratedPower, m.polePairs);
    f.ratedSlip = *slip;
    f.ratedPowerFactor = rated.powerFactor;
    f.startTorque = start.shaftTorque / rated.shaftTorque;
    f.pullUpTorque = pullUpTorquePoint(m).shaftTorque / rated.shaftTorque;
    f.breakdownTorque = maximumTorquePoint(m).shaftTorque / rated.shaftTorque;
    f.startCurrent = start.current / rated.current;
    // sqrt(3) U I over P: kVA per kW.
    f.apparentPower = std::sqrt(Real{3}) * m.ratedVoltage * start.current / m.ratedPower;
    const Real losses = rated.inputPower - rated.outputPower;
    f.frictionShare = rated.mechLosses / losses;
    f.ranges = startingRanges(m.ratedPower, m.polePairs);
    return f;
}

bool withinCatalogue(const CatalogueFigures& f) {
    return f.efficiency >= f.band.low && f.efficiency < f.band.high && f.ranges.startTorque.holds(f.startTorque) &&
           f.ranges.startCurrent.holds(f.startCurrent) && f.ranges.breakdownTorque.holds(f.breakdownTorque) &&
           f.pullUpTorque >= f.ranges.designPullUpTorque && f.apparentPower <= f.ranges.designApparentPower;
}

std::optional<TrueMachine> drawRating(Random& random, const Options& options, const MachineKinds& unreachable) {
    std::vector<Real> ratings;
    std::size_t kinds = 0;
    for (Real p : ratingSeries()) {
        if (p < options.minPower || p > options.maxPower) continue;
        ratings.push_back(p);
        for (int polePairs = 1; polePairs < static_cast<int>(std::size(polePairShare)); ++polePairs)
            kinds += unreachable.count({p, polePairs}) ? 0 : 1;
    }
    if (kinds == 0) return std::nullopt;

    TrueMachine m;
    // A kind out of reach is drawn again, as the market would offer another.
    do {
        m.ratedPower = ratings[static_cast<std::size_t>(random.index(static_cast<int>(ratings.size())))];
        int share = random.index(100);
        m.polePairs = 1;
        while (share >= polePairShare[m.polePairs]) share -= polePairShare[m.polePairs++];
    } while (unreachable.count({m.ratedPower, m.polePairs}));
    m.frequency = options.frequency;
    const bool highVoltage = random.unit() < 1.0 / 3;
    if (options.frequency == 60) {
        m.ratedVoltage = 460;
    } else {
        m.ratedVoltage = m.ratedPower >= highVoltageFrom && highVoltage ? 690 : 400;
    }
    return m;
}

std::optional<TrueMachine> drawMachine(Random& random, const TrueMachine& rating, const Options& options) {
    MachineTargets t;
    t.machine = rating;
    TrueMachine& m = t.machine;
    const Real base = m.ratedVoltage * m.ratedVoltage / m.ratedPower;
    m.xm = magnetizingPerUnit(m.ratedPower) * magnetizingByPolePairs[m.polePairs] *
           random.uniform(spreadLow, spreadHigh) * base;
    m.referenceTemp = random.unit() < hotClassShare ? 115 : 75;
    m.measureTemp = roomTempLow + random.index(roomTempCount);

    const EfficiencyBand band = efficiencyBand(options.efficiencyClass, m.ratedPower, m.polePairs);
    const Real margin = bandMargin * (band.high - band.low);
    t.efficiency = random.uniform(band.low + margin, band.high - margin);
    t.ratedSlip = drawIn(random, slipRange(m.ratedPower, m.polePairs));
    t.frictionShare = drawIn(random, frictionShare(60 * m.frequency / m.polePairs));
    t.ironShare = drawIn(random, ironShare);
    t.statorLeakageShare = drawIn(random, statorLeakageShare);
    const StartingRanges ranges = startingRanges(m.ratedPower, m.polePairs);
    t.startTorque = drawIn(random, ranges.startTorque);
    t.startCurrent = drawIn(random, ranges.startCurrent);

    std::optional<TrueMachine> fitted = fitMachine(t);
    if (!fitted) return std::nullopt;
    const std::optional<CatalogueFigures> figures = catalogueFigures(*fitted, options.efficiencyClass);
    if (!figures || !withinCatalogue(*figures)) return std::nullopt;
    return fitted;
}

std::optional<motor::MotorRecord> benchReadings(const TrueMachine& m, Random& random, Real noisePercent) {
    const std::optional<Real> ratedSlip = slipForOutput(m, m.ratedPower);
    if (!ratedSlip) return std::nullopt;
    const CircuitPoint rated = solveCircuit(m, m.ratedVoltage, *ratedSlip, m.referenceTemp);
    const Real syncSpeed = 60 * m.frequency / m.polePairs;
    const Real cold = m.measureTemp;

    motor::MotorRecord r;
    r.ratedPower = m.ratedPower;
    r.ratedVoltage = m.ratedVoltage;
    r.ratedCurrent = instrument(rated.current);
    r.frequency = m.frequency;
    r.polePairs = m.polePairs;
    r.ratedSpeed = instrument(syncSpeed * (1 - *ratedSlip));

    // The no-load tests: the voltmeter shows the set voltage, the machine gets
    // it within the voltmeter's error, and runs where its air-gap power just
    // covers friction and windage.
    auto noLoad = [&](Real shownVoltage, Real& current, Real& power) {
        const Real applied = shownVoltage * instrumentError(random, noisePercent);
        const std::optional<Real> slip = slipForOutput(m, 0, applied, cold);
        if (!slip) return false;
        const CircuitPoint p = solveCircuit(m, applied, *slip, cold);
        current = instrument(p.current * instrumentError(random, noisePercent));
        power = instrument(p.inputPower * instrumentError(random, noisePercent));
        return true;
    };
    if (!noLoad(r.ratedVoltage, r.noLoadCurrent, r.noLoadPower)) return std::nullopt;
    r.reducedVoltage = instrument(m.ratedVoltage * random.uniform(reducedShareLow, reducedShareHigh));
    if (!noLoad(r.reducedVoltage, r.reducedCurrent, r.reducedPower)) return std::nullopt;

    // Locked rotor: the voltage is raised until the ammeter shows the rated
    // current of the nameplate.
    r.scCurrent = r.ratedCurrent;
    const Real lockedCurrent = r.scCurrent * instrumentError(random, noisePercent);
    const Real lockedVoltage = lockedRotorVoltage(m, lockedCurrent, cold);
    const CircuitPoint locked = solveCircuit(m, lockedVoltage, 1, cold);
    r.scVoltage = instrument(lockedVoltage * instrumentError(random, noisePercent));
    r.scPower = instrument(locked.inputPower * instrumentError(random, noisePercent));

    // One phase of the equivalent star, measured cold with a bridge.
    r.statorResistance = instrument(m.r1 * temperatureFactor(m, cold) * instrumentError(random, noisePercent));
    r.measureTemp = m.measureTemp;
    r.referenceTemp = m.referenceTemp;
    return r;
}

RatedOutput circleValues(const motor::MotorRecord& r, motor::CirclePoint p) {
    const Real torqueHeight = model::torqueSegment(r, p);
    const Real powerHeight = model::powerSegment(r, p);
    RatedOutput out;
    out.current = std::sqrt(p.x * p.x + p.y * p.y);
    out.powerFactor = p.y / out.current;
    out.efficiency = powerHeight / p.y;
    out.slip = (torqueHeight - powerHeight) / torqueHeight;
    out.torque = torqueHeight * r.torqueScale;
    return out;
}

std::optional<motor::CirclePoint> circlePointAtOutput(const motor::MotorRecord& r, Real power) {
    // The parallel to the power line at the height of that power meets the
    // circle twice; the motor works at the meeting of smaller abscissa.
    const Real slope = r.powerLineSlope;
    const Real height = power / r.powerScale;
    // y - yC = slope x + k on that parallel.
    const Real k = ((r.y0 + height) - r.yC) - slope * r.x0;
    const Real a = 1 + slope * slope;
    const Real b = 2 * (slope * k - r.xC);
    const Real c = (r.xC * r.xC + k * k) - r.radius * r.radius;
    const Real discriminant = b * b - 4 * a * c;
    if (!(discriminant >= 0)) return std::nullopt;
    const Real x = (-b - std::sqrt(discriminant)) / (2 * a);
    const motor::CirclePoint p{x, slope * (x - r.x0) + r.y0 + height};
    if (!(x > r.x0 && x < r.xT && p.y > 0)) return std::nullopt;
    const RatedOutput out = circleValues(r, p);
    if (!(out.slip > 0 && out.slip < 1)) return std::nullopt;
    return p;
}

std::optional<RatedOutput> circleAtOutput(const motor::MotorRecord& r, Real power) {
    const std::optional<motor::CirclePoint> p = circlePointAtOutput(r, power);
    if (!p) return std::nullopt;
    return circleValues(r, *p);
}

std::optional<Exercise> drawExercise(Random& random, const Options& options, int number, MachineKinds& unreachable,
                                     std::string& error) {
    Exercise e;
    e.number = number;
    e.name = exerciseName(number, options.count);
    const std::string outOfReach =
        "no rating and pole number of the range gives a motor whose readings pass the program's checks "
        "(the smallest machines of the lower classes have a locked rotor too resistive for them)";
    // The rating, poles and voltage are drawn once, so that machines hard to
    // fit are not drawn less often than the market has them; only a kind that
    // gives nothing in ratingAttempts draws is put out of reach.
    std::optional<TrueMachine> rating = drawRating(random, options, unreachable);
    if (!rating) {
        error = outOfReach;
        return std::nullopt;
    }
    e.ratings = 1;
    int sameKind = 0;
    for (e.attempts = 1; e.attempts <= drawAttempts; ++e.attempts) {
        if (++sameKind > ratingAttempts) {
            unreachable.insert({rating->ratedPower, rating->polePairs});
            rating = drawRating(random, options, unreachable);
            if (!rating) {
                error = outOfReach;
                return std::nullopt;
            }
            ++e.ratings;
            sameKind = 1;
        }
        std::optional<TrueMachine> drawn = drawMachine(random, *rating, options);
        if (!drawn) continue;
        e.machine = *drawn;
        std::optional<motor::MotorRecord> readings = benchReadings(e.machine, random, options.noisePercent);
        if (!readings) continue;
        readings->manufacturer = "ESERCIZIO";
        readings->serialNumber = e.name;
        readings->lastTestDate = options.date;

        // Judge the data as the program will see them: from the archive bytes.
        std::ostringstream out;
        if (!archive::writeArchive(out, *readings)) continue;
        e.archive = out.str();
        e.record = motor::MotorRecord{};
        std::istringstream in(e.archive);
        if (!archive::readArchive(in, e.record).complete()) continue;
        if (report::prepareMotor(e.record) != 0) continue;
        const std::optional<RatedOutput> circle = circleAtOutput(e.record, e.machine.ratedPower);
        if (!circle) continue;

        const TrueMachine& m = e.machine;
        e.comparison.circle = *circle;
        e.comparison.exact = exactValues(solveCircuit(m, m.ratedVoltage, *slipForOutput(m, m.ratedPower), m.referenceTemp));
        e.comparison.circleMaxTorque = e.record.maxTorque;
        e.comparison.exactMaxTorque = maximumTorquePoint(m).shaftTorque;
        e.comparison.circleStartTorque = e.record.startTorque;
        const CircuitPoint start = solveCircuit(m, m.ratedVoltage, 1, m.referenceTemp);
        e.comparison.exactStartTorque = start.shaftTorque;
        e.comparison.circleStartCurrent = e.record.startCurrent;
        e.comparison.exactStartCurrent = start.current;
        e.figures = *catalogueFigures(m, options.efficiencyClass);
        e.report = report::buildReport(e.record, "MAT" + e.name);
        return e;
    }
    error = "no valid motor for exercise " + std::to_string(number) + " in " + std::to_string(drawAttempts) +
            " draws: the power range and frequency give no machine whose readings pass the program's checks";
    return std::nullopt;
}

std::optional<std::vector<Exercise>> drawExerciseSet(const Options& options, std::string& error) {
    bool anyRating = false;
    for (Real p : ratingSeries()) anyRating = anyRating || (p >= options.minPower && p <= options.maxPower);
    if (!anyRating) {
        error = "no rating of the standard series lies between " + report::fullPrecision(options.minPower / 1000) +
                " and " + report::fullPrecision(options.maxPower / 1000) + " kW";
        return std::nullopt;
    }
    Random random(options.seed);
    std::vector<Exercise> set;
    MachineKinds unreachable;
    for (int number = 1; number <= options.count; ++number) {
        std::optional<Exercise> e = drawExercise(random, options, number, unreachable, error);
        if (!e) return std::nullopt;
        set.push_back(std::move(*e));
    }
    return set;
}

std::string exerciseName(int number, int count) {
    std::string name = std::to_string(number);
    const std::size_t width = std::max<std::size_t>(2, std::to_string(count).size());
    return std::string(width > name.size() ? width - name.size() : 0, '0') + name;
}

}  // namespace exercise
