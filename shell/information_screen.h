// The information page: credits and usage notes in the work area.
#pragma once

namespace shell {

// Draws the page and returns at once. Leaves the viewport (0, 0)-(469, 479),
// size-1 text, left/top alignment and black as the colour.
void showInformation();

}  // namespace shell
