/*
 * Decides whether a wait may block from the news, the queued bytes and the canvas generation
 * recorded when the last such wait ended.
 */
#include "machine/idle_waits.h"

#include "gfx/canvas.h"
#include "machine/keyboard.h"

namespace platform {

bool IdleWaits::keyTestMayBlock(bool news) const {
    return !news && queuedKeyCount() == 0 && lastKeyTestEmpty_ && screenCanvas().generation() == generationAtKeyTest_;
}

void IdleWaits::keyTestDone(bool news) {
    // Bytes still queued count as found, so the next key test cannot block.
    lastKeyTestEmpty_ = queuedKeyCount() == 0 && !news;
    generationAtKeyTest_ = screenCanvas().generation();
}

bool IdleWaits::mousePollMayBlock(bool news) const { return !news && screenCanvas().generation() == generationAtPoll_; }

void IdleWaits::mousePollDone() { generationAtPoll_ = screenCanvas().generation(); }

}  // namespace platform
