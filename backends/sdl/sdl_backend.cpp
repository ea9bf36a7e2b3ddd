// The real program's backend: an SDL2 window that shows the canvas, and the
// host's keyboard and mouse turned into the key queue and the mouse driver.
// The tone is in sdl_audio.cpp, the waits without a window in no_display.cpp.
//
// The program has no event loop of its own: it reads keys, tests for keys,
// polls the mouse or delays. Each of those waits lands here, presents the
// picture if it changed and gathers events, blocking on SDL's event queue
// (never spinning) until there is something for the program.
//
// The picture goes to the window through SDL's window surface (on X11 a
// shared-memory image put straight into the window), not through an SDL
// renderer: the renderer loads the GL rasterizer's library and threads even
// when asked for software rendering (about 100 MB and 150 ms at start-up), and
// each of its presents scales the whole window in software (38 ms at 3x). Here
// the program scales only the rows that changed, with its own whole-factor or
// sharp filtered scaling (window_scaler.h), and hands SDL just that rectangle:
// a blinking cursor costs a few hundred microseconds.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "backends/key_mapping.h"
#include "backends/sdl/no_display.h"
#include "backends/sdl/sdl_audio.h"
#include "backends/window_scaler.h"
#include "backends/sdl/window_settings.h"
#include "gfx/graphics.h"
#include "gfx/palette.h"
#include "machine/backend.h"
#include "machine/click_release.h"
#include "machine/idle_waits.h"
#include "machine/keyboard.h"
#include "machine/mouse_driver.h"
#include "machine/program_exit.h"
#include "machine/program_hooks.h"
#include "machine/shown_picture.h"

namespace platform::backend {

namespace {

// key_mapping.h carries SDL2's key codes without including SDL; they must agree.
static_assert(keys::enter == SDLK_RETURN && keys::escape == SDLK_ESCAPE && keys::backspace == SDLK_BACKSPACE &&
              keys::tab == SDLK_TAB && keys::deleteKey == SDLK_DELETE);
static_assert(keys::f1 == SDLK_F1 && keys::f10 == SDLK_F10 && SDLK_F10 - SDLK_F1 == 9 && keys::f12 == SDLK_F12);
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

// A window that leaves less room than this on the desktop waits up to
// frameWaitMs for the window manager to tell the size of its frame.
constexpr int roomForFrame = 80;
constexpr int frameWaitMs = 250;

struct Window {
    bool open = false;
    bool audioPending = false;  // the audio device is still to be opened
    SDL_Window* window = nullptr;
    // The window's own pixels, and a 32-bit copy drawn into first when the
    // window's pixels are not 32-bit (a 16-bit display).
    SDL_Surface* surface = nullptr;
    SDL_Surface* shadow = nullptr;
    WindowScaler scaler;
    bool filling = false;            // the picture fills the window (full screen)
    WindowScaler::Palette palette{};  // the 16 colours as the drawn surface's pixels
    std::vector<std::uint8_t> shown = std::vector<std::uint8_t>(screenWidth * screenHeight);

    // What the window shows now, to present only when it changed.
    bool redraw = true;    // the surface must be drawn again (new window size, new surface)
    bool reshow = true;    // the window lost what it showed (exposed): put the whole surface again
    ShownPicture picture;

    // When a key test or a mouse poll blocks on the event queue.
    IdleWaits idle;

    // The last key-down delivered its own bytes (Ctrl+letter, a keypad
    // key): its text event, if the system sends one, is not a second key.
    bool swallowText = false;

    // A button release is held back by the rule of click_release.h, so a
    // quick click is never lost between two polls.
    HeldReleases buttons;

