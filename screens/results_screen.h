// The table of computed values beside the nameplate data.
#pragma once

namespace screens {

void showResultsScreen();

}  // namespace screens
