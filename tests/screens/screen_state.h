// What a screen under test is shown and keeps: the motor record and the block
// its reading cursor saved. The program's session holds them for the screens
// it runs; here they are held for the screen a test runs on its own.
#pragma once

#include "motor/motor_record.h"
#include "screens/plot_frame.h"

namespace screen_testing {

inline motor::MotorRecord record;
inline screens::ReadingCursor cursor;

}  // namespace screen_testing
