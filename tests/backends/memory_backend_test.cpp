// The scripted in-memory machine: script reading, key queue, clock and tones.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "backends/memory/memory_backend.h"
#include "gfx/graphics.h"
#include "gfx/png_writer.h"
#include "machine/keyboard.h"
#include "machine/mouse_driver.h"
#include "machine/program_exit.h"
#include "machine/program_hooks.h"
#include "support/png_reader.h"

using namespace platform;

namespace {

void load(const std::string& script) {
    memory::reset();
    std::string error;
    ASSERT_TRUE(memory::appendScript(script, error)) << error;
}

TEST(MemoryBackendTest, KeyNamesGiveTheirBytes) {
    load("key ESC ENTER TAB BS UP DOWN LEFT RIGHT HOME END PGUP PGDN INS DEL F1 F10 a #0 #200\n"
         "type è1 ");
    const std::vector<int> expected{27, 13, 9, 8, 0, 72, 0, 80, 0, 75, 0, 77, 0, 71, 0, 79, 0, 73, 0, 81,
                                    0, 82, 0, 83, 0, 59, 0, 68, 'a', 0, 200, 138, '1', ' '};
    for (int byte : expected) EXPECT_EQ(ReadKey(), byte);
    EXPECT_THROW(ReadKey(), ProgramExit);  // the script ran out while the program waited
}

TEST(MemoryBackendTest, BadLinesAreRefusedWithTheirNumber) {
    memory::reset();
    std::string error;
    for (const char* bad : {"key NOPE", "wait x", "click 1", "frobnicate", "shot ../x", "press thumb", "wait 10-5", "close now",
                            "click 555-9 370", "move 1 2x", "wait 1e3", "click 1 +2", "wait -", "wait 99999999999"}) {
        EXPECT_FALSE(memory::appendScript(std::string("# comment\n") + bad, error)) << bad;
        EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
    }
    EXPECT_EQ(memory::pendingScriptLines(), 0);
    EXPECT_TRUE(memory::appendScript("move -5 3\nwait 007\n", error)) << error;
}

// A close line is the window's close button: at the program's next wait it
// asks the program (confirmClose), the lines after it reaching the question;
// a yes ends the program with exit code 0, a no lets it go on.
TEST(MemoryBackendTest, CloseAsksAtTheNextWait) {
    std::vector<int> answers;
    setCloseQuestion([&] {
        const int key = ReadKey();
        answers.push_back(key);
        return key == 'y';
    });
    load("key a\nwait 1\nclose\nkey n\nwait 1\nkey b\nwait 1\nclose\nkey y\nkey c\n");
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_EQ(ReadKey(), 'b');
    try {
        ReadKey();
        ADD_FAILURE() << "no end after the yes";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.code, 0);
    }
    EXPECT_EQ(answers, (std::vector<int>{'n', 'y'}));
    setCloseQuestion(nullptr);
}

TEST(MemoryBackendTest, KeyPressedConsumesNothingAndDelayAdvancesTheClock) {
    load("key x\n");
    EXPECT_TRUE(KeyPressed());
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'x');
    EXPECT_FALSE(KeyPressed());
    Delay(200);
    Delay(150);
    EXPECT_EQ(memory::clockMs(), 350u);
}

TEST(MemoryBackendTest, WaitHoldsLinesUntilTheClockHasAdvanced) {
    load("wait 300\nkey a\n");
    EXPECT_FALSE(KeyPressed());
    Delay(200);
    EXPECT_FALSE(KeyPressed());
    Delay(200);
    EXPECT_TRUE(KeyPressed());
    // A blocking read jumps the clock to the next line that is due.
    load("wait 5000\nkey b\n");
    EXPECT_EQ(ReadKey(), 'b');
    EXPECT_EQ(memory::clockMs(), 5000u);
}

// The script's own time: each line happens at the sum of the waits before it,
// whenever the program gets to it, and lines due together arrive together.
TEST(MemoryBackendTest, ScriptTimeIsTheSumOfTheWaitsBeforeALine) {
    load("key a\nwait 300\nkey b\nwait 100\nkey c\n");
    Delay(350);
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(queuedKeyCount(), 2) << "a and b were both due";
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_EQ(ReadKey(), 'b');
    EXPECT_EQ(ReadKey(), 'c');
    EXPECT_EQ(memory::clockMs(), 400u);

    // A script appended later starts at the clock of that moment.
    std::string error;
    Delay(1000);
    ASSERT_TRUE(memory::appendScript("wait 100\nkey d\n", error)) << error;
    EXPECT_EQ(ReadKey(), 'd');
    EXPECT_EQ(memory::clockMs(), 1500u);
}

