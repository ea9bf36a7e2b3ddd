// The mechanical characteristic: torque against slip, from the circle
// diagram, with dotted markers for the starting, rated and maximum torque,
// then read with the cursor of the circle diagram along the curve.
//
// Usage: showMechanicalCharacteristic(record, cursor) from the menu while
// dataValid is 1; it returns on ESC and leaves the picture, the cross and the
// last readout in the work area (viewport the work area, lines solid).
#pragma once

#include "motor/motor_record.h"
#include "screens/plot_frame.h"

namespace screens {

// The whole screen: the picture at once, then the reading phase with `cursor`
// from entry 110.
void showMechanicalCharacteristic(const motor::MotorRecord& r, ReadingCursor& cursor);

// Slip and torque of entry 1..130 in the panel (0,0)-(300,49) of the work area.
void showSlipTorqueReadout(const motor::MotorRecord& r, int entry);

}  // namespace screens
