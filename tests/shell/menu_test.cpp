// Start-up, the menu panel and the click rule, run as a user would on the
// in-memory machine.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "gfx/canvas.h"
#include "gfx/font.h"
#include "gfx/graphics.h"
#include "machine/keyboard.h"
#include "machine/mouse_driver.h"
#include "machine/program_exit.h"
#include "motor/motor_record.h"
#include "shell/main_program.h"
#include "shell/menu.h"
#include "shell/mouse_interface.h"
#include "support/replay_harness.h"

using namespace testing_support;
using namespace platform;

namespace {

// Whether the pixel (x, y) is ink of `text` drawn at `size` with its top-left
// corner at (left, top), worked out from the glyphs alone.
bool textInk(const std::string& text, int left, int top, int x, int y, int size = 1) {
    const int cell = 8 * size;
    if (y < top || y >= top + cell || x < left || x >= left + cell * static_cast<int>(text.size())) return false;
    const auto& rows = glyph(static_cast<std::uint8_t>(text[static_cast<std::size_t>((x - left) / cell)]));
    return ((rows[static_cast<std::size_t>((y - top) / size)] >> (7 - (x - left) % cell / size)) & 1) != 0;
}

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
        // The red label centred on (555, top + 15): its glyph pixels exactly,
        // from x = 555 - 4 * length and y = top + 11.
        const std::string label = shell::buttonLabel[static_cast<std::size_t>(i)];
        const int left = 555 - 4 * static_cast<int>(label.size());
        int wrong = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = 474; x <= 635; ++x) wrong += (pixel(f, x, y) == Red) != textInk(label, left, top + 11, x, y);
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(countColour(f, 474, top, 635, bottom, Red), 40);
    }
}

