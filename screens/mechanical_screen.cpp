/*
 * Draws torque against slip for the motor's operating points, then lets the reading cursor walk
 * along the curve while a panel shows slip and torque. Axes, curve, markers and cursor centre take
 * their pixels from the window torqueWindow builds from the record, so the cross lands on the
 * drawn curve. The picture must be finished before the cursor starts, because the cursor saves and
 * restores the pixels beneath it.
 */
#include "screens/mechanical_screen.h"

#include "gfx/graphics.h"
#include "model/motor_model.h"
#include "motor/number_text.h"
#include "screens/plot_frame.h"

namespace screens {

using motor::MotorRecord;

namespace {

struct TorqueWindow {
    PlotAxis slip;
    PlotAxis torque;
};

// Slip from -0.25 to 1.15 across, torque from -maxTorque/10 to 1.2 maxTorque
// up: the frame is the same for every motor.
TorqueWindow torqueWindow(const MotorRecord& r) {
    TorqueWindow w;
    // Slip 0 falls on x = 85 and slip 1 on x = 417: (1 + 0.25) * 465 / 1.4 + 2 = 417.2.
    w.slip.vMin = -0.25;
    w.slip.vMax = 1.15;
    w.slip.span = 465;
    w.slip.origin = 2;
    // The negative span turns the axis upward: zero torque falls on row 404, maxTorque on row 167
    // and the top on row 120, which leaves the rows above for the readout and the legend.
    w.torque.vMin = -r.maxTorque / 10;
    w.torque.vMax = r.maxTorque * 1.2;
    w.torque.span = -308;
    w.torque.origin = 428;
    return w;
}

void plotLine(const TorqueWindow& w, Real s1, Real t1, Real s2, Real t2) {
    platform::Line(w.slip.toPixel(s1), w.torque.toPixel(t1), w.slip.toPixel(s2), w.torque.toPixel(t2));
}

// Torque values are labelled just left of the torque axis.
void torqueLabel(const TorqueWindow& w, Real torque) {
    // Nine characters of 8 pixels starting at x = 5 end 8 pixels short of the axis at 85.
    platform::OutTextXY(w.slip.toPixel(0) - 80, w.torque.toPixel(torque) - 3, motor::scientificText(torque, 9));
}

// Slip values are labelled just below the slip axis.
void slipLabel(const TorqueWindow& w, Real slip) {
    platform::OutTextXY(w.slip.toPixel(slip) - 6, w.torque.toPixel(0) + 3, motor::fixedText(slip, 7, 4));
}

// Rebuilds the window on each call because readWithCursor takes a plain function pointer, which
// carries no state.
std::pair<int, int> slipTorqueCentre(const MotorRecord& r, int entry) {
    const TorqueWindow w = torqueWindow(r);
    const model::OperatingPoint op = model::evaluateOperatingPoint(r, entry);
    return {w.slip.toPixel(op.slip), w.torque.toPixel(op.torque)};
}

void drawCharacteristic(const MotorRecord& r) {
    const TorqueWindow w = torqueWindow(r);
    const int x0 = w.slip.toPixel(0);
    const int yZero = w.torque.toPixel(0);
    const int yLabel = w.torque.toPixel(1.17 * r.maxTorque);

    startPlot();
    // A third of the negative range is enough for a stub: the axis starts at x = 57, 28 pixels
    // left of the crossing.
    plotLine(w, w.slip.vMin / 3, 0, w.slip.vMax, 0);
    drawRightArrowhead(w.slip.toPixel(w.slip.vMax), yZero);
    plotLine(w, 0, w.torque.vMin, 0, w.torque.vMax);
    drawUpArrowhead(x0, w.torque.toPixel(w.torque.vMax));
    platform::OutTextXY(x0 - 10, yZero + 3, "0");
    // One string labels two places: "1" under slip 1 and, 40 pixels on, "s" near the arrowhead.
    platform::OutTextXY(w.slip.toPixel(1) - 3, yZero + 3, "1    s");
    platform::OutTextXY(x0 - 20, yLabel - 6, "C");
    platform::OutTextXY(x0 - 35, yLabel + 5, "[Nm]");

    platform::SetColor(platform::Yellow);
    // Entry 1 only seeds the first segment, which ends at entry 2.
    model::OperatingPoint previous = model::evaluateOperatingPoint(r, 1);
    for (int k = 2; k <= motor::motorRegionEnd; ++k) {
        const model::OperatingPoint op = model::evaluateOperatingPoint(r, k);
        plotLine(w, previous.slip, previous.torque, op.slip, op.torque);
        previous = op;
    }

    const Real ratedSlip = model::ratedSlip(r);
    const Real maxTorqueSlip = model::maxTorqueSlip(r);

    platform::SetColor(platform::Black);
    platform::SetLineStyle(platform::DottedLn, 0, platform::NormWidth);
    plotLine(w, 1, 0, 1, r.startTorque);
    plotLine(w, 1, r.startTorque, 0, r.startTorque);
    torqueLabel(w, r.startTorque);
    plotLine(w, ratedSlip, 0, ratedSlip, r.ratedTorque);
    slipLabel(w, ratedSlip);
    plotLine(w, 0, r.ratedTorque, ratedSlip, r.ratedTorque);
    torqueLabel(w, r.ratedTorque);
    plotLine(w, 0, r.maxTorque, maxTorqueSlip, r.maxTorque);
    torqueLabel(w, r.maxTorque);
    plotLine(w, maxTorqueSlip, r.maxTorque, maxTorqueSlip, 0);
    slipLabel(w, maxTorqueSlip);
    // The cursor draws its cross in the current line style, so without this its arms would be
    // dotted.
    platform::SetLineStyle(platform::SolidLn, 0, platform::NormWidth);

    drawLegend(r, 50);
    drawPromptStrip({"Usa i tasti con le frecce per muovere il cursore, leggi",
                     "in alto le corrispondenti caratteristiche del motore.",
                     "Per tornare al menu premi il tasto ESC. "});
    // The prompt strip has its own viewport; the cursor and the readout need work area coordinates
    // again.
    useWorkArea();
}

}  // namespace

void showSlipTorqueReadout(const MotorRecord& r, int entry) {
    const model::OperatingPoint op = model::evaluateOperatingPoint(r, entry);
    std::string slip;
    // The torque line passes through the no-load point, so the quotient below would divide by zero
    // there. Both fixed texts keep the seven-character width of fixedText.
    if (entry == model::noLoadEntry) {
        slip = " 0.0000";
    } else if (entry == model::shortCircuitEntry) {
        slip = " 1.0000";
    } else {
        // The readout writes the slip as the part of the vertical between the
        // two lines over the height above the torque line.
        const auto& p = r.circlePoints[static_cast<std::size_t>(entry)];
        const Real hP = model::powerLineHeight(r, p.x);
        const Real hT = model::torqueLineHeight(r, p.x);
        // With the power line at 3, the torque line at 2 and the point at 12, the slip is (3 - 2)
        // / (12 - 2) = 0.1.
        slip = motor::fixedText((hP - hT) / (p.y - hT), 7, 4);
    }
    // Wipes the previous readout, since new text would be drawn over the old; row 49 is the last
    // one above the legend.
    platform::SetFillStyle(platform::SolidFill, platform::Cyan);
    platform::Bar(0, 0, 300, 49);
    platform::SetColor(platform::Black);
    platform::OutTextXY(3, 5, "Scorrimento = " + slip);
    platform::OutTextXY(3, 20, "Coppia [Nm] = " + motor::scientificText(op.torque, 10));
}

void showMechanicalCharacteristic(const MotorRecord& r, ReadingCursor& cursor) {
    drawCharacteristic(r);
    readWithCursor(r, cursor, 110, slipTorqueCentre, showSlipTorqueReadout);
    platform::SetLineStyle(platform::SolidLn, 0, platform::NormWidth);
}

}  // namespace screens
