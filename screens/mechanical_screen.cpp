#include "screens/mechanical_screen.h"

namespace screens {

void showMechanicalCharacteristic() {}

}  // namespace screens
