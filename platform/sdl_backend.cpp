// The real program's backend: an SDL2 window that shows the canvas, the
// host's keyboard and mouse turned into the key queue and the mouse driver,
// and the tone as a square wave on the audio device.
//
// The program has no event loop of its own: it reads keys, tests for keys,
// polls the mouse or delays. Each of those waits lands here, presents the
// picture if it changed and gathers events, blocking on SDL's event queue
// (never spinning) until there is something for the program.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/canvas.h"
#include "platform/click_release.h"
#include "platform/key_mapping.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/png_writer.h"
#include "platform/program_exit.h"
#include "platform/square_wave.h"

#if __has_include(<termios.h>) && __has_include(<unistd.h>)
#include <termios.h>
#include <unistd.h>
#define ASINCRONO_HAVE_TERMIOS 1
#endif

namespace platform::backend {

namespace {

// key_mapping.h carries SDL2's key codes without including SDL; they must agree.
static_assert(keys::enter == SDLK_RETURN && keys::escape == SDLK_ESCAPE && keys::backspace == SDLK_BACKSPACE &&
              keys::tab == SDLK_TAB && keys::deleteKey == SDLK_DELETE);
static_assert(keys::f1 == SDLK_F1 && keys::f10 == SDLK_F10 && SDLK_F10 - SDLK_F1 == 9);
static_assert(keys::insert == SDLK_INSERT && keys::home == SDLK_HOME && keys::pageUp == SDLK_PAGEUP &&
              keys::end == SDLK_END && keys::pageDown == SDLK_PAGEDOWN);
static_assert(keys::right == SDLK_RIGHT && keys::left == SDLK_LEFT && keys::down == SDLK_DOWN && keys::up == SDLK_UP);
static_assert(keys::keypadEnter == SDLK_KP_ENTER && keys::keypad1 == SDLK_KP_1 && keys::keypad9 == SDLK_KP_9 &&
              SDLK_KP_9 - SDLK_KP_1 == 8 && keys::keypad0 == SDLK_KP_0 && keys::keypadPeriod == SDLK_KP_PERIOD);

constexpr int logicalWidth = screenWidth;
constexpr int logicalHeight = screenHeight;

// A mouse poll that finds nothing new blocks this long on the event queue, so
// the menu's polling loop sleeps; any event ends the block at once.
constexpr int idlePollMs = 20;
// A key read blocks on the event queue in slices of this length (a signal
// that should end the program is then noticed even without an event).
constexpr int keyWaitSliceMs = 500;

constexpr int audioSampleRate = 44100;
constexpr std::uint16_t audioBufferSamples = 512;  // about 12 ms: a 100 ms tone starts and stops on time
constexpr std::int16_t toneAmplitude = 6000;       // a square wave is loud; about a fifth of full scale

struct Window {
    bool open = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::array<std::uint32_t, 16> argb{};  // the palette as texture pixels
    std::vector<std::uint8_t> frame = std::vector<std::uint8_t>(screenWidth * screenHeight);

    // What the window shows now, to present only when it changed.
    bool repaint = true;  // the window lost its contents (exposed, resized, full screen)
    std::uint64_t shownGeneration = 0;
    bool shownPointer = false;
    int shownX = 0, shownY = 0;

    // The canvas at the previous mouse poll and key test: polling again with
    // nothing new is what blocks.
    std::uint64_t generationAtPoll = ~std::uint64_t{0};
    std::uint64_t generationAtKeyTest = ~std::uint64_t{0};
    bool lastKeyTestEmpty = false;

    // The last key-down delivered its own bytes (Ctrl+letter, a keypad
    // key): its text event, if the system sends one, is not a second key.
    bool swallowText = false;

