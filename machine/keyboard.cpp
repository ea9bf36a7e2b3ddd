#include "machine/keyboard.h"

#include <cstddef>
#include <deque>

#include "gfx/canvas.h"
#include "machine/backend.h"
#include "machine/machine_detail.h"

namespace platform {

namespace {

// While a flash shows and no key is waiting, a key read looks for keys and
// for the end of the tone this often.
constexpr int flashWatchMs = 10;

struct KeyQueue {
    std::deque<std::uint8_t> bytes;
    // The byte at the front is a scan code whose 0 was read already: it is
    // what is left of one key.
    bool frontIsScanCode = false;
};

KeyQueue& keyQueue() {
    static KeyQueue queue;
    return queue;
}

// Keys waiting: each byte is one, but the 0 before a scan code.
int keysWaiting() {
    const auto& bytes = keyQueue().bytes;
    int keys = 0;
    for (std::size_t i = keyQueue().frontIsScanCode ? 1 : 0; i < bytes.size(); ++i) {
        ++keys;
        if (bytes[i] == 0) ++i;
    }
    return keys + (keyQueue().frontIsScanCode && !bytes.empty() ? 1 : 0);
}

std::uint8_t popByte() {
    KeyQueue& q = keyQueue();
    const std::uint8_t byte = q.bytes.front();
    q.bytes.pop_front();
    q.frontIsScanCode = !q.frontIsScanCode && byte == 0 && !q.bytes.empty();
    return byte;
}

// Hands the extended keys at the front of the queue to the program's hot-key
// handler: each is out of the queue while the handler runs, and put back in
// front when the handler does not take it (see setHotKeys).
void takeHotKeys() {
    auto& queue = keyQueue().bytes;
    while (!keyQueue().frontIsScanCode && queue.size() >= 2 && queue[0] == 0) {
        const std::uint8_t scanCode = queue[1];
        queue.erase(queue.begin(), queue.begin() + 2);
        if (!machine_detail::handOverHotKey(scanCode)) {
            queue.push_front(scanCode);
            queue.push_front(0);
            return;
        }
    }
}

// The colours of a flash come back once its tone has stopped.
void endFlashAfterTone() {
    Canvas& screen = screenCanvas();
    if (screen.flashing() && !backend::toneSounding()) screen.unflash();
}

}  // namespace

namespace machine_detail {
void waited() { endFlashAfterTone(); }
}  // namespace machine_detail

std::uint8_t ReadKey() {
    takeHotKeys();
    while (keyQueue().bytes.empty()) {
        if (screenCanvas().flashing()) {
            // Not a blocking wait: the flash must end with its tone even
            // when no key comes.
            backend::wait(backend::Wait::keyTest);
            endFlashAfterTone();
            if (keyQueue().bytes.empty() && screenCanvas().flashing()) Delay(flashWatchMs);
        } else {
            backend::wait(backend::Wait::readKey);
        }
        takeHotKeys();
    }
    return popByte();
}

bool KeyPressed() {
    takeHotKeys();
    if (keyQueue().bytes.empty()) {
        backend::wait(backend::Wait::keyTest);
        takeHotKeys();
    }
    endFlashAfterTone();
    return !keyQueue().bytes.empty();
}

void WaitForKeyPress() {
    takeHotKeys();
    while (keyQueue().bytes.empty()) {
        backend::wait(backend::Wait::readKey);
        takeHotKeys();
    }
}

void Sound(int hz) { backend::toneOn(hz); }
void NoSound() { backend::toneOff(); }
void Beep(int hz, int ms) { backend::toneFor(hz, ms); }
bool Beeping() { return backend::toneSounding(); }

void flashWhileBeeping(int x1, int y1, int x2, int y2) {
    if (backend::toneSounding()) screenCanvas().flash(x1, y1, x2, y2);
}

void Delay(int ms) {
    backend::delay(ms);
    endFlashAfterTone();
}

int typeKeys(const std::string& bytes) {
    int dropped = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t end = bytes[i] == 0 && i + 1 < bytes.size() ? i + 2 : i + 1;
        if (keysWaiting() < keyQueueLimit)
            keyQueue().bytes.insert(keyQueue().bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(end));
        else
            ++dropped;
        i = end;
    }
    return dropped;
}

void queueKeyByte(std::uint8_t byte) { keyQueue().bytes.push_back(byte); }

int queuedKeyCount() { return static_cast<int>(keyQueue().bytes.size()); }
int queuedKeys() { return keysWaiting(); }

void clearKeyQueue() { keyQueue() = KeyQueue{}; }

void dropQueuedKeys() {
    for (;;) {
        takeHotKeys();
        if (keyQueue().bytes.empty()) return;
        if (popByte() == 0 && keyQueue().frontIsScanCode) popByte();
    }
}

std::string takeQueuedKeys() {
    KeyQueue& q = keyQueue();
    std::string bytes(q.bytes.begin(), q.bytes.end());
    q.bytes.clear();
    q.frontIsScanCode = false;
    return bytes;
}

void putBackKeys(const std::string& bytes) {
    KeyQueue& q = keyQueue();
    q.bytes.insert(q.bytes.begin(), bytes.begin(), bytes.end());
}

}  // namespace platform
