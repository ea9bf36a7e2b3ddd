// The lab report's layout: what goes on its pages and where, from a checked
// motor record and the model.
#include "document/lab_report.h"

#include <algorithm>
#include <cassert>

#include "document/charts.h"
#include "document/circle_diagram_figure.h"
#include "document/layout.h"
#include "document/motor_tables.h"
#include "document/svg_writer.h"
#include "model/circuit_steps.h"
#include "model/load_points.h"
#include "model/motor_model.h"

namespace document {
namespace {

using motor::MotorRecord;

// Serves as the document's title and in the footer text; addHeading sets the same words as two
// literals of its own, so a new wording has to change there too.
const char* const reportTitle = "Rilievo delle caratteristiche del motore asincrono trifase";

constexpr double bodySize = 9.5;      // points
constexpr double sectionSize = 12;    // points
constexpr double sectionHeight = 10;  // mm a section heading takes

// `following` is the height in mm of the block the caller draws next. Asking place for both
// together turns the page before the heading when the two don't fit; the block's own place call
// with the same height then finds room on the heading's page. Before a block of 48 mm, for
// example, 58 mm must be free.
void sectionHeading(Flow& flow, const std::string& title, double following) {
    // A heading never ends a page: it moves with the block that follows it.
    Page& page = flow.place(sectionHeight + following);
    page.add(text({flow.area().left, flow.y() + 7}, title, sectionSize, Anchor::start, Weight::bold));
    flow.advance(sectionHeight);
}

// ---------------------------------------------------------------- heading

void addHeading(Flow& flow, const MotorRecord& r, const Heading& h) {
    const Box& a = flow.area();
    // With no page in the document yet, this call makes the first one. The 80 mm cover the offsets
    // below, the last at 73 mm, and must match the advance at the end.
    Page& page = flow.place(80);
    const double y = flow.y();
    fieldLine(page, a.left, a.right(), y + 6, "Scuola", 17, h.school);
    fieldLine(page, a.left, a.left + 80, y + 14, "Classe", 17, h.className);
    fieldLine(page, a.left + 90, a.right(), y + 14, "Data", 12, h.date);
    fieldLine(page, a.left, a.right(), y + 22, "Studente", 17, h.student);

    const double middle = a.left + a.width / 2;
    page.add(text({middle, y + 37}, "Rilievo delle caratteristiche", 16, Anchor::middle, Weight::bold));
    page.add(text({middle, y + 45}, "del motore asincrono trifase", 16, Anchor::middle, Weight::bold));

    const double column = a.width / 2 - 3;
    // The archive's name comes from the heading and labelled cuts without cleaning, so it is
    // cleaned here; fieldLine above cleans its own values.
    labelled(page, a.left, y + 54, column, "archivio", cleanText(h.archive));
    labelled(page, middle, y + 54, column, "costruttore", fromRecord(r.manufacturer));
    labelled(page, a.left, y + 64, column, "matricola", fromRecord(r.serialNumber));
    labelled(page, middle, y + 64, column, "precedente verifica", fromRecord(r.lastTestDate));
    page.add(Line{{a.left, y + 73}, {a.right(), y + 73}, Stroke{0.4}});
    flow.advance(80);
}

// ------------------------------------------------------ nameplate and tests

void addNameplate(Flow& flow, const MotorRecord& r) {
    const Rows rows = nameplateRows(r);
    sectionHeading(flow, "1. Dati di targa", tableHeight(rows, nameplateStyle));
    Page& page = flow.place(tableHeight(rows, nameplateStyle));
    flow.advance(drawTable(page, {flow.area().left, flow.y()}, nameplateColumns, rows, nameplateStyle) + 4);
}

void addReadings(Flow& flow, const MotorRecord& r) {
    const double height = testTablesHeight(TestRows::withPowerFactor);
    sectionHeading(flow, "2. Misure", height);
    Page& page = flow.place(height);
    drawTestTables(page, {flow.area().left, flow.y()}, flow.area().width, r, TestRows::withPowerFactor);
    flow.advance(height + 4);

    const Rows resistance = resistanceRows(r);
    // Takes the page afresh, as this place may have started a new one and `page` would still name
    // the one with the test tables.
    Page& again = flow.place(tableHeight(resistance, resistanceStyle));
    flow.advance(drawTable(again, {flow.area().left, flow.y()}, resistanceColumns, resistance, resistanceStyle) + 4);
}

// ------------------------------------------------------------------ method

// One step of the method: what it does, then each equation as the formula and
// the numbers put in with the result.
struct Step {
    std::string title;
    // An empty second text marks an equation with no numbers line; stepHeight and addStep both
    // count it as one line instead of two.
    std::vector<std::pair<std::string, std::string>> equations;  // formula, "= numbers = result"
};

// Counts the lines addStep will draw: the title, then one or two for each equation, with 1.5 mm
// above and below. Two equations with numbers make 5 lines, about 4.36 mm each at 9.5 points, so
// 24.8 mm in all. A change to the lines drawn there must be made here too, or steps overlap.
double stepHeight(const Step& step) {
    double lines = 1;
    for (const auto& equation : step.equations) lines += equation.second.empty() ? 1 : 2;
    return 1.5 + lines * lineHeight(bodySize) + 1.5;
}

void addStep(Flow& flow, const Step& step) {
    const double line = lineHeight(bodySize);
    const double height = stepHeight(step);
    Page& page = flow.place(height);
    double baseline = flow.y() + 1.5 + line * 0.8;
    page.add(text({flow.area().left, baseline}, step.title, bodySize, Anchor::start, Weight::bold));
    for (const auto& [formula, numbers] : step.equations) {
        baseline += line;
        page.add(text({flow.area().left + 6, baseline}, formula, bodySize));
        if (numbers.empty()) continue;
        baseline += line;
        page.add(text({flow.area().left + 14, baseline}, numbers, bodySize));
    }
    flow.advance(height);
}

std::string squared(Real value) { return readingText(value) + "\u00B2"; }

// Builds the texts of section 3 and draws nothing. Results come from the record and from the
// model's own figures, not from the rounded numbers printed beside them, so a reader who works
// from the printed four digits may find a slightly different last one. `amperesPerCm` has to be
// the scale the diagram is drawn at, as step 3.9 prints it.
std::vector<Step> methodSteps(const MotorRecord& r, double amperesPerCm) {
    const model::CircuitSteps s = model::circuitSteps(r);
    // n keeps four significant digits, zeros included; m drops the zeros after the comma, so a
    // reading of 380 shows as 380 and not 380,0.
    const auto n = [](Real v) { return numberText(v); };
    const auto m = [](Real v) { return readingText(v); };
    const std::string Vn = m(r.ratedVoltage), In = m(r.ratedCurrent);
    const std::string Rs = m(r.statorResistance);
    const Real startInput = model::evaluateOperatingPoint(r, model::shortCircuitEntry).inputPower;
    // The decimals follow the scale itself: 2 A per cm prints as 2, and 2.5 as 2,5.
    const std::string scale = decimalText(amperesPerCm, stepDecimals(amperesPerCm));
    // The steps stand in the order a hand calculation needs, as later ones put in earlier results.
    // By the formulas of 3.2, net losses of 300 W at 400 V and 150 W at 200 V give k = 150 /
    // 120000 = 0.00125 W/V², hence Pfe = 200 W and 100 W for the mechanical losses, which go into
    // 3.3 and 3.4. A changed formula text needs its numbers line changed with it.
    return {
        {"3.1 Perdite nelle prove a vuoto, al netto del rame statorico",
         {{"P\u2080 \u2212 3\u00B7R\u209B\u00B7I\u2080\u00B2",
           "= " + m(r.noLoadPower) + " \u2212 3\u00B7" + Rs + "\u00B7" + squared(r.noLoadCurrent) + " = " +
               n(s.noLoadNet) + " W"},
          {"P\u2032 \u2212 3\u00B7R\u209B\u00B7I\u2032\u00B2",
           "= " + m(r.reducedPower) + " \u2212 3\u00B7" + Rs + "\u00B7" + squared(r.reducedCurrent) + " = " +
               n(s.reducedNet) + " W"}}},
        {"3.2 Separazione delle perdite nel ferro (col quadrato della tensione) e meccaniche",
         {{"k = [(P\u2080 \u2212 3\u00B7R\u209B\u00B7I\u2080\u00B2) \u2212 (P\u2032 \u2212 3\u00B7R\u209B\u00B7I\u2032\u00B2)] / "
           "(V\u2099\u00B2 \u2212 V\u2032\u00B2)",
           "= (" + n(s.noLoadNet) + " \u2212 " + n(s.reducedNet) + ") / (" + squared(r.ratedVoltage) + " \u2212 " +
               squared(r.reducedVoltage) + ") = " + n(s.lossCoefficient) + " W/V\u00B2"},
          {"Pfe = k\u00B7V\u2099\u00B2", "= " + n(s.lossCoefficient) + "\u00B7" + Vn + "\u00B2 = " + n(r.ironLosses) + " W"},
          {"P\u2098 = (P\u2080 \u2212 3\u00B7R\u209B\u00B7I\u2080\u00B2) \u2212 Pfe",
           "= " + n(s.noLoadNet) + " \u2212 " + n(r.ironLosses) + " = " + n(r.mechLosses) + " W"}}},
        {"3.3 Fattore di potenza a vuoto",
         {{"cos \u03C6\u2080 = (Pfe + P\u2098) / (1,732\u00B7V\u2099\u00B7I\u2080)",
           "= (" + n(r.ironLosses) + " + " + n(r.mechLosses) + ") / (1,732\u00B7" + Vn + "\u00B7" + m(r.noLoadCurrent) +
               ") = " + decimalText(r.noLoadPf, 4)}}},
        {"3.4 Ramo trasversale (per fase della stella equivalente)",
         {{"R\u2080 = V\u2099\u00B2 / (Pfe + P\u2098)",
           "= " + Vn + "\u00B2 / (" + n(r.ironLosses) + " + " + n(r.mechLosses) + ") = " + n(r.shuntResistance) +
               " \u03A9"},
          {"X\u2080 = R\u2080\u00B7cos \u03C6\u2080 / \u221A(1 \u2212 cos\u00B2\u03C6\u2080)",
           "= " + n(r.shuntResistance) + "\u00B7" + decimalText(r.noLoadPf, 4) + " / \u221A(1 \u2212 " +
               decimalText(r.noLoadPf, 4) + "\u00B2) = " + n(r.shuntReactance) + " \u03A9"}}},
        {"3.5 Prova a rotore bloccato riportata alla corrente nominale",
         {{"Vcc,n = Vcc\u00B7I\u2099 / Icc",
           "= " + m(r.scVoltage) + "\u00B7" + In + " / " + m(r.scCurrent) + " = " + n(s.scVoltageRef) + " V"},
          {"Pcu,n = [Pcc \u2212 2\u00B7Pfe\u00B7(Vcc / V\u2099)\u00B2]\u00B7(I\u2099 / Icc)\u00B2",
           "= [" + m(r.scPower) + " \u2212 2\u00B7" + n(r.ironLosses) + "\u00B7(" + m(r.scVoltage) + " / " + Vn +
               ")\u00B2]\u00B7(" + In + " / " + m(r.scCurrent) + ")\u00B2 = " + n(s.scLossRef) + " W"}}},
        {"3.6 Ramo longitudinale alla temperatura di misura \u03B8\u2098",
         {{"Rcc = Pcu,n / (3\u00B7I\u2099\u00B2)",
           "= " + n(s.scLossRef) + " / (3\u00B7" + In + "\u00B2) = " + n(s.seriesResistanceMeas) + " \u03A9"},
          {"Xcc = \u221A[(Vcc,n / (1,732\u00B7I\u2099))\u00B2 \u2212 Rcc\u00B2]",
           "= \u221A[(" + n(s.scVoltageRef) + " / (1,732\u00B7" + In + "))\u00B2 \u2212 " + n(s.seriesResistanceMeas) +
               "\u00B2] = " + n(r.seriesReactance) + " \u03A9"}}},
        {"3.7 Resistenza a \u03B8\u1D63, perdite nel rame e tensione di cortocircuito",
         {{"R = Rcc\u00B7(235 + \u03B8\u1D63) / (235 + \u03B8\u2098)",
           "= " + n(s.seriesResistanceMeas) + "\u00B7(235 + " + m(r.referenceTemp) + ") / (235 + " + m(r.measureTemp) +
               ") = " + n(r.seriesResistance) + " \u03A9"},
          {"Pcu = 3\u00B7R\u00B7I\u2099\u00B2",
           "= 3\u00B7" + n(r.seriesResistance) + "\u00B7" + In + "\u00B2 = " + n(r.copperLosses) + " W"},
          {"Zcc = \u221A(R\u00B2 + Xcc\u00B2)",
           "= \u221A(" + n(r.seriesResistance) + "\u00B2 + " + n(r.seriesReactance) + "\u00B2) = " +
               n(s.seriesImpedance) + " \u03A9"},
          {"Vcc = 1,732\u00B7Zcc\u00B7I\u2099",
           "= 1,732\u00B7" + n(s.seriesImpedance) + "\u00B7" + In + " = " + n(r.scVoltageRated) + " V"}}},
        {"3.8 Corrente, fattore di potenza e potenza a rotore bloccato alla tensione nominale",
         {{"Iavv = V\u2099 / (1,732\u00B7Zcc)",
           "= " + Vn + " / (1,732\u00B7" + n(s.seriesImpedance) + ") = " + n(r.startCurrent) + " A"},
          {"cos \u03C6cc = R / Zcc",
           "= " + n(r.seriesResistance) + " / " + n(s.seriesImpedance) + " = " + decimalText(r.scPf, 4)},
          {"Pavv = 1,732\u00B7V\u2099\u00B7Iavv\u00B7cos \u03C6cc",
           "= 1,732\u00B7" + Vn + "\u00B7" + n(r.startCurrent) + "\u00B7" + decimalText(r.scPf, 4) + " = " +
               n(startInput) + " W"}}},
        {"3.9 Scale del diagramma circolare (la corrente scelta perch\u00E9 il diagramma stia nella pagina)",
         {{"correnti: 1 cm = " + scale + " A", ""},
          {"potenze: kP = 1,732\u00B7V\u2099",
           "= 1,732\u00B7" + Vn + " = " + n(r.powerScale) + " W/A, quindi 1 cm = " + scale + "\u00B7" +
               n(r.powerScale) + " = " + n(amperesPerCm * r.powerScale) + " W"},
          {"coppie: kC = kP\u00B7p / (2\u03C0\u00B7f)",
           "= " + n(r.powerScale) + "\u00B7" + m(r.polePairs) + " / (6,283\u00B7" + m(r.frequency) + ") = " +
               n(r.torqueScale) + " Nm/A, quindi 1 cm = " + scale + "\u00B7" + n(r.torqueScale) + " = " +
               n(amperesPerCm * r.torqueScale) + " Nm"}}},
        {"3.10 Coppia di avviamento (sul diagramma, sulla verticale per B)",
         {{"\u0394I = 3\u00B7R\u209B\u00B7(235 + \u03B8\u1D63)\u00B7Iavv\u00B2 / (1,732\u00B7V\u2099\u00B7(235 + \u03B8\u2098))",
           "= 3\u00B7" + Rs + "\u00B7(235 + " + m(r.referenceTemp) + ")\u00B7" + n(r.startCurrent) + "\u00B2 / (1,732\u00B7" +
               Vn + "\u00B7(235 + " + m(r.measureTemp) + ")) = " + n(r.startStatorLossI) + " A"},
          {"Cavv = (I\u00B7cos \u03C6 di B \u2212 I\u00B7cos \u03C6 di A \u2212 \u0394I)\u00B7kC",
           "= (" + n(r.ySc) + " \u2212 " + n(r.y0) + " \u2212 " + n(r.startStatorLossI) + ")\u00B7" + n(r.torqueScale) +
               " = " + n(r.startTorque) + " Nm"}}},
    };
}

// The heading is tied to the first step only, so the steps after it may run on to further pages.
// front() needs at least one step, which the fixed list in methodSteps gives.
void addMethod(Flow& flow, const MotorRecord& r, double amperesPerCm) {
    const std::vector<Step> steps = methodSteps(r, amperesPerCm);
    sectionHeading(flow, "3. Elaborazione", stepHeight(steps.front()));
    for (const Step& step : steps) addStep(flow, step);
    flow.advance(3);
}

// ----------------------------------------------------------------- results

void addResults(Flow& flow, const MotorRecord& r) {
    const Rows rows = resultsRows(r);
    const TableStyle style{9, 5, true};
    sectionHeading(flow, "4. Risultati (a " + readingText(r.referenceTemp) + " \u00B0C)", tableHeight(rows, style));
    Page& page = flow.place(tableHeight(rows, style));
    flow.advance(drawTable(page, {flow.area().left, flow.y()}, resultsColumns, rows, style) + 4);
}

// ---------------------------------------------------------- circle diagram

// The diagram's page: its heading, two lines of scales and conditions, the
// figure, and below it the table of the points and the legend of the lines.
constexpr double scalesHeight = 14;
// Adds up what addCircleDiagram sets below the figure: a header row and one row per letter at 5
// mm, a 5 mm gap above the table and 3 mm below it, then 4.5 mm per legend line. With six letters
// the table takes 35 mm. The numbers are repeated in that function and must change together.
constexpr double legendHeight = (1 + diagramLetters.size()) * 5 + 5 + 3 + diagramLines.size() * 4.5;
// What is left of the page for the figure, as a fixed place and not one taken from the flow. That
// lets buildLabReport work out the scale before the page exists, and requires the diagram's
// section to start at the top of a page.
constexpr Box figureBox{a4TextArea.left, a4TextArea.top + sectionHeight + scalesHeight, a4TextArea.width,
                        a4TextArea.height - sectionHeight - scalesHeight - legendHeight};

void addCircleDiagram(Flow& flow, const MotorRecord& r, double amperesPerCm) {
    flow.newPage();
    sectionHeading(flow, "5. Diagramma circolare", 0);
    const Box& a = flow.area();
    // Asks for no height, which gives back the page the heading is on. The figure, the table and
    // the legend are drawn on it with no further place call, relying on the heights taken out of
    // figureBox.
    Page& page = flow.place(0);
    drawDiagramScales(page, {a.left, flow.y() + 4}, r, amperesPerCm, bodySize);
    flow.advance(scalesHeight);

    // Same box as circleDiagramScale was asked about, and the scale it gave, so the figure agrees
    // with the scales stated in step 3.9.
    const CircleDiagramPlacement placement = drawCircleDiagram(page, r, figureBox, amperesPerCm);
    flow.advance(placement.height + 5);

    // The points with their coordinates, then the lines.
    const std::vector<std::pair<Real, Real>> coordinates{
        {0, 0}, {r.x0, r.y0}, {r.xSc, r.ySc}, {r.xC, r.yC}, {r.xN, r.yN}, {r.xT, r.yT}};
    std::vector<std::vector<std::string>> points{{"", "punto", "I\u00B7sen \u03C6 [A]", "I\u00B7cos \u03C6 [A]"}};
    // Letters and coordinates are paired by position: the first is the origin, and diagramLetters
    // must keep the same order and hold no more than the six entries listed above.
    for (std::size_t i = 0; i < diagramLetters.size(); ++i) {
        points.push_back({diagramLetters[i].letter, diagramLetters[i].meaning, numberText(coordinates[i].first),
                          numberText(coordinates[i].second)});
    }
    const TableStyle style{8.5, 5, true};
    flow.advance(drawTable(page, {a.left, flow.y()}, {{8, Anchor::middle}, {117}, {25, Anchor::end}, {25, Anchor::end}},
                           points, style) + 3);
    for (const DiagramLine& line : diagramLines) {
        page.add(Line{{a.left + 2, flow.y() + 2.3}, {a.left + 14, flow.y() + 2.3}, line.stroke});
        page.add(text({a.left + 17, flow.y() + 3.3}, line.meaning, 8.5));
        flow.advance(4.5);
    }
}

// ------------------------------------------------------------------ curves

constexpr Stroke torqueStroke{0.4};
constexpr Stroke efficiencyStroke{0.35, {0, 70, 190}};
constexpr Stroke powerFactorStroke{0.35, {200, 30, 30}};
constexpr Stroke slipStroke{0.35, {0, 120, 60}, Dash::dashed};
constexpr Stroke inputStroke{0.35, {200, 30, 30}};
constexpr Stroke airGapStroke{0.35, {0, 120, 60}};
constexpr Stroke outputStroke{0.35, {0, 70, 190}};

// The charts' place on the page: numbers on the left and right of the plot,
// its titles above, numbers, title and legend below.
Box chartPlot(const Flow& flow, double height) {
    // To be called after the title's 6 mm are used up, as it starts from the flow's height. A
    // further 6 mm hold the axis titles, 14 mm on the left and 12 mm on the right the axis
    // numbers; a plot of 50 mm thus runs from 6 to 56 mm below the flow.
    return {flow.area().left + 14, flow.y() + 6, flow.area().width - 14 - 12, height};
}

void chartTitle(Page& page, const Flow& flow, const std::string& title) {
    page.add(text({flow.area().left, flow.y() + 4}, title, bodySize, Anchor::start, Weight::bold));
}

constexpr double chartHeight = 50;                       // mm of plot
// Comes to 81 mm. With the heading's 10 mm and the 4 mm of note in chart 6.2, section 6 takes 3 ·
// 81 + 14 = 257 mm.
constexpr double chartBlock = 6 + 6 + chartHeight + 19;  // title, axis titles, plot, numbers and legend

// Plots the torque against the slip at the circle's calculated points, from no load to the locked
// rotor. The power factor isn't drawn here, so the evaluation that leaves it out is enough.
void torqueSlipChart(Flow& flow, const MotorRecord& r) {
    Page& page = flow.place(chartBlock);
    chartTitle(page, flow, "6.1 Caratteristica meccanica: coppia in funzione dello scorrimento");
    flow.advance(6);
    Chart chart;
    chart.plot = chartPlot(flow, chartHeight);
    chart.x = {0, 1, 0.1, 1, "scorrimento"};
    // Asks for a tenth more than the largest torque, so the peak and its mark M stay under the top
    // edge: 40 Nm asks for an axis to 44.
    chart.y = niceAxis(0, r.maxTorque * 1.1, 5, "coppia [Nm]");
    Series torque{"coppia", {}, torqueStroke};
    for (int entry = 1; entry <= model::shortCircuitEntry; ++entry) {
        const model::OperatingPoint p = model::evaluateOperatingPointExceptPowerFactor(r, entry);
        torque.points.push_back({p.slip, p.torque});
    }
    chart.series.push_back(torque);
    const model::OperatingPoint rated = model::evaluateOperatingPoint(r, model::ratedEntry);
    const model::OperatingPoint maximum = model::evaluateOperatingPoint(r, model::maxTorqueEntry);
    // N and M are read from the model's entries, while B stands at slip 1, the rotor at rest, with
    // the starting torque of step 3.10.
    chart.marks = {{{rated.slip, rated.torque}, "N"}, {{maximum.slip, maximum.torque}, "M"}, {{1, r.startTorque}, "B"}};
    drawChart(page, chart);
    // The title's 6 mm are already used, so the two advances add up to the height reserved.
    flow.advance(chartBlock - 6);
}

// Samples the motor by output power instead of by table entry, so points are asked for at even
// steps along the abscissa. The block is 4 mm taller than the other charts for the note under it.
void outputChart(Flow& flow, const MotorRecord& r) {
    Page& page = flow.place(chartBlock + 4);
    chartTitle(page, flow, "6.2 Scorrimento, fattore di potenza e rendimento in funzione della potenza resa");
    flow.advance(6);
    // From no load to half as much again as the rated output, or as far as
    // the motor goes.
    const Real top = r.ratedOutputPower * 1.5;
    Series efficiency{"rendimento", {}, efficiencyStroke};
    Series powerFactor{"fattore di potenza", {}, powerFactorStroke};
    Series slip{"scorrimento (scala a destra)", {}, slipStroke, true};
    Real largestSlip = 0;
    // Makes up to 121 samples, a step of 1.25 % of the rated output: with 2000 W the top is 3000 W
    // and the step 25 W, and sample 80 falls on the rated output.
    for (int i = 0; i <= 120; ++i) {
        const auto p = model::operatingPointAtOutput(r, top * i / 120);
        // No point means the motor doesn't reach this output; higher ones aren't tried and the
        // curves end here.
        if (!p) break;
        efficiency.points.push_back({p->outputPower / 1000, p->efficiency});
        powerFactor.points.push_back({p->outputPower / 1000, p->powerFactor});
        slip.points.push_back({p->outputPower / 1000, p->slip});
        largestSlip = std::max(largestSlip, p->slip);
    }
    Chart chart;
    chart.plot = chartPlot(flow, chartHeight);
    chart.x = niceAxis(0, top / 1000, 6, "potenza resa [kW]");
    // Efficiency and power factor are ratios from 0 to 1, so the left scale is fixed; the slip,
    // far smaller in normal running, gets its own on the right.
    chart.y = {0, 1, 0.1, 1, "rendimento, fattore di potenza"};
    chart.rightY = niceAxis(0, largestSlip, 5, "scorrimento");
    chart.series = {efficiency, powerFactor, slip};
    const model::OperatingPoint rated = model::evaluateOperatingPoint(r, model::ratedEntry);
    const double ratedKw = rated.outputPower / 1000;
    // The final true puts a mark on the right-hand scale, as for the slip's series. The mark on
    // the power factor has no letter.
    chart.marks = {{{ratedKw, rated.efficiency}, "N"}, {{ratedKw, rated.powerFactor}, ""}, {{ratedKw, rated.slip}, "N", true}};
    drawChart(page, chart);
    // Up to the first entry after no load the diagram has no point between,
    // and the segment to it runs straight from the no-load point, where the
    // slip's two lines meet: the slip stays that entry's.
    Text note = text({flow.area().left, chart.plot.bottom() + 19},
                     "Fino al primo punto calcolato dopo il vuoto (" +
                         numberText(model::evaluateOperatingPoint(r, 2).outputPower / 1000) +
                         " kW) il diagramma d\u00E0 lo scorrimento di quel punto.",
                     7.5);
    note.colour = labelGrey;
    page.add(note);
    flow.advance(chartBlock - 6 + 4);
}

void powersChart(Flow& flow, const MotorRecord& r) {
    Page& page = flow.place(chartBlock);
    chartTitle(page, flow, "6.3 Potenze assorbita, trasmessa al rotore e resa in funzione della corrente");
    flow.advance(6);
    Series input{"potenza assorbita", {}, inputStroke};
    Series airGap{"potenza trasmessa", {}, airGapStroke};
    Series output{"potenza resa", {}, outputStroke};
    Real largest = 0;
    for (int entry = 1; entry <= model::shortCircuitEntry; ++entry) {
        const motor::CirclePoint c = r.circlePoints[entry];
        const model::OperatingPoint p = model::evaluateOperatingPointExceptPowerFactor(r, entry);
        input.points.push_back({p.current, p.inputPower / 1000});
        // The segment is in amperes on the diagram and the power scale turns it into watts: 5 A at
        // 400 V is 5 · 692.8 = 3464 W, plotted as 3.46.
        airGap.points.push_back({p.current, model::torqueSegment(r, c) * r.powerScale / 1000});
        output.points.push_back({p.current, p.outputPower / 1000});
        largest = std::max(largest, p.inputPower / 1000);
    }
    Chart chart;
    chart.plot = chartPlot(flow, chartHeight);
    chart.x = niceAxis(0, r.startCurrent, 6, "corrente [A]");
    chart.y = niceAxis(0, largest, 5, "potenza [kW]");
    chart.series = {input, airGap, output};
    chart.marks = {{{r.ratedCurrent, r.ratedOutputPower / 1000}, "N"}};
    drawChart(page, chart);
    flow.advance(chartBlock - 6);
}

void addCurves(Flow& flow, const MotorRecord& r) {
    flow.newPage();
    sectionHeading(flow, "6. Curve caratteristiche (dal diagramma circolare)", chartBlock);
    torqueSlipChart(flow, r);
    outputChart(flow, r);
    powersChart(flow, r);
}

// ------------------------------------------------- operating points, close

void addLoadTable(Flow& flow, const MotorRecord& r) {
    // Line breaks split the headings to fit narrow columns and rowHeight counts them: the last
    // heading has three lines, so the header row takes 5.5 + 2 · 3.9 = 13.3 mm.
    std::vector<std::vector<std::string>> rows{{"carico\n[%]", "potenza\nresa [W]", "corrente\n[A]", "fattore di\npotenza",
                                                "scorri-\nmento", "velocit\u00E0\n[giri/min]", "coppia\n[Nm]",
                                                "rendi-\nmento", "potenza\nassorbita\n[W]"}};
    for (const model::LoadPoint& load : model::loadTable(r)) {
        const std::string percent = std::to_string(load.percent);
        if (!load.point) {
            rows.push_back({percent, "non raggiunto", "\u2014", "\u2014", "\u2014", "\u2014", "\u2014", "\u2014", "\u2014"});
            continue;
        }
        const model::OperatingPoint& p = *load.point;
        rows.push_back({percent, numberText(p.outputPower), numberText(p.current), decimalText(p.powerFactor, 4),
                        numberText(p.slip), numberText(p.speed), numberText(p.torque), decimalText(p.efficiency, 4),
                        numberText(p.inputPower)});
    }
    const TableStyle style{8.5, 5.5, true};
    const double line = lineHeight(8.5);
    // The table and its note are reserved as one block: the three extra lines are the two of the
    // note and the space around them.
    sectionHeading(flow, "7. Punti di funzionamento", tableHeight(rows, style) + 3 * line);
    Page& page = flow.place(tableHeight(rows, style) + 3 * line);
    const double used = drawTable(page, {flow.area().left, flow.y()},
                                  {{15, Anchor::middle}, {20, Anchor::end}, {19, Anchor::end}, {20, Anchor::end},
                                   {20, Anchor::end}, {21, Anchor::end}, {19, Anchor::end}, {20, Anchor::end},
                                   {21, Anchor::end}},
                                  rows, style);
    const double y = flow.y() + used + line;
    Text note1 = text({flow.area().left, y},
                      "Letti sul diagramma circolare, per interpolazione tra i suoi punti calcolati; 100 % \u00E8 la potenza "
                      "resa con corrente nominale,",
                      8);
    Text note2 = text({flow.area().left, y + line},
                      numberText(r.ratedOutputPower) + " W (potenza nominale di targa: " + readingText(r.ratedPower) + " W).",
                      8);
    note1.colour = note2.colour = labelGrey;
    page.add(note1);
    page.add(note2);
    flow.advance(used + 3 * line + 3);
}

void addConclusions(Flow& flow) {
    constexpr double least = 6 * 8;  // six lines at the very least
    sectionHeading(flow, "8. Conclusioni", least);
    Page& page = flow.place(least);
    // The rules take whatever is left of the page, at least the 48 mm reserved. The flow isn't
    // advanced afterwards, so anything added after this section would be drawn over them.
    addRuledLines(page, {flow.area().left, flow.y(), flow.area().width, flow.roomLeft()});
}

}  // namespace

// Exactly 1 counts as checked; another non-zero value does not.
bool hasCheckedData(const MotorRecord& r) { return r.dataValid == 1; }

// Puts the sections on the pages in reading order. The assert vanishes in builds with NDEBUG, so
// callers test hasCheckedData first, as the functions below do before they call this.
Document buildLabReport(const MotorRecord& r, const Heading& heading) {
    assert(hasCheckedData(r) && "the report describes checked data only");
    Document doc;
    doc.title = reportTitle;
    if (!heading.archive.empty()) doc.title += " \u2014 " + cleanText(heading.archive);
    Flow flow(doc);
    addHeading(flow, r, heading);
    addNameplate(flow, r);
    addReadings(flow, r);
    // The method states the scale the diagram's page draws at.
    const double amperesPerCm = circleDiagramScale(r, figureBox);
    addMethod(flow, r, amperesPerCm);
    addResults(flow, r);
    addCircleDiagram(flow, r, amperesPerCm);
    addCurves(flow, r);
    addLoadTable(flow, r);
    addConclusions(flow);
    // Comes last because each footer states the number of pages.
    addFooters(doc, std::string("asincrono ") + ASINCRONO_VERSION + " \u00B7 " + reportTitle);
    return doc;
}

std::vector<std::string> labReportSvgPages(const MotorRecord& r, const Heading& heading) {
    if (!hasCheckedData(r)) return {};
    return svgPages(buildLabReport(r, heading));
}

WriteResult writeLabReportSvg(const MotorRecord& r, const Heading& heading, const std::string& path,
                              std::vector<std::string>* written) {
    if (!hasCheckedData(r)) return {false, uncheckedDataError};
    return writeSvgPages(buildLabReport(r, heading), path, written);
}

std::string labReportFileName(const std::string& archive) {
    return "RELAZIONE-" + (archive.empty() ? std::string("MOTORE") : archive) + ".pdf";
}

}  // namespace document
