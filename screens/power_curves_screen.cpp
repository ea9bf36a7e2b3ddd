#include "screens/power_curves_screen.h"

namespace screens {

void showPowerCurves() {}

}  // namespace screens
