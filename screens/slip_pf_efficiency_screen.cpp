#include "screens/slip_pf_efficiency_screen.h"

namespace screens {

void showSlipPfEfficiency() {}

}  // namespace screens
