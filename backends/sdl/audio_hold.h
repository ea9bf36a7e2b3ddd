// When the window program needs its audio device: while a tone sounds and for
// a short while after the last one ends, and not otherwise. An open device
// costs a few per cent of a core even in silence (SDL's audio thread and the
// sound server go on moving silent buffers), so sdl_audio.cpp opens it for a
// tone and releases it once this says so. SDL-free, tested without a device.
//
// Usage: toneStarted() at every toneOn (length -1: until toneOff) and toneFor,
// toneStopped() at toneOff, and msUntilRelease() at every wait; times are
// milliseconds on one clock.
#pragma once

#include <cstdint>

namespace platform {

class AudioHold {
public:
    // The device is kept this long after the last tone ends: the tone's last
    // samples still in the device's and the sound server's buffers play out
    // (at 100 ms a sound server was heard cutting the end of a short tone now
    // and then), and a tone that follows at once finds the device open.
    static constexpr int keepMs = 300;

    // A tone starts at `nowMs`, cutting short any tone sounding: for
    // `lengthMs` (0 or more), or until toneStopped when lengthMs is negative.
    void toneStarted(std::uint64_t nowMs, int lengthMs) {
        anyTone_ = true;
        untilStopped_ = lengthMs < 0;
        toneEndMs_ = untilStopped_ ? nowMs : nowMs + static_cast<std::uint64_t>(lengthMs);
    }
    // The tone of toneOn stops at `nowMs`; a timed tone still sounding stops too.
    void toneStopped(std::uint64_t nowMs) {
        if (untilStopped_ || nowMs < toneEndMs_) toneEndMs_ = nowMs;
        untilStopped_ = false;
    }
    // Milliseconds from `nowMs` until the device may be released (0: now, as
    // before the first tone), or -1 while a tone sounds until toneStopped. A
    // wait blocks no longer than this before it releases the device.
    int msUntilRelease(std::uint64_t nowMs) const {
        if (!anyTone_) return 0;
        if (untilStopped_) return -1;
        const std::uint64_t releaseMs = toneEndMs_ + keepMs;
        return releaseMs > nowMs ? static_cast<int>(releaseMs - nowMs) : 0;
    }

private:
    bool anyTone_ = false;
    bool untilStopped_ = false;
    std::uint64_t toneEndMs_ = 0;  // when the last tone ended or will end
};

}  // namespace platform
