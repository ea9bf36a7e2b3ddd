// The data-entry form: the only screen on which the user changes the motor data.
//
// Usage: the menu calls enterMotorData(record) for button 1. It draws the
// form from the record, runs its own keyboard loop and returns after ESC (and, when
// the data fail a check or cannot be modelled, after the key that stops the
// blinking warning, which it takes). While it runs it keeps the program's
// unsaved-data flag (machine/program_hooks.h) set once the form holds texts
// changed since it opened.
#pragma once

#include <array>
#include <cstdint>

#include "motor/motor_record.h"
#include "screens/screen_frame.h"

namespace screens {

// y of each field's value in the work area, by field number 1 to 20 (entry 0 unused).
inline constexpr std::array<int, 21> fieldRow{0,   20,  35,  50,  65,  80,  95,  110, 125, 140, 180,
                                              195, 255, 270, 285, 345, 360, 375, 390, 405, 420};

// x of a field's text in the work area, on the form and on the results
// screen: a number's text begins with a blank, so a plain text stands one
// character further right and both show their first character in one column.
inline constexpr int numberX = 202;
inline constexpr int textX = 210;
inline int fieldTextX(int field) { return motor::isTextField(field) ? textX : numberX; }
// x of the right side of a field's highlight frame: a number's ten
// characters fit inside x = 300, a text's thirty inside x = 460.
inline int fieldFrameRight(int field) { return motor::isTextField(field) ? 460 : 300; }

// Shows the twenty fields, lets the user edit them, and on ESC stores them,
// runs the checks and either computes the model or blinks the warning.
void enterMotorData(motor::MotorRecord& record);

// What leaving the form does with the record's field texts: each back into
// its field, the checks and, when every rule holds, the model (true); else
// the refusal tone and the blinking warning of the failed rule until a key,
// which it takes (false).
bool checkAndModel(motor::MotorRecord& record);

// Reads the rest of a new value for `field` (1 to 20) after its first byte
// `first`, then shows and keeps it, or refuses it with the tone. Returns the
// key that ended the edit (Enter, ESC or an arrow). A first byte below 33 or
// above 125 does nothing at all and is returned. Leaves the work area as the
// viewport whenever it edited.
Key editField(motor::MotorRecord& record, std::uint8_t first, int field);

// The four sides of the field's frame, (200, y - 4) to (fieldFrameRight,
// y + 9) in the work area, in `colour` (red highlights, cyan erases); the
// colour is black after.
void drawFieldFrame(int colour, int field);

}  // namespace screens
