#include "document/circle_diagram_figure.h"

#include <cmath>
#include <numbers>

#include "model/motor_model.h"

namespace document {
namespace {

// Room around the diagram on the paper, mm: the numbers of the y axis on the
// left, those of the x axis below, the axes' titles and arrows beyond the
// circle.
constexpr double leftRoom = 10, bottomRoom = 10, topRoom = 8, rightRoom = 6;

constexpr Colour fineGrid{248, 206, 176}, mediumGrid{240, 170, 125}, coarseGrid{225, 125, 70};

// The rightmost point of the circle, where the arc, the power line and the
// torque line end.
double rightEnd(const motor::MotorRecord& r) { return r.xC + r.radius; }
double topEnd(const motor::MotorRecord& r) { return r.yC + r.radius; }

void arrow(Page& page, Point from, Point to, const Stroke& stroke) {
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    page.add(Line{from, to, stroke});
    if (length < 3) return;
    const double ux = (to.x - from.x) / length, uy = (to.y - from.y) / length;
    const double back = 2.4, half = 0.8;
    const Point base{to.x - ux * back, to.y - uy * back};
    page.add(Polyline{{to, {base.x - uy * half, base.y + ux * half}, {base.x + uy * half, base.y - ux * half}},
                      std::nullopt, stroke.colour, true});
}

// A line of the plane, cut at the paper's edges.
void planeLine(Page& page, const CircleDiagramPlacement& d, const Box& paper, double x1, double y1, double x2,
               double y2, const Stroke& stroke) {
    Point a = d.at(x1, y1), b = d.at(x2, y2);
    if (clipSegment(a, b, paper)) page.add(Line{a, b, stroke});
}

void drawPaper(Page& page, const Box& paper) {
    // Fine lines first, so that the heavier ones lie over them.
    const int columns = static_cast<int>(std::lround(paper.width)), rows = static_cast<int>(std::lround(paper.height));
    for (int pass = 0; pass < 3; ++pass) {
        const int every = pass == 0 ? 1 : pass == 1 ? 5 : 10;
        const Stroke stroke = pass == 0   ? Stroke{0.06, fineGrid}
                              : pass == 1 ? Stroke{0.12, mediumGrid}
                                          : Stroke{0.2, coarseGrid};
        for (int i = 0; i <= columns; ++i) {
            const bool heavier = (i % 10 == 0 && every < 10) || (i % 5 == 0 && every < 5);
            if (i % every != 0 || heavier) continue;
            page.add(Line{{paper.left + i, paper.top}, {paper.left + i, paper.bottom()}, stroke});
        }
        for (int j = 0; j <= rows; ++j) {
            const bool heavier = (j % 10 == 0 && every < 10) || (j % 5 == 0 && every < 5);
            if (j % every != 0 || heavier) continue;
            page.add(Line{{paper.left, paper.bottom() - j}, {paper.right(), paper.bottom() - j}, stroke});
        }
    }
}

void drawAxes(Page& page, const CircleDiagramPlacement& d, const Box& paper) {
    const Stroke axis{0.35};
    arrow(page, d.origin, {paper.right() - 2, d.origin.y}, axis);
    arrow(page, d.origin, {d.origin.x, paper.top + 2}, axis);
    page.add(text({paper.right() - 2, d.origin.y + 7.5}, "I\u00B7sen \u03C6 [A]", 8, Anchor::end, Weight::bold));
    page.add(text({d.origin.x + 2, paper.top + 4}, "I\u00B7cos \u03C6 [A]", 8, Anchor::start, Weight::bold));
    // The amperes of every centimetre line along both axes.
    const int decimals = stepDecimals(d.amperesPerCm);
    for (int cm = 1; d.origin.x + cm * 10 <= paper.right() - 6; ++cm) {
        page.add(text({d.origin.x + cm * 10, d.origin.y + 3.6}, decimalText(cm * d.amperesPerCm, decimals), 6.5,
                      Anchor::middle));
    }
    for (int cm = 1; d.origin.y - cm * 10 >= paper.top + 6; ++cm) {
        page.add(text({d.origin.x - 1.2, d.origin.y - cm * 10 + 1}, decimalText(cm * d.amperesPerCm, decimals), 6.5,
                      Anchor::end));
    }
}

}  // namespace

void markPoint(Page& page, Point p, const char* letter, double dx, double dy, Anchor anchor) {
    page.add(Arc{p, 0.6, 0, 360, std::nullopt, black});
    page.add(text({p.x + dx, p.y + dy}, letter, 9, anchor, Weight::bold));
}

double circleDiagramScale(const motor::MotorRecord& r, double width, double height) {
    const double roomX = width - leftRoom - rightRoom, roomY = height - bottomRoom - topRoom;
    for (double decade = 1e-3;; decade *= 10) {
        for (double scale : roundScales) {
            const double mmPerAmpere = 10 / (scale * decade);
            if (rightEnd(r) * mmPerAmpere <= roomX && topEnd(r) * mmPerAmpere <= roomY) return scale * decade;
        }
    }
}

double circleDiagramScale(const motor::MotorRecord& r, const Box& box) {
    return circleDiagramScale(r, std::floor(box.width / 10) * 10, box.height);
}

CircleDiagramPlacement drawCircleDiagram(Page& page, const motor::MotorRecord& r, const Box& box, double amperesPerCm) {
    CircleDiagramPlacement d;
    d.amperesPerCm = amperesPerCm;
    // Whole centimetres of paper, O on a centimetre line.
    const double mmPerAmpere = 10 / d.amperesPerCm;
    const double paperHeight = std::ceil((topEnd(r) * mmPerAmpere + bottomRoom + topRoom) / 10) * 10;
    const Box paper{box.left, box.top, std::floor(box.width / 10) * 10, std::min(paperHeight, std::floor(box.height / 10) * 10)};
    d.origin = {paper.left + leftRoom, paper.bottom() - bottomRoom};
    d.height = paper.height;

    drawPaper(page, paper);
    drawAxes(page, d, paper);

    // The construction of the raised centre: the horizontal and the vertical
    // through A, the centre's height, the chord AB and its perpendicular
    // bisector up to C.
    const Stroke construction = constructionLine.stroke;
    planeLine(page, d, paper, r.x0, r.y0, rightEnd(r), r.y0, construction);
    planeLine(page, d, paper, r.x0, r.y0, r.x0, r.geomAux, construction);
    planeLine(page, d, paper, r.x0, r.yC, r.xC, r.yC, construction);
    planeLine(page, d, paper, r.x0, r.y0, r.xSc, r.ySc, construction);
    planeLine(page, d, paper, r.xMid, r.yMid, r.xC, r.yC, construction);

    // The circle from its rightmost point over the top round to A.
    double angleOfA = std::atan2(r.y0 - r.yC, r.x0 - r.xC) * 180 / std::numbers::pi;
    if (angleOfA < 0) angleOfA += 360;
    page.add(Arc{d.at(r.xC, r.yC), r.radius * mmPerAmpere, 0, angleOfA, circleLine.stroke, std::nullopt});

    // The power and torque lines from A, the stator copper loss at start on
    // the vertical through B.
    planeLine(page, d, paper, r.x0, r.y0, rightEnd(r), model::powerLineHeight(r, rightEnd(r)), powerLine.stroke);
    planeLine(page, d, paper, r.x0, r.y0, rightEnd(r), model::torqueLineHeight(r, rightEnd(r)), torqueLine.stroke);
    planeLine(page, d, paper, r.xSc, r.y0, r.xSc, r.y0 + r.startStatorLossI, Stroke{0.3});

    // The radius to M, at right angles to the torque line; the vertical
    // through N, on which the segments of N's output and torque are read.
    const Stroke reading = readingLine.stroke;
    planeLine(page, d, paper, r.xC, r.yC, r.xT, r.yT, reading);
    planeLine(page, d, paper, r.xN, r.yN, r.xN, 0, reading);

    // The three currents.
    arrow(page, d.origin, d.at(r.x0, r.y0), noLoadCurrentLine.stroke);
    arrow(page, d.origin, d.at(r.xSc, r.ySc), startCurrentLine.stroke);
    arrow(page, d.origin, d.at(r.xN, r.yN), ratedCurrentLine.stroke);

    markPoint(page, d.origin, "O", -1.5, 3.5, Anchor::end);
    markPoint(page, d.at(r.x0, r.y0), "A", -1.2, -1.2, Anchor::end);
    markPoint(page, d.at(r.xSc, r.ySc), "B", 1.2, -1.2, Anchor::start);
    markPoint(page, d.at(r.xC, r.yC), "C", 1.2, -1.2, Anchor::start);
    markPoint(page, d.at(r.xN, r.yN), "N", -1.2, -1.2, Anchor::end);
    markPoint(page, d.at(r.xT, r.yT), "M", 0, -2, Anchor::middle);
    return d;
}

void drawDiagramScales(Page& page, Point at, const motor::MotorRecord& r, double amperesPerCm, double size) {
    const std::string scaleText = decimalText(amperesPerCm, stepDecimals(amperesPerCm));
    page.add(text(at, "Scale:", size, Anchor::start, Weight::bold));
    page.add(text({at.x + 14, at.y}, "correnti 1 cm = " + scaleText + " A", size));
    page.add(text({at.x + 68, at.y}, "potenze 1 cm = " + numberText(amperesPerCm * r.powerScale) + " W", size));
    page.add(text({at.x + 124, at.y}, "coppie 1 cm = " + numberText(amperesPerCm * r.torqueScale) + " Nm", size));
    Text conditions = text({at.x, at.y + 5.5},
                           "V = " + readingText(r.ratedVoltage) + " V, f = " + readingText(r.frequency) + " Hz, \u03B8 = " +
                               readingText(r.referenceTemp) + " \u00B0C costanti; modello a flusso per polo costante",
                           size - 1);
    conditions.colour = labelGrey;
    page.add(conditions);
}

}  // namespace document
