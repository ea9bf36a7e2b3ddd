#include "screens/circle_diagram_screen.h"

namespace screens {

void showCircleDiagram() {}

}  // namespace screens
