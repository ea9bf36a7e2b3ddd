// The corrected circle diagram: raised centre, radius, power and torque
// lines, the rated and maximum-torque points and the table of 170 points.
#include <cmath>

#include "model/guarded_arithmetic.h"
#include "model/motor_model.h"

namespace model {
namespace {

// Fills entries first+1 .. last-1 at equal steps of x from entry `first`. Each
// x is the one before it plus the step, so rounding adds up along the segment
// until the next fixed entry breaks the chain; y is on the upper half circle.
void fillSegment(MotorRecord& r, GuardedArithmetic& g, int first, int last, Real step) {
    // Held in locals: the compiler cannot tell that the stores into the table
    // leave the centre alone, and would read it back on every step.
    const Real radiusSquared = r.radius * r.radius;
    const Real xC = r.xC;
    const Real yC = r.yC;
    Real x = r.circlePoints[first].x;
    for (int i = first + 1; i < last; ++i) {
        x = x + step;
        const Real offset = xC - x;
        r.circlePoints[i] = {x, g.root(radiusSquared - offset * offset) + yC};
    }
}

}  // namespace

bool tryBuildCircleDiagram(MotorRecord& r) {
    GuardedArithmetic g;
    r.yC = g.quotient((0.5 * r.noLoadCurrent) * std::sin(std::fabs(r.phi0 - r.phiSc)), std::sin(r.phiSc)) + r.y0;
    r.xMid = (r.x0 + r.xSc) / 2;
    r.yMid = (r.y0 + r.ySc) / 2;
    const Real bisectorSlope = g.quotient(-(r.xSc - r.x0), r.ySc - r.y0);
    r.xC = g.quotient((r.yC - r.yMid) + bisectorSlope * r.xMid, bisectorSlope);
    r.radius = g.root((r.xC - r.x0) * (r.xC - r.x0) + (r.yC - r.y0) * (r.yC - r.y0));
    r.geomAux = g.quotient(std::cos(r.phiSc) * r.x0, std::sin(r.phiSc));
    r.powerLineSlope = g.quotient(-1, bisectorSlope);
    r.torqueLineSlope = g.quotient(r.startStatorLossI, r.xSc - r.x0);

    // The circle of radius ratedCurrent about the origin meets the diagram
    // circle on the line 2*xC*x + 2*yC*y + radicalTerm = 0; the rated point is
    // the meeting point with the smaller abscissa.
    const Real ratedSquared = r.ratedCurrent * r.ratedCurrent;
    const Real radicalTerm = ((r.radius * r.radius - r.xC * r.xC) - r.yC * r.yC) - ratedSquared;
    const Real a = r.xC * r.xC * 4 + r.yC * r.yC * 4;
    const Real c = ((r.yC * r.yC) * (-4)) * ratedSquared + radicalTerm * radicalTerm;
    const Real b = (4 * radicalTerm) * r.xC;
    r.xN = g.quotient((-4 * radicalTerm) * r.xC - g.root(b * b - (a * 4) * c), a * 2);
    r.yN = g.root(ratedSquared - r.xN * r.xN);
    r.ratedPf = g.quotient(r.yN, r.ratedCurrent);

    const CirclePoint rated{r.xN, r.yN};
    const Real ratedTorqueSegment = torqueSegment(r, rated);
    const Real ratedPowerSegment = powerSegment(r, rated);
    r.ratedTorque = ratedTorqueSegment * r.torqueScale;
    r.ratedOutputPower = ratedPowerSegment * r.powerScale;
    r.ratedSpeedCalc = g.quotient(r.frequency * 60, r.polePairs) *
                       (1 - g.quotient(ratedTorqueSegment - ratedPowerSegment, ratedTorqueSegment));
    r.ratedEfficiency = g.quotient(ratedPowerSegment, r.yN);

    // Where the tangent to the circle is parallel to the torque line.
    const Real torqueLineAngle = std::atan(r.torqueLineSlope);
    r.xT = r.xC - std::sin(torqueLineAngle) * r.radius;
    r.yT = std::cos(torqueLineAngle) * r.radius + r.yC;
    r.maxTorque = (r.yT - ((r.xT - r.x0) * r.torqueLineSlope + r.y0)) * r.torqueScale;

    r.circlePoints[1] = {r.x0, r.y0};
    fillSegment(r, g, 1, 20, (r.xN - r.x0) / 19);
    r.circlePoints[20] = rated;
    fillSegment(r, g, 20, 90, (r.xT - r.xN) / 70);
    r.circlePoints[90] = {r.xT, r.yT};
    fillSegment(r, g, 90, 130, (r.xSc - r.xT) / 40);
    r.circlePoints[130] = {r.xSc, r.ySc};
    // The arc beyond the short-circuit point stops one step short of the
    // rightmost point of the circle, x = xC + radius.
    fillSegment(r, g, 130, motor::circlePointCount + 1, ((r.xC + r.radius) - r.xSc) / 41);
    return !g.failed;
}


}  // namespace model
