// The handouts' layout: where each piece of a sheet and of a key page goes.
#include "tools/exercise/handouts.h"

#include <cmath>

#include "document/circle_diagram_figure.h"
#include "document/layout.h"
#include "document/motor_tables.h"
#include "document/qr_code.h"
#include "model/motor_model.h"
#include "tools/exercise/diagram_reading.h"
#include "tools/exercise/motor_link.h"

namespace exercise {
namespace {

using namespace document;
using motor::MotorRecord;

// Shared by the sheet's heading, the footers and both documents' titles, so a change here reaches
// the students' sheets and the key alike.
const char* const setTitle = "Esercitazione sul motore asincrono trifase";

constexpr double sectionSize = 11;    // points
constexpr double sectionHeight = 8;   // mm a section heading takes

Text greyText(Point at, std::string s, double size, Anchor anchor = Anchor::start) {
    Text t = text(at, std::move(s), size, anchor);
    t.colour = labelGrey;
    return t;
}

// Page positions are in millimetres and y grows downwards. `y` is the caller's running position:
// the title's baseline goes 6 mm below it, then it moves 8 mm, which leaves 2 mm between the
// baseline and whatever is drawn next.
void sectionHeading(Page& page, const Box& area, double& y, const std::string& title) {
    page.add(text({area.left, y + 6}, title, sectionSize, Anchor::start, Weight::bold));
    y += sectionHeight;
}

// A footer in the bottom margin, as addFooters draws one, with `right` at the
// right end instead of the page number.
void footer(Page& page, const std::string& right) {
    // The rule lies 6 mm below the text area and the text's baseline another 4 mm down, so the
    // bottom margin has to be more than 10 mm for the footer to stay on the paper.
    const double rule = a4Height - marginBottom + 6;
    page.add(Line{{marginLeft, rule}, {a4Width - marginRight, rule}, Stroke{0.2, {90, 90, 90}}});
    Text l = greyText({marginLeft, rule + 4}, std::string("asincrono ") + ASINCRONO_VERSION + " \u00B7 " + setTitle, 7.5);
    Text r = greyText({a4Width - marginRight, rule + 4}, right, 7.5, Anchor::end);
    // Replaces the label grey that greyText set, so that both texts match the rule's darker grey.
    l.colour = r.colour = {90, 90, 90};
    page.add(l);
    page.add(r);
}

// The decimals are worked out from the value itself, so the task on the sheet and the summary of
// the key print a scale in the same form.
std::string scaleText(double amperesPerCm) { return decimalText(amperesPerCm, stepDecimals(amperesPerCm)); }

// "11 kW, 4 poli"
std::string ratingText(const MotorRecord& r) {
    // The record holds watts and pole pairs: 11000 W and 2 pairs become 11 kW and 4 poles.
    return readingText(r.ratedPower / 1000) + " kW, " + readingText(2 * r.polePairs) + " poli";
}

// ------------------------------------------------------------------ sheets

// Lines of the tasks, broken where they are written to stay within the text
// area at taskSize; the numbers put in are short.
std::vector<std::vector<std::string>> tasks(const MotorRecord& r, double scale) {
    // An outer entry is one task, which addSheet numbers, and its strings are the printed lines.
    // addSheet draws them as they are, 6 mm in from the left edge, so a reworded line must be
    // broken by hand to fit the area's width less those 6 mm.
    return {
        {"Separa le perdite nel ferro e le perdite meccaniche dalle due prove a vuoto, al netto delle",
         "perdite nel rame statorico, e ricava il fattore di potenza a vuoto."},
        {"Ricava i parametri del circuito equivalente per fase: il ramo trasversale dalla prova a vuoto,",
         "il ramo longitudinale dalla prova a rotore bloccato, con la resistenza riportata a " +
             readingText(r.referenceTemp) + " \u00B0C."},
        {"Disegna il diagramma circolare su un foglio A4 di carta millimetrata, tenuto in verticale, alla",
         "scala delle correnti 1 cm = " + scaleText(scale) +
             " A: i punti A e B, il centro C rialzato, la circonferenza, la retta",
         "delle potenze e la retta delle coppie; ricava le scale delle potenze e delle coppie."},
        {"Alla potenza nominale di " + readingText(r.ratedPower) +
             " W (sulla parallela alla retta delle potenze) leggi corrente,",
         "fattore di potenza, rendimento, scorrimento e coppia; leggi la coppia massima e quella di avviamento."},
        {"Confronta la corrente e la velocit\u00E0 lette sul diagramma con quelle di targa e commenta le differenze."},
    };
}

// The offsets here all count from `y` as it was on entry; it moves only at the end, by 34 mm, 2 mm
// past the closing rule. A line added to the heading needs the rule's offset and that final step
// raised together.
void sheetHeading(Page& page, const Box& a, double& y, const Exercise& e) {
    page.add(text({a.left, y + 6}, setTitle, 13, Anchor::start, Weight::bold));
    page.add(text({a.right(), y + 6}, "esercizio " + e.name, 13, Anchor::end, Weight::bold));
    fieldLine(page, a.left, a.right(), y + 15, "Studente", 17, "");
    fieldLine(page, a.left, a.left + 80, y + 22, "Classe", 17, "");
    fieldLine(page, a.left + 90, a.right(), y + 22, "Data", 12, "");
    const MotorRecord& r = e.record;
    page.add(greyText({a.left, y + 29.5},
                      "Misure lette al banco sul motore dell'archivio MAT" + e.name + " (costruttore " +
                          fromRecord(r.manufacturer) + ", matricola " + fromRecord(r.serialNumber) + ", prova del " +
                          fromRecord(r.lastTestDate) + ").",
                      8.5));
    page.add(Line{{a.left, y + 32}, {a.right(), y + 32}, Stroke{0.4}});
    y += 34;
}

// The link in lines of DejaVu Sans Mono, small (it is there to be copied
// from the PDF; the QR code is what is read), beside its QR code, which takes
// qrSide mm at the right of the area, quiet zone included.
constexpr double linkSize = 4;  // points
constexpr double qrSide = 66;   // mm
constexpr double taskSize = 9;  // points

// `y` is a copy and no height is returned, because this is the last block of a sheet. The text
// keeps to the left of the code, with a gap of 3 mm between them.
void linkBlock(Page& page, const Box& a, double y, const std::string& link, const QrCode& code) {
    page.add(text({a.left, y + 3}, "Inquadra il codice o apri questo indirizzo: la pagina web", 8.5));
    page.add(text({a.left, y + 7}, "si apre con i dati di questo motore.", 8.5));
    const double width = a.width - qrSide - 3;
    // The advance of one character in millimetres is monoAdvance times the size in points, over
    // the points in a millimetre. The cast drops the fraction, so a line never runs into the gap
    // beside the code. The width must hold at least one character, since the loop below steps by
    // this number.
    const auto perLine = static_cast<std::size_t>(width / (monoAdvance * linkSize / pointsPerMm));
    double baseline = y + 12;
    // The last piece may be shorter than the others: substr stops at the end of the link.
    for (std::size_t at = 0; at < link.size(); at += perLine) {
        Text line = text({a.left, baseline}, link.substr(at, perLine), linkSize);
        line.family = Family::mono;
        page.add(line);
        baseline += lineHeight(linkSize);
    }
    // The modules of the code and the quiet zone on both sides share qrSide. With a quiet zone of
    // 4, a code of 57 modules gets 66 / 65, about 1.02 mm a module. A longer link needs a larger
    // code, so its modules print smaller in the same square. The origin below is moved in by the
    // quiet zone, which keeps that margin clear inside the block.
    const double module = qrSide / (code.size + 2 * qrQuietZone);
    drawQrCode(page, code, {a.right() - qrSide + qrQuietZone * module, y + qrQuietZone * module}, module);
}

// Fills one page from top to bottom, with `y` carried from block to block: headings move it
// themselves, while the tables return the height they took. A null `code` leaves out section 4,
// and `link` is then not used. Nothing here checks that the blocks fit the page, so added rows or
// task lines must leave room for the link block.
void addSheet(Document& doc, const Exercise& e, const std::string& link, const QrCode* code) {
    const MotorRecord& r = e.record;
    Page& page = doc.pages.emplace_back();
    const Box& a = a4TextArea;
    double y = a.top;
    sheetHeading(page, a, y, e);

    sectionHeading(page, a, y, "1. Dati di targa");
    y += drawTable(page, {a.left, y}, nameplateColumns, nameplateRows(r), nameplateStyle) + 4;

    sectionHeading(page, a, y, "2. Misure");
    y += drawTestTables(page, {a.left, y}, a.width, r, TestRows::readings) + 4;
    y += drawTable(page, {a.left, y}, resistanceColumns, resistanceRows(r), resistanceStyle) + 4;

    sectionHeading(page, a, y, "3. Compiti");
    const double line = lineHeight(taskSize);
    int number = 1;
    // The scale comes from sheetScale, as in addKeyPage, so the student's drawing can be compared
    // with the key's directly.
    for (const auto& task : tasks(r, sheetScale(r))) {
        // Text is placed by its baseline, so `y` moves down before a line is drawn. The number and
        // the task's first line share a baseline; further lines add one step each, and 1 mm
        // separates the tasks. A task of two lines thus takes two line heights plus 1 mm.
        y += line;
        page.add(text({a.left, y}, std::to_string(number++) + ".", taskSize, Anchor::start, Weight::bold));
        for (std::size_t i = 0; i < task.size(); ++i) {
            if (i > 0) y += line;
            page.add(text({a.left + 6, y}, task[i], taskSize));
        }
        y += 1;
    }
    y += 3;

    if (code) {
        sectionHeading(page, a, y, "4. Il motore nella pagina web");
        linkBlock(page, a, y, link, *code);
    }
    footer(page, "esercizio " + e.name + " \u00B7 archivio MAT" + e.name);
}

// ------------------------------------------------------------------- key

// Tolerances with two significant digits: 0.0123 -> "0,012", 1.46 -> "1,5".
std::string toleranceText(Real value) {
    // Written as a negated comparison so that NaN is caught along with zero and negative values.
    // None of these has a usable logarithm for the next step, and a dash is printed instead.
    if (!(value > 0) || !std::isfinite(value)) return "\u2014";
    // The floor of the logarithm is the exponent of the first digit. For 0.0123 it is -2, giving 3
    // decimals; for 1.46 it is 0, giving 1. For 250 it is 2 and the result would be -1, so it is
    // held at 0 and the whole number is printed.
    const int decimals = std::max(0, 1 - static_cast<int>(std::floor(std::log10(value))));
    return "\u00B1 " + decimalText(value, decimals);
}

// The difference is relative to the true machine: 10.3 against 10 is +3 per cent. An exact value
// of zero gives an infinity or NaN, shown as a dash. The plus is chosen before rounding, so a tiny
// positive difference still carries it.
std::string percentDifference(Real circle, Real exact) {
    const Real difference = (circle - exact) / exact * 100;
    if (!std::isfinite(difference)) return "\u2014";
    return (difference > 0 ? "+" : "") + decimalText(difference, 1) + " %";
}

// A value in the form the results give it: four significant digits, or four
// decimals for the ratios.
enum class Form { significant, decimals };
std::string valueText(Real value, Form form) { return form == Form::significant ? numberText(value) : decimalText(value, 4); }

void keyHeading(Page& page, const Box& a, double& y, const Exercise& e) {
    const MotorRecord& r = e.record;
    page.add(text({a.left, y + 6}, "Esercizio " + e.name + " \u2014 soluzione", 14, Anchor::start, Weight::bold));
    page.add(text({a.right(), y + 6}, "archivio MAT" + e.name, 10, Anchor::end, Weight::bold));
    page.add(greyText({a.left, y + 12},
                      ratingText(r) + ", " + readingText(r.ratedVoltage) + " V, " + readingText(r.frequency) + " Hz, " +
                          readingText(r.ratedCurrent) + " A, " + readingText(r.ratedSpeed) +
                          " giri/min di targa; macchina vera a doppia gabbia",
                      8.5));
    page.add(Line{{a.left, y + 14.5}, {a.right(), y + 14.5}, Stroke{0.4}});
    y += 15;
}

// The nineteen results in two columns side by side.
double keyResults(Page& page, const Box& a, double y, const MotorRecord& r) {
    // The first row is the table's header, and the results follow it.
    Rows rows = resultsRows(r);
    rows[0][3] = "%";
    const TableStyle style{7.5, 4, true};
    const std::vector<Column> columns{{49.5}, {14, Anchor::end}, {13, Anchor::middle}, {10, Anchor::end}};
    // Takes the header off the count, then adds one to round the half up: 19 results make 20 rows,
    // so 10 go to the left and 9 to the right.
    const std::size_t half = (rows.size() - 1 + 1) / 2;  // results in the left column
    const Rows left(rows.begin(), rows.begin() + 1 + static_cast<std::ptrdiff_t>(half));
    Rows right{rows[0]};
    right.insert(right.end(), rows.begin() + 1 + static_cast<std::ptrdiff_t>(half), rows.end());
    // The left table has at least as many results as the right one, so its height is the one
    // returned for the pair. Each table is 86.5 mm wide and the right one starts 1 mm past the
    // middle, so the area must be at least 175 mm wide: 87.5 + 1 + 86.5.
    const double used = drawTable(page, {a.left, y}, columns, left, style);
    drawTable(page, {a.left + a.width / 2 + 1, y}, columns, right, style);
    return used;
}

double keyDiagram(Page& page, const Box& a, double y, const Exercise& e, double scale) {
    const MotorRecord& r = e.record;
    drawDiagramScales(page, {a.left, y + 4}, r, scale, 9);
    y += 11;
    // The placement returned here maps the diagram's own coordinates to the page through `at`,
    // which lets the marks below land on the drawn circle.
    const CircleDiagramPlacement d = drawCircleDiagram(page, r, {a.left, y, sheetDiagramWidth, sheetDiagramHeight}, scale);
    // Where the student reads the rated output: the parallel to the power line
    // at the rated power's height, up to the circle.
    if (const auto p = circlePointAtOutput(r, e.machine.ratedPower)) {
        // Turns watts into a length in the diagram's units: at 500 W per ampere, 11000 W stand 22
        // A above the power line, measured vertically. When the circle has no point at this
        // output, the line and P are left out and the diagram stands without them.
        const Real height = e.machine.ratedPower / r.powerScale;
        page.add(Line{d.at(r.x0, r.y0 + height), d.at(p->x, p->y), Stroke{0.3, powerLine.stroke.colour, Dash::dotted}});
        // A ring rather than a dot: P lies a millimetre or two from N.
        const Point at = d.at(p->x, p->y);
        page.add(Arc{at, 0.9, 0, 360, Stroke{0.3}, std::nullopt});
        page.add(text({at.x + 1.4, at.y + 3.2}, "P", 9, Anchor::start, Weight::bold));
    }
    page.add(greyText({a.left, y + d.height + 4},
                      "O origine, A vuoto, B cortocircuito, C centro, N corrente nominale, M coppia massima, P potenza "
                      "nominale",
                      7.5));
    // `y` is a local copy, so the height is added up again: the 11 mm above the diagram, the
    // diagram, and 6 mm for the caption, whose baseline is 4 mm below it. Change these together
    // with the offsets above.
    return 11 + d.height + 6;
}

double keyComparison(Page& page, const Box& a, double y, const Exercise& e, const DiagramReading& read, double scale) {
    const Comparison& c = e.comparison;
    // One line of the comparison before formatting. `circle` refers into `read`, which outlives
    // this table; `form` applies to both values, so that they can be compared digit by digit.
    struct Row {
        const char* name;
        const ReadValue& circle;
        Real exact;
        Form form;
    };
    const Row quantities[] = {
        {"corrente alla potenza nominale [A]", read.current, c.exact.current, Form::significant},
        {"fattore di potenza alla potenza nominale", read.powerFactor, c.exact.powerFactor, Form::decimals},
        {"rendimento alla potenza nominale", read.efficiency, c.exact.efficiency, Form::decimals},
        {"scorrimento alla potenza nominale", read.slip, c.exact.slip, Form::decimals},
        {"coppia alla potenza nominale [Nm]", read.torque, c.exact.torque, Form::significant},
        {"coppia massima [Nm]", read.maxTorque, c.exactMaxTorque, Form::significant},
        {"coppia di avviamento [Nm]", read.startTorque, c.exactStartTorque, Form::significant},
    };
    Rows rows{{"grandezza", "diagramma\ncircolare", "tolleranza\n(1 mm)", "macchina\nvera", "differenza"}};
    for (const Row& q : quantities) {
        rows.push_back({q.name, valueText(q.circle.value, q.form), toleranceText(q.circle.tolerance), valueText(q.exact, q.form),
                        percentDifference(q.circle.value, q.exact)});
    }
    const TableStyle style{8, 4.3, true};
    y += drawTable(page, {a.left, y},
                   {{70}, {26, Anchor::end}, {26, Anchor::end}, {26, Anchor::end}, {27, Anchor::end}}, rows, style);
    const double line = lineHeight(7.5);
    page.add(greyText({a.left, y + line},
                      "Tolleranza: di quanto cambia il valore se il punto si sposta di 1 mm lungo la circonferenza, o se uno dei "
                      "segmenti",
                      7.5));
    // The scale is in amperes a centimetre, so a tenth of it is what 1 mm stands for: 5 A/cm gives
    // 0.5 A.
    page.add(greyText({a.left, y + 2 * line},
                      "da cui si legge \u00E8 1 mm pi\u00F9 lungo o pi\u00F9 corto (1 mm = " + readingText(scale / 10) +
                          " A); differenza = (diagramma \u2212 macchina vera) / macchina vera.",
                      7.5));
    return tableHeight(rows, style) + 2 * line + 2;
}

// One scale is computed here and passed to the drawing, to the reading and to the note on
// tolerances, so the tolerances hold for the diagram as drawn. The section headings move `y`
// themselves, while the blocks return their height for the caller to add.
void addKeyPage(Document& doc, const Exercise& e) {
    const MotorRecord& r = e.record;
    const double scale = sheetScale(r);
    Page& page = doc.pages.emplace_back();
    const Box& a = a4TextArea;
    double y = a.top;
    keyHeading(page, a, y, e);
    sectionHeading(page, a, y, "Risultati (a " + readingText(r.referenceTemp) + " \u00B0C)");
    y += keyResults(page, a, y, r) + 3;
    sectionHeading(page, a, y, "Diagramma circolare alla scala del foglio dello studente");
    y += keyDiagram(page, a, y, e, scale) + 2;
    sectionHeading(page, a, y, "Diagramma circolare e macchina vera");
    // Without a reading at the rated power no table is drawn. The returned height is not needed,
    // as this is the last block.
    if (const auto read = readDiagram(r, e.machine.ratedPower, scale)) keyComparison(page, a, y, e, *read, scale);
}

void addSummary(Document& doc, const std::vector<Exercise>& set) {
    Flow flow(doc);
    flow.newPage();
    // Taken after newPage, so it is the summary's first page, and used only for the heading,
    // before flowTable can add further pages.
    Page& page = doc.pages.back();
    page.add(text({flow.area().left, flow.y() + 6}, "Riepilogo della classe", 14, Anchor::start, Weight::bold));
    page.add(greyText({flow.area().left, flow.y() + 12},
                      "I valori da leggere sul diagramma circolare alla scala del foglio, con la tolleranza per 1 mm di "
                      "errore nel disegno;",
                      8.5));
    page.add(greyText({flow.area().left, flow.y() + 16},
                      "corrente, fattore di potenza, rendimento e scorrimento alla potenza nominale.", 8.5));
    // Moves the flow past the heading written by hand above, whose last baseline is at 16 mm, so
    // that the table starts below it.
    flow.advance(20);
    Rows rows{{"eserc.", "motore", "scala\n[A/cm]", "corrente\n[A]", "fattore di\npotenza", "rendimento", "scorrimento",
               "coppia\nmassima [Nm]"}};
    for (const Exercise& e : set) {
        const double scale = sheetScale(e.record);
        const auto read = readDiagram(e.record, e.machine.ratedPower, scale);
        // A motor whose diagram gives no reading gets no row, so the summary can be shorter than
        // the set.
        if (!read) continue;
        const auto cell = [](const ReadValue& v, Form form) { return valueText(v.value, form) + " " + toleranceText(v.tolerance); };
        // The eight cells follow the order of the header above and of the column widths below; a
        // new quantity has to be added in all three places.
        rows.push_back({e.name, ratingText(e.record), scaleText(scale), cell(read->current, Form::significant),
                        cell(read->powerFactor, Form::decimals), cell(read->efficiency, Form::decimals),
                        cell(read->slip, Form::decimals), cell(read->maxTorque, Form::significant)});
    }
    flowTable(flow,
              {{11, Anchor::middle}, {22}, {14, Anchor::end}, {24, Anchor::end}, {26, Anchor::end}, {26, Anchor::end},
               {26, Anchor::end}, {26, Anchor::end}},
              rows, TableStyle{8, 5, true});
}

}  // namespace

// The one source of the scale for the sheets, the key pages and the summary. The size of the
// diagram's box therefore also sets the scale printed for students.
double sheetScale(const MotorRecord& r) { return circleDiagramScale(r, sheetDiagramWidth, sheetDiagramHeight); }

// All or nothing: one link that cannot be encoded ends the build, and the pages made so far are
// dropped with the document. An empty `linkUrl` skips the encoding and gives sheets without the
// fourth section.
std::optional<Document> buildSheets(const std::vector<Exercise>& set, const std::string& linkUrl, std::string& error) {
    Document doc;
    doc.title = std::string(setTitle) + " \u2014 consegne";
    for (const Exercise& e : set) {
        if (linkUrl.empty()) {
            addSheet(doc, e, "", nullptr);
            continue;
        }
        const std::string link = motorLink(linkUrl, e.archive);
        const std::optional<QrCode> code = encodeQrCode(link, error);
        if (!code) {
            // encodeQrCode has left its reason in `error`; the right side reads it before the
            // assignment replaces it, so the final message names the motor and the link's length
            // around that reason.
            error = "--link: the link of MAT" + e.name + " (" + std::to_string(link.size()) + " characters): " + error +
                    "; give a shorter address";
            return std::nullopt;
        }
        // The pointer is to the local code, which lives until the end of this turn of the loop;
        // addSheet only draws from it.
        addSheet(doc, e, link, &*code);
    }
    return doc;
}

Document buildAnswerKey(const std::vector<Exercise>& set) {
    Document doc;
    doc.title = std::string(setTitle) + " \u2014 soluzioni";
    for (const Exercise& e : set) addKeyPage(doc, e);
    addSummary(doc, set);
    // Comes last so that the footers cover the summary's pages too, however many the table took.
    // The sheets get theirs in addSheet instead, with the exercise's name in place of a page
    // number.
    addFooters(doc, std::string("asincrono ") + ASINCRONO_VERSION + " \u00B7 " + setTitle + " \u00B7 soluzioni per l'insegnante");
    return doc;
}

}  // namespace exercise
