/*
 * Turns a motor record into rows of cell texts and draws the three test tables side by side.
 * Labels and units from the field and result tables pass through fromRecord to become UTF-8, and
 * readings go through the number texts of layout.h. Nothing is kept between calls. The cells of a
 * row must agree in number and order with the columns it is drawn in.
 */
#include "document/motor_tables.h"

#include <algorithm>

#include "gfx/cp437.h"
#include "model/circuit_steps.h"
#include "motor/record_fields.h"
#include "motor/result_rows.h"

namespace document {
namespace {

using motor::MotorRecord;

// A label of the field tables without its padding and colon: "potenza
// nominale [W]   :" -> "potenza nominale [W]".
std::string trimmedLabel(const char* cp437) {
    std::string label = cp437;
    // With nothing but blanks and colons in the label, npos + 1 wraps to 0 and the whole text is
    // erased.
    label.erase(label.find_last_not_of(" :") + 1);
    return fromRecord(label);
}

// The same without its unit in brackets, which the tables give a column of
// its own: "potenza resa [W] con corr. nominale :" -> "potenza resa con corr.
// nominale".
std::string labelWithoutUnit(const char* cp437) {
    std::string label = cp437;
    // The blank before the bracket goes with the unit, so "resa [W] con" becomes "resa con" with a
    // single blank between the words.
    const auto open = label.find(" [");
    const auto close = label.find(']', open);
    if (open != std::string::npos && close != std::string::npos) label.erase(open, close - open + 1);
    label.erase(label.find_last_not_of(" :") + 1);
    return fromRecord(label);
}

// The power factor of a reading, or "—" where there is none.
std::string powerFactorText(Real voltage, Real current, Real power) {
    const auto pf = model::testPowerFactor(voltage, current, power);
    return pf ? decimalText(*pf, 4) : "\u2014";
}

Rows testTable(const char* title, Real voltage, Real current, Real power, TestRows rows) {
    Rows table{{title, ""},
               {"tensione [V]", readingText(voltage)},
               {"corrente [A]", readingText(current)},
               {"potenza [W]", readingText(power)}};
    if (rows == TestRows::withPowerFactor) table.push_back({"fattore di potenza", powerFactorText(voltage, current, power)});
    return table;
}

std::string percentOf(const motor::ResultRow& row, const MotorRecord& r) {
    Real percent = 0;
    // A result without a percentage leaves its cell empty.
    if (!motor::resultPercentage(row, r, percent)) return "";
    return decimalText(percent, 1) + " %";
}

// The value in its row's form: four significant digits, or four decimals.
std::string resultValue(const motor::ResultRow& row, const MotorRecord& r) {
    const Real value = r.*row.value;
    return row.form == motor::NumberForm::scientific ? numberText(value) : decimalText(value, 4);
}

}  // namespace

std::string fromRecord(const std::string& cp437) { return platform::cp437ToUtf8(cp437); }

Rows nameplateRows(const MotorRecord& r) {
    Rows rows(3);
    for (int field = 1; field <= 6; ++field) {
        const motor::InputField& f = motor::inputField(field);
        // Fields 1 to 3 start the rows and 4 to 6 extend them: field 5 gives (5 - 1) % 3 = 1, the
        // second row. The empty cell falls in the 10 mm column between the halves.
        auto& row = rows[static_cast<std::size_t>((field - 1) % 3)];
        if (field > 3) row.push_back("");
        row.push_back(trimmedLabel(f.label));
        row.push_back(readingText(r.*f.realMember));
    }
    return rows;
}

std::vector<Rows> testTables(const MotorRecord& r, TestRows rows) {
    return {testTable("Prova a vuoto\na tensione nominale", r.ratedVoltage, r.noLoadCurrent, r.noLoadPower, rows),
            testTable("Prova a vuoto\na tensione ridotta", r.reducedVoltage, r.reducedCurrent, r.reducedPower, rows),
            testTable("Prova a rotore bloccato\n(cortocircuito)", r.scVoltage, r.scCurrent, r.scPower, rows)};
}

double testTablesHeight(TestRows rows) {
    // The height comes from the rows and header lines, so readings of 1 will do; the title needs
    // two lines, like those in testTables.
    return tableHeight(testTable("Prova a vuoto\na tensione nominale", 1, 1, 1, rows), testStyle);
}

double drawTestTables(Page& page, Point corner, double width, const MotorRecord& r, TestRows rows) {
    const std::vector<Rows> tests = testTables(r, rows);
    // 54 is the sum of the column widths below, 32 + 22. A width of 175 gives a gap of (175 - 162)
    // / 2 = 6.5, so the tables start 0, 60.5 and 121 mm from the corner; under 162 they would
    // overlap.
    const double tableWidth = 54.0, gap = (width - 3 * tableWidth) / 2;
    double height = 0;
    for (std::size_t i = 0; i < tests.size(); ++i) {
        height = std::max(height, drawTable(page, {corner.x + static_cast<double>(i) * (tableWidth + gap), corner.y},
                                            {{32}, {22, Anchor::end}}, tests[i], testStyle));
    }
    return height;
}

Rows resistanceRows(const MotorRecord& r) {
    return {{"resistenza di una fase statorica (stella equivalente) [\u03A9]", readingText(r.statorResistance)},
            {"temperatura degli avvolgimenti durante le prove [\u00B0C]", readingText(r.measureTemp)},
            {"temperatura convenzionale di riferimento [\u00B0C]", readingText(r.referenceTemp)}};
}

Rows resultsRows(const MotorRecord& r) {
    Rows rows{{"grandezza", "valore", "unit\u00E0", "in % del\nvalore nominale"}};
    for (const motor::ResultRow& row : motor::resultRows)
        rows.push_back({labelWithoutUnit(row.label), resultValue(row, r), fromRecord(row.unit), percentOf(row, r)});
    return rows;
}

}  // namespace document
