/*
 * Passes a backend's button changes on to the mouse driver, marking a release that comes too early
 * so that a later letGoDue delivers it.
 */
#include "machine/click_release.h"

#include <algorithm>

namespace platform {

void HeldReleases::press(int button) {
    const auto b = static_cast<std::size_t>(button);
    mouseDriver().hostButton(button, true);
    // A new press cancels a release still held; otherwise letGoDue would lift a button that is
    // down.
    held_[b] = false;
    statusCallsAtPress_[b] = mouseDriver().statusCalls();
}

void HeldReleases::release(int button, bool inMousePoll) {
    const auto b = static_cast<std::size_t>(button);
    // A press at count 7 makes the release due from count 10.
    if (inMousePoll && !releaseDue(mouseDriver().statusCalls(), statusCallsAtPress_[b])) {
        held_[b] = true;
        return;
    }
    held_[b] = false;
    mouseDriver().hostButton(button, false);
}

bool HeldReleases::letGoDue(bool inMousePoll) {
    bool letGo = false;
    for (std::size_t b = 0; b < held_.size(); ++b) {
        if (!held_[b]) continue;
        if (inMousePoll && !releaseDue(mouseDriver().statusCalls(), statusCallsAtPress_[b])) continue;
        mouseDriver().hostButton(static_cast<int>(b), false);
        held_[b] = false;
        letGo = true;
    }
    return letGo;
}

bool HeldReleases::anyHeld() const { return std::any_of(held_.begin(), held_.end(), [](bool held) { return held; }); }

}  // namespace platform