// The press: black button with a dark face for 150 ms, then up again with the
// black outline drawn on the button's own edge; settings and fill as described.
TEST(MenuTest, PressedButtonShowsDownFor150msThenUpOnItsOwnOutline) {
    platform::memory::reset();
    InitGraph();
    SetFillStyle(SolidFill, Blue);
    Bar(0, 0, 639, 479);
    SetColor(Yellow);
    SetLineStyle(DottedLn, 0, NormWidth);
    SetTextJustify(LeftText, TopText);
    SetTextStyle(DefaultFont, HorizDir, 2);
    std::uint8_t state = 0;
    Frame down;
    int delays = 0;
    platform::memory::setDelayHandler([&](int ms) {
        EXPECT_EQ(ms, 150);
        ++delays;
        down = platform::memory::currentFrame();
    });
    shell::drawPressedButton(474, 40, 635, 70, "potenze", state);
    platform::memory::setDelayHandler(nullptr);
    ASSERT_EQ(delays, 1);
    EXPECT_EQ(platform::memory::clockMs(), 150u);
    EXPECT_EQ(state, 1);
    const Frame up = platform::memory::currentFrame();
    struct Spot {
        int x, y, down, up;
    };
    // Down: black band, dark gray face. Up: black outline three pixels wide
    // centred on the edge (473..475 and 39..41), then the dark band and the face.
    for (const Spot s : {Spot{472, 55, Blue, Blue}, Spot{473, 55, Blue, Black}, Spot{474, 55, Black, Black},
                         Spot{475, 55, Black, Black}, Spot{476, 55, Black, DarkGray},
                         Spot{600, 39, Blue, Black}, Spot{600, 41, Black, Black}, Spot{600, 42, Black, DarkGray},
                         Spot{600, 45, Black, DarkGray}, Spot{600, 46, DarkGray, LightGray},
                         Spot{632, 55, DarkGray, LightGray}, Spot{633, 55, Black, DarkGray},
                         Spot{634, 55, Black, Black}, Spot{636, 55, Blue, Black}, Spot{637, 55, Blue, Blue},
                         Spot{600, 67, DarkGray, LightGray}, Spot{600, 68, Black, DarkGray},
                         Spot{600, 69, Black, Black}, Spot{600, 71, Blue, Black}, Spot{600, 72, Blue, Blue},
                         Spot{478, 44, LightGray, LightGray}}) {
        EXPECT_EQ(pixel(down, s.x, s.y), s.down) << s.x << "," << s.y;
        EXPECT_EQ(pixel(up, s.x, s.y), s.up) << s.x << "," << s.y;
    }
    // The red label at the same place in both pictures, at size 1 centred on (555, 55).
    for (const Frame* f : std::initializer_list<const Frame*>{&down, &up}) {
        int wrong = 0;
        for (int y = 40; y <= 70; ++y)
            for (int x = 474; x <= 635; ++x) wrong += (pixel(*f, x, y) == Red) != textInk("potenze", 527, 51, x, y);
        EXPECT_EQ(wrong, 0);
    }
    // Colour, line and text settings come back; the fill stays solid light gray.
    EXPECT_EQ(GetColor(), Yellow);
    LineSettingsType line;
    GetLineSettings(line);
    EXPECT_EQ(line.lineStyle, DottedLn);
    EXPECT_EQ(line.thickness, NormWidth);
    TextSettingsType text;
    GetTextSettings(text);
    EXPECT_EQ(text.horiz, LeftText);
    EXPECT_EQ(text.vert, TopText);
    EXPECT_EQ(text.charSize, 2);
    EXPECT_EQ(platform::canvas().fillColour, LightGray);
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

// The whole work area against the page's texts drawn from the glyphs: every
// character, blank and accented letter at its place, on cyan, nothing else.
TEST(StartUpTest, InformationPageTextsToThePixel) {
    struct Text {
        const char* text;
        int y, size, colour;
        bool centred;
    };
    std::vector<Text> texts{
        {"ITIS \"BRENTAVOLA\", QUISNEGRA", 10, 1, Black, true},
        {"Indirizzo di Elettrotecnica ed Automazione", 30, 1, Black, true},
        {"Programma di P. Oltravin, a.s. 1993/4", 50, 1, Black, true},
        {"Motore Asincrono Trifase", 75, 2, Blue, true},
        {"Rilievo delle caratteristiche", 95, 2, Blue, true},
    };
    const char* notes[] = {
        "- La simulazione avviene  attraverso il modello riassunto",
        "  nel DIAGRAMMA CIRCOLARE.  Esso \x8A tracciato  nella forma",
        "  corretta, ovvero col centro adeguatamente rialzato,  al",
        "  fine di correggere gli errori insiti nel modello stesso",
        "  che in ogni caso sar\x85 tanto pi\x97  attendibile quanto pi\x97",
        "  \x8A elevata la potenza di targa del motore.              ",
        "- Fra i dati di targa da fornire vi \x8A la potenza nominale",
        "  che costituisce la potenza meccanica resa dal motore in",
        "  condizioni di assorbimento di corrente nominale.       ",
        "- Sono da fornire i dati  di due diverse prove a vuoto in",
        "  quanto il  programma  provvede alla  separazione  delle",
        "  perdite meccaniche dalle perdite nel ferro. In entrambe",
        "  le prove la potenza da fornire \x8A quella lorda assorbita",
        "  dal motore  in quanto alla detrazione delle perdite per",
        "  effetto joule provvede il programma.                   ",
        "- La prova di  cortocircuito deve essere  riferita ad una",
        "  corrente  inferiore od al pi\x97  uguale alla nominale, la",
        "  potenza da fornire \x8A quella  lorda assorbita dal motore",
        "  in quanto il  programma stesso provvede alla detrazione",
        "  delle perdite nel ferro.                               ",
        "- La resistenza da fornire \x8A quella di una fase statorica",
        "  equivalente a stella ed alla temperatura di misura.    ",
        "- I valori da fornire  devono essere tra di loro congrui,",
        "  contrariamente si potrebbe interrompere il programma.",
    };
    for (int k = 0; k < 24; ++k) texts.push_back({notes[k], 120 + 15 * k, 1, Black, false});
    const auto run = replay("shot start\n");
    const Frame& f = run.shots.at("start");
    Frame expected(640 * 480, Cyan);
    for (const Text& t : texts) {
        const std::string s = t.text;
        const int width = 8 * t.size * static_cast<int>(s.size());
        const int left = t.centred ? 235 - width / 2 : 2;
        for (int y = t.y; y < t.y + 8 * t.size; ++y)
            for (int x = left; x < left + width; ++x)
                if (textInk(s, left, t.y, x, y, t.size)) expected[static_cast<std::size_t>(y) * 640 + x] = t.colour;
    }
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 470; ++x)
            if (pixel(f, x, y) != pixel(expected, x, y) && ++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y;
    EXPECT_EQ(wrong, 0);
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
    EXPECT_TRUE(platform::mouseDriver().pointerVisible());  // the menu goes on polling
}

// The menu alone, set up as start-up sets it up: the button it answers for
// the script, 0 when the script ran out first.
int menuAnswer(const std::string& script, bool dataValid) {
    platform::memory::reset();
    platform::InitGraph();
    shell::mouseReset();
    shell::mouseSetCursorShape(0, 0, shell::arrowCursor);
    std::string error;
    EXPECT_TRUE(platform::memory::appendScript(script, error)) << error;
    try {
        return shell::runMenu(dataValid);
    } catch (const platform::ProgramExit&) {
        return 0;
    }
}

struct ButtonCase {
    int button;
    int choice;  // the menu's answer to the click, 0 when it is not taken
};

class StartUpButtonTest : public ::testing::TestWithParam<ButtonCase> {};

// At start-up only buttons 1, 8 and 10 respond: one 100 ms tone, then the
// 150 ms press, and the button as the menu's answer.
TEST_P(StartUpButtonTest, OnlyEntryLoadAndExitRespond) {
    const auto c = GetParam();
    EXPECT_EQ(menuAnswer(clickButton(c.button), false), c.choice);
    const auto run = replay(clickButton(c.button));
    EXPECT_EQ(run.exitCode, c.choice == shell::exitButton ? 0 : 3);
    if (c.choice == 0) {
        EXPECT_TRUE(run.tones.empty());
        return;
    }
    ASSERT_EQ(run.tones.size(), 1u);
    EXPECT_EQ(run.tones[0].hz, 220);
    EXPECT_EQ(run.tones[0].durationMs, 100u);
    EXPECT_GE(platform::memory::clockMs(), run.tones[0].startMs + 250);
}

INSTANTIATE_TEST_SUITE_P(Buttons, StartUpButtonTest,
                         ::testing::Values(ButtonCase{1, 1}, ButtonCase{2, 0}, ButtonCase{3, 0}, ButtonCase{4, 0},
                                           ButtonCase{5, 0}, ButtonCase{6, 0}, ButtonCase{7, 0}, ButtonCase{8, 8},
                                           ButtonCase{9, 0}, ButtonCase{10, 10}));

// Once the data have passed the checks, button 7 draws the information page
// again over what the data-entry screen left, and the menu beside it.
TEST(MenuTest, InformationButtonRedrawsThePageOnceDataAreValid) {
    const auto run = replay("shot start\n" + clickButton(1) + "key ESC\n" + clickButton(7) + "shot again\n");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.tones.size(), 2u);
    EXPECT_EQ(menuAnswer(clickButton(7), true), 7);
    EXPECT_EQ(run.shots.at("start"), run.shots.at("again"));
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
    EXPECT_FALSE(platform::memory::displayOpen());  // the graphics mode is closed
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
    EXPECT_EQ(run.session.record.dataValid, 1);
}

