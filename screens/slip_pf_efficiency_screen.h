// Slip, power factor and efficiency against the line current.
#pragma once

namespace screens {

void showSlipPfEfficiency();

}  // namespace screens
