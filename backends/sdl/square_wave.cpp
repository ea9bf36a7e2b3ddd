/*
 * Steps an integer phase by hz for each sample and takes the sign from it, so the wave needs no
 * floating point.
 */
#include "backends/sdl/square_wave.h"

#include <cassert>

namespace platform {

SquareWave::SquareWave(int sampleRate) : sampleRate_(sampleRate) { assert(sampleRate > 0); }

void SquareWave::fill(std::int16_t* out, std::size_t count, int hz, std::int16_t amplitude) {
    if (hz <= 0 || 2 * static_cast<std::int64_t>(hz) > sampleRate_) {
        for (std::size_t i = 0; i < count; ++i) out[i] = 0;
        position_ = 0;
        return;
    }
    // position_ runs from 0 to sampleRate_ over one period, hz a sample.
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = 2 * position_ < sampleRate_ ? amplitude : static_cast<std::int16_t>(-amplitude);
        position_ += hz;
        // One subtraction is enough because hz is at most half the rate: at rate 8 and hz 3,
        // positions run 0, 3, 6, 1.
        if (position_ >= sampleRate_) position_ -= sampleRate_;
    }
}

}  // namespace platform
