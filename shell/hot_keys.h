// What the program does on any screen, beside what the screen itself does:
// the keys it takes everywhere (F12 a picture of the screen, F9 the lab
// report), and the question asked before it ends with data not saved.
//
// Usage: runProgram installs both for its session (machine/program_hooks.h)
// once the graphics mode is open, and asks askToQuit before the exit button
// ends the program.
#pragma once

#include <cstdint>

#include "shell/session.h"

namespace shell {

// The key of that scan code pressed on any screen: F12 writes the screen as
// SCHERMOnn.png into the archives folder (nn the first number from 01 on
// that is neither taken there nor written before in this session) and blinks
// the prompt strip once; F9, where the program writes PDF documents (not in
// a web page, which makes its own), writes the lab report of the checked
// data as RELAZIONE-<archive or MOTORE>.pdf and blinks the strip once, or
// refuses with the tone before the data are checked. A file that cannot be
// written is said so by a blinking message until a key. True when the key
// was taken.
bool takeHotKey(Session& session, std::uint8_t scanCode);

// Before the program ends (the exit button, the window's close button, the
// page left): with data changed since the last save or load (the unsaved-
// data flag of machine/program_hooks.h), asks "DATI NON SALVATI: USCIRE?
// (S/N)" in the prompt strip and puts the strip back; true for S or Y, or
// when nothing is unsaved.
bool askToQuit();

}  // namespace shell