    // The window's close button, Alt+F4 or a request to quit came: the
    // program is asked at the end of the wait (see askToClose).
    bool closeRequested = false;
};

Window& win() {
    static Window w;
    return w;
}

// The window program always has a mouse. The driver is there before the
// display opens, as the program resets it before opening the graphics mode;
// it reports three buttons since SDL passes the middle button on.
[[maybe_unused]] const bool mouseInstalled = [] {
    mouseDriver().install(true, 3);
    return true;
}();

void openPendingAudio() {
    Window& w = win();
    if (!w.audioPending) return;
    w.audioPending = false;
    sdl::openAudio();
}

// The largest whole multiple of 640x480 that fits the usable part of the desktop.
int fittingScale(const SDL_Rect& usable, int extraWidth, int extraHeight) {
    const int scale = std::min((usable.w - extraWidth) / logicalWidth, (usable.h - extraHeight) / logicalHeight);
    return std::max(1, scale);
}

void destroyWindow() {
    Window& w = win();
    if (w.shadow != nullptr) SDL_FreeSurface(w.shadow);
    if (w.window != nullptr) SDL_DestroyWindow(w.window);  // the window's surface goes with it
    w.shadow = nullptr;
    w.surface = nullptr;
    w.window = nullptr;
}

// True when pixels of this format blend correctly as four byte lanes.
bool drawsDirectly(const SDL_PixelFormat& format) {
    return format.BytesPerPixel == 4 && format.Rloss == 0 && format.Gloss == 0 && format.Bloss == 0;
}

// Takes the window's surface as it is now: a new window size (or full screen)
// gives a new surface, to be laid out and drawn whole. False when SDL has none.
bool takeSurface() {
    Window& w = win();
    SDL_Surface* surface = SDL_GetWindowSurface(w.window);
    if (surface == nullptr) return false;
    const bool filling = (SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN) != 0 && !windowSettings().integerScale;
    if (surface == w.surface && surface->w == w.scaler.windowWidth() && surface->h == w.scaler.windowHeight() &&
        filling == w.filling)
        return true;
    w.surface = surface;
    w.filling = filling;
    w.scaler.layout(surface->w, surface->h, filling);
    if (w.shadow != nullptr) SDL_FreeSurface(w.shadow);
    w.shadow = nullptr;
    if (!drawsDirectly(*surface->format)) {
        w.shadow = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (w.shadow == nullptr) {
            w.surface = nullptr;  // never drawn into directly: tried again at the next present
            return false;
        }
    }
    const SDL_PixelFormat* format = (w.shadow != nullptr ? w.shadow : surface)->format;
    for (int i = 0; i < 16; ++i) {
        // The same colours as the screenshots, so the window and a PNG agree.
        const Rgb& c = paletteColour(i);
        w.palette[static_cast<std::size_t>(i)] = SDL_MapRGB(format, c.r, c.g, c.b);
    }
    w.redraw = true;
    return true;
}

// Shows the canvas with the pointer over it, if anything of that changed
// since the window last showed it (or the window needs drawing again). Only
// the rows and columns that differ from the last presented frame are scaled
// and handed to the window.
void present() {
    Window& w = win();
    if (!takeSurface()) return;
    if (!w.redraw && !w.reshow && !w.picture.changed()) return;
    std::vector<std::uint8_t>& frame = w.picture.compose();

    SDL_Surface* target = w.shadow != nullptr ? w.shadow : w.surface;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    auto* out = static_cast<std::uint32_t*>(target->pixels);
    WindowRect changed;
    if (w.redraw) {
        w.scaler.drawBars(out, target->pitch, SDL_MapRGB(target->format, 0, 0, 0));
        w.scaler.drawAll(frame.data(), w.palette, out, target->pitch);
        changed = WindowRect{0, 0, target->w, target->h};
    } else {
        changed = w.scaler.drawChanged(w.shown.data(), frame.data(), w.palette, out, target->pitch);
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (w.reshow) changed = WindowRect{0, 0, target->w, target->h};

    if (!changed.empty()) {
        SDL_Rect rect{changed.x, changed.y, changed.w, changed.h};
        if (w.shadow != nullptr) {
            SDL_Rect to = rect;
            SDL_BlitSurface(w.shadow, &rect, w.surface, &to);
        }
        SDL_UpdateWindowSurfaceRects(w.window, &rect, 1);
    }

    w.picture.markShown();
    w.shown.swap(frame);  // what the window shows now, to compare the next frame with
    w.redraw = false;
    w.reshow = false;
}

void toggleFullScreen() {
    Window& w = win();
    const bool full = (SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(w.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    w.redraw = true;
}

// A window position as the driver's 640x480 coordinates; the bars give values
// off the picture, which the driver clamps to its range.
void hostMove(int windowX, int windowY) {
    const WindowScaler& scaler = win().scaler;
    mouseDriver().hostMove(scaler.logicalX(windowX), scaler.logicalY(windowY));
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

// Typed keys wait at most 15 at a time, as in the PC's keyboard buffer.
void queueBytes(const std::string& bytes) { typeKeys(bytes); }

// Lets go of held-back releases: at once outside a mouse poll, and in a poll
// by the rule of click_release.h (three status calls since the press).
void releaseDueButtons(Wait why) { win().buttons.letGoDue(why == Wait::mousePoll); }

// Handles one event. True when it gave the program something new: a key, a
// pointer movement, a button.
bool handleEvent(const SDL_Event& event, Wait why) {
    Window& w = win();
    switch (event.type) {
        case SDL_QUIT:
            // The window was closed (or the program was asked to end).
            w.closeRequested = true;
            return true;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: w.closeRequested = true; return true;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED: w.reshow = true; break;
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: w.redraw = true; break;
                default: break;
            }
            return false;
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
        case SDL_MOUSEMOTION: hostMove(event.motion.x, event.motion.y); return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int b = driverButton(event.button.button);
            if (b < 0) return false;
            // The button event carries its own position: a click counts where it happened.
            hostMove(event.button.x, event.button.y);
            if (event.type == SDL_MOUSEBUTTONDOWN)
                w.buttons.press(b);
            else
                w.buttons.release(b, why == Wait::mousePoll);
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

// Handles every event already queued but the keyboard's, which stay queued.
void gatherEventsButKeys() {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_KEYDOWN - 1) > 0 ||
           SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_KEYMAPCHANGED, SDL_LASTEVENT) > 0)
        handleEvent(event, Wait::readKey);
}

// Blocks up to `ms` for an event, then handles it and whatever came with it.
// The audio device is released first if no tone is due any more, and the
// block ends when it is due, so a key read releases it too.
bool blockForEvents(int ms, Wait why) {
    const int untilRelease = sdl::releaseIdleAudio();
    if (untilRelease >= 0) ms = std::min(ms, untilRelease);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, std::max(1, ms)) == 0) return false;
    const bool changed = handleEvent(event, why);
    return gatherEvents(why) || changed;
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

// SDL's video, for a window the user can see; false with the reason when
// there is none (SDL is shut down again then).
bool startVideo(std::string& error) {
    // The window's own surface, never a renderer behind it (see the top of this file).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");  // the click that focuses the window counts
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = sdl::whyNoDisplay(SDL_GetError());
        SDL_Quit();
        return false;
    }
    if (!showsOnScreen()) {
        error = sdl::whyNoDisplay(std::string("only its invisible '") + SDL_GetCurrentVideoDriver() +
                                  "' video driver works");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        return false;
    }
    return true;
}

// Makes the window smaller when, at `scale`, its title bar and frame would
// not fit in the usable part of the desktop, and centres it there. The window
// manager tells their size only once the window is on screen; when the room
// left may be too small for them, this waits for it briefly.
void fitFrame(SDL_Window* window, const SDL_Rect& usable, int scale) {
    int top = 0, left = 0, bottom = 0, right = 0;
    const bool tight = usable.w - logicalWidth * scale < roomForFrame || usable.h - logicalHeight * scale < roomForFrame;
    for (int waited = 0; tight && waited < frameWaitMs; waited += 5) {
        SDL_PumpEvents();
        if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 && top + left + bottom + right > 0)
            break;
        SDL_Delay(5);
    }
    const int framed = fittingScale(usable, left + right, top + bottom);
    if (framed >= scale) return;
    SDL_SetWindowSize(window, logicalWidth * framed, logicalHeight * framed);
    SDL_SetWindowPosition(window, usable.x + left + (usable.w - left - right - logicalWidth * framed) / 2,
                          usable.y + top + (usable.h - top - bottom - logicalHeight * framed) / 2);
}

// The window at the largest whole scale of 640x480 that fits the desktop with
// its frame, never smaller than 640x480, and its surface; false with the
// reason (the caller destroys what was made).
bool createWindow(std::string& error) {
    Window& w = win();
    SDL_Rect usable{0, 0, logicalWidth, logicalHeight};
    const bool knowsDesktop = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    const int scale = knowsDesktop ? fittingScale(usable, 0, 0) : 1;
    w.window = SDL_CreateWindow("asincrono", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, logicalWidth * scale,
                                logicalHeight * scale, SDL_WINDOW_RESIZABLE);
    if (w.window == nullptr) {
        error = std::string("cannot create the window: ") + SDL_GetError();
        return false;
    }
    if (knowsDesktop && scale > 1) fitFrame(w.window, usable, scale);
    // Set once the window is on screen: a window manager then never lets a
    // drag crop the picture.
    SDL_SetWindowMinimumSize(w.window, logicalWidth, logicalHeight);
    if (!takeSurface()) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    return true;
}

// A request to close, once the wait that found it is over: the program may
// ask its question (drawing and reading keys, which waits again), and a yes
// is a normal end. Never from inside the event handling.
void askToClose() {
    Window& w = win();
    if (!w.closeRequested) return;
    w.closeRequested = false;
    if (confirmClose()) throw ProgramExit{0};
}

}  // namespace

