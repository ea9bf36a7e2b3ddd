// When a backend's key test or mouse poll may block on its events instead of
// coming straight back: the one rule the window and the web page share.
//
// The program's own loops pace themselves (a blinking prompt delays 200 ms a
// phase between its key tests), so a key test comes straight back. A loop
// that only tested keys would spin a core, though: a key test that finds
// nothing new right after one that found nothing either, with the picture as
// that one left it, may block briefly. A mouse poll that finds nothing new
// with the picture as the last poll left it may block too: the menu has
// nothing to do until the mouse moves. A Delay is the program pacing itself,
// so the key test after it is never a second one in a row.
//
// Usage, in a backend's wait: gather the events, then
//   if (idle.keyTestMayBlock(news)) news = blockForEvents(...);
//   present(); idle.keyTestDone(news);
// and the same with mousePollMayBlock / mousePollDone; paced() in a Delay,
// forget() when a display opens.
#pragma once

#include <cstdint>

namespace platform {

class IdleWaits {
public:
    // A key test that gathered `news` (input for the program, or true when
    // unsure) may block: nothing new, no key queued, the key test before it
    // found nothing either, and the picture is as that one left it.
    bool keyTestMayBlock(bool news) const;
    // The key test is over: `news`, whether it (or its block) brought input.
    void keyTestDone(bool news);
    // A mouse poll that gathered `news` may block: nothing new, and the
    // picture is as the last poll left it.
    bool mousePollMayBlock(bool news) const;
    // The mouse poll is over.
    void mousePollDone();
    // The program delayed: the next key test is not one more in a row.
    void paced() { lastKeyTestEmpty_ = false; }
    // A new display: nothing is known of earlier waits.
    void forget() { *this = IdleWaits{}; }

private:
    static constexpr std::uint64_t never = ~std::uint64_t{0};
    std::uint64_t generationAtPoll_ = never;
    std::uint64_t generationAtKeyTest_ = never;
    bool lastKeyTestEmpty_ = false;
};

}  // namespace platform
