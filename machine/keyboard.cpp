#include "machine/keyboard.h"

#include <deque>

#include "machine/backend.h"

namespace platform {

namespace machine_detail {
bool handOverHotKey(std::uint8_t scanCode);  // machine/program_hooks.cpp
}

namespace {
std::deque<std::uint8_t>& keyQueue() {
    static std::deque<std::uint8_t> queue;
    return queue;
}

// Hands the extended keys at the front of the queue to the program's hot-key
// handler: each is out of the queue while the handler runs, and put back in
// front when the handler does not take it (see setHotKeys).
void takeHotKeys() {
    auto& queue = keyQueue();
    while (queue.size() >= 2 && queue[0] == 0) {
        const std::uint8_t scanCode = queue[1];
        queue.erase(queue.begin(), queue.begin() + 2);
        if (!machine_detail::handOverHotKey(scanCode)) {
            queue.push_front(scanCode);
            queue.push_front(0);
            return;
        }
    }
}
}  // namespace

std::uint8_t ReadKey() {
    takeHotKeys();
    while (keyQueue().empty()) {
        backend::wait(backend::Wait::readKey);
        takeHotKeys();
    }
    const std::uint8_t byte = keyQueue().front();
    keyQueue().pop_front();
    return byte;
}

bool KeyPressed() {
    takeHotKeys();
    if (keyQueue().empty()) {
        backend::wait(backend::Wait::keyTest);
        takeHotKeys();
    }
    return !keyQueue().empty();
}

void WaitForKeyPress() {
    takeHotKeys();
    while (keyQueue().empty()) {
        backend::wait(backend::Wait::readKey);
        takeHotKeys();
    }
}

void Sound(int hz) { backend::toneOn(hz); }
void NoSound() { backend::toneOff(); }
void Beep(int hz, int ms) { backend::toneFor(hz, ms); }
bool Beeping() { return backend::toneSounding(); }
void Delay(int ms) { backend::delay(ms); }

void queueKeyByte(std::uint8_t byte) { keyQueue().push_back(byte); }
int queuedKeyCount() { return static_cast<int>(keyQueue().size()); }
void clearKeyQueue() { keyQueue().clear(); }

}  // namespace platform
