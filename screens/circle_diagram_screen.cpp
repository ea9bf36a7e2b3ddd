#include "screens/circle_diagram_screen.h"

#include "gfx/graphics.h"
#include "machine/keyboard.h"
#include "model/motor_model.h"
#include "motor/number_text.h"

namespace screens {

using motor::MotorRecord;

namespace {

struct CircleWindow {
    PlotAxis x;
    PlotAxis y;
};

// The world window in amperes: the x axis fills columns 2 to 467 and the
// y axis rows 428 up to 200, whatever the size of the motor.
CircleWindow circleWindow(const MotorRecord& r) {
    CircleWindow w;
    w.x.vMin = -(2 * r.radius) / 50;
    w.x.vMax = ((2 * r.radius) + r.x0) + (2 * r.radius) / 10;
    w.x.span = 465;
    w.x.origin = 2;
    w.y.vMin = -r.radius / 10;
    w.y.vMax = (r.y0 + r.radius) + r.radius / 50;
    w.y.span = -228;
    w.y.origin = 428;
    return w;
}

// A line between two world points of the diagram plane.
void worldLine(const CircleWindow& w, Real a, Real b, Real c, Real d) {
    platform::Line(w.x.toPixel(a), w.y.toPixel(b), w.x.toPixel(c), w.y.toPixel(d));
}

void caption(int colour, int y, const char* text) {
    platform::SetColor(colour);
    platform::OutTextXY(3, y, text);
}

void prompt(const std::array<std::string, 3>& lines) {
    drawPromptStrip(lines);
    useWorkArea();
}


void drawAxes(const CircleWindow& w) {
    startPlot();
    caption(platform::Black, 10, "Assi cartesiani e linee di costruzione");
    worldLine(w, w.x.vMin, 0, w.x.vMax, 0);
    drawRightArrowhead(w.x.toPixel(w.x.vMax), w.y.toPixel(0));
    worldLine(w, 0, w.y.vMin, 0, w.y.vMax);
    drawUpArrowhead(w.x.toPixel(0), w.y.toPixel(w.y.vMax));
    prompt({"", "", "Premi un tasto per continuare la costruzione ... "});
}

void drawPhasors(const MotorRecord& r, const CircleWindow& w) {
    caption(platform::LightRed, 25, "Corrente assorbita a vuoto");
    worldLine(w, 0, 0, r.x0, r.y0);
    caption(platform::Magenta, 40, "Corrente assorbita col rotore bloccato");
    worldLine(w, 0, 0, r.xSc, r.ySc);
}

void drawConstructionLines(const MotorRecord& r, const CircleWindow& w) {
    platform::SetColor(platform::Black);
    worldLine(w, r.x0, r.y0, r.xC + r.radius, r.y0);  // horizontal through the no-load point
    worldLine(w, r.x0, r.y0, r.x0, r.geomAux);        // up to the short-circuit phasor
    worldLine(w, r.x0, r.yC, 1.05 * r.xC, r.yC);      // at the height of the centre
    worldLine(w, r.x0, r.y0, r.xSc, r.ySc);           // the chord
    worldLine(w, r.xMid, r.yMid, r.xC, r.yC);         // chord midpoint to centre
}

void drawCircle(const MotorRecord& r, const CircleWindow& w) {
    const auto& p = r.circlePoints;
    caption(platform::Yellow, 55, "Diagramma circolare");
    for (int k = 2; k <= motor::circlePointCount; ++k) worldLine(w, p[k - 1].x, p[k - 1].y, p[k].x, p[k].y);
}

void drawPowerLine(const MotorRecord& r, const CircleWindow& w) {
    caption(platform::Blue, 70, "Retta delle potenze rese");
    const Real end = r.xC + r.radius;
    worldLine(w, r.x0, r.y0, end, model::powerLineHeight(r, end));
}

void drawTorqueLine(const MotorRecord& r, const CircleWindow& w) {
    caption(platform::Brown, 85, "Retta delle coppie");
    platform::SetColor(platform::Black);
    worldLine(w, r.xSc, r.y0, r.xSc, r.y0 + r.startStatorLossI);  // stator copper loss at start
    platform::SetColor(platform::Brown);
    const Real end = r.xC + r.radius;
    worldLine(w, r.x0, r.y0, end, model::torqueLineHeight(r, end));
}

void drawRatedCurrent(const MotorRecord& r, const CircleWindow& w) {
    caption(platform::White, 100, "Corrente nominale");
    worldLine(w, 0, 0, r.xN, r.yN);
    drawLegend(r, 130);
    prompt({"", "", "Premi un tasto per leggere il diagramma circolare ... "});
}

std::pair<int, int> circleCursorCentre(const MotorRecord& r, int entry) {
    const CircleWindow w = circleWindow(r);
    const auto& p = r.circlePoints[static_cast<std::size_t>(entry)];
    return {w.x.toPixel(p.x), w.y.toPixel(p.y)};
}

// The seven steps of the construction, each drawn over the ones before it.
void drawStep(const MotorRecord& r, const CircleWindow& w, int step) {
    switch (step) {
        case 1: drawAxes(w); return;
        case 2: drawPhasors(r, w); return;
        case 3: drawConstructionLines(r, w); return;
        case 4: drawCircle(r, w); return;
        case 5: drawPowerLine(r, w); return;
        case 6: drawTorqueLine(r, w); return;
        default: drawRatedCurrent(r, w); return;
    }
}

constexpr int constructionSteps = 7;

// The construction, one step a key code: whatever the code, the next step
// follows (the two codes of an extended key satisfy two waits, and ESC does
// not leave), but Backspace goes back one step, the picture drawn again up
// to the step before; on the first step it is refused with the tone.
void buildStepByStep(const MotorRecord& r, const CircleWindow& w) {
    int step = 1;
    drawStep(r, w, step);
    while (step <= constructionSteps) {
        if (platform::ReadKey() != platform::keyBackspace) {
            if (++step <= constructionSteps) drawStep(r, w, step);
        } else if (step == 1) {
            refusalTone();
        } else {
            --step;
            for (int s = 1; s <= step; ++s) drawStep(r, w, s);
        }
    }
}

}  // namespace

void showCircleReadout(const MotorRecord& r, int entry) {
    const model::OperatingPoint op = model::evaluateOperatingPoint(r, entry);
    std::string speed = motor::scientificText(op.speed, 10);
    std::string efficiency = motor::fixedText(op.efficiency, 7, 4);
    if (entry == model::noLoadEntry) {
        speed = motor::scientificText(model::synchronousSpeed(r), 10);
        efficiency = " 0.0000";
    }
    if (entry == model::shortCircuitEntry) {
        speed = " 0.000E+00";
        efficiency = " 0.0000";
    }
    platform::SetFillStyle(platform::SolidFill, platform::Cyan);
    platform::Bar(0, 0, workRight, 120);
    platform::SetColor(platform::Black);
    platform::OutTextXY(3, 5, "Corrente assorbita [A] = " + motor::scientificText(op.current, 10));
    platform::OutTextXY(3, 20, "Fattore di potenza = " + motor::fixedText(op.powerFactor, 7, 4));
    platform::OutTextXY(3, 35, "Velocit\x85' [giri/min] = " + speed);
    platform::OutTextXY(3, 50, "Coppia [Nm] = " + motor::scientificText(op.torque, 10));
    platform::OutTextXY(3, 65, "Potenza erogata [W] = " + motor::scientificText(op.outputPower, 10));
    platform::OutTextXY(3, 80, "Potenza assorbita [W] = " + motor::scientificText(op.inputPower, 10));
    platform::OutTextXY(3, 95, "rendimento = " + efficiency);
}

void showCircleDiagram(const MotorRecord& r, ReadingCursor& cursor) {
    const CircleWindow w = circleWindow(r);
    buildStepByStep(r, w);
    prompt({"Usa i tasti con le frecce per muovere il cursore, leggi",
            "in alto le corrispondenti caratteristiche del motore.",
            "Per tornare al menu premi il tasto ESC. "});
    readWithCursor(r, cursor, 81, circleCursorCentre, showCircleReadout);
    platform::SetLineStyle(platform::SolidLn, 0, platform::NormWidth);
}

}  // namespace screens
