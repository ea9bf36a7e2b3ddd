// The teacher's answers to an exercise set, and the summary of how far the
// circle diagram is from the exact circuit.
//
// Numbers are written with six significant digits (the results screen's texts
// as it shows them), so the files do not depend on the last bits of the
// library's trigonometry.
#pragma once

#include <ostream>
#include <vector>

#include "tools/exercise/exercise_set.h"
#include "tools/report/report_formats.h"

namespace exercise {

// One row a motor: the nineteen results with their percentages, rated slip,
// power factor, efficiency, maximum and starting torque of the circle
// diagram, the exact circuit's values at rated output, and the differences.
// Column names carry their units ("ratedCurrent [A]"); numbers are written
// as the report tool writes them in `style` (a decimal comma and ';' for a
// spreadsheet set to Italian).
void writeAnswersCsv(std::ostream& out, const std::vector<Exercise>& set, const report::CsvStyle& style = {});

// The same, and the true machine's parameters and the bench readings.
void writeAnswersJson(std::ostream& out, const std::vector<Exercise>& set, const Options& options);

// Median and worst relative difference (circle diagram against exact circuit)
// of every compared quantity, as a Markdown table.
void writeSummary(std::ostream& out, const std::vector<Exercise>& set, const Options& options);

// (circle - exact) / exact.
Real relativeDifference(Real circle, Real exact);

}  // namespace exercise
