// The key queue as the backends fill it and the program empties it, and the
// refusal tone seen in the picture while it sounds.
#include "machine/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/memory/memory_backend.h"
#include "gfx/canvas.h"
#include "gfx/graphics.h"
#include "machine/program_exit.h"
#include "machine/program_hooks.h"

namespace {

using namespace platform;

class KeyQueue : public ::testing::Test {
protected:
    void SetUp() override { memory::reset(); }
    void TearDown() override {
        setHotKeys(nullptr);
        clearKeyQueue();
    }
    // Every byte waiting, read.
    static std::string drain() {
        std::string bytes;
        while (queuedKeyCount() > 0) bytes += static_cast<char>(ReadKey());
        return bytes;
    }
};

const std::string left = extendedKey(scanLeft);

// Keys typed at a keyboard wait 15 at a time, an extended key counting once;
// one typed while 15 wait is dropped whole, and there is room again as soon
// as the program has read one.
struct Typing {
    const char* name;
    std::vector<std::string> typed;  // one typeKeys call each
    std::string queued;
    int dropped;
};

void PrintTo(const Typing& t, std::ostream* os) { *os << t.name; }

class TypedKeys : public KeyQueue, public ::testing::WithParamInterface<Typing> {};

TEST_P(TypedKeys, WaitFifteenAtMost) {
    int dropped = 0;
    for (const std::string& bytes : GetParam().typed) dropped += typeKeys(bytes);
    EXPECT_EQ(dropped, GetParam().dropped);
    EXPECT_EQ(drain(), GetParam().queued);
}

std::string times(const std::string& key, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += key;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TypedKeys,
    ::testing::Values(Typing{"Fifteen", {"abcdefghijklmno"}, "abcdefghijklmno", 0},
                      Typing{"TwentyLetters", {"abcdefghijklmnopqrst"}, "abcdefghijklmno", 5},
                      Typing{"ArrowsCountOnce", {times(left, 15), "x"}, times(left, 15), 1},
                      Typing{"ArrowAfterFourteenLetters", {"abcdefghijklmn", left, left}, "abcdefghijklmn" + left, 1},
                      Typing{"OneKeyACallLikeTheWindow", std::vector<std::string>(16, "z"), std::string(15, 'z'), 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyQueue, RoomAgainOnceOneIsRead) {
    EXPECT_EQ(typeKeys(times(left, 15)), 0);
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(queuedKeys(), 15) << "the scan code still waits: the key is not read yet";
    EXPECT_EQ(typeKeys("a"), 1);
    EXPECT_EQ(ReadKey(), scanLeft);
    EXPECT_EQ(typeKeys("a"), 0);
    EXPECT_EQ(queuedKeys(), 15);
}

// The in-memory machine's script hands its keys over whole.
TEST_F(KeyQueue, ScriptKeysAreNotLimited) {
    for (int i = 0; i < 40; ++i) queueKeyByte('k');
    EXPECT_EQ(drain(), std::string(40, 'k'));
}

// The menu drops what waits; F12 among it is still taken, in its turn.
TEST_F(KeyQueue, DroppedKeysLeaveHotKeysTaken) {
    std::vector<int> taken;
    setHotKeys([&](std::uint8_t scan) {
        taken.push_back(scan);
        return scan == scanF12;
    });
    typeKeys("ab" + extendedKey(scanF12) + left + extendedKey(scanF12) + "c");
    dropQueuedKeys();
    EXPECT_EQ(queuedKeyCount(), 0);
    EXPECT_EQ(taken, (std::vector<int>{scanF12, scanLeft, scanF12}));
}

// A question asked in the middle of a screen takes the waiting keys aside
// and puts them back in front of what comes after.
TEST_F(KeyQueue, KeysSetAsideComeBackInFront) {
    typeKeys("ab" + left);
    const std::string aside = takeQueuedKeys();
    EXPECT_EQ(queuedKeyCount(), 0);
    typeKeys("c");
    putBackKeys(aside);
    EXPECT_EQ(drain(), "ab" + left + "c");
}

// The refusal seen: the rectangle shows in inverse colours while the tone of
// Beep sounds, and comes back at the first wait after it, also while the
// program only waits for a key; keys are read meanwhile. Without a tone
// there is no flash.
TEST_F(KeyQueue, FlashLastsAsLongAsTheTone) {
    InitGraph();
    flashWhileBeeping(0, 431, 469, 479);
    EXPECT_FALSE(screenCanvas().flashing()) << "no tone sounds";

    Beep(220, 400);
    flashWhileBeeping(0, 431, 469, 479);
    EXPECT_EQ(memory::currentFrame()[431 * 640], White) << "black shows as white";
    std::string error;
    ASSERT_TRUE(memory::appendScript("wait 100\nkey a\n", error)) << error;
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_EQ(memory::clockMs(), 100u) << "the key was read while the tone sounded";
    EXPECT_TRUE(screenCanvas().flashing());
    EXPECT_THROW(ReadKey(), ProgramExit) << "the script ran out";
    EXPECT_FALSE(screenCanvas().flashing());
    EXPECT_EQ(memory::clockMs(), 400u) << "the flash ended with the tone";
    EXPECT_EQ(memory::currentFrame()[431 * 640], Black);
}

}  // namespace
