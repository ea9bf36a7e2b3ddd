// The data-entry form: the only screen on which the user changes the motor data.
//
// Usage: the menu calls enterMotorData(record) for button 1. It draws the
// form from the record, runs its own keyboard loop and returns after ESC (and, when
// the data fail a check or cannot be modelled, after the key that stops the
// blinking warning; that key stays queued for the next reader).
#pragma once

#include <array>
#include <cstdint>

#include "motor/motor_record.h"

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

// Shows the twenty fields, lets the user edit them, and on ESC stores them,
// runs the checks and either computes the model or blinks the warning.
void enterMotorData(motor::MotorRecord& record);

// Reads the rest of a new value for `field` (1 to 20) after its first byte
// `first`, then shows and keeps it, or refuses it with the 400 ms tone. A
// first byte below 33 or above 125 does nothing at all. Leaves the work area
// as the viewport whenever it edited.
void editField(motor::MotorRecord& record, std::uint8_t first, int field);

// The four sides of the field's frame, (200, y - 4) to (300, y + 9) in the
// work area, in `colour` (red highlights, cyan erases); the colour is black after.
void drawFieldFrame(int colour, int field);

}  // namespace screens
