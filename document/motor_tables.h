// The tables of one motor as the documents print them: the nameplate, one
// table a test with what the bench read, the stator resistance with its two
// temperatures, and the nineteen results of the results screen. Each is given
// as rows of cell texts with the columns it is drawn in, so a document draws
// it with drawTable (layout.h) where it wants it.
//
//   const double used = drawTable(page, corner, nameplateColumns, nameplateRows(r), nameplateStyle);
//   drawTestTables(page, corner, width, r, TestRows::readings);
#pragma once

#include <string>
#include <vector>

#include "document/layout.h"
#include "motor/motor_record.h"

namespace document {

using Rows = std::vector<std::vector<std::string>>;

// A text of the record (code page 437) in UTF-8.
std::string fromRecord(const std::string& cp437);

// Fields 1 to 6, the numbers of the nameplate, label and reading, in two
// columns of three rows.
Rows nameplateRows(const motor::MotorRecord& r);
inline const std::vector<Column> nameplateColumns{{55}, {27.5, Anchor::end}, {10}, {55}, {27.5, Anchor::end}};
inline constexpr TableStyle nameplateStyle{9.5, 6, false};

// One table a test: its name as the header, then voltage, current and power as
// read; with TestRows::withPowerFactor also the power factor worked out from
// them, a computed value that a sheet handed to a student leaves out.
enum class TestRows { readings, withPowerFactor };
std::vector<Rows> testTables(const motor::MotorRecord& r, TestRows rows);
inline constexpr TableStyle testStyle{9, 5.5, true};
// The three tests side by side, 54 mm each, spread across `width` mm; returns
// the height used.
double drawTestTables(Page& page, Point corner, double width, const motor::MotorRecord& r, TestRows rows);
double testTablesHeight(TestRows rows);

// The stator resistance, the windings' temperature during the tests and the
// reference temperature.
Rows resistanceRows(const motor::MotorRecord& r);
inline const std::vector<Column> resistanceColumns{{110}, {25, Anchor::end}};
inline constexpr TableStyle resistanceStyle{9, 5.5, false};

// The nineteen results with their units and percentages, a header first.
Rows resultsRows(const motor::MotorRecord& r);
inline const std::vector<Column> resultsColumns{{95}, {28, Anchor::end}, {22, Anchor::middle}, {30, Anchor::end}};

}  // namespace document