bool openDisplay(std::string& error) {
    Window& w = win();
    if (w.open) return true;
    if (!startVideo(error)) return false;
    if (!createWindow(error)) {
        destroyWindow();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        return false;
    }
    SDL_ShowCursor(SDL_DISABLE);  // the driver's own arrow is drawn instead
    SDL_StartTextInput();

    w.open = true;
    w.redraw = true;
    w.reshow = true;
    w.idle.forget();
    w.swallowText = false;
    w.buttons.clear();
    w.closeRequested = false;
    present();
    // The audio device opens at the first wait, once the first frame is on
    // screen: finding a device can take a tenth of a second.
    w.audioPending = true;
    return true;
}

void closeDisplay() {
    Window& w = win();
    if (!w.open) return;
    w.audioPending = false;
    sdl::closeAudio();
    destroyWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    w.open = false;
}

void wait(Wait why) {
    Window& w = win();
    if (!w.open) {
        sdl::waitWithoutDisplay(why, idlePollMs);
        return;
    }
    releaseDueButtons(why);
    present();
    openPendingAudio();
    switch (why) {
        case Wait::readKey:
            for (;;) {
                gatherEvents(why);
                present();
                askToClose();
                if (queuedKeyCount() > 0) return;
                blockForEvents(keyWaitSliceMs, why);
            }
        case Wait::keyTest: {
            bool changed = gatherEvents(why);
            if (w.idle.keyTestMayBlock(changed)) changed = blockForEvents(idlePollMs, why);
            present();
            w.idle.keyTestDone(changed);
            askToClose();
            return;
        }
        case Wait::mousePoll:
            if (w.idle.mousePollMayBlock(gatherEvents(why))) blockForEvents(idlePollMs, why);
            present();
            w.idle.mousePollDone();
            askToClose();
            return;
    }
}

