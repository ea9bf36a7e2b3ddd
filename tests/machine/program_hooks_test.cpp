// The keys the program takes on any screen, and the close question.
#include "machine/program_hooks.h"

#include <gtest/gtest.h>

#include <vector>

#include "backends/memory/memory_backend.h"
#include "machine/keyboard.h"

namespace {

using namespace platform;

class HotKeys : public ::testing::Test {
protected:
    void SetUp() override { memory::reset(); }
    void TearDown() override {
        setHotKeys(nullptr);
        clearKeyQueue();
    }
    static void queue(std::initializer_list<std::uint8_t> bytes) {
        for (const std::uint8_t b : bytes) queueKeyByte(b);
    }
};

// F12 is taken wherever it stands at the front; an arrow and a plain 0-less
// byte are not, and a hot key behind another key waits for its turn.
TEST_F(HotKeys, TakenAtTheFrontOfTheQueueOnly) {
    std::vector<int> taken;
    setHotKeys([&](std::uint8_t scan) {
        taken.push_back(scan);
        return scan == scanF12;
    });
    queue({0, scanF12, 'a', 0, scanUp, 0, scanF12});
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_EQ(taken, std::vector<int>({scanF12}));
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(ReadKey(), scanUp);
    EXPECT_FALSE(KeyPressed());
    EXPECT_EQ(taken, std::vector<int>({scanF12, scanUp, scanF12}));
}

// The key is out of the queue while the handler runs: it may read keys of
// its own (a question's answer) without being called again, even for another
// hot key.
TEST_F(HotKeys, HandlerReadsKeysWithoutRecursion) {
    int calls = 0;
    setHotKeys([&](std::uint8_t) {
        ++calls;
        EXPECT_EQ(ReadKey(), 0);
        EXPECT_EQ(ReadKey(), scanF12);
        EXPECT_EQ(ReadKey(), 'y');
        return true;
    });
    queue({0, scanF12, 0, scanF12, 'y', 'b'});
    EXPECT_EQ(ReadKey(), 'b');
    EXPECT_EQ(calls, 1);
}

TEST(CloseQuestion, AskedOnceAndTrueWithoutOne) {
    EXPECT_TRUE(confirmClose());
    int asked = 0;
    bool nested = false;
    setCloseQuestion([&] {
        ++asked;
        nested = confirmClose();  // a second request while asking ends the program
        return false;
    });
    EXPECT_FALSE(confirmClose());
    EXPECT_TRUE(nested);
    EXPECT_EQ(asked, 1);
    setCloseQuestion(nullptr);
}

}  // namespace