// Polls the mouse as the menu does, position and buttons in two status calls
// a round, until the left button is down; the clock at that moment.
std::uint64_t pollUntilPressed() {
    for (;;) {
        MouseRegisters position;
        position.ax = 3;
        int33(position);
        MouseRegisters buttons;
        buttons.ax = 3;
        int33(buttons);
        if (buttons.bx & 1) return memory::clockMs();
    }
}

// A click is taken at its own time: a wait after it does not delay it.
TEST(MemoryBackendTest, AWaitAfterAClickDoesNotDelayIt) {
    load("wait 50\nclick 100 100\nwait 300\nkey a\n");
    EXPECT_EQ(pollUntilPressed(), 50u);
    Delay(100);
    EXPECT_FALSE(KeyPressed()) << "a is due at 350 only";
    Delay(200);
    EXPECT_TRUE(KeyPressed());
}

// Keys after a click come after it: they are not handed over at the status
// call that brought the press, so the screen the click opens gets them.
TEST(MemoryBackendTest, KeysAfterAClickReachTheScreenItOpens) {
    load("click 100 100\ntype 1\nkey ENTER\n");
    pollUntilPressed();
    EXPECT_EQ(queuedKeyCount(), 0);
    Delay(250);
    EXPECT_EQ(ReadKey(), '1');
    EXPECT_EQ(ReadKey(), '\r');
}

// A shot at the script's time shows what the program drew by then, not a
// picture from before: the screen a click opens, drawn at once and then
// blinking in 200 ms phases, is in the shot due at 600 ms, taken at that time
// in the middle of a phase.
TEST(MemoryBackendTest, ShotAtItsTimeShowsTheOpenedScreen) {
    load("click 100 100\nwait 600\nshot opened\n");
    InitGraph();
    std::uint64_t shotAt = 0;
    memory::setShotHandler([&](const std::string& name, const memory::Frame& frame) {
        if (name != "opened") return;
        shotAt = memory::clockMs();
        EXPECT_EQ(memory::pixel(frame, 5, 5), White);
    });
    pollUntilPressed();
    Delay(250);  // the menu's tone and pressed button
    (void)KeyPressed();
    PutPixel(5, 5, White);
    for (int phase = 0; phase < 4; ++phase) {
        Delay(200);
        (void)KeyPressed();
    }
    EXPECT_EQ(shotAt, 600u);
}

// Shots during the delays of a blinking message, pixel (5, 5) white in the
// first 200 ms phase of each cycle and red in the second, as blinkUntilKey
// draws them: the colour and the clock of each shot, or no shot.
struct ShotDuringDelay {
    const char* what;
    const char* script;
    std::vector<std::tuple<std::string, int, std::uint64_t>> expected;  // name, colour, clock
};

class ShotsDuringDelays : public testing::TestWithParam<ShotDuringDelay> {};

