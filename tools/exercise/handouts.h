// What a teacher hands out for a class set: a sheet a student (consegne), one
// A4 page each, with the nameplate, the bench's readings and the tasks, and
// the teacher's key (soluzioni), a page a motor with the results, the circle
// diagram at the sheet's scale and the diagram against the true machine, then
// a summary of the class. Built as pages of primitives (document/page.h) and
// written as PDF by the caller.
//
//   std::string error;
//   auto sheets = buildSheets(set, "https://example.org/asincrono/", error);  // "" for no link
//   document::Document key = buildAnswerKey(set);
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "document/page.h"
#include "tools/exercise/exercise_set.h"

namespace exercise {

// The circle diagram's scale, amperes a centimetre, that the sheet prints and
// the key draws at: the largest round one (document::roundScales) at which the
// diagram with its axes fits the figure's box of the key, 17 cm across (an
// upright A4 page within its margins) and sheetDiagramHeight high. The
// diagram is about half as high as it is wide, so its width decides.
inline constexpr double sheetDiagramWidth = 170;   // mm
inline constexpr double sheetDiagramHeight = 112;  // mm
double sheetScale(const motor::MotorRecord& r);

// One page a motor. With a `linkUrl` (checked by linkUrlProblem) each sheet
// also prints the link that opens its motor in the web page and the link's QR
// code; nothing, with the reason in `error`, when a link is too long for a QR
// code.
std::optional<document::Document> buildSheets(const std::vector<Exercise>& set, const std::string& linkUrl,
                                              std::string& error);

// One page a motor, then the class summary (over as many pages as it needs).
document::Document buildAnswerKey(const std::vector<Exercise>& set);

}  // namespace exercise
