#include "screens/slip_pf_efficiency_screen.h"

#include "gfx/graphics.h"
#include "model/motor_model.h"
#include "motor/number_text.h"
#include "screens/plot_frame.h"

namespace screens {

void showSlipPfEfficiency(const motor::MotorRecord& r) {
    // Current from -startCurrent/10 to 1.1 startCurrent across, per unit from
    // -0.1 to 1.1 up: the frame is the same for every motor.
    const PlotAxis current{-r.startCurrent * 0.1, r.startCurrent * 1.1, 452, 15};
    const PlotAxis level{-0.1, 1.1, -328, 428};

    // The fixed slip and efficiency of entries 1 and 130 come with the points.
    Samples currents{}, slip{}, efficiency{}, powerFactor{};
    for (int k = 1; k <= motor::motorRegionEnd; ++k) {
        const model::OperatingPoint op = model::evaluateOperatingPoint(r, k);
        const auto i = static_cast<std::size_t>(k);
        currents[i] = op.current;
        slip[i] = op.slip;
        efficiency[i] = op.efficiency;
        powerFactor[i] = op.powerFactor;
    }

    startPlot();
    drawCurrentFrame(r, current, level, "");
    const int xZero = current.toPixel(0);
    platform::Line(xZero, level.toPixel(1), current.toPixel(r.startCurrent), level.toPixel(1));
    platform::OutTextXY(xZero - 10, level.toPixel(1) - 3, "1");

    drawThreeCurves(current, level, currents, slip, efficiency, powerFactor);

    // Dotted lines from the two ends of the power-factor curve to the axis.
    platform::SetColor(platform::Black);
    platform::SetLineStyle(platform::DottedLn, 0, platform::NormWidth);
    platform::Line(current.toPixel(r.noLoadCurrent), level.toPixel(r.noLoadPf), xZero, level.toPixel(r.noLoadPf));
    platform::OutTextXY(xZero - 50, level.toPixel(r.noLoadPf) - 3, motor::fixedText(r.noLoadPf, 6, 3));
    platform::Line(current.toPixel(r.startCurrent), level.toPixel(r.scPf), xZero, level.toPixel(r.scPf));
    platform::OutTextXY(xZero - 50, level.toPixel(r.scPf) - 3, motor::fixedText(r.scPf, 6, 3));

    finishCurveScreen(r, {{{platform::Yellow, "scorrimento"},
                        {platform::LightRed, "fattore di potenza"},
                        {platform::Blue, "rendimento"}}});
}

}  // namespace screens
