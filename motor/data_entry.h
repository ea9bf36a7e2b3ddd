// The data-entry form: the only screen on which the user changes the motor data.
#pragma once

#include <cstdint>

namespace motor {

// Shows the twenty fields, lets the user edit them, and on ESC stores them,
// runs the checks and either computes the model or blinks the warning.
void enterMotorData();

}  // namespace motor
