// The web page's backend: the canvas of the page shows the picture, the
// page's keyboard and mouse events become the key queue and the mouse driver,
// and the tone is a square wave through Web Audio.
//
// The program keeps its blocking waits. Each wait lands here, presents the
// picture if it changed and then hands control back to the browser until an
// event or a timeout (ASYNCIFY unwinds the program's stack and rewinds it
// later), so the page stays alive and uses no processor while it waits.
// Events arrive through html5.h callbacks, which run while the program is
// suspended in one of those waits, exactly where the window's backend would
// gather its events.
//
// The canvas is sized by the page to the picture's place in device pixels,
// and the window's scaler draws into it: whole factors stay exact squares,
// other sizes get the window's sharp 4:3 filling, at any devicePixelRatio.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "backends/key_mapping.h"
#include "backends/window_scaler.h"
#include "gfx/cp437.h"
#include "gfx/graphics.h"
#include "gfx/palette.h"
#include "machine/backend.h"
#include "machine/click_release.h"
#include "machine/idle_waits.h"
#include "machine/keyboard.h"
#include "machine/mouse_driver.h"
#include "machine/program_hooks.h"
#include "machine/shown_picture.h"
#include "machine/storage.h"

// The page side, in web/library.js.
extern "C" {
int asincrono_web_open();
void asincrono_web_canvas_size(int* width, int* height);
// Puts the rectangle (x, y, w, h) of `pixels` (RGBA, the canvas's size) on the canvas.
void asincrono_web_present(const std::uint32_t* pixels, int width, int height, int x, int y, int w, int h);
int asincrono_web_block(int ms);  // yields to the browser; 1 when an event woke it
void asincrono_web_wake();
void asincrono_web_refresh();              // yields until the folder is filled from storage
int asincrono_web_store(const char* name);  // yields until the file is stored; 1 when it is
int asincrono_web_offer(const char* name, const char* shown, const char* bytes, int length);
void asincrono_web_tone_on(int hz, int ms);  // ms 0: until tone_off
void asincrono_web_tone_off();
void asincrono_web_tone_played(int hz, int ms);
void asincrono_web_toggle_full_screen();
void asincrono_web_text_entry(int entering);
void asincrono_web_canvas_origin(double* left, double* top);
}

namespace platform::backend {

namespace {

constexpr const char* canvasTarget = "#screen";

// A mouse poll or a key test that finds nothing new waits this long for an
// event; any event ends the wait at once. The menu has nothing to do until the
// mouse moves, so its polls may wait long.
constexpr int idlePollMs = 1000;
constexpr int idleKeyTestMs = 20;

struct Page {
    bool open = false;

    // The canvas's pixels, as RGBA bytes in 32-bit words, and the picture
    // scaled into them.
    WindowScaler scaler;
    WindowScaler::Palette palette{};
    std::vector<std::uint32_t> pixels;
    // What the canvas shows now, to present only when it changed.
    ShownPicture picture;
    std::vector<std::uint8_t> shown = std::vector<std::uint8_t>(screenWidth * screenHeight);
    bool relayout = true;  // the page changed the canvas's size: scale and draw it whole

    // What the page was last told: whether the program waits for typed text.
    bool textEntryShown = false;

    // When a key test or a mouse poll waits for an event.
    IdleWaits idle;

    // Why the program waits now: a release is held back only in a mouse poll.
    Wait waiting = Wait::readKey;
    // Something for the program arrived since the last look.
    bool news = false;

    // A button release is held back by the rule of click_release.h, so a
    // quick click is never lost between two polls.
    HeldReleases buttons;
    std::array<bool, 3> down{};

