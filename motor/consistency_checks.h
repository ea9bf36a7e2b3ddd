// The twelve consistency rules applied when the data-entry form is left, and
// the two warning lines of each failure code.
#pragma once

#include "motor/motor_record.h"

namespace motor {

// Code given when the data cannot be judged or modelled: a rule or a model step
// would divide by zero, take the root of a negative number or leave the range
// of the 48-bit real, or a numeric field holds no finite number.
constexpr int uncomputableCode = 13;

// Sets dataValid to 1, evaluates every rule in its order (codes 12 down to 1)
// and, for each one that fails, sets dataValid to 0 and errorCode to that
// rule's code, so the smallest failing code is reported. Reads only the input
// fields. Zero and negative fields are judged by the rules like any others;
// only when a rule would divide by a field that is 0 (or its quotient would
// leave the 48-bit range), or a field is NaN or infinite, is the result
// dataValid 0 and code 13, whatever the other rules say. Data that pass go to
// model::computeMotorModel, which gives code 13 for its own steps.
void checkMotorData(MotorRecord& r);

struct WarningLines {
    const char* first;   // exactly 58 characters (code page 437 bytes)
    const char* second;  // may be empty
};

// The warning lines for codes 1 to 13; any other code is a programmer mistake.
WarningLines warningFor(int code);

}  // namespace motor
