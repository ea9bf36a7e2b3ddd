// Slip, power factor and efficiency against the line current, from no load
// to standstill, with dotted markers at the no-load, rated and starting
// currents and at the power factors of the two ends.
//
// Usage: showSlipPfEfficiency(record) from the menu while dataValid is 1; it draws,
// reads one key (one already waiting ends it as soon as the picture is done)
// and returns with the prompt strip as the viewport.
#pragma once

#include "motor/motor_record.h"

namespace screens {

void showSlipPfEfficiency(const motor::MotorRecord& r);

}  // namespace screens
