// The one rule for when a backend's key test or mouse poll may block: what
// the program did since the last wait of the same kind decides it.
#include "machine/idle_waits.h"

#include <gtest/gtest.h>

#include "backends/memory/memory_backend.h"
#include "gfx/graphics.h"
#include "machine/keyboard.h"

namespace {

using platform::IdleWaits;

// What happens between two key tests, or two mouse polls, that found nothing.
enum class Between { nothing, keyQueued, pictureChanged, delayed, newDisplay };

struct IdleCase {
    const char* name;
    Between between;
    bool news;  // the second wait gathered input
    bool keyTestBlocks;
    bool mousePollBlocks;
};

void PrintTo(const IdleCase& c, std::ostream* os) { *os << c.name; }

class IdleWaitsTest : public testing::TestWithParam<IdleCase> {
protected:
    void SetUp() override {
        platform::memory::reset();
        platform::InitGraph();
    }
    void happen(Between between, IdleWaits& idle) {
        switch (between) {
            case Between::nothing: break;
            case Between::keyQueued: platform::queueKeyByte('a'); break;
            case Between::pictureChanged:
                platform::PutPixel(10, 10, platform::GetPixel(10, 10) == platform::White ? platform::Black : platform::White);
                break;
            case Between::delayed: idle.paced(); break;
            case Between::newDisplay: idle.forget(); break;
        }
    }
};

TEST_P(IdleWaitsTest, SecondWaitBlocksOnlyWhenNothingHappened) {
    const IdleCase& c = GetParam();
    IdleWaits keys;
    EXPECT_FALSE(keys.keyTestMayBlock(false)) << "the first key test never blocks";
    keys.keyTestDone(false);
    happen(c.between, keys);
    EXPECT_EQ(keys.keyTestMayBlock(c.news), c.keyTestBlocks);

    platform::clearKeyQueue();
    IdleWaits mouse;
    EXPECT_FALSE(mouse.mousePollMayBlock(false)) << "the first mouse poll never blocks";
    mouse.mousePollDone();
    happen(c.between, mouse);
    EXPECT_EQ(mouse.mousePollMayBlock(c.news), c.mousePollBlocks);
}

INSTANTIATE_TEST_SUITE_P(
    Between, IdleWaitsTest,
    testing::Values(IdleCase{"Nothing", Between::nothing, false, true, true},
                    IdleCase{"InputGathered", Between::nothing, true, false, false},
                    // A key waits for the program: a key test comes straight back to it.
                    IdleCase{"KeyQueued", Between::keyQueued, false, false, true},
                    IdleCase{"PictureChanged", Between::pictureChanged, false, false, false},
                    // A delay paces the program's own loop; the menu's polls know no delay.
                    IdleCase{"Delayed", Between::delayed, false, false, true},
                    IdleCase{"NewDisplay", Between::newDisplay, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A key test that found input, or found a key left queued, is not an empty
// one: the test after it comes straight back even with nothing new.
TEST(IdleWaits, KeyTestAfterOneThatFoundSomethingComesBack) {
    platform::memory::reset();
    IdleWaits idle;
    idle.keyTestDone(true);
    EXPECT_FALSE(idle.keyTestMayBlock(false));
    platform::queueKeyByte('a');
    idle.keyTestDone(false);
    platform::clearKeyQueue();
    EXPECT_FALSE(idle.keyTestMayBlock(false));
    idle.keyTestDone(false);
    EXPECT_TRUE(idle.keyTestMayBlock(false));
}

}  // namespace
