// What the report tool prints, gathered once from a motor record so that every
// output format (text, CSV, JSON, and pictures later) shows the same things.
//
// Usage: load or fill a record, call prepareMotor; when it succeeds, build a
// Report with buildReport and hand it to one of the writers of report_formats.h.
#pragma once

#include <string>
#include <vector>

#include "model/motor_model.h"
#include "motor/motor_record.h"

namespace report {

using motor::MotorRecord;
using motor::Real;

// The tool's exit codes, also written into the batch table.
constexpr int exitOk = 0;
constexpr int exitUsage = 2;
constexpr int exitInconsistent = 4;  // the data fail a rule, or the model cannot be computed
constexpr int exitUnreadable = 5;    // an archive cannot be read, or a picture written

// Does what leaving the data-entry screen does: makes the field texts from the
// input fields, reads the numeric texts back (so numbers keep the four
// significant digits the screen shows), runs the checks and, when they pass,
// the model. Returns 0 when the results are valid, else the failure code
// (1 to 12 for a rule, 13 for data the model cannot compute).
int prepareMotor(MotorRecord& r);

// The results screen's nameplate block: input fields 1 to 9.
constexpr int nameplateFields = 9;

struct NameplateRow {
    int field;          // field number 1..9
    std::string name;   // record field name
    std::string label;  // the results screen's label, UTF-8
    bool isNumber;
    Real value;         // numbers only
    std::string text;   // the field text as the screen shows it, UTF-8
};

struct ResultRow {
    std::string name;   // record field name
    std::string label;  // the results screen's label, UTF-8
    Real value;
    std::string text;   // scientific width 10 or fixed 7:4, as on the screen
    bool hasPercentage;
    Real percentage;
    std::string percentageText;  // "(" fixed 5:1 "%)"
};

struct Quantity {
    std::string name;  // record field name
    Real value;
};

struct InputRow {
    std::string name;  // record field name
    Real value;        // the stored value, at full precision
    std::string text;  // the field text of the data-entry form (scientific, width 10)
};

struct PointRow {
    int entry;  // 1..130
    model::OperatingPoint point;
};

struct Report {
    std::string source;  // sourceName(): the archive's path, or "sample" for the sample motor
    std::string title;   // "VALORI CALCOLATI,75[°C]", UTF-8
    std::vector<NameplateRow> nameplate;
    std::vector<ResultRow> results;      // the nineteen rows of the results screen
    std::vector<InputRow> inputs;        // the seventeen numeric input fields
    std::vector<Quantity> quantities;    // every computed quantity
    std::vector<PointRow> points;        // entries 1..130
    std::vector<motor::CirclePoint> circlePoints;  // entries 1..170
};

// What a report calls its motor: "sample" for the built-in sample motor, else
// the archive's path as given, with an archive named plainly "sample" called
// "./sample" so that no file passes for the sample motor. A path is code page
// 437 bytes, as the program names its archives (MATPROVA\x8A for "PROVAè"):
// it is shown as the UTF-8 of those bytes, so that every output holds valid
// UTF-8 and no two names look alike.
std::string sourceName(bool sample, const std::string& archivePath);

// Precondition: prepareMotor(r) returned 0; `source` comes from sourceName().
Report buildReport(const MotorRecord& r, const std::string& source);

// The warning the data-entry screen would blink for a failure code (1 to 13),
// as UTF-8 without the padding of its lines; `lines` holds the one or two
// lines the warning has.
struct Rejection {
    std::string source;  // sourceName()
    int code;
    std::vector<std::string> lines;
};
Rejection rejectionFor(const std::string& source, int code);

// The warning's lines joined by a blank, as one line.
std::string warningText(const Rejection& rejection);

// The shortest text that reads back as exactly `value` ("9200", "0.16293...").
std::string fullPrecision(Real value);

}  // namespace report
