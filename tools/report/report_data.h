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

// Code page 437 bytes to UTF-8. Control bytes 1-31 and 127 become the symbols
// the PC font draws for them, byte 0 a blank, so no text can drive a terminal.
std::string cp437ToUtf8(const std::string& cp437);

// Does what leaving the data-entry screen does: makes the field texts from the
// input fields, reads the numeric texts back (so numbers keep the four
// significant digits the screen shows), runs the checks and, when they pass,
// the model. Returns 0 when the results are valid, else the failure code
// (1 to 12 for a rule, 13 for data the model cannot compute).
int prepareMotor(MotorRecord& r);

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

struct PointRow {
    int entry;  // 1..130
    model::OperatingPoint point;
};

struct Report {
    std::string source;  // the archive's path or "sample"
    std::string title;   // "VALORI CALCOLATI,75[°C]", UTF-8
    std::vector<NameplateRow> nameplate;
    std::vector<ResultRow> results;      // the nineteen rows of the results screen
    std::vector<Quantity> inputs;        // the seventeen numeric input fields
    std::vector<Quantity> quantities;    // every computed quantity
    std::vector<PointRow> points;        // entries 1..130
    std::vector<motor::CirclePoint> circlePoints;  // entries 1..170
};

// Precondition: prepareMotor(r) returned 0.
Report buildReport(const MotorRecord& r, const std::string& source);

// The shortest text that reads back as exactly `value` ("9200", "0.16293...").
std::string fullPrecision(Real value);

}  // namespace report
