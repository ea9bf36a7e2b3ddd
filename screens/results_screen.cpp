#include "screens/results_screen.h"

namespace screens {

void showResultsScreen() {}

}  // namespace screens
