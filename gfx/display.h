// The one thing the drawing library needs of a backend: a display to open
// and close. InitGraph and CloseGraph call these; the backend linked into the
// program supplies them, with the rest of its hooks (machine/backend.h).
#pragma once

#include <string>

namespace platform::backend {

// Opens the display. False with a description when it cannot.
bool openDisplay(std::string& error);
// Closes the display (the program goes on or ends).
void closeDisplay();

}  // namespace platform::backend
