#include "backends/sdl/sdl_audio.h"

#include <SDL.h>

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
    a.wave->fill(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / sizeof(std::int16_t),
                 a.hz.load(), toneAmplitude);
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

void toneOn(int hz) {
    Audio& a = audio();
    a.hz.store(hz);
    a.toneSerial.fetch_add(1);
    if (a.device != 0) SDL_PauseAudioDevice(a.device, 0);
}

void toneOff() {
    Audio& a = audio();
    a.hz.store(0);
    if (a.device != 0) SDL_PauseAudioDevice(a.device, 1);
}

}  // namespace platform::backend
