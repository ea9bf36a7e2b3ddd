// The window program's tone: a square wave on SDL's audio device, made by
// SquareWave in SDL's audio callback, with the state the program and the
// callback share in atomics. Without a device the program runs silent.
// toneOn and toneOff of machine/backend.h are here.
#pragma once

namespace platform::sdl {

// Opens the audio device (and SDL's audio with it). Nothing here can fail the
// program: without a device every tone is silent.
void openAudio();
// Closes the device, if one is open.
void closeAudio();

}  // namespace platform::sdl
