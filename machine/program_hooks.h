// What the program and the backends tell each other beyond keys, mouse,
// picture and tone: set by the shell and the screens, read by the backends
// (the window's close button, the web page's warnings and its text box), and
// the keys the program takes on any screen.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// The program holds data changed since the last save or load: the page warns
// before it is left.
void setUnsavedData(bool unsaved);
bool unsavedData();

// The program waits for a typed value or name (a field of the form, an
// archive name): the page shows a text box that brings up a touch screen's
// keyboard.
void setTextEntry(bool entering);
bool textEntry();

// A request from outside to end the program (the window's close button,
// Alt+F4). The program installs the question to ask; a backend calls
// confirmClose() at a point where the program may draw and read keys (at the
// end of a wait, never from inside an event callback) and ends the program
// with exit code 0 when it returns true. True without a question installed,
// and for a second request while the question is being asked.
void setCloseQuestion(std::function<bool()> ask);
bool confirmClose();

// Keys the program takes on any screen (F12 for a picture of the screen):
// when such an extended key is next in the queue, ReadKey and KeyPressed hand
// its scan code to the handler first, and drop the key when it returns true.
// The handler may draw, delay and read keys; it is not called again while it
// runs.
void setHotKeys(std::function<bool(std::uint8_t scanCode)> handler);

}  // namespace platform
