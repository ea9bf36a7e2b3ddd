// When the window program keeps its audio device open: while a tone sounds
// and AudioHold::keepMs after the last one ends, and never before the first.
#include <gtest/gtest.h>

#include <vector>

#include "backends/sdl/audio_hold.h"

namespace {

using platform::AudioHold;

constexpr int keep = AudioHold::keepMs;

// What the program does to the tone at a time: start one of a length (-1:
// until stopped) or stop it (stop true).
struct ToneEvent {
    int atMs;
    int lengthMs;
    bool stop = false;
};

// The answer of msUntilRelease at a time.
struct Expected {
    int atMs;
    int untilRelease;
};

struct HoldCase {
    const char* name;
    std::vector<ToneEvent> events;
    std::vector<Expected> expected;
};

class AudioHoldCases : public testing::TestWithParam<HoldCase> {};

TEST_P(AudioHoldCases, ReleasesOnlyOnceNoToneIsDue) {
    AudioHold hold;
    auto event = GetParam().events.begin();
    for (const Expected& e : GetParam().expected) {
        for (; event != GetParam().events.end() && event->atMs <= e.atMs; ++event) {
            if (event->stop)
                hold.toneStopped(static_cast<std::uint64_t>(event->atMs));
            else
                hold.toneStarted(static_cast<std::uint64_t>(event->atMs), event->lengthMs);
        }
        EXPECT_EQ(hold.msUntilRelease(static_cast<std::uint64_t>(e.atMs)), e.untilRelease) << "at " << e.atMs << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tones, AudioHoldCases,
    testing::Values(
        HoldCase{"NoToneYet", {}, {{0, 0}, {5000, 0}}},
        // Sound, Delay(100), NoSound: held while it sounds, released keepMs after.
        HoldCase{"SoundUntilNoSound",
                 {{1000, -1}, {1100, 0, true}},
                 {{1000, -1}, {1099, -1}, {1100, keep}, {1150, keep - 50}, {1100 + keep, 0}, {9000, 0}}},
        // A tone of toneFor: the release is known from its start, and no wait is
        // needed to learn that it ended.
        HoldCase{"TimedTone", {{200, 400}}, {{200, 400 + keep}, {600, keep}, {600 + keep, 0}}},
        // A timed tone cut short by toneOn lasts until toneOff, whatever its length said.
        HoldCase{"TimedToneCutBySound",
                 {{0, 400}, {100, -1}, {900, 0, true}},
                 {{100, -1}, {500, -1}, {899, -1}, {900, keep}}},
        // A tone until toneOff cut by a timed tone ends with the timed one.
        HoldCase{"SoundCutByATimedTone", {{0, -1}, {50, 400}}, {{50, 400 + keep}, {450 + keep, 0}}},
        // A second timed tone during the first one ends later: held for it.
        HoldCase{"TimedToneRestarted", {{0, 400}, {300, 400}}, {{300, 400 + keep}, {700, keep}}},
        // toneOff stops a timed tone still sounding, and is nothing after it ended.
        HoldCase{"NoSoundDuringATimedTone", {{0, 400}, {100, 0, true}}, {{100, keep}, {100 + keep, 0}}},
        HoldCase{"NoSoundAfterATimedTone", {{0, 100}, {5000, 0, true}}, {{100 + keep, 0}, {5000, 0}}},
        // A new tone within keepMs of the last one keeps the device.
        HoldCase{"ToneSoonAfterAnother",
                 {{0, -1}, {100, 0, true}, {150, -1}, {250, 0, true}},
                 {{120, keep - 20}, {150, -1}, {250, keep}}}),
    [](const testing::TestParamInfo<HoldCase>& info) { return std::string(info.param.name); });

}  // namespace
