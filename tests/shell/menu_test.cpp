// Start-up, the menu panel and the click rule, run as a user would on the
// in-memory machine.
#include <gtest/gtest.h>

#include "motor/motor_record.h"
#include "platform/graphics.h"
#include "shell/menu.h"
#include "shell/mouse_interface.h"
#include "support/replay_harness.h"

using namespace testing_support;
using namespace platform;

namespace {

TEST(StartUpTest, MenuPanelAndButtonsToThePixel) {
    const auto run = replay("shot start\n");
    EXPECT_EQ(run.exitCode, 3);
    const Frame& f = run.shots.at("start");
    // Blue panel; "MENU" in white at size 2 from (520, 10): 64x16 pixels.
    EXPECT_EQ(pixel(f, 471, 5), Blue);
    EXPECT_EQ(pixel(f, 639, 479), Blue);
    EXPECT_GT(countColour(f, 520, 10, 583, 25, White), 60);
    EXPECT_EQ(countColour(f, 470, 0, 519, 30, White), 0);
    EXPECT_EQ(countColour(f, 584, 0, 639, 30, White), 0);
    for (int i = 1; i <= 10; ++i) {
        const int top = 40 + 35 * (i - 1);
        const int bottom = top + 30;
        SCOPED_TRACE(i);
        // The black outline two pixels outside the button.
        EXPECT_EQ(pixel(f, 472, top + 10), Black);
        EXPECT_EQ(pixel(f, 473, top + 10), Black);
        EXPECT_EQ(pixel(f, 600, top - 2), Black);
        EXPECT_EQ(pixel(f, 600, bottom + 2), Black);
        EXPECT_EQ(pixel(f, 637, top + 10), Black);
        EXPECT_EQ(pixel(f, 471, top + 10), Blue);
        // Dark band 6 pixels left and top, 3 right and bottom; light face.
        EXPECT_EQ(pixel(f, 476, top + 15), DarkGray);
        EXPECT_EQ(pixel(f, 600, top + 3), DarkGray);
        EXPECT_EQ(pixel(f, 634, top + 15), DarkGray);
        EXPECT_EQ(pixel(f, 600, bottom - 1), DarkGray);
        EXPECT_EQ(pixel(f, 481, top + 8), LightGray);
        EXPECT_EQ(pixel(f, 632, bottom - 4), LightGray);
        // The corner lines in light gray on the band.
        EXPECT_EQ(pixel(f, 474 + 3, top + 3), LightGray);
        // The red label, centred on x = 555 across rows top+11 .. top+18.
        const int red = countColour(f, 474, top, 635, bottom, Red);
        EXPECT_GT(red, 40);
        int left = 640, right = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = 474; x <= 635; ++x)
                if (pixel(f, x, y) == Red) left = std::min(left, x), right = std::max(right, x);
        EXPECT_NEAR((left + right) / 2.0, 555, 4.0);
        EXPECT_EQ(countColour(f, 474, top, 635, top + 10, Red), 0);
        EXPECT_EQ(countColour(f, 474, top + 19, 635, bottom, Red), 0);
    }
}

TEST(StartUpTest, InformationPageBesideTheMenu) {
    const auto run = replay("shot start\n");
    const Frame& f = run.shots.at("start");
    EXPECT_EQ(pixel(f, 0, 0), Cyan);
    EXPECT_EQ(pixel(f, 469, 479), Cyan);
    // Title lines centred on x = 235 at y = 10, 30, 50 in black; the two
    // size-2 lines in blue at y = 75 and 95.
    for (int y : {10, 30, 50}) EXPECT_GT(countColour(f, 0, y, 469, y + 7, Black), 50) << y;
    for (int y : {75, 95}) {
        EXPECT_GT(countColour(f, 0, y, 469, y + 15, Blue), 200) << y;
        EXPECT_EQ(countColour(f, 0, y, 469, y + 15, Black), 0) << y;
    }
    // Twenty-four note lines from x = 2, the k-th at y = 120 + 15 (k - 1).
    for (int k = 1; k <= 24; ++k) {
        const int y = 120 + 15 * (k - 1);
        EXPECT_GT(countColour(f, 2, y, 469, y + 7, Black), 50) << k;
        EXPECT_EQ(countColour(f, 0, y + 8, 469, y + 14 > 479 ? 479 : y + 14, Black), 0) << k;
        EXPECT_EQ(countColour(f, 0, y, 1, y + 7, Black), 0) << k;
    }
}

TEST(StartUpTest, AccentedLettersComeFromTheFont) {
    // Line 2 "  nel DIAGRAMMA CIRCOLARE.  Esso è tracciato ...": è is character 33.
    const auto run = replay("shot start\n");
    const Frame& f = run.shots.at("start");
    const int x = 2 + 33 * 8;
    const int y = 135;
    EXPECT_GT(countColour(f, x, y, x + 7, y + 1, Black), 0);  // the grave accent on top
    EXPECT_GT(countColour(f, x, y + 2, x + 7, y + 7, Black), 8);
}

