// The scripted in-memory machine: script reading, key queue, clock and tones.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/memory_backend.h"
#include "platform/png_writer.h"
#include "platform/program_exit.h"

using namespace platform;

namespace {

// The reset drops what an earlier script left and sets the clock back to zero, so a test can call
// this again midway and count milliseconds from the new start. A refused script fails the
// assertion, which returns from this helper only: the calling test carries on.
void load(const std::string& script) {
    memory::reset();
    std::string error;
    ASSERT_TRUE(memory::appendScript(script, error)) << error;
}

TEST(MemoryBackendTest, KeyNamesGiveTheirBytes) {
    load("key ESC ENTER TAB BS UP DOWN LEFT RIGHT HOME END PGUP PGDN INS DEL F1 F10 a #0 #200\n"
         "type è1 ");
    // Keys without a character of their own give two reads, a 0 and then a second byte: UP is 0,
    // 72 and F10 is 0, 68. #0 and #200 give just the single byte they name. The è, two bytes in
    // UTF-8, arrives as 138, its one byte in code page 437, and the blank that ends the type line
    // is a key too.
    const std::vector<int> expected{27, 13, 9, 8, 0, 72, 0, 80, 0, 75, 0, 77, 0, 71, 0, 79, 0, 73, 0, 81,
                                    0, 82, 0, 83, 0, 59, 0, 68, 'a', 0, 200, 138, '1', ' '};
    for (int byte : expected) EXPECT_EQ(ReadKey(), byte);
    EXPECT_THROW(ReadKey(), ProgramExit);  // the script ran out while the program waited
}

TEST(MemoryBackendTest, BadLinesAreRefusedWithTheirNumber) {
    memory::reset();
    std::string error;
    // Each bad line comes second, after a comment, so the number 2 in the error shows that comment
    // lines are counted.
    for (const char* bad : {"key NOPE", "wait x", "click 1", "frobnicate", "shot ../x", "press thumb"}) {
        EXPECT_FALSE(memory::appendScript(std::string("# comment\n") + bad, error)) << bad;
        EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
    }
    EXPECT_EQ(memory::pendingScriptLines(), 0);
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
    // The line is due at 300 ms: not yet at 0 or 200, but at 400 the key is there.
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

TEST(MemoryBackendTest, ShotWaitsUntilTheKeysBeforeItAreTaken) {
    load("key a\nshot after\n");
    InitGraph();
    EXPECT_EQ(ReadKey(), 'a');
    SetColor(White);
    PutPixel(5, 5, White);
    EXPECT_TRUE(memory::shots().empty());
    // This read finds no key left, so it runs the waiting shot, which therefore holds the pixel
    // drawn after 'a' was taken. The script then ends, and a last picture named "final" is kept.
    EXPECT_THROW(ReadKey(), ProgramExit);
    ASSERT_EQ(memory::shots().count("after"), 1u);
    EXPECT_EQ(memory::pixel(memory::shots().at("after"), 5, 5), White);
    EXPECT_EQ(memory::shots().count("final"), 1u);
}

// Screenshots are palette PNGs whose pixel values are the colour indices.
TEST(MemoryBackendTest, ShotPngHoldsTheColourIndices) {
    memory::Frame frame(640 * 480);
    // The colour changes every 7 pixels and shifts by one on each row, so swapped or displaced
    // rows would show. Pixel 640, the first of row 1, gets (91 + 1) % 16 = 12.
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>((i / 7 + i / 640) % 16);
    const auto path = (std::filesystem::temp_directory_path() /
                       ("asincrono_png_test_" + std::to_string(::getpid()) + ".png")).string();
    ASSERT_TRUE(writeIndexedPng(path, frame.data(), 640, 480));
    // 99 is outside the pattern's 0 to 15, so a pixel the reader left untouched would fail the
    // comparison.
    memory::Frame back(640 * 480, 99);
    EXPECT_TRUE(readIndexedPng(path, back.data(), 640, 480));
    std::remove(path.c_str());
    EXPECT_EQ(back, frame);
    EXPECT_FALSE(writeIndexedPng("/nonexistent-folder/x.png", frame.data(), 640, 480));
}

TEST(MemoryBackendTest, EndlessKeyTestsAfterTheScriptEndStop) {
    load("");
    EXPECT_THROW(
        {
            for (;;) {
                // No key can come from an empty script, so only the exception ends this loop;
                // reaching the break would fail the test.
                if (KeyPressed()) break;
                Delay(200);
            }
        },
        ProgramExit);
}

}  // namespace
