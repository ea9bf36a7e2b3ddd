// The circle diagram, built step by step, then read with a cursor.
#pragma once

namespace screens {

void showCircleDiagram();

}  // namespace screens
