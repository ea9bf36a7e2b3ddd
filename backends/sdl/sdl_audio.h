// The window program's tone: a square wave on SDL's audio device, made by
// SquareWave in SDL's audio callback, with the state the program and the
// callback share in atomics. The device is open only while a tone is due
// (audio_hold.h): idle, the program and the sound server use no CPU for it.
// Without a device the program runs silent, and says so once on standard
// error. toneOn, toneOff, toneFor and toneSounding of machine/backend.h are here.
#pragma once

namespace platform::sdl {

// Starts SDL's audio and looks for a device, opening it once and releasing
// it again; without one, writes "asincrono: no sound device, tones off" to
// standard error, and every tone is silent. Nothing here can fail the program.
void openAudio();
// Releases the device and stops SDL's audio.
void closeAudio();
// The program delays `ms`. The program's tones are Sound, Delay, NoSound: a
// tone of toneOn sounding is taken to end with the delay (a later delay
// before NoSound lengthens it again), so the audio callback knows its end in
// time and it sounds exactly as long as the program meant.
void delayDuringTone(int ms);
// Releases the device once no tone is due; every wait calls it before it
// blocks. Returns the milliseconds until the open device is due to be
// released, which a wait blocks no longer than (so that a wait for a key
// still releases it when a tone ends), or -1 when there is nothing to wait for.
int releaseIdleAudio();

}  // namespace platform::sdl
