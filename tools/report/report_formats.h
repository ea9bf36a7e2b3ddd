// The report's output formats. Each writes the whole report to `out`.
#pragma once

#include <ostream>

#include "report_data.h"

namespace report {

// Readable text: the nameplate and the results as on the results screen, then
// every quantity at full precision, then the operating points in the readout
// forms of the screens.
void writeText(std::ostream& out, const Report& report);

// One table with the header section,entry,name,label,value,text,percentage,
// percentageText; sections nameplate, results, inputs, quantities,
// circlePoints (names x and y) and points (one row per quantity of an entry).
void writeCsv(std::ostream& out, const Report& report);

// One object: source, title, nameplate, results, inputs, quantities (keys are
// the record's field names), circlePoints and points (keys entry, current,
// powerFactor, slip, speed, torque, outputPower, inputPower, efficiency).
void writeJson(std::ostream& out, const Report& report);

// A CSV field: quoted when it holds a comma, a quote, a line break or a blank
// at either end, with quotes doubled.
std::string csvField(const std::string& text);

}  // namespace report
