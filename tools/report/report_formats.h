// The report's output formats. Each writes the whole report to `out`.
#pragma once

#include <ostream>
#include <string>

#include "json_writer.h"
#include "report_data.h"

namespace report {

// Readable text: the nameplate and the results as on the results screen, then
// every quantity at full precision, then the operating points in the readout
// forms of the screens.
void writeText(std::ostream& out, const Report& report);

// How CSV is written. The default is plain CSV; a spreadsheet set to Italian
// wants ';' between fields and a decimal comma in numbers (number texts
// included, or it would take their point for a thousands separator).
struct CsvStyle {
    char separator = ',';
    bool decimalComma = false;
};

// One table with the header section,entry,name,label,value,text,percentage,
// percentageText; sections nameplate, results, inputs (value and the form's
// text), quantities, circlePoints (names x and y) and points (one row per
// quantity of an entry).
void writeCsv(std::ostream& out, const Report& report, const CsvStyle& style = {});

// The same table for a motor whose data fail a rule: the header, then one row
// of section "warning", name "code", the code as value and the warning's
// lines, joined by a blank, as text.
void writeCsv(std::ostream& out, const Rejection& rejection, const CsvStyle& style = {});

// One table for many archives, a row each: archive, exitCode (0, 4 or 5 as
// the tool's exit codes), warningCode (when the data fail a rule), the
// nineteen results by field name (empty unless the model was computed) and
// the reason of a failure (the warning's lines joined by a blank, or why the
// archive could not be read). Only what the row prints is asked of a motor.
class BatchCsv {
public:
    BatchCsv(std::ostream& out, const CsvStyle& style);  // writes the header
    void add(const std::string& source, const MotorRecord& r);  // prepareMotor(r) returned 0
    void add(const Rejection& rejection);
    void addUnreadable(const std::string& source, const std::string& error);

private:
    void row(const std::string& source, int exitCode, const std::string& warningCode, const MotorRecord* r,
             const std::string& reason);
    std::ostream& out_;
    CsvStyle style_;
};

// One object: source, title, nameplate, results, inputs (value and text),
// quantities (keys are the record's field names), circlePoints and points
// (keys entry, current, powerFactor, slip, speed, torque, outputPower,
// inputPower, efficiency). Numbers are their shortest texts that read back
// as the same double (9200, 6.80000000000291); NaN and infinities are null.
void writeJson(std::ostream& out, const Report& report);

// One object for a motor whose data fail a rule: source, warningCode and
// warning (its lines).
void writeJson(std::ostream& out, const Rejection& rejection);

// A JSON array for many archives, written as the items come so that a long
// batch is never held whole: each item is a report's object, a rejection's,
// or {source, error} for an archive that could not be read.
class BatchJson {
public:
    explicit BatchJson(std::ostream& out);
    BatchJson(const BatchJson&) = delete;
    BatchJson& operator=(const BatchJson&) = delete;
    void add(const Report& report);
    void add(const Rejection& rejection);
    void addUnreadable(const std::string& source, const std::string& error);
    void finish();  // closes the array; call once, after the last item

private:
    void flush();
    std::ostream& out_;
    std::string text_;
    JsonWriter json_;
};

// A CSV field: quoted when it holds the separator, a quote, a line break or a
// blank at either end, with quotes doubled.
std::string csvField(const std::string& text, char separator = ',');

// A number at full precision (fullPrecision), with a decimal comma if asked.
std::string csvNumber(Real value, const CsvStyle& style);

}  // namespace report
