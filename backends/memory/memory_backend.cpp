#include "backends/memory/memory_backend.h"
#include "backends/memory/script.h"

#include <algorithm>
#include <deque>

#include "gfx/canvas.h"
#include "machine/backend.h"
#include "machine/click_release.h"
#include "machine/keyboard.h"
#include "machine/mouse_driver.h"
#include "machine/program_exit.h"
#include "machine/program_hooks.h"

namespace platform::memory {

namespace {

// A program that keeps testing for keys after the script has run out is
// ended once this much virtual time has passed, or after this many tests.
constexpr std::uint64_t exhaustedGraceMs = 60000;
constexpr std::uint64_t exhaustedGraceTests = 1000000;
// Status calls without news after which a polling program is taken to be idle.
constexpr int quietPollsBeforeEnd = 4;

struct Machine {
    Options options;
    std::deque<Command> script;
    std::uint64_t clock = 0;
    std::uint64_t scriptEnd = 0;  // the script's time after its last line
    // The button of a click: its release is held back as in the window.
    HeldReleases click;
    bool toneRunning = false;
    int toneHz = 0;
    std::uint64_t toneStart = 0;
    // A tone started by Beep sounds until this time; it is logged when it starts.
    std::uint64_t beepEnd = 0;
    std::vector<Tone> tones;
    std::map<std::string, Frame> shots;
    ShotHandler shotHandler;
    DelayHandler delayHandler;
    bool open = false;
    int quietPolls = 0;  // mouse status calls in a row that brought nothing new
    bool closeAsked = false;  // a `close` line was handed over: the window's close button
    bool exhausted = false;
    std::uint64_t exhaustedSince = 0;
    std::uint64_t testsSinceExhausted = 0;
};

Machine& machine() {
    static Machine m;
    return m;
}

void takeShot(const std::string& name) {
    if (!machine().shotHandler) {
        machine().shots[name] = currentFrame(false);
        return;
    }
    // A handler is shown one buffer, filled anew for every shot: a frame is
    // 300 kB, which a fresh allocation would map and fault in page by page.
    static Frame frame;
    const auto& pixels = screenCanvas().pixels();
    frame.assign(pixels.begin(), pixels.end());
    machine().shotHandler(name, frame);
}

[[noreturn]] void scriptRanOut() {
    takeShot("final");
    throw ProgramExit{3};
}

// A press or a click is meant for the menu; moves and releases may come at any time.
bool isMouseCommand(const Command& c) { return c.kind == Command::press || c.kind == Command::click; }

bool nextLineDue() {
    const Machine& m = machine();
    return !m.script.empty() && m.clock >= m.script.front().at;
}

// True when the next line is for the mouse and due: a program waiting for keys
// will get nothing more from the script.
bool mouseLineNext() { return nextLineDue() && isMouseCommand(machine().script.front()); }

// While the program waits with nothing due, the clock goes straight to the
// time of the next line. Not while a click is held down: the program is
// acting on it, and the lines after it wait for its release anyway.
void skipIdleTime() {
    Machine& m = machine();
    if (!m.click.anyHeld() && !m.script.empty() && m.clock < m.script.front().at) m.clock = m.script.front().at;
}

// Hands over the lines that are due. `why` tells which wait this is.
// Returns true when anything was handed over.
bool feed(backend::Wait why) {
    Machine& m = machine();
    bool changed = false;
    // A click's button comes up by the one rule of click_release.h, or as soon
    // as the program waits for keys instead.
    if (m.click.letGoDue(why == backend::Wait::mousePoll)) changed = true;
    while (nextLineDue()) {
        Command& c = m.script.front();
        // Presses and clicks wait for the program to look at the mouse: a click
        // meant for the menu is not spent while a screen still reads keys.
        if (why != backend::Wait::mousePoll && isMouseCommand(c)) return changed;
        // What follows a click comes after it, once its button is up: keys
        // typed after a click reach the screen the click opens, not the
        // menu's wait before it.
        if (m.click.anyHeld()) return changed;
        switch (c.kind) {
            case Command::shot:
                // A shot shows what the program made of the input before it.
                if (why != backend::Wait::mousePoll && queuedKeyCount() > 0) return changed;
                takeShot(c.name);
                break;
            case Command::wait:
                break;  // its time is in the lines after it
            case Command::close:
                // The lines after it come once the program has answered it.
                m.closeAsked = true;
                m.script.pop_front();
                return true;
            case Command::keys:
                for (const char b : c.bytes) queueKeyByte(static_cast<std::uint8_t>(b));
                break;
            case Command::move:
                mouseDriver().hostMove(c.x, c.y);
                break;
            case Command::press:
                mouseDriver().hostButton(c.button, true);
                break;
            case Command::release:
                mouseDriver().hostButton(c.button, false);
                break;
            case Command::click:
                mouseDriver().hostMove(c.x, c.y);
                m.click.press(0);
                m.click.release(0, true);  // held back until the program has seen the press
                break;
        }
        m.script.pop_front();
        changed = true;
    }
    return changed;
}

// Takes the shots due before `end`, the time a delay ends. The program draws
// nothing while it delays, so each shows the picture as it is at its own
// time, as the window shows it. Only shots and the waits between them are
// taken here, by the rules of feed: any other line, and every line after it,
// waits for the program's next wait.
void shootDuringDelay(std::uint64_t end) {
    Machine& m = machine();
    while (!m.script.empty() && !m.click.anyHeld() && queuedKeyCount() == 0) {
        const Command& c = m.script.front();
        if (c.at >= end || (c.kind != Command::shot && c.kind != Command::wait)) return;
        if (c.kind == Command::shot) {
            m.clock = std::max(m.clock, c.at);
            takeShot(c.name);
        }
        m.script.pop_front();
    }
}

// A `close` line asks at the end of the wait that took it, as the window
// asks when its close button was pressed: the program ends with exit code 0
// when its answer is yes.
void closeIfAsked() {
    if (!machine().closeAsked) return;
    machine().closeAsked = false;
    if (confirmClose()) throw ProgramExit{0};
}

void noteExhaustion() {
    Machine& m = machine();
    if ((!m.script.empty() && !mouseLineNext()) || m.click.anyHeld()) {
        m.exhausted = false;
        return;
    }
    if (!m.exhausted) {
        m.exhausted = true;
        m.exhaustedSince = m.clock;
        m.testsSinceExhausted = 0;
    }
}

}  // namespace

void reset(const Options& options) {
    Machine& m = machine();
    m = Machine{};
    m.options = options;
    screenCanvas().reset();
    clearKeyQueue();
    mouseDriver().install(options.mousePresent, options.mouseButtons);
    biosDataArea()[biosVideoMode] = 3;
    biosDataArea()[biosCrtModeControl] = 0x29;
}

bool appendScript(const std::string& text, std::string& error) {
    Machine& m = machine();
    return parseScript(text, std::max(m.scriptEnd, m.clock), m.script, m.scriptEnd, error);
}

int pendingScriptLines() { return static_cast<int>(machine().script.size()); }

void setShotHandler(ShotHandler handler) { machine().shotHandler = std::move(handler); }
const std::map<std::string, Frame>& shots() { return machine().shots; }
void setDelayHandler(DelayHandler handler) { machine().delayHandler = std::move(handler); }

Frame currentFrame(bool withPointer) {
    const auto& pixels = screenCanvas().pixels();
    Frame frame(pixels.begin(), pixels.end());
    if (withPointer) mouseDriver().drawPointer(frame.data());
    return frame;
}

std::uint64_t clockMs() { return machine().clock; }
const std::vector<Tone>& tones() { return machine().tones; }
bool displayOpen() { return machine().open; }

}  // namespace platform::memory

