// The circle diagram of a motor on millimetre paper, at a round scale, drawn
// from the model's own coordinates (amperes), so that a ruler laid on the
// print reads the values the model computed: the axes, the no-load and
// short-circuit phasors, the construction of the raised centre, the circle,
// the power and torque lines, the rated current, and the points O, A, B, C,
// N, M lettered.
//
// Usage: drawCircleDiagram(page, r, box, circleDiagramScale(r, box)) on a
// record whose model was committed; what it returns says where the diagram
// went and at what scale.
#pragma once

#include <array>

#include "document/layout.h"
#include "motor/motor_record.h"

namespace document {

struct CircleDiagramPlacement {
    Point origin;              // the page point of O, the origin of the diagram's plane
    double amperesPerCm = 1;   // the scale: 1 cm on the page is this many amperes
    double height = 0;         // mm of the box the figure takes from its top
    // The page point of a point of the plane (x reactive, y active, amperes).
    Point at(double x, double y) const {
        return {origin.x + x * 10 / amperesPerCm, origin.y - y * 10 / amperesPerCm};
    }
};

// The round scales offered, amperes a centimetre, within each power of ten.
inline constexpr std::array<double, 9> roundScales{1, 1.5, 2, 2.5, 3, 4, 5, 6, 8};

// The smallest round scale (the largest picture) at which the diagram of `r`
// with its axes fits a box of that size.
double circleDiagramScale(const motor::MotorRecord& r, double width, double height);
// The same for the paper drawCircleDiagram lays in the box: as many whole
// centimetres as the box's width holds, the box's height.
double circleDiagramScale(const motor::MotorRecord& r, const Box& box);

// Draws the figure at a scale, amperes a centimetre, across the box's width
// and as tall as the scale makes it (at most the box's height), the paper's
// centimetre lines through O. The box must hold the diagram at that scale
// (circleDiagramScale of the box or a larger number, such as a scale printed
// on a sheet).
CircleDiagramPlacement drawCircleDiagram(Page& page, const motor::MotorRecord& r, const Box& box, double amperesPerCm);

// A point of the figure: a dot at `p` and its letter in bold, moved by (dx,
// dy) mm and anchored there.
void markPoint(Page& page, Point p, const char* letter, double dx, double dy, Anchor anchor);

// The scales of the diagram at `amperesPerCm` on one line from `at` (its
// baseline), across 175 mm: "Scale:", the currents' centimetre and the power
// and torque that follow; below it, 5.5 mm lower in grey, the conditions the
// diagram holds for.
void drawDiagramScales(Page& page, Point at, const motor::MotorRecord& r, double amperesPerCm, double size);

// The lines of the figure and what each stands for, for a legend.
struct DiagramLine {
    Stroke stroke;
    const char* meaning;  // Italian, UTF-8
};
inline constexpr DiagramLine noLoadCurrentLine{{0.35, {200, 30, 30}}, "corrente a vuoto OA"};
inline constexpr DiagramLine startCurrentLine{{0.35, {160, 0, 160}}, "corrente di avviamento OB"};
inline constexpr DiagramLine ratedCurrentLine{{0.35, {0, 120, 60}}, "corrente nominale ON"};
inline constexpr DiagramLine powerLine{{0.3, {0, 70, 190}}, "retta delle potenze rese (AB)"};
inline constexpr DiagramLine torqueLine{{0.3, {150, 80, 0}}, "retta delle coppie"};
inline constexpr DiagramLine circleLine{{0.4}, "circonferenza dei punti di lavoro"};
inline constexpr DiagramLine constructionLine{{0.2, {40, 40, 40}, Dash::dashed}, "linee di costruzione del centro"};
inline constexpr DiagramLine readingLine{{0.25, {40, 40, 40}, Dash::dotted}, "raggio CM e verticale da N per le letture"};
inline constexpr std::array<DiagramLine, 8> diagramLines{noLoadCurrentLine, startCurrentLine, ratedCurrentLine,
                                                         powerLine,         torqueLine,       circleLine,
                                                         constructionLine,  readingLine};

// The points' letters and what each stands for.
struct DiagramLetter {
    const char* letter;
    const char* meaning;  // Italian, UTF-8
};
inline constexpr std::array<DiagramLetter, 6> diagramLetters{{
    {"O", "origine degli assi"},
    {"A", "punto di funzionamento a vuoto (corrente a vuoto OA)"},
    {"B", "punto di cortocircuito a tensione nominale (corrente di avviamento OB)"},
    {"C", "centro della circonferenza (rialzato)"},
    {"N", "punto nominale (corrente nominale ON)"},
    {"M", "punto di coppia massima"},
}};

}  // namespace document
