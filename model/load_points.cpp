// Points of the motor arc at a given output power.
#include "model/load_points.h"

namespace model {
namespace {

Real outputAt(const MotorRecord& r, CirclePoint p) { return powerSegment(r, p) * r.powerScale; }

}  // namespace

std::optional<OperatingPoint> operatingPointAtOutput(const MotorRecord& r, Real outputPower) {
    if (!(outputPower >= 0)) return std::nullopt;
    if (outputPower == 0) return evaluateOperatingPoint(r, noLoadEntry);
    // The no-load point gives 0 W, below any power asked for here.
    Real before = 0;
    for (int entry = noLoadEntry + 1; entry <= shortCircuitEntry; ++entry) {
        const Real power = outputAt(r, r.circlePoints[entry]);
        if (power == outputPower) return evaluateOperatingPoint(r, entry);
        if (power > outputPower) {
            // The output grows in proportion along the segment, its height
            // above the power line being linear in the point.
            const CirclePoint a = r.circlePoints[entry - 1], b = r.circlePoints[entry];
            const Real along = (outputPower - before) / (power - before);
            return evaluateOperatingPointAt(r, {a.x + (b.x - a.x) * along, a.y + (b.y - a.y) * along});
        }
        before = power;
    }
    return std::nullopt;
}

std::array<LoadPoint, loadPercents.size()> loadTable(const MotorRecord& r) {
    std::array<LoadPoint, loadPercents.size()> table{};
    for (std::size_t i = 0; i < loadPercents.size(); ++i) {
        const int percent = loadPercents[i];
        // 0.25, 0.5, 0.75, 1 and 1.25 are exact binary fractions, so the rated
        // row asks for ratedOutputPower itself, the rated entry's own output.
        table[i] = {percent, operatingPointAtOutput(r, r.ratedOutputPower * (percent / 100.0))};
    }
    return table;
}

}  // namespace model