namespace platform::backend {

using platform::memory::machine;

bool openDisplay(std::string& error) {
    if (machine().options.graphicsFail) {
        error = "graphics hardware not detected";
        return false;
    }
    machine().open = true;
    return true;
}

void closeDisplay() { machine().open = false; }

void wait(Wait why) {
    auto& m = machine();
    switch (why) {
        case Wait::keyTest:
            memory::feed(why);
            memory::closeIfAsked();
            memory::noteExhaustion();
            if (m.exhausted && queuedKeyCount() == 0 &&
                (m.clock - m.exhaustedSince > memory::exhaustedGraceMs ||
                 ++m.testsSinceExhausted > memory::exhaustedGraceTests))
                memory::scriptRanOut();
            return;
        case Wait::readKey:
            for (;;) {
                memory::feed(why);
                memory::closeIfAsked();
                if (queuedKeyCount() > 0) return;
                if (m.script.empty() || memory::mouseLineNext()) memory::scriptRanOut();
                memory::skipIdleTime();
            }
        case Wait::mousePoll:
            if (memory::feed(why)) {
                m.quietPolls = 0;
                memory::closeIfAsked();
                return;
            }
            // Only once the program has had a whole round of its polling loop
            // to act on the last change is it idle: then the script may have
            // run out, or the clock may go on to the next line.
            if (++m.quietPolls <= memory::quietPollsBeforeEnd) return;
            if (m.script.empty() && !m.click.anyHeld()) memory::scriptRanOut();
            memory::skipIdleTime();
            return;
    }
}

void delay(int ms) {
    auto& m = machine();
    if (m.delayHandler) m.delayHandler(ms);
    const std::uint64_t end = m.clock + static_cast<std::uint64_t>(ms > 0 ? ms : 0);
    memory::shootDuringDelay(end);
    m.clock = end;
}

namespace {

// A tone of Beep still sounding is cut at this moment: its logged length
// shrinks to what it sounded.
void cutBeep() {
    auto& m = machine();
    if (m.clock >= m.beepEnd) return;
    memory::Tone& last = m.tones.back();
    last.durationMs = m.clock - last.startMs;
    m.beepEnd = m.clock;
}

}  // namespace

void toneFor(int hz, int ms) {
    auto& m = machine();
    toneOff();
    const auto length = static_cast<std::uint64_t>(ms > 0 ? ms : 0);
    m.tones.push_back(memory::Tone{hz, m.clock, length});
    m.beepEnd = m.clock + length;
}

bool toneSounding() { return machine().clock < machine().beepEnd; }

void toneOn(int hz) {
    auto& m = machine();
    toneOff();
    m.toneRunning = true;
    m.toneHz = hz;
    m.toneStart = m.clock;
}

void toneOff() {
    auto& m = machine();
    cutBeep();
    if (!m.toneRunning) return;
    m.tones.push_back(memory::Tone{m.toneHz, m.toneStart, m.clock - m.toneStart});
    m.toneRunning = false;
}

}  // namespace platform::backend
