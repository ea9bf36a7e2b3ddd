#include "backends/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>

#include "backends/sdl/square_wave.h"
#include "machine/backend.h"

namespace platform::sdl {

namespace {

constexpr int audioSampleRate = 44100;
constexpr std::uint16_t audioBufferSamples = 512;  // about 12 ms: a 100 ms tone starts and stops on time
constexpr std::int16_t toneAmplitude = 6000;       // a square wave is loud; about a fifth of full scale

struct Audio {
    SDL_AudioDeviceID device = 0;
    std::atomic<int> hz{0};
    std::atomic<unsigned> toneSerial{0};  // goes up with every toneOn: the callback restarts the wave
    // Samples still to sound of a tone of toneFor, or -1 for a tone that lasts
    // until toneOff. The callback counts them down, so the length is exact
    // whenever the program next looks.
    std::atomic<long> samplesLeft{-1};
    Uint64 beepEndTicks = 0;  // when the tone of toneFor ends, in SDL ticks
    // Touched only by the audio callback once the device is open.
    std::optional<SquareWave> wave;
    unsigned seenSerial = 0;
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
    }
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    const std::size_t count = static_cast<std::size_t>(length) / sizeof(std::int16_t);
    const long left = a.samplesLeft.load();
    std::size_t sounding = count;
    if (left >= 0) {
        sounding = std::min(count, static_cast<std::size_t>(left));
        a.samplesLeft.store(left - static_cast<long>(sounding));
    }
    a.wave->fill(samples, sounding, a.hz.load(), toneAmplitude);
    std::fill(samples + sounding, samples + count, std::int16_t{0});
}

}  // namespace

void openAudio() {
    Audio& a = audio();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = audioSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = audioBufferSamples;
    want.callback = fillAudio;
    SDL_AudioSpec have{};
    a.wave.emplace(audioSampleRate);  // SDL converts to the device's own format, so the rate holds
    a.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (a.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // The device runs only while a tone sounds.
    if (a.hz.load() > 0) SDL_PauseAudioDevice(a.device, 0);
}

void closeAudio() {
    Audio& a = audio();
    if (a.device == 0) return;
    SDL_CloseAudioDevice(a.device);
    a.device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform::sdl

namespace platform::backend {

using sdl::Audio;
using sdl::audio;

void toneFor(int hz, int ms) {
    Audio& a = audio();
    const int length = ms > 0 ? ms : 0;
    a.samplesLeft.store(static_cast<long>(length) * sdl::audioSampleRate / 1000);
    a.hz.store(hz);
    a.toneSerial.fetch_add(1);
    a.beepEndTicks = SDL_GetTicks64() + static_cast<Uint64>(length);
    if (a.device != 0) SDL_PauseAudioDevice(a.device, 0);
}

bool toneSounding() { return SDL_GetTicks64() < audio().beepEndTicks; }

void toneOn(int hz) {
    Audio& a = audio();
    a.samplesLeft.store(-1);
    a.beepEndTicks = 0;
    a.hz.store(hz);
    a.toneSerial.fetch_add(1);
    if (a.device != 0) SDL_PauseAudioDevice(a.device, 0);
}

void toneOff() {
    Audio& a = audio();
    a.samplesLeft.store(-1);
    a.beepEndTicks = 0;
    a.hz.store(0);
    if (a.device != 0) SDL_PauseAudioDevice(a.device, 1);
}

}  // namespace platform::backend
