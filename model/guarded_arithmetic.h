// Division and square root for the model steps that note a zero divisor or a
// negative argument instead of producing an infinity or a NaN. Data that pass
// every consistency rule can still reach these cases; the caller then reports
// code 13 and commits nothing.
#pragma once

#include <cmath>

#include "motor/motor_record.h"

namespace model {

struct GuardedArithmetic {
    bool failed = false;  // set by the first refused operation, never cleared

    // dividend / divisor, or 0 (and failed) for a zero or NaN divisor.
    motor::Real quotient(motor::Real dividend, motor::Real divisor) {
        if (divisor == 0 || std::isnan(divisor)) {
            failed = true;
            return 0;
        }
        return dividend / divisor;
    }
    // The square root, or 0 (and failed) for a negative or NaN argument.
    motor::Real root(motor::Real value) {
        if (!(value >= 0)) {
            failed = true;
            return 0;
        }
        return std::sqrt(value);
    }
};

}  // namespace model
