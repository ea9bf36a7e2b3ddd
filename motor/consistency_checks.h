// The twelve consistency rules applied when the data-entry form is left, and
// the two warning lines of each failure code.
#pragma once

#include "motor/motor_record.h"

namespace motor {

// Code given when the data pass the rules but the model cannot be computed from
// them, or when a numeric field is not a finite number above 0.
constexpr int uncomputableCode = 13;

// Sets dataValid to 1, evaluates every rule in its order and, for each one
// that fails, sets dataValid to 0 and errorCode to that rule's code (so the
// smallest failing code is reported). Reads only the input fields.
// Before the rules, a numeric field that is not finite, or not above 0 (every
// field but measureTemp, which may be 0 or below and is judged by the rule of
// code 11), gives code 13 at once, since the rules would divide by it.
void checkMotorData(MotorRecord& r);

struct WarningLines {
    const char* first;   // exactly 58 characters (code page 437 bytes)
    const char* second;  // may be empty
};

// The warning lines for codes 1 to 13; any other code is a programmer mistake.
WarningLines warningFor(int code);

}  // namespace motor
