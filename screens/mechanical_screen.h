// Torque against slip, with a reading cursor.
#pragma once

namespace screens {

void showMechanicalCharacteristic();

}  // namespace screens