    // A button release is held back by the rule of click_release.h, so a
    // quick click is never lost between two polls.
    std::array<bool, 3> releasePending{};
    std::array<std::uint64_t, 3> statusCallsAtPress{};
};

Window& win() {
    static Window w;
    return w;
}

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

// The window program always has a mouse. The driver is there before the
// display opens, as the program resets it before opening the graphics mode;
// it reports three buttons since SDL passes the middle button on.
[[maybe_unused]] const bool mouseInstalled = [] {
    mouseDriver().install(true, 3);
    return true;
}();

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

// Without an audio device the program runs silent: nothing here can fail it.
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

// The largest whole multiple of 640x480 that fits the usable part of the desktop.
int fittingScale(const SDL_Rect& usable, int extraWidth, int extraHeight) {
    const int scale = std::min((usable.w - extraWidth) / logicalWidth, (usable.h - extraHeight) / logicalHeight);
    return std::max(1, scale);
}

bool makeTexture(std::string& error) {
    Window& w = win();
    if (w.texture != nullptr) SDL_DestroyTexture(w.texture);
    w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, logicalWidth,
                                  logicalHeight);
    if (w.texture == nullptr) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

void destroyWindow() {
    Window& w = win();
    if (w.texture != nullptr) SDL_DestroyTexture(w.texture);
    if (w.renderer != nullptr) SDL_DestroyRenderer(w.renderer);
    if (w.window != nullptr) SDL_DestroyWindow(w.window);
    w.texture = nullptr;
    w.renderer = nullptr;
    w.window = nullptr;
}

// Shows the canvas with the pointer over it, if anything of that changed
// since the window last showed it (or the window needs repainting).
void present() {
    Window& w = win();
    const MouseDriver& mouse = mouseDriver();
    const std::uint64_t generation = canvas().generation();
    const bool pointer = mouse.pointerVisible();
    if (!w.repaint && generation == w.shownGeneration && pointer == w.shownPointer &&
        (!pointer || (mouse.x() == w.shownX && mouse.y() == w.shownY)))
        return;

    // The pointer goes into a copy: the canvas itself never holds it.
    const auto& pixels = canvas().pixels();
    std::copy(pixels.begin(), pixels.end(), w.frame.begin());
    mouse.drawPointer(w.frame.data());

    void* texels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(w.texture, nullptr, &texels, &pitch) == 0) {
        for (int y = 0; y < logicalHeight; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(texels) + y * pitch);
            const std::uint8_t* source = w.frame.data() + static_cast<std::size_t>(y) * logicalWidth;
            for (int x = 0; x < logicalWidth; ++x) row[x] = w.argb[source[x] & 15];
        }
        SDL_UnlockTexture(w.texture);
    }
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);  // the letterbox bars
    SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
    SDL_RenderPresent(w.renderer);

    w.repaint = false;
    w.shownGeneration = generation;
    w.shownPointer = pointer;
    w.shownX = mouse.x();
    w.shownY = mouse.y();
}

