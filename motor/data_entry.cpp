#include "motor/data_entry.h"

namespace motor {

void enterMotorData() {}

}  // namespace motor
