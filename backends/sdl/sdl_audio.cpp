#include "backends/sdl/sdl_audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iostream>
#include <optional>

#include "backends/sdl/audio_hold.h"
#include "backends/sdl/square_wave.h"
#include "machine/backend.h"

namespace platform::sdl {

namespace {

constexpr int audioSampleRate = 44100;
constexpr std::uint16_t audioBufferSamples = 512;  // about 12 ms: a 100 ms tone starts and stops on time
constexpr std::int16_t toneAmplitude = 6000;       // a square wave is loud; about a fifth of full scale

struct Audio {
    bool found = false;              // a device opened at start-up: tones sound
    SDL_AudioDeviceID device = 0;    // open only while a tone is due
    AudioHold hold;                  // when the device is due to be released
    std::atomic<int> hz{0};
    std::atomic<unsigned> toneSerial{0};  // goes up with every tone: the callback starts it anew
    // The tone's length in samples from its first, or -1 while it has no end
    // yet. The callback counts the samples it makes, so a tone is exactly as
    // long as this says however far ahead of the speaker the device's
    // buffers run (a device just opened takes a buffer or two at once).
    std::atomic<long> toneSamples{-1};
    // The tone of toneOn sounding, and when it started, in SDL ticks.
    bool untilToneOff = false;
    Uint64 toneStartTicks = 0;
    Uint64 beepEndTicks = 0;  // when the tone of toneFor ends, in SDL ticks
    // Touched only by the audio callback while a device is open.
    std::optional<SquareWave> wave;
    unsigned seenSerial = 0;
    long madeSamples = 0;  // of the tone of seenSerial
};

Audio& audio() {
    static Audio a;
    return a;
}

void SDLCALL fillAudio(void* /*userdata*/, Uint8* stream, int length) {
    Audio& a = audio();
    const unsigned serial = a.toneSerial.load();
    if (serial != a.seenSerial) {
        a.wave->restart();
        a.seenSerial = serial;
        a.madeSamples = 0;
    }
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    const std::size_t count = static_cast<std::size_t>(length) / sizeof(std::int16_t);
    const long total = a.toneSamples.load();
    std::size_t sounding = count;
    if (total >= 0) sounding = static_cast<std::size_t>(std::clamp(total - a.madeSamples, 0L, static_cast<long>(count)));
    a.wave->fill(samples, sounding, a.hz.load(), toneAmplitude);
    std::fill(samples + sounding, samples + count, std::int16_t{0});
    a.madeSamples += static_cast<long>(sounding);
}

// Samples in `ms` milliseconds.
long samplesIn(Uint64 ms) { return static_cast<long>(ms * audioSampleRate / 1000); }

// ALSA writes its own errors to standard error ("ALSA lib confmisc.c:855:
// cannot find card '0'", eight lines on a machine without a sound card) when
// SDL tries its device; SDL has no say in that. ALSA's own switch for them,
// snd_lib_error_set_handler, turns exactly those off and nothing else: SDL
// still tries every driver, and standard error stays the program's. It is
// reached through the ALSA library SDL has loaded, if any, so the program
// neither links ALSA nor loads it where SDL does not use it.
void ignoreAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
                     const char* /*format*/, ...) {}

void quietAlsa() {
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    // RTLD_NOLOAD: only the library already loaded; the handle is kept, so
    // the handler stays as long as the program runs.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (alsa == nullptr) return;
    auto setHandler = reinterpret_cast<int (*)(ErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler != nullptr) setHandler(ignoreAlsaError);
}

// Opens the device and starts it; false without one.
bool openDevice() {
    Audio& a = audio();
    SDL_AudioSpec want{};
    want.freq = audioSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = audioBufferSamples;
    want.callback = fillAudio;
    SDL_AudioSpec have{};
    // SDL converts to the device's own format, so the wave's rate holds.
    a.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (a.device == 0) return false;
    SDL_PauseAudioDevice(a.device, 0);
    return true;
}

// Closes the device, if open. SDL waits two of its buffers (about 23 ms)
// before it lets go; what the sound server still holds is dropped, which is
// why AudioHold keeps the device a while after the tone's last sample.
void closeDevice() {
    Audio& a = audio();
    if (a.device == 0) return;
    SDL_CloseAudioDevice(a.device);
    a.device = 0;
}

// A tone starts: the device opens if it is not open (a millisecond or two on
// a sound server, measured by `make bench-window`).
void startTone(int lengthMs) {
    Audio& a = audio();
    a.hold.toneStarted(SDL_GetTicks64(), lengthMs);
    if (a.found && a.device == 0) openDevice();
}

}  // namespace

void openAudio() {
    Audio& a = audio();
    a.wave.emplace(audioSampleRate);
    const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (started) quietAlsa();
    a.found = started && openDevice();
    if (!a.found) {
        if (started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        std::cerr << "asincrono: no sound device, tones off" << std::endl;
        return;
    }
    // Released at a later wait, as after a tone: closing takes a few tens of
    // milliseconds, which would hold back the first frame on screen.
    a.hold.toneStarted(SDL_GetTicks64(), 0);
}

void closeAudio() {
    Audio& a = audio();
    if (!a.found) return;
    closeDevice();
    a.found = false;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void delayDuringTone(int ms) {
    Audio& a = audio();
    if (!a.untilToneOff) return;
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(ms > 0 ? ms : 0);
    a.toneSamples.store(samplesIn(end - a.toneStartTicks));
}

int releaseIdleAudio() {
    Audio& a = audio();
    if (a.device == 0) return -1;
    const int untilRelease = a.hold.msUntilRelease(SDL_GetTicks64());
    if (untilRelease != 0) return untilRelease;  // -1: a tone sounds until toneOff
    closeDevice();
    return -1;
}

}  // namespace platform::sdl

namespace platform::backend {

using sdl::Audio;
using sdl::audio;

void toneFor(int hz, int ms) {
    Audio& a = audio();
    const int length = ms > 0 ? ms : 0;
    a.untilToneOff = false;
    a.toneSamples.store(sdl::samplesIn(static_cast<Uint64>(length)));
    a.hz.store(hz);
    a.toneSerial.fetch_add(1);
    a.beepEndTicks = SDL_GetTicks64() + static_cast<Uint64>(length);
    sdl::startTone(length);
}

bool toneSounding() { return SDL_GetTicks64() < audio().beepEndTicks; }

void toneOn(int hz) {
    Audio& a = audio();
    a.untilToneOff = true;
    a.toneStartTicks = SDL_GetTicks64();
    a.toneSamples.store(-1);
    a.beepEndTicks = 0;
    a.hz.store(hz);
    a.toneSerial.fetch_add(1);
    sdl::startTone(-1);
}

void toneOff() {
    Audio& a = audio();
    const Uint64 now = SDL_GetTicks64();
    // A tone of toneOn ends where the delay during it said (the callback may
    // have made its last samples already: lengthening it now would add a
    // blip), or as long after its start as it sounded; a tone of toneFor
    // still sounding stops at once.
    if (!a.untilToneOff)
        a.toneSamples.store(0);
    else if (a.toneSamples.load() < 0)
        a.toneSamples.store(sdl::samplesIn(now - a.toneStartTicks));
    a.untilToneOff = false;
    a.beepEndTicks = 0;
    a.hold.toneStopped(now);
}

}  // namespace platform::backend