void toggleFullScreen() {
    Window& w = win();
    const bool full = (SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(w.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    w.repaint = true;
}

// The driver's button number for an SDL button: 0 left, 1 right, 2 middle.
int driverButton(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

void queueBytes(const std::string& bytes) {
    for (const char b : bytes) queueKeyByte(static_cast<std::uint8_t>(b));
}

// Lets go of held-back releases: at once outside a mouse poll, and in a poll
// once the press has been seen by two status calls.
void releaseDueButtons(Wait why) {
    Window& w = win();
    for (std::size_t b = 0; b < w.releasePending.size(); ++b) {
        if (!w.releasePending[b]) continue;
        if (why == Wait::mousePoll && !releaseDue(mouseDriver().statusCalls(), w.statusCallsAtPress[b])) continue;
        mouseDriver().hostButton(static_cast<int>(b), false);
        w.releasePending[b] = false;
    }
}

// Handles one event. True when it gave the program something new: a key, a
// pointer movement, a button.
bool handleEvent(const SDL_Event& event, Wait why) {
    Window& w = win();
    switch (event.type) {
        case SDL_QUIT:
            // The window was closed (or the program was asked to end): a normal end.
            throw ProgramExit{0};
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: w.repaint = true; break;
                default: break;
            }
            return false;
        case SDL_RENDER_DEVICE_RESET: {
            // The texture went with the device; a new one gets the whole picture.
            std::string error;
            makeTexture(error);
            w.repaint = true;
            return false;
        }
        case SDL_RENDER_TARGETS_RESET: w.repaint = true; return false;
        case SDL_KEYDOWN: {
            const SDL_Keymod mod = static_cast<SDL_Keymod>(event.key.keysym.mod);
            const keys::KeyDown key{event.key.keysym.sym, (mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0,
                                    (mod & KMOD_ALT) != 0, (mod & KMOD_NUM) != 0};
            w.swallowText = false;
            if (keys::isFullScreenToggle(key)) {
                if (event.key.repeat == 0) toggleFullScreen();
                return false;
            }
            const std::string bytes = keys::keyDownBytes(key);
            w.swallowText = keys::swallowsText(key);
            queueBytes(bytes);
            return !bytes.empty();
        }
        case SDL_TEXTINPUT: {
            if (w.swallowText) {
                w.swallowText = false;
                return false;
            }
            const std::string bytes = keys::textInputBytes(event.text.text);
            queueBytes(bytes);
            return !bytes.empty();
        }
        case SDL_MOUSEMOTION:
            // SDL reports logical 640x480 coordinates once a logical size is
            // set; the letterbox gives values off the picture, which the
            // driver clamps to its range.
            mouseDriver().hostMove(event.motion.x, event.motion.y);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int b = driverButton(event.button.button);
            if (b < 0) return false;
            const auto index = static_cast<std::size_t>(b);
            // The button event carries its own position: a click counts where it happened.
            mouseDriver().hostMove(event.button.x, event.button.y);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                mouseDriver().hostButton(b, true);
                w.releasePending[index] = false;
                w.statusCallsAtPress[index] = mouseDriver().statusCalls();
            } else if (why == Wait::mousePoll && !releaseDue(mouseDriver().statusCalls(), w.statusCallsAtPress[index])) {
                w.releasePending[index] = true;
            } else {
                mouseDriver().hostButton(b, false);
            }
            return true;
        }
        default: return false;
    }
}

// Handles every event already queued. True when any gave the program something new.
bool gatherEvents(Wait why) {
    bool changed = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) changed = handleEvent(event, why) || changed;
    return changed;
}

// Blocks up to `ms` for an event, then handles it and whatever came with it.
bool blockForEvents(int ms, Wait why) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, std::max(1, ms)) == 0) return false;
    const bool changed = handleEvent(event, why);
    return gatherEvents(why) || changed;
}

// Without a window (it could not be opened, or is closed) a key comes from
// standard input: any byte is a key, and the end of input counts as ESC, so a
// program started without a display and without a terminal never hangs.
void readKeyFromStandardInput() {
    int byte = EOF;
#ifdef ASINCRONO_HAVE_TERMIOS
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        // One key, not one line, and not echoed.
        termios raw = saved;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    unsigned char c = 0;
    ssize_t got = 0;
    do {
        got = read(STDIN_FILENO, &c, 1);
    } while (got < 0 && errno == EINTR);
    if (got == 1) byte = c;
    if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
#else
    byte = std::getchar();
#endif
    queueKeyByte(byte == EOF ? keyEscape : static_cast<std::uint8_t>(byte));
}

// SDL falls back to an invisible window when there is no display at all; a
// program nobody can see must stop as when graphics cannot be opened. The
// invisible drivers count only when asked for by name (tests do).
bool showsOnScreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy" && name != "evdev") return true;
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    return requested != nullptr && SDL_strcasestr(requested, driver) != nullptr;
}

void waitWithoutDisplay(Wait why) {
    switch (why) {
        case Wait::readKey: readKeyFromStandardInput(); return;
        case Wait::keyTest: return;
        case Wait::mousePoll: std::this_thread::sleep_for(std::chrono::milliseconds(idlePollMs)); return;
    }
}

}  // namespace