// The button goes down above the buttons and the menu sees it held there
// before the pointer reaches the exit button: taken without a new press.
TEST(MenuTest, HoldingTheButtonWhileMovingOntoAButtonTakesIt) {
    const auto run = replay("move 555 20\npress left\nwait 10\nmove 555 370\n");
    EXPECT_EQ(run.exitCode, 0);
}

// The right button held down inside the exit button, for as long as the menu polls.
TEST(MenuTest, RightButtonDoesNothing) {
    const auto run = replay("move 555 370\npress right\n");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.tones.empty());
}

// The arrow with its hot spot (0, 0) at the starting position (470, 0),
// clamped to the range's left edge x = 473: its outline begins one pixel
// right of and below the hot spot, white inside.
TEST(MenuTest, PointerStartsClampedIntoThePanel) {
    const auto run = replay("shot start\n");
    EXPECT_EQ(platform::mouseDriver().x(), 473);
    EXPECT_EQ(platform::mouseDriver().y(), 0);
    // Pointer shots are drawn only on request; the colour buffer never holds it.
    EXPECT_EQ(pixel(run.shots.at("start"), 474, 1), Blue);
    const Frame withPointer = platform::memory::currentFrame(true);
    EXPECT_EQ(pixel(withPointer, 473, 0), Blue);
    EXPECT_EQ(pixel(withPointer, 473, 1), Blue);
    for (int x : {474, 475, 476}) EXPECT_EQ(pixel(withPointer, x, 1), Black) << x;
    EXPECT_EQ(pixel(withPointer, 474, 2), Black);
    EXPECT_EQ(pixel(withPointer, 475, 2), White);
    EXPECT_EQ(pixel(withPointer, 480, 2), Blue);
    EXPECT_EQ(pixel(withPointer, 483, 10), White);  // row 10: cursor mask 3FE0, screen 800F
    EXPECT_EQ(pixel(withPointer, 484, 10), Black);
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
    EXPECT_EQ(run.session.mouseKind, c.kind);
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
    EXPECT_EQ(platform::queuedKeyCount(), 1);       // the key is not read
    EXPECT_TRUE(platform::memory::displayOpen());  // nor is the graphics mode closed
}