    // The tone now sounding, and the milliseconds the program has waited
    // since it started it.
    int toneHz = 0;
    int toneMs = 0;
    double beepEnd = 0;  // when the tone of toneFor stops, in the page's milliseconds
};

Page& page() {
    static Page p;
    return p;
}

// The page always has a mouse with three buttons. The driver is there before
// the display opens, as the program resets it before opening the graphics mode.
[[maybe_unused]] const bool mouseInstalled = [] {
    mouseDriver().install(true, 3);
    return true;
}();

// Lays the picture out in the canvas as the page sized it.
void layoutCanvas() {
    Page& p = page();
    int width = 0, height = 0;
    asincrono_web_canvas_size(&width, &height);
    width = std::max(1, width);
    height = std::max(1, height);
    p.scaler.layout(width, height, true);
    p.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (int i = 0; i < 16; ++i) {
        const Rgb& c = paletteColour(i);
        // RGBA bytes in memory, read as one little-endian word.
        p.palette[static_cast<std::size_t>(i)] = 0xFF000000u | static_cast<std::uint32_t>(c.b) << 16 |
                                                 static_cast<std::uint32_t>(c.g) << 8 | c.r;
    }
}

// Shows the canvas with the pointer over it, if anything of that changed
// since the page last showed it; only the rectangle that changed is scaled
// and put on the canvas.
void present() {
    Page& p = page();
    if (!p.relayout && !p.picture.changed()) return;
    std::vector<std::uint8_t>& frame = p.picture.compose();
    const bool whole = p.relayout;
    if (whole) layoutCanvas();
    p.relayout = false;
    const int pitch = p.scaler.windowWidth() * 4;
    WindowRect changed;
    if (whole) {
        p.scaler.drawBars(p.pixels.data(), pitch, p.palette[0]);
        p.scaler.drawAll(frame.data(), p.palette, p.pixels.data(), pitch);
        changed = WindowRect{0, 0, p.scaler.windowWidth(), p.scaler.windowHeight()};
    } else {
        changed = p.scaler.drawChanged(p.shown.data(), frame.data(), p.palette, p.pixels.data(), pitch);
    }
    if (!changed.empty())
        asincrono_web_present(p.pixels.data(), p.scaler.windowWidth(), p.scaler.windowHeight(), changed.x, changed.y,
                              changed.w, changed.h);
    p.picture.markShown();
    p.shown.swap(frame);  // what the canvas shows now, to compare the next frame with
}

// Tells a waiting program that something arrived.
void newsArrived() {
    page().news = true;
    asincrono_web_wake();
}

// Tells the page when the program starts or stops waiting for typed text.
void tellTextEntry() {
    Page& p = page();
    const bool entering = textEntry();
    if (entering == p.textEntryShown) return;
    p.textEntryShown = entering;
    asincrono_web_text_entry(entering ? 1 : 0);
}

// Queues the bytes of a DOM key-down; false for keys the program does not
// take (they stay the browser's).
bool queueDomKey(const keys::DomKeyDown& key) {
    if (keys::isDomBrowserShortcut(key)) return false;
    const std::string bytes = keys::domKeyBytes(key);
    if (bytes.empty()) return false;
    // As the PC's keyboard buffer did, at most 15 keys wait; more are dropped.
    typeKeys(bytes);
    newsArrived();
    return true;
}

// Lets go of held-back releases: at once outside a mouse poll, and in a poll
// once the press has been seen by enough status calls.
bool releaseDueButtons(Wait why) { return page().buttons.letGoDue(why == Wait::mousePoll); }

bool anyReleasePending() { return page().buttons.anyHeld(); }

EM_BOOL onKeyDown(int /*eventType*/, const EmscriptenKeyboardEvent* event, void* /*userData*/) {
    // The system's own key (Command, Windows) with anything is the system's.
    if (event->metaKey != 0) return EM_FALSE;
    const keys::DomKeyDown key{event->key, event->shiftKey != 0, event->ctrlKey != 0, event->altKey != 0};
    if (keys::isDomFullScreenToggle(key)) {
        if (event->repeat == 0) asincrono_web_toggle_full_screen();
        return EM_TRUE;
    }
    // The browser keeps the keys the program does not use.
    return queueDomKey(key) ? EM_TRUE : EM_FALSE;
}

// Screen pixel of a point given in CSS pixels from the canvas's corner: the
// point in the canvas's own pixels, then the logical pixel the scaler drew there.
void logicalPoint(double cssX, double cssY, int& x, int& y) {
    const WindowScaler& scaler = page().scaler;
    double width = 0, height = 0;
    if (emscripten_get_element_css_size(canvasTarget, &width, &height) != EMSCRIPTEN_RESULT_SUCCESS || width <= 0 ||
        height <= 0 || scaler.windowWidth() <= 0) {
        x = static_cast<int>(std::floor(cssX));
        y = static_cast<int>(std::floor(cssY));
        return;
    }
    x = scaler.logicalX(static_cast<int>(std::floor(cssX * scaler.windowWidth() / width)));
    y = scaler.logicalY(static_cast<int>(std::floor(cssY * scaler.windowHeight() / height)));
}

// The driver's button number for a DOM button: 0 left, 1 right, 2 middle.
int driverButton(unsigned short domButton) {
    switch (domButton) {
        case 0: return 0;
        case 1: return 2;
        case 2: return 1;
        default: return -1;
    }
}

EM_BOOL onMouseMove(int /*eventType*/, const EmscriptenMouseEvent* event, void* /*userData*/) {
    int x = 0, y = 0;
    logicalPoint(event->targetX, event->targetY, x, y);
    mouseDriver().hostMove(x, y);  // the driver clamps to its range
    newsArrived();
    return EM_FALSE;
}

EM_BOOL onMouseDown(int /*eventType*/, const EmscriptenMouseEvent* event, void* /*userData*/) {
    Page& p = page();
    const int b = driverButton(event->button);
    if (b < 0) return EM_FALSE;
    const auto index = static_cast<std::size_t>(b);
    // The press counts where it happened.
    int x = 0, y = 0;
    logicalPoint(event->targetX, event->targetY, x, y);
    mouseDriver().hostMove(x, y);
    p.buttons.press(b);
    p.down[index] = true;
    newsArrived();
    return EM_TRUE;  // no middle-button scrolling, no text selection
}

// Releases are watched on the whole window, so a button let go off the
// canvas does not stay down.
EM_BOOL onMouseUp(int /*eventType*/, const EmscriptenMouseEvent* event, void* /*userData*/) {
    Page& p = page();
    const int b = driverButton(event->button);
    if (b < 0) return EM_FALSE;
    const auto index = static_cast<std::size_t>(b);
    if (!p.down[index]) return EM_FALSE;
    p.down[index] = false;
    double left = 0, top = 0;
    asincrono_web_canvas_origin(&left, &top);
    int x = 0, y = 0;
    logicalPoint(event->clientX - left, event->clientY - top, x, y);
    mouseDriver().hostMove(x, y);
    p.buttons.release(b, p.waiting == Wait::mousePoll);
    newsArrived();
    return EM_FALSE;
}

// Hands control to the browser for up to `ms` (less than 0: until an event).
// True when something for the program arrived meanwhile.
bool yieldToPage(Wait why, int ms) {
    Page& p = page();
    p.waiting = why;
    if (!p.news) asincrono_web_block(ms);
    const bool news = p.news;
    p.news = false;
    return news;
}

}  // namespace

bool openDisplay(std::string& error) {
    Page& p = page();
    if (p.open) return true;
    if (asincrono_web_open() == 0) {
        error = "the page has no canvas for the picture";
        return false;
    }
    emscripten_set_keydown_callback(canvasTarget, nullptr, EM_TRUE, onKeyDown);
    emscripten_set_mousemove_callback(canvasTarget, nullptr, EM_TRUE, onMouseMove);
    emscripten_set_mousedown_callback(canvasTarget, nullptr, EM_TRUE, onMouseDown);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouseUp);
    p.open = true;
    p.picture.forget();
    p.relayout = true;
    p.idle.forget();
    p.buttons.clear();
    present();
    return true;
}