TEST_P(ShotsDuringDelays, ShowThePictureAtTheirTime) {
    load(GetParam().script);
    InitGraph();
    std::vector<std::tuple<std::string, int, std::uint64_t>> taken;
    memory::setShotHandler([&](const std::string& name, const memory::Frame& frame) {
        if (name != "final") taken.emplace_back(name, memory::pixel(frame, 5, 5), memory::clockMs());
    });
    for (int cycle = 0; cycle < 3; ++cycle) {
        PutPixel(5, 5, White);
        Delay(200);
        (void)KeyPressed();
        PutPixel(5, 5, Red);
        Delay(200);
        (void)KeyPressed();
    }
    EXPECT_EQ(taken, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Blinking, ShotsDuringDelays,
    testing::Values(
        ShotDuringDelay{"BothPhases", "wait 100\nshot a\nwait 200\nshot b\n", {{"a", White, 100}, {"b", Red, 300}}},
        ShotDuringDelay{"DueAtTheStartAndInALaterCycle", "shot a\nwait 450\nshot b\n",
                        {{"a", White, 0}, {"b", White, 450}}},
        // Due as a delay ends: at the key test after it, before the next phase is drawn.
        ShotDuringDelay{"AtTheEndOfADelay", "wait 200\nshot a\n", {{"a", White, 200}}},
        // A line that only a wait takes holds back the shots after it.
        ShotDuringDelay{"BehindAMove", "move 10 10\nwait 100\nshot a\n", {{"a", White, 200}}},
        // A key the program never reads: the shot after it is never taken.
        ShotDuringDelay{"BehindAnUnreadKey", "key x\nwait 100\nshot a\n", {}}),
    [](const testing::TestParamInfo<ShotDuringDelay>& info) { return std::string(info.param.what); });

TEST(MemoryBackendTest, TonesAreLoggedWithStartAndLength) {
    load("");
    Delay(50);
    Sound(220);
    Delay(400);
    NoSound();
    ASSERT_EQ(memory::tones().size(), 1u);
    EXPECT_EQ(memory::tones()[0].hz, 220);
    EXPECT_EQ(memory::tones()[0].startMs, 50u);
    EXPECT_EQ(memory::tones()[0].durationMs, 400u);
}

// A tone of Beep is logged with its length as it starts, sounds while the
// clock runs on, and is cut short by the next tone.
TEST(MemoryBackendTest, BeepSoundsWithoutWaitingAndIsCutByTheNextTone) {
    load("");
    Beep(220, 400);
    EXPECT_EQ(memory::clockMs(), 0u);
    EXPECT_TRUE(Beeping());
    Delay(150);
    EXPECT_TRUE(Beeping());
    Beep(220, 400);
    Delay(400);
    EXPECT_FALSE(Beeping());
    Sound(220);
    Delay(100);
    NoSound();
    ASSERT_EQ(memory::tones().size(), 3u);
    EXPECT_EQ(memory::tones()[0].durationMs, 150u);
    EXPECT_EQ(memory::tones()[1].startMs, 150u);
    EXPECT_EQ(memory::tones()[1].durationMs, 400u);
    EXPECT_EQ(memory::tones()[2].startMs, 550u);
}

// NoSound stops a tone of Beep still sounding, as the window's does, and so
// does a tone of Sound that starts: its logged length is what it sounded.
TEST(MemoryBackendTest, BeepIsCutByNoSoundAndBySound) {
    load("");
    Beep(220, 400);
    Delay(100);
    NoSound();
    EXPECT_FALSE(Beeping());
    Beep(220, 400);
    Delay(50);
    Sound(440);
    EXPECT_FALSE(Beeping());
    Delay(20);
    NoSound();
    ASSERT_EQ(memory::tones().size(), 3u);
    EXPECT_EQ(memory::tones()[0].durationMs, 100u);
    EXPECT_EQ(memory::tones()[1].startMs, 100u);
    EXPECT_EQ(memory::tones()[1].durationMs, 50u);
    EXPECT_EQ(memory::tones()[2].hz, 440);
    EXPECT_EQ(memory::tones()[2].startMs, 150u);
    EXPECT_EQ(memory::tones()[2].durationMs, 20u);
}

TEST(MemoryBackendTest, ShotWaitsUntilTheKeysBeforeItAreTaken) {
    load("key a\nshot after\n");
    InitGraph();
    EXPECT_EQ(ReadKey(), 'a');
    SetColor(White);
    PutPixel(5, 5, White);
    EXPECT_TRUE(memory::shots().empty());
    EXPECT_THROW(ReadKey(), ProgramExit);
    ASSERT_EQ(memory::shots().count("after"), 1u);
    EXPECT_EQ(memory::pixel(memory::shots().at("after"), 5, 5), White);
    EXPECT_EQ(memory::shots().count("final"), 1u);
}

// Screenshots are palette PNGs whose pixel values are the colour indices.
TEST(MemoryBackendTest, ShotPngHoldsTheColourIndices) {
    memory::Frame frame(640 * 480);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>((i / 7 + i / 640) % 16);
    const auto path = (std::filesystem::temp_directory_path() /
                       ("asincrono_png_test_" + std::to_string(::getpid()) + ".png")).string();
    ASSERT_TRUE(writeIndexedPng(path, frame.data(), 640, 480));
    memory::Frame back(640 * 480, 99);
    EXPECT_TRUE(testing_support::readIndexedPng(path, back.data(), 640, 480));
    std::remove(path.c_str());
    EXPECT_EQ(back, frame);
    EXPECT_FALSE(writeIndexedPng("/nonexistent-folder/x.png", frame.data(), 640, 480));
}

TEST(MemoryBackendTest, EndlessKeyTestsAfterTheScriptEndStop) {
    load("");
    EXPECT_THROW(
        {
            for (;;) {
                if (KeyPressed()) break;
                Delay(200);
            }
        },
        ProgramExit);
}

}  // namespace
