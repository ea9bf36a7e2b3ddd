// The tone's waveform: a square wave made sample by sample, with no device.
//
// Usage: one SquareWave per output stream at the device's sample rate; call
// fill() from the audio callback with the frequency wanted now (0 for
// silence). The phase carries over from one buffer to the next, so a tone is
// the same whatever the buffer size; restart() begins a new tone at the start
// of a period.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

class SquareWave {
public:
    // `sampleRate` in samples a second (positive).
    explicit SquareWave(int sampleRate);

    // Writes `count` mono samples: +amplitude for the first half of each
    // period, -amplitude for the second. hz <= 0 (or above half the sample
    // rate, which cannot be played) writes silence and restarts the phase.
    void fill(std::int16_t* out, std::size_t count, int hz, std::int16_t amplitude);
    // The next sample is the first of a period (a new tone starts here).
    void restart() { position_ = 0; }

private:
    int sampleRate_;
    // Position in the period, in units of 1/sampleRate of a period times hz:
    // exact integer steps, so no rounding drift over a long tone.
    std::int64_t position_ = 0;
};

}  // namespace platform