void closeDisplay() {
    Page& p = page();
    if (!p.open) return;
    toneOff();
    emscripten_set_keydown_callback(canvasTarget, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(canvasTarget, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback(canvasTarget, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    p.open = false;
}

void wait(Wait why) {
    Page& p = page();
    if (!p.open) {
        // Without the picture nothing can be typed or clicked: a key read
        // gets ESC, so the program's start-up failure path ends.
        if (why == Wait::readKey) queueKeyByte(keyEscape);
        return;
    }
    p.news = releaseDueButtons(why) || p.news;
    tellTextEntry();
    present();
    switch (why) {
        case Wait::readKey:
            while (queuedKeyCount() == 0) {
                yieldToPage(why, -1);
                present();
            }
            return;
        case Wait::keyTest: {
            bool changed = p.news;
            p.news = false;
            if (p.idle.keyTestMayBlock(changed)) changed = yieldToPage(why, idleKeyTestMs);
            present();
            p.idle.keyTestDone(changed);
            return;
        }
        case Wait::mousePoll: {
            const bool changed = p.news;
            p.news = false;
            // A held-back release is let go only by later status calls, so
            // the poll must come back soon while one is pending.
            if (p.idle.mousePollMayBlock(changed)) yieldToPage(why, anyReleasePending() ? 0 : idlePollMs);
            present();
            p.idle.mousePollDone();
            return;
        }
    }
}

void delay(int ms) {
    Page& p = page();
    p.idle.paced();
    if (p.toneHz > 0) p.toneMs += std::max(0, ms);
    if (!p.open) return;
    p.news = releaseDueButtons(Wait::readKey) || p.news;
    present();
    // Keys typed meanwhile are queued by the callbacks; the wait is never
    // shorter than asked.
    const double deadline = emscripten_get_now() + std::max(0, ms);
    for (;;) {
        const double left = deadline - emscripten_get_now();
        if (left <= 0) break;
        yieldToPage(Wait::readKey, static_cast<int>(std::ceil(left)));
        present();
    }
}

void toneOn(int hz) {
    Page& p = page();
    if (p.toneHz > 0) toneOff();
    p.beepEnd = 0;
    p.toneHz = hz;
    p.toneMs = 0;
    asincrono_web_tone_on(hz, 0);
}

void toneFor(int hz, int ms) {
    Page& p = page();
    if (p.toneHz > 0) toneOff();
    const int length = std::max(0, ms);
    p.beepEnd = emscripten_get_now() + length;
    asincrono_web_tone_on(hz, std::max(1, length));
    asincrono_web_tone_played(hz, length);
}

bool toneSounding() { return emscripten_get_now() < page().beepEnd; }

void toneOff() {
    Page& p = page();
    // A tone of toneFor still sounding stops at once.
    if (toneSounding()) {
        p.beepEnd = 0;
        asincrono_web_tone_off();
    }
    if (p.toneHz <= 0) return;
    asincrono_web_tone_off();
    asincrono_web_tone_played(p.toneHz, p.toneMs);
    p.toneHz = 0;
    p.toneMs = 0;
}

}  // namespace platform::backend

namespace platform {

void refreshFiles() { asincrono_web_refresh(); }

bool persistFile(const std::string& name) { return asincrono_web_store(name.c_str()) != 0; }

bool offerFile(const std::string& name, std::string_view bytes, std::string& error) {
    // The download shows the name's letters; the folder keeps its bytes.
    if (asincrono_web_offer(name.c_str(), cp437ToUtf8(name).c_str(), bytes.data(), static_cast<int>(bytes.size())) == 0) {
        error = "the browser did not start the download";
        return false;
    }
    return true;
}

}  // namespace platform

// What the page calls.
extern "C" {

// The page changed the canvas's size (a new window size, full screen, another
// devicePixelRatio): the picture is laid out and drawn again.
EMSCRIPTEN_KEEPALIVE void asincrono_web_relayout() {
    platform::backend::page().relayout = true;
    platform::backend::newsArrived();
}

// A key from the page's own controls (the on-screen keys, the text box), as
// a DOM key-down would give it; 1 when the program takes it.
EMSCRIPTEN_KEEPALIVE int asincrono_web_key(const char* key, int shift, int ctrl, int alt) {
    return platform::backend::queueDomKey({key, shift != 0, ctrl != 0, alt != 0}) ? 1 : 0;
}

// Whether leaving the page would lose data: the browser's own warning.
EMSCRIPTEN_KEEPALIVE int asincrono_web_unsaved() { return platform::unsavedData() ? 1 : 0; }

}  // extern "C"
