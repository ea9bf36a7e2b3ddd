#include "machine/keyboard.h"

#include <deque>

#include "machine/backend.h"

namespace platform {

namespace {
std::deque<std::uint8_t>& keyQueue() {
    static std::deque<std::uint8_t> queue;
    return queue;
}
}  // namespace

std::uint8_t ReadKey() {
    while (keyQueue().empty()) backend::wait(backend::Wait::readKey);
    const std::uint8_t byte = keyQueue().front();
    keyQueue().pop_front();
    return byte;
}

bool KeyPressed() {
    if (keyQueue().empty()) backend::wait(backend::Wait::keyTest);
    return !keyQueue().empty();
}

void WaitForKeyPress() {
    while (keyQueue().empty()) backend::wait(backend::Wait::readKey);
}

void Sound(int hz) { backend::toneOn(hz); }
void NoSound() { backend::toneOff(); }
void Delay(int ms) { backend::delay(ms); }

void queueKeyByte(std::uint8_t byte) { keyQueue().push_back(byte); }
int queuedKeyCount() { return static_cast<int>(keyQueue().size()); }
void clearKeyQueue() { keyQueue().clear(); }

}  // namespace platform
