// What a backend last showed of the machine's picture: the canvas's
// generation and the pointer's place. A backend presents only when either
// changed, and shows the canvas with the pointer drawn over a copy of it.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

class ShownPicture {
public:
    // True when nothing was shown yet (or forget() was called), or the canvas
    // or the pointer changed since the last markShown.
    bool changed() const;
    // The canvas now with the pointer drawn over it (640x480 colour indices);
    // the canvas itself never holds the pointer.
    std::vector<std::uint8_t>& compose();
    // What compose() made is on the screen now.
    void markShown();
    // Nothing is known to be on the screen (a new display).
    void forget() { shownOnce_ = false; }

private:
    std::vector<std::uint8_t> frame_;
    bool shownOnce_ = false;
    std::uint64_t generation_ = 0;
    bool pointer_ = false;
    int x_ = 0, y_ = 0;
};

}  // namespace platform
