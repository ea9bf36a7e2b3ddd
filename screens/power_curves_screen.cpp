#include "screens/power_curves_screen.h"

#include "gfx/graphics.h"
#include "model/motor_model.h"
#include "motor/number_text.h"
#include "screens/plot_frame.h"

namespace screens {

namespace {

// A dotted line from the end of a curve at `fromCurrent` to the power axis,
// with the power in scientific form of width 9 left of the axis.
void powerMarker(const PlotAxis& current, const PlotAxis& power, Real fromCurrent, Real p) {
    const int xZero = current.toPixel(0);
    platform::Line(current.toPixel(fromCurrent), power.toPixel(p), xZero, power.toPixel(p));
    platform::OutTextXY(xZero - 72, power.toPixel(p) - 3, motor::scientificText(p, 9));
}

}  // namespace

void showPowerCurves(const motor::MotorRecord& r) {
    // The absorbed power at the top of the circle sets the vertical range, the
    // starting current the horizontal one: the frame is the same for every motor.
    const Real topPower = ((r.yC + r.radius) * 1.732) * r.ratedVoltage;
    const PlotAxis current{-r.startCurrent * 0.1, r.startCurrent * 1.1, 428, 39};
    const PlotAxis power{-topPower * 0.1, topPower * 1.1, -328, 428};

    // Every entry is computed, the ends included: at entry 1 both segments
    // are exactly 0, at entry 130 the output is 0 up to rounding.
    Samples currents{}, absorbed{}, transmitted{}, output{};
    for (int k = 1; k <= motor::motorRegionEnd; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const motor::CirclePoint p = r.circlePoints[i];
        currents[i] = model::evaluateOperatingPoint(r, k).current;
        absorbed[i] = (p.y * 1.732) * r.ratedVoltage;
        transmitted[i] = (model::torqueSegment(r, p) * 1.732) * r.ratedVoltage;
        output[i] = (model::powerSegment(r, p) * 1.732) * r.ratedVoltage;
    }

    startPlot();
    drawCurrentFrame(r, current, power, "[Watt]");

    drawThreeCurves(current, power, currents, absorbed, output, transmitted);

    platform::SetColor(platform::Black);
    platform::SetLineStyle(platform::DottedLn, 0, platform::NormWidth);
    powerMarker(current, power, r.noLoadCurrent, (r.y0 * 1.732) * r.ratedVoltage);
    powerMarker(current, power, r.startCurrent, (r.ySc * 1.732) * r.ratedVoltage);
    powerMarker(current, power, r.startCurrent,
                ((r.ySc - ((r.xSc - r.x0) * r.torqueLineSlope + r.y0)) * 1.732) * r.ratedVoltage);

    finishCurveScreen(r, {{{platform::Yellow, "potenza assorbita"},
                        {platform::LightRed, "potenza trasmessa"},
                        {platform::Blue, "potenza resa"}}});
}

}  // namespace screens