// While the data are not valid, buttons 2-7 and 9 give no tone and change no pixel.
TEST(MenuTest, LockedButtonsDoNothingAtStartUp) {
    std::string script = "shot before\n";
    for (int i : {2, 3, 4, 5, 6, 7, 9}) script += clickButton(i);
    script += "shot after\n";
    const auto run = replay(script);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.tones.empty());
    EXPECT_EQ(run.shots.at("before"), run.shots.at("after"));
}

struct EdgeCase {
    int x, y;
    bool taken;
};

class MenuEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

// Only the strict interior of a button counts: x = 474 or 635, or y on the
// top or bottom edge, is not taken; the pixel next to it inside is.
TEST_P(MenuEdgeTest, StrictInteriorOnly) {
    const auto c = GetParam();
    const auto run = replay("click " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n");
    EXPECT_EQ(run.exitCode, c.taken ? 0 : 3);
    EXPECT_EQ(run.tones.size(), c.taken ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(ExitButton, MenuEdgeTest,
                         ::testing::Values(EdgeCase{474, 370, false}, EdgeCase{475, 370, true},
                                           EdgeCase{635, 370, false}, EdgeCase{634, 370, true},
                                           EdgeCase{555, 355, false}, EdgeCase{555, 356, true},
                                           EdgeCase{555, 385, false}, EdgeCase{555, 384, true}));

TEST(MenuTest, ExitButtonEndsWithCodeZeroAfterTheClickTone) {
    const auto run = replay(clickButton(10));
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.tones.size(), 1u);
    EXPECT_EQ(run.tones[0].hz, 220);
    EXPECT_EQ(run.tones[0].durationMs, 100u);
    EXPECT_TRUE(run.output.empty());
}

// Clicks in a script reach the menu they are meant for, even when the screen
// before it was still reading keys as they were handed over.
TEST(MenuTest, EveryScriptedClickReachesItsMenu) {
    const auto run = replay(clickButton(1) + "key ESC\n" + clickButton(2) + "key ESC\n" + clickButton(10));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.tones.size(), 3u);
    EXPECT_EQ(motor::record.dataValid, 1);
}

TEST(MenuTest, HoldingTheButtonWhileMovingOntoAButtonTakesIt) {
    const auto run = replay("move 555 20\npress left\nmove 555 370\n");
    EXPECT_EQ(run.exitCode, 0);
}

TEST(MenuTest, RightButtonDoesNothing) {
    const auto run = replay("move 555 370\npress right\nrelease right\n");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.tones.empty());
}

TEST(MenuTest, PointerStartsClampedIntoThePanel) {
    const auto run = replay("shot start\n");
    // Pointer shots are drawn only on request; the colour buffer never holds it.
    EXPECT_EQ(pixel(run.shots.at("start"), 474, 1), Blue);
}

struct DriverCase {
    bool present;
    int buttons;
    int kind;
};

class MouseKindTest : public ::testing::TestWithParam<DriverCase> {};

TEST_P(MouseKindTest, ResetAnswerGivesTheKind) {
    const auto c = GetParam();
    const auto run = replay("key a\n" + clickButton(10), platform::memory::Options{c.present, c.buttons, false});
    EXPECT_EQ(shell::mouseKind, c.kind);
    if (c.kind == 0) {
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.output,
                  "(Probabilmente non \xC3\xA8 presente alcun mouse !)\nInterruzione del programma ...\n");
    } else {
        EXPECT_EQ(run.exitCode, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, MouseKindTest,
                         ::testing::Values(DriverCase{true, 2, 1}, DriverCase{true, 0xFFFF, 1},
                                           DriverCase{true, 3, 2}, DriverCase{true, 0, 0},
                                           DriverCase{false, 3, 0}));

TEST(StartUpTest, NoMouseWaitsForAKeyAndLeavesItUnread) {
    const auto run = replay("", platform::memory::Options{false, 3, false});
    EXPECT_EQ(run.exitCode, 3);  // still waiting for the key when the script ran out
    const auto withKey = replay("key a\n", platform::memory::Options{false, 3, false});
    EXPECT_EQ(withKey.exitCode, 2);
}

TEST(StartUpTest, NoGraphicsPrintsThreeLinesAndEndsWithOne) {
    const auto run = replay("key a\n", platform::memory::Options{true, 3, true});
    EXPECT_EQ(run.exitCode, 1);
    const std::string expectedStart = "Errore Grafico: ";
    EXPECT_EQ(run.output.rfind(expectedStart, 0), 0u);
    EXPECT_NE(run.output.find("\n(Probabilmente non \xC3\xA8 presente alcuna scheda grafica !)\n"
                              "Interruzione del programma ...\n"),
              std::string::npos);
    EXPECT_TRUE(run.shots.empty() || run.shots.count("final") == 0);
}

TEST(StartUpTest, RecordHoldsTheSampleMotorAndIsNotValid) {
    replay(clickButton(10));
    EXPECT_EQ(motor::record.ratedPower, 9200);
    EXPECT_EQ(motor::record.manufacturer, "ASGEN");
    EXPECT_EQ(motor::record.dataValid, 0);
}

}  // namespace
