// What the data-entry form does to the record, without drawing: the texts it
// shows when it opens, and what leaving it with ESC does. The form draws
// around these; the report tool treats an archive the same way, so that its
// results are the ones the program would show for it.
#pragma once

#include "motor/motor_record.h"

namespace model {

// The field texts of the twenty input fields as the form shows them: a text
// field's own text, a number in scientific form of width 10.
void makeFieldTexts(motor::MotorRecord& r);

// Leaving the form: every field text back into its field (a number's text is
// read back, so the number keeps the four significant digits shown), the
// consistency checks and, when every rule holds, the model. True when the
// data are valid and modelled (dataValid 1); otherwise dataValid is 0 and
// errorCode the code to warn of (1 to 12 a rule, 13 data that cannot be
// judged or computed).
bool leaveWithFieldTexts(motor::MotorRecord& r);

}  // namespace model