struct BiosCase {
    std::uint8_t videoMode, crtModeControl;
    int modeSeenByReset;
};

class MouseResetBiosTest : public ::testing::TestWithParam<BiosCase> {};

// In mode 7 with a CRT register other than 29h, the reset runs with the mode
// byte set to 6, which is then put back to 7; otherwise nothing is touched.
TEST_P(MouseResetBiosTest, MonochromeModeByteIsPretendedSixDuringTheReset) {
    const auto c = GetParam();
    platform::memory::reset();
    platform::biosDataArea()[platform::biosVideoMode] = c.videoMode;
    platform::biosDataArea()[platform::biosCrtModeControl] = c.crtModeControl;
    shell::mouseReset();
    EXPECT_EQ(platform::mouseDriver().videoModeAtReset(), c.modeSeenByReset);
    EXPECT_EQ(platform::biosDataArea()[platform::biosVideoMode], c.videoMode);
    EXPECT_EQ(platform::biosDataArea()[platform::biosCrtModeControl], c.crtModeControl);
}

INSTANTIATE_TEST_SUITE_P(Modes, MouseResetBiosTest,
                         ::testing::Values(BiosCase{7, 0x0A, 6}, BiosCase{7, 0x29, 7}, BiosCase{3, 0x29, 3},
                                           BiosCase{3, 0x0A, 3}, BiosCase{6, 0x0A, 6}));

TEST(StartUpTest, NoGraphicsPrintsThreeLinesAndEndsWithOne) {
    const auto run = replay("key a\n", platform::memory::Options{true, 3, true});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output,
              "Errore Grafico: Hardware grafico non rilevato\n"
              "(Probabilmente non \xC3\xA8 presente alcuna scheda grafica !)\n"
              "Interruzione del programma ...\n");
    EXPECT_EQ(platform::queuedKeyCount(), 1);  // the key is not read
    EXPECT_TRUE(run.shots.empty() || run.shots.count("final") == 0);
}

TEST(StartUpTest, RecordHoldsTheSampleMotorAndIsNotValid) {
    const auto run = replay(clickButton(10));
    EXPECT_EQ(run.session.record.ratedPower, 9200);
    EXPECT_EQ(run.session.record.manufacturer, "ASGEN");
    EXPECT_EQ(run.session.record.dataValid, 0);
}

}  // namespace