bool openDisplay(std::string& error) {
    Window& w = win();
    if (w.open) return true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");       // nearest neighbour: crisp pixels
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");  // the click that focuses the window counts
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (!showsOnScreen()) {
        error = std::string("no display (SDL offers only its '") + SDL_GetCurrentVideoDriver() + "' driver)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        return false;
    }
    auto fail = [&](const char* what) {
        error = std::string(what) + ": " + SDL_GetError();
        destroyWindow();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        return false;
    };

    SDL_Rect usable{0, 0, logicalWidth, logicalHeight};
    const bool knowsDesktop = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    int scale = knowsDesktop ? fittingScale(usable, 0, 0) : 1;
    w.window = SDL_CreateWindow("asincrono", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, logicalWidth * scale,
                                logicalHeight * scale, SDL_WINDOW_RESIZABLE);
    if (w.window == nullptr) return fail("cannot create the window");
    // The frame the window manager adds must fit too; it is known only once
    // the window is there.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (knowsDesktop && SDL_GetWindowBordersSize(w.window, &top, &left, &bottom, &right) == 0) {
        const int framed = fittingScale(usable, left + right, top + bottom);
        if (framed < scale) {
            scale = framed;
            SDL_SetWindowSize(w.window, logicalWidth * scale, logicalHeight * scale);
            SDL_SetWindowPosition(w.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
    }
    SDL_SetWindowMinimumSize(w.window, logicalWidth, logicalHeight);

    w.renderer = SDL_CreateRenderer(w.window, -1, 0);
    if (w.renderer == nullptr) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
    if (w.renderer == nullptr) return fail("cannot draw into the window");
    // The renderer scales 640x480 to the window by whole factors, centred,
    // with black bars around; mouse events come back in 640x480 coordinates.
    SDL_RenderSetLogicalSize(w.renderer, logicalWidth, logicalHeight);
    SDL_RenderSetIntegerScale(w.renderer, SDL_TRUE);
    std::string textureError;
    if (!makeTexture(textureError)) return fail("cannot make the picture's texture");

    for (int i = 0; i < 16; ++i) {
        // The same colours as the screenshots, so the window and a PNG agree.
        const Rgb& c = paletteColour(i);
        w.argb[static_cast<std::size_t>(i)] = 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    }
    SDL_ShowCursor(SDL_DISABLE);  // the driver's own arrow is drawn instead
    SDL_StartTextInput();

    w.open = true;
    w.repaint = true;
    w.generationAtPoll = ~std::uint64_t{0};
    w.generationAtKeyTest = ~std::uint64_t{0};
    w.lastKeyTestEmpty = false;
    w.swallowText = false;
    w.releasePending.fill(false);
    present();
    openAudio();
    return true;
}

void closeDisplay() {
    Window& w = win();
    if (!w.open) return;
    closeAudio();
    destroyWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    w.open = false;
}

void wait(Wait why) {
    Window& w = win();
    if (!w.open) {
        waitWithoutDisplay(why);
        return;
    }
    releaseDueButtons(why);
    present();
    switch (why) {
        case Wait::readKey:
            for (;;) {
                gatherEvents(why);
                present();
                if (queuedKeyCount() > 0) return;
                blockForEvents(keyWaitSliceMs, why);
            }
        case Wait::keyTest: {
            bool changed = gatherEvents(why);
            // The program's own loops wait between tests; a loop that only
            // tests would spin a core, so a second test in a row that finds
            // nothing new blocks briefly on the event queue.
            const std::uint64_t generation = canvas().generation();
            if (!changed && queuedKeyCount() == 0 && w.lastKeyTestEmpty && generation == w.generationAtKeyTest)
                changed = blockForEvents(idlePollMs, why);
            present();
            w.lastKeyTestEmpty = queuedKeyCount() == 0 && !changed;
            w.generationAtKeyTest = canvas().generation();
            return;
        }
        case Wait::mousePoll: {
            bool changed = gatherEvents(why);
            if (!changed && canvas().generation() == w.generationAtPoll) changed = blockForEvents(idlePollMs, why);
            present();
            w.generationAtPoll = canvas().generation();
            return;
        }
    }
}

void delay(int ms) {
    Window& w = win();
    w.lastKeyTestEmpty = false;  // a delay between key tests is the program's own pacing
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, ms));
    if (!w.open) {
        std::this_thread::sleep_until(deadline);
        return;
    }
    releaseDueButtons(Wait::readKey);
    present();
    for (;;) {
        // Keys typed meanwhile are queued, and the window stays alive.
        gatherEvents(Wait::readKey);
        present();
        // Rounded up, so the wait is never shorter than asked.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        blockForEvents(static_cast<int>(left.count()), Wait::readKey);
    }
}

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
