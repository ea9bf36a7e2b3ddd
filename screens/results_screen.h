// The table of computed values beside the nameplate data.
//
// Usage: the menu calls showResultsScreen() for button 2, only while
// motor::record.dataValid is 1. It only reads the record, draws the whole
// screen and returns when ESC is read; every other key is ignored.
#pragma once

namespace screens {

void showResultsScreen();

}  // namespace screens
