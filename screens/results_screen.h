// The table of computed values beside the nameplate data.
//
// Usage: the menu calls showResultsScreen(record) for button 2, only while
// the record's results are valid. It only reads the record, draws the whole
// screen and returns when ESC is read; every other key is ignored.
#pragma once

#include "motor/motor_record.h"

namespace screens {

void showResultsScreen(const motor::MotorRecord& r);

}  // namespace screens