void delay(int ms) {
    Window& w = win();
    w.idle.paced();
    sdl::delayDuringTone(ms);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, ms));
    if (!w.open) {
        std::this_thread::sleep_until(deadline);
        return;
    }
    releaseDueButtons(Wait::readKey);
    present();
    openPendingAudio();
    for (;;) {
        // The window stays alive; keys typed meanwhile stay in SDL's queue
        // and reach the key queue, in order, at the program's next key read
        // or key test. So a key typed during the menu's press animation is
        // one the next screen sees arrive, not one already waiting when it
        // opens (the archive dialogs throw such a key away).
        gatherEventsButKeys();
        present();
        // The audio device is released when no tone is due (a delay is a
        // tone's length), and the block ends when it is due.
        const int untilRelease = sdl::releaseIdleAudio();
        // Rounded up, so the wait is never shorter than asked.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            askToClose();
            return;
        }
        const int block = untilRelease >= 0 ? std::min(static_cast<int>(left.count()), untilRelease)
                                            : static_cast<int>(left.count());
        // A key waiting in SDL's queue would end every block at once: wait in
        // short slices then, so the delay does not spin.
        if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_TEXTINPUT) > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(block, idlePollMs)));
        else
            SDL_WaitEventTimeout(nullptr, block);
    }
}

}  // namespace platform::backend
