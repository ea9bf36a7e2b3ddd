// Absorbed, transmitted and output power against the line current.
#pragma once

namespace screens {

void showPowerCurves();

}  // namespace screens
