/*
 * Decides whether to present again by comparing the live canvas generation and pointer with those
 * remembered at the last showing.
 */
#include "machine/shown_picture.h"

#include <algorithm>

#include "gfx/canvas.h"
#include "machine/mouse_driver.h"

namespace platform {

bool ShownPicture::changed() const {
    const MouseDriver& mouse = mouseDriver();
    const bool pointer = mouse.pointerVisible();
    // Moves of a hidden pointer do not count.
    return !shownOnce_ || screenCanvas().generation() != generation_ || pointer != pointer_ ||
           (pointer && (mouse.x() != x_ || mouse.y() != y_));
}

std::vector<std::uint8_t>& ShownPicture::compose() {
    const auto& pixels = screenCanvas().pixels();
    frame_.assign(pixels.begin(), pixels.end());
    mouseDriver().drawPointer(frame_.data());
    return frame_;
}

// Records the state as it is now, not as compose() saw it; a change between the two calls would go
// unnoticed.
void ShownPicture::markShown() {
    const MouseDriver& mouse = mouseDriver();
    shownOnce_ = true;
    generation_ = screenCanvas().generation();
    pointer_ = mouse.pointerVisible();
    x_ = mouse.x();
    y_ = mouse.y();
}

}  // namespace platform
