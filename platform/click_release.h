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

#include <cstdint>

namespace platform {

constexpr std::uint64_t statusCallsBeforeRelease = 3;

// True when a release held back since `statusCallsAtPress` may be let go now.
constexpr bool releaseDue(std::uint64_t statusCallsNow, std::uint64_t statusCallsAtPress) {
    return statusCallsNow >= statusCallsAtPress + statusCallsBeforeRelease;
}

}  // namespace platform
