// The circle diagram, built before the user's eyes in seven key presses, then
// read with a cursor that walks the motor arc from the no-load point (entry 1)
// to standstill (entry 130).
//
// Usage: showCircleDiagram(record, cursor) from the menu while dataValid is 1;
// it returns on ESC in the reading phase and leaves the picture, the cross and
// the last readout in the work area (viewport the work area, lines solid).
#pragma once

#include "screens/plot_frame.h"

namespace screens {

// The whole screen for the record: construction steps 1 to 7, then the
// reading phase with `cursor`.
void showCircleDiagram(const motor::MotorRecord& r, ReadingCursor& cursor);

// The operating point of entry 1..130 in the panel at the top of the work
// area, rows 0 to 120, over the step captions.
void showCircleReadout(const motor::MotorRecord& r, int entry);

}  // namespace screens
