// How long a backend holds back the release of a mouse button, so that a
// quick click is never lost between two polls of the program.
//
// The menu reads the pointer's position and the buttons in two separate status
// calls (function 3) each round. A press that arrives just before the button
// reading was read with a position taken before it; one more round reads both
// after it. So the release is let go once the program has made three status
// calls since the press, whichever of its two readings came first. Outside a
// mouse poll (the program reads keys instead) it is let go at once.
#pragma once

#include <array>
#include <cstdint>

#include "machine/mouse_driver.h"

namespace platform {

constexpr std::uint64_t statusCallsBeforeRelease = 3;

// True when a release held back since `statusCallsAtPress` may be let go now.
constexpr bool releaseDue(std::uint64_t statusCallsNow, std::uint64_t statusCallsAtPress) {
    return statusCallsNow >= statusCallsAtPress + statusCallsBeforeRelease;
}

// A backend's buttons (0 left, 1 right, 2 middle) on the machine's mouse
// driver, with their releases held back by the rule above.
class HeldReleases {
public:
    // The button went down: the driver has it at once.
    void press(int button);
    // The button came up: the driver has it at once, or, while the program
    // polls the mouse, once the rule lets it go (see letGoDue).
    void release(int button, bool inMousePoll);
    // Lets go of the held releases that are due: all of them outside a mouse
    // poll. True when any was let go.
    bool letGoDue(bool inMousePoll);
    // Whether any release is held back now.
    bool anyHeld() const;
    // Forgets every held release (a new display).
    void clear() { held_.fill(false); }

private:
    std::array<bool, 3> held_{};
    std::array<std::uint64_t, 3> statusCallsAtPress_{};
};

}  // namespace platform
