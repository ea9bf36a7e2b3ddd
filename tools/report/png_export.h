// Pictures of the screens for lab reports and handouts.
#pragma once

#include <string>

namespace report {

// Draws the results table, the finished circle diagram (cursor on entry 81),
// the mechanical characteristic (cursor on entry 110) and the two curve
// screens from motor::record, which must hold valid data with its model, and
// writes them as 640x480 PNG files into `dir` (made if missing). False with a
// reason in `error` when a file cannot be written.
bool exportPictures(const std::string& dir, std::string& error);

}  // namespace report
