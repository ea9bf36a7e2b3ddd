// The data-entry form, run as the user runs it: the whole program from
// start-up with a script, or the form alone for records no user could type.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "form_screen_support.h"
#include "machine/keyboard.h"
#include "motor/consistency_checks.h"
#include "motor/motor_record.h"
#include "screens/data_entry_screen.h"
#include "support/replay_harness.h"

namespace {

using namespace form_testing;
using screens::fieldRow;
using testing_support::replay;

const std::string openForm = menuClick(1);

// The typed input area of the strip is blank again (38 blocks of blue).
bool inputAreaBlank(const Frame& f) {
    return testing_support::countColour(f, 115, strip + 35, 115 + 38 * 8 - 1, strip + 42, platform::Blue) ==
           38 * 8 * 8;
}

TEST(DataEntryForm, OpensWithEveryLabelValueAndThePrompt) {
    const auto run = replay(openForm + "shot form\n");
    const Frame& f = run.shots.at("form");
    EXPECT_TRUE(textAt(f, 2, strip + 5, "Spostati coi tasti direzionali e modifica i valori ...", platform::Yellow));
    EXPECT_TRUE(textAt(f, 2, strip + 15, "Torna al menu principale col tasto ESC.", platform::Yellow));
    EXPECT_TRUE(textAt(f, 2, strip + 35, "NUOVO VALORE :", platform::Yellow));
    EXPECT_EQ(pixel(f, 469, strip + 20), platform::Cyan);
    EXPECT_TRUE(textAt(f, 130, 1, "DATI DI TARGA", platform::Black, 2));
    EXPECT_TRUE(textAt(f, 25, 158, "PROVA A VUOTO (V nominale)", platform::Black, 2));
    EXPECT_TRUE(textAt(f, 10, 221, "PROVA A VUOTO (V < nominale)", platform::Black, 2));
    EXPECT_TRUE(textAt(f, 55, 310, "PROVA IN CORTOCIRCUITO", platform::Black, 2));
    EXPECT_TRUE(textAt(f, 2, 125, "N\xF8 matricola           :", platform::Black));
    EXPECT_TRUE(textAt(f, 2, 182, "corrente assorbita [A] :", platform::Black));  // its value stands at 180
    EXPECT_TRUE(textAt(f, 2, 390, "res. ohm. stat. a y [\xEA]:", platform::Black));
    EXPECT_TRUE(textAt(f, 2, 420, "temperat. conven. [\xF8" "C] :", platform::Black));

    const char* expected[21] = {"",           " 9.200E+03", " 3.800E+02", " 1.950E+01", " 5.000E+01",
                                " 1.000E+00", " 2.935E+03", "ASGEN",      "00127609",   "24/10/1992",
                                " 6.800E+00", " 7.770E+02", " 2.499E+02", " 3.225E+00", " 5.040E+02",
                                " 7.850E+01", " 1.950E+01", " 9.680E+02", " 3.446E-01", " 2.200E+01",
                                " 7.500E+01"};
    for (int field = 1; field <= 20; ++field) {
        EXPECT_EQ(run.session.record.fieldText[field], expected[field]) << field;
        EXPECT_TRUE(textAt(f, motor::isTextField(field) ? 210 : 202, fieldRow[field], expected[field], platform::Black))
            << field;
        EXPECT_TRUE(fieldFrameIs(f, fieldRow[field], field == 1 ? platform::Red : platform::Cyan)) << field;
    }
}

// ESC at once: the sample passes, no tone, and then every button responds
// (its 100 ms click tone); button 10 ends the program.
class EscAtOnce : public testing::TestWithParam<int> {};

TEST_P(EscAtOnce, PassesAndUnlocksEveryButton) {
    const int button = GetParam();
    const auto run = replay(openForm + "key ESC\n" + menuClick(button));
    EXPECT_EQ(run.session.record.dataValid, 1);
    EXPECT_EQ(countTones(run.tones, 400), 0);
    EXPECT_EQ(countTones(run.tones, 100), 2) << "button " << button << " did not respond";
    if (button == 10) {
        EXPECT_EQ(run.exitCode, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, EscAtOnce, testing::Range(2, 11));

TEST(DataEntryForm, AcceptedValueIsShownFormattedInARedFrame) {
    const auto run = replay(openForm + downTo(2) + "type 380\nshot typing\nkey ENTER\nshot done\n");
    const Frame& typing = run.shots.at("typing");
    // The typed characters stand 10 pixels apart after "NUOVO VALORE :", in white.
    EXPECT_TRUE(textAt(typing, 115, strip + 35, "3", platform::White));
    EXPECT_TRUE(textAt(typing, 125, strip + 35, "8", platform::White));
    EXPECT_TRUE(textAt(typing, 135, strip + 35, "0", platform::White));

    const Frame& f = run.shots.at("done");
    EXPECT_TRUE(textAt(f, 202, 35, " 3.800E+02", platform::Black));
    EXPECT_TRUE(fieldFrameIs(f, 35, platform::Red));
    EXPECT_TRUE(fieldFrameIs(f, 20, platform::Cyan));
    EXPECT_TRUE(inputAreaBlank(f));
    EXPECT_EQ(run.session.record.fieldText[2], " 3.800E+02");
    EXPECT_EQ(countTones(run.tones, 400), 0);
}

// A text that is no number, or a number not above 0: the tone, and the old
// text stays. While the tone sounds the prompt strip shows in inverse
// colours (blue as yellow, yellow as blue), then as before.
class RefusedValue : public testing::TestWithParam<const char*> {};

TEST_P(RefusedValue, GivesTheToneAndKeepsTheOldText) {
    const auto run =
        replay(openForm + downTo(2) + "type " + GetParam() + "\nkey ENTER\nshot flash\nwait 400\nshot done\n");
    const Frame& flash = run.shots.at("flash");
    EXPECT_TRUE(textAt(flash, 2, strip + 35, "NUOVO VALORE :", platform::Blue));
    EXPECT_EQ(pixel(flash, 0, strip + 48), platform::Yellow);
    EXPECT_EQ(pixel(flash, 469, strip + 20), platform::LightRed);  // the cyan edge
    const Frame& f = run.shots.at("done");
    EXPECT_EQ(countTones(run.tones, 400), 1);
    EXPECT_TRUE(textAt(f, 202, 35, " 3.800E+02", platform::Black));
    EXPECT_TRUE(inputAreaBlank(f));
    EXPECT_TRUE(textAt(f, 2, strip + 35, "NUOVO VALORE :", platform::Yellow));
    EXPECT_EQ(run.session.record.fieldText[2], " 3.800E+02");
}

INSTANTIATE_TEST_SUITE_P(Texts, RefusedValue, testing::Values("0", "-5", "1;5", "1,5,0", "12a", "1e99"));

TEST(DataEntryForm, ValueKeepsFourDigitsAndReachesTheRecordOnLeaving) {
    const std::string edit = openForm + downTo(6) + "type 1234.56\nkey ENTER\nshot typed\n";
    const auto editing = replay(edit);
    EXPECT_TRUE(textAt(editing.shots.at("typed"), 202, 95, " 1.235E+03", platform::Black));
    EXPECT_EQ(editing.session.record.fieldText[6], " 1.235E+03");
    EXPECT_EQ(editing.session.record.ratedSpeed, 2935) << "the record changes only when the form is left";

    const auto left = replay(edit + "key ESC\n");
    EXPECT_EQ(left.session.record.ratedSpeed, 1235);
    EXPECT_EQ(left.session.record.dataValid, 1);
}

// An up or down arrow that ends an edit keeps the value and moves the
// highlight, as in navigation; a second one moves it on.
TEST(DataEntryForm, ArrowEndingAnEditAlsoMoves) {
    const auto run = replay(openForm + downTo(2) + "type 400\nkey DOWN\nshot ended\nkey DOWN\nshot moved\n");
    const Frame& ended = run.shots.at("ended");
    EXPECT_TRUE(textAt(ended, 202, 35, " 4.000E+02", platform::Black));
    EXPECT_TRUE(fieldFrameIs(ended, 35, platform::Cyan));
    EXPECT_TRUE(fieldFrameIs(ended, 50, platform::Red));
    const Frame& moved = run.shots.at("moved");
    EXPECT_TRUE(fieldFrameIs(moved, 50, platform::Cyan));
    EXPECT_TRUE(fieldFrameIs(moved, 65, platform::Red));
    EXPECT_EQ(run.session.record.fieldText[2], " 4.000E+02");
}

// Capital H, P, K and M are letters: only an extended key is an arrow. In
// navigation such a letter starts an edit, in an edit it is appended.
TEST(DataEntryForm, CapitalLettersAreLettersInNavigationAndInAnEdit) {
    const auto run = replay(openForm + downTo(7) + "type TECNOMOTORI\nkey ENTER\nkey DOWN\ntype HPKM\nkey ENTER\n" +
                            "shot done\nkey ESC\n");
    const Frame& f = run.shots.at("done");
    EXPECT_TRUE(textAt(f, 210, 110, "TECNOMOTORI", platform::Black));
    EXPECT_TRUE(textAt(f, 210, 125, "HPKM", platform::Black));
    EXPECT_TRUE(fieldFrameIs(f, fieldRow[8], platform::Red));
    EXPECT_EQ(countTones(run.tones, 400), 0);
    EXPECT_EQ(run.session.record.manufacturer, "TECNOMOTORI");
    EXPECT_EQ(run.session.record.serialNumber, "HPKM");
}

// Backspace takes back the last character typed and its glyph; with nothing
// typed it does nothing. The byte 8 never enters a value.
TEST(DataEntryForm, BackspaceErasesTheLastTypedCharacter) {
    const auto run = replay(openForm + downTo(2) + "type 381\nkey BS\nshot erased\ntype 5\nkey ENTER\n" +
                            "key DOWN DOWN DOWN DOWN DOWN\ntype R\nkey BS BS BS\ntype S\nkey ENTER\nshot done\nkey ESC\n");
    const Frame& erased = run.shots.at("erased");
    EXPECT_TRUE(textAt(erased, 115, strip + 35, "3", platform::White));
    EXPECT_TRUE(textAt(erased, 125, strip + 35, "8", platform::White));
    EXPECT_EQ(testing_support::countColour(erased, 135, strip + 35, 142, strip + 42, platform::Blue), 64);
    EXPECT_TRUE(inputAreaBlank(run.shots.at("done")));
    EXPECT_EQ(countTones(run.tones, 400), 0);
    EXPECT_EQ(run.session.record.ratedVoltage, 385);
    EXPECT_EQ(run.session.record.manufacturer, "S");
}

// A decimal comma, as an Italian student types it, reads as the point.
TEST(DataEntryForm, DecimalCommaReadsAsThePoint) {
    const auto run = replay(openForm + downTo(18) + "type 0,35\nkey ENTER\nshot done\nkey ESC\n");
    EXPECT_TRUE(textAt(run.shots.at("done"), 202, 390, " 3.500E-01", platform::Black));
    EXPECT_EQ(run.session.record.fieldText[18], " 3.500E-01");
    EXPECT_EQ(countTones(run.tones, 400), 0);
}

// Thirty characters into the manufacturer, then more keys: a further
// character is refused with the tone and the edit stays open; Enter, ESC and
// an arrow end it with the thirty, Backspace erases the last of them. The
// text stands whole inside the field's frame.
struct AfterThirty {
    const char* name;
    const char* script;
    std::string kept;
    int highlighted;
    int tones;
};

const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";

class ThirtyCharacters : public testing::TestWithParam<AfterThirty> {};

TEST_P(ThirtyCharacters, AreTheMostAFieldTakes) {
    const auto run = replay(openForm + downTo(7) + "type " + thirty + "\n" + GetParam().script + "wait 400\nshot done\nkey ESC\n");
    const Frame& f = run.shots.at("done");
    EXPECT_TRUE(textAt(f, 210, 110, GetParam().kept, platform::Black));
    EXPECT_TRUE(fieldFrameIs(f, fieldRow[GetParam().highlighted], platform::Red));
    EXPECT_TRUE(inputAreaBlank(f));
    EXPECT_EQ(run.session.record.manufacturer, GetParam().kept);
    EXPECT_EQ(countTones(run.tones, 400), GetParam().tones);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ThirtyCharacters,
    testing::Values(AfterThirty{"Enter", "key ENTER\n", thirty, 7, 0},
                    AfterThirty{"LetterRefused", "key x\nkey ENTER\n", thirty, 7, 1},
                    AfterThirty{"CapitalPRefused", "key P\nkey ENTER\n", thirty, 7, 1},
                    AfterThirty{"DownArrowMoves", "key DOWN\n", thirty, 8, 0},
                    AfterThirty{"BackspaceErases", "key BS\ntype Q\nkey ENTER\n", thirty.substr(0, 29) + "Q", 7, 0},
                    AfterThirty{"EscLeaves", "key ESC\n", thirty, 7, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Navigation keys: which field ends up highlighted and how many refusal tones.
struct Navigation {
    const char* name;
    std::string script;
    int highlighted;
    int tones;
};

class NavigationKeys : public testing::TestWithParam<Navigation> {};

TEST_P(NavigationKeys, MoveTheHighlight) {
    const auto run = replay(openForm + GetParam().script + "shot done\n");
    const Frame& f = run.shots.at("done");
    for (int field = 1; field <= 20; ++field)
        EXPECT_TRUE(fieldFrameIs(f, fieldRow[field], field == GetParam().highlighted ? platform::Red : platform::Cyan))
            << field;
    EXPECT_EQ(countTones(run.tones, 400), GetParam().tones);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NavigationKeys,
    testing::Values(Navigation{"UpOnFirst", "key UP\n", 1, 1}, Navigation{"DownOnLast", downTo(20) + "key DOWN\n", 20, 1},
                    Navigation{"LeftRightAtOnceOneTone", "key DOWN LEFT RIGHT\n", 2, 1},
                    Navigation{"LeftRightApartTwoTones", "key DOWN LEFT\nwait 400\nkey RIGHT\n", 2, 2},
                    Navigation{"CapitalLettersEditTheField", "key P P H K M\n", 1, 0}, Navigation{"Enter", "key ENTER\n", 1, 0},
                    Navigation{"PassesTheHeading", downTo(11), 11, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A space, a tilde or Backspace in navigation starts no edit and changes nothing.
TEST(DataEntryForm, KeysOutsideTheTypedRangeDoNothing) {
    const auto run = replay(openForm + "shot before\nkey #32 ~ BS #126 #200\nshot after\n");
    EXPECT_EQ(run.shots.at("before"), run.shots.at("after"));
    EXPECT_EQ(countTones(run.tones, 400), 0);
}

// A shorter text blanks the whole former one; edited texts reach the record
// on leaving and reappear on the results screen and at the next opening.
TEST(DataEntryForm, EditedTextsReappearAtTheNextOpening) {
    const auto run = replay(openForm + downTo(7) + "type ROSSI\nkey ENTER DOWN DOWN\ntype AB\nkey ENTER\nshot typed\n" +
                            "key ESC\n" + menuClick(2) + "shot results\nkey ESC\n" + openForm + "shot again\n");
    EXPECT_EQ(run.session.record.manufacturer, "ROSSI");
    EXPECT_EQ(run.session.record.lastTestDate, "AB");
    for (const char* shot : {"typed", "results", "again"}) {
        EXPECT_TRUE(textAt(run.shots.at(shot), 210, 110, "ROSSI", platform::Black)) << shot;
        EXPECT_TRUE(textAt(run.shots.at(shot), 210, 140, "AB        ", platform::Black)) << shot;
    }
}

// Inconsistent data: the tone, and the warning blinking in two phases of
// 200 ms until a key, which it takes: the form, opened again, waits.
struct Inconsistent {
    const char* name;
    std::string edits;
};

class InconsistentData : public testing::TestWithParam<Inconsistent> {};

TEST_P(InconsistentData, BlinksTheWarningOfCode2) {
    const auto run = replay(openForm + GetParam().edits +
                            "key ESC\nwait 500\nshot phase1\nwait 200\nshot phase2\nkey ESC\n" + openForm +
                            "shot again\n");
    EXPECT_EQ(run.session.record.dataValid, 0);
    EXPECT_EQ(run.session.record.errorCode, 2);
    EXPECT_EQ(run.session.record.frequency, 80);

    const auto lines = motor::warningFor(2);
    const struct {
        const char* shot;
        int fill;
        int ink;
    } phases[] = {{"phase1", platform::Blue, platform::LightRed}, {"phase2", platform::LightBlue, platform::Red}};
    for (const auto& phase : phases) {
        const Frame& f = run.shots.at(phase.shot);
        EXPECT_TRUE(textAt(f, 180, strip + 5, "ATTENZIONE :", phase.ink)) << phase.shot;
        EXPECT_TRUE(textAt(f, 1, strip + 20, lines.first, phase.ink)) << phase.shot;
        EXPECT_EQ(pixel(f, 468, strip + 40), phase.fill) << phase.shot;
        EXPECT_EQ(pixel(f, 0, strip + 48), phase.fill) << phase.shot;
        EXPECT_EQ(pixel(f, 469, strip + 30), platform::Cyan) << phase.shot;
        // The second line is empty: the row of the prompt "NUOVO VALORE :" is plain fill.
        EXPECT_EQ(testing_support::countColour(f, 0, strip + 35, 468, strip + 42, phase.fill), 469 * 8) << phase.shot;
    }
    // One tone with the first phase; the form opened again did not read the
    // key that stopped the warning.
    ASSERT_EQ(countTones(run.tones, 400), 1);
    EXPECT_EQ(countTones(run.tones, 100), 2);
    EXPECT_TRUE(textAt(run.shots.at("again"), 2, strip + 35, "NUOVO VALORE :", platform::Yellow));
    EXPECT_EQ(run.exitCode, 3);
}

INSTANTIATE_TEST_SUITE_P(Edits, InconsistentData,
                         testing::Values(Inconsistent{"Frequency80", downTo(4) + "type 80\nkey ENTER\n"},
                                         Inconsistent{"AndReferenceTemp100",
                                                      downTo(4) + "type 80\nkey ENTER\n" + downTo(17) +
                                                          "type 100\nkey ENTER\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataEntryForm, CorrectingTheDataClearsTheFailure) {
    const auto run = replay(openForm + downTo(4) + "type 80\nkey ENTER ESC\nwait 1000\nkey ENTER\n" + openForm + downTo(4) +
           "type 50\nkey ENTER ESC\n");
    EXPECT_EQ(run.session.record.dataValid, 1);
    EXPECT_EQ(run.session.record.frequency, 50);
}

// Data that pass the rules but cannot be modelled, and numbers no user can
// type (from an archive, or no number at all): the warning of code 13 and
// dataValid 0, the computed fields of the last good pass kept.
struct Uncomputable {
    const char* name;
    std::function<void(motor::MotorRecord&)> change;
};

void lockedRotor(motor::MotorRecord& r, double resistance, double voltage, double current, double power) {
    r.statorResistance = resistance;
    r.scVoltage = voltage;
    r.scCurrent = current;
    r.scPower = power;
}

class UncomputableData : public testing::TestWithParam<Uncomputable> {};

TEST_P(UncomputableData, WarnsWithCode13) {
    screen_testing::record = motor::MotorRecord{};
    motor::initSampleMotor(screen_testing::record);
    runScreen(screens::enterMotorData, "key ESC\n");
    ASSERT_EQ(screen_testing::record.dataValid, 1);
    const double goodRadius = screen_testing::record.radius;

    GetParam().change(screen_testing::record);
    const auto run = runScreen(screens::enterMotorData, "key ESC\nwait 100\nshot phase1\nwait 200\nkey x\n");
    EXPECT_TRUE(run.returned);
    EXPECT_EQ(screen_testing::record.dataValid, 0);
    EXPECT_EQ(screen_testing::record.errorCode, motor::uncomputableCode);
    EXPECT_EQ(screen_testing::record.radius, goodRadius);
    EXPECT_EQ(countTones(run.tones, 400), 1);
    // The tone sounds with the first phase: one blink of two 200 ms phases,
    // the key came during the second.
    EXPECT_EQ(platform::memory::clockMs(), 200u + 200u);
    const auto lines = motor::warningFor(motor::uncomputableCode);
    const Frame& f = shotNamed(run.shots, "phase1");
    EXPECT_TRUE(textAt(f, 1, strip + 20, lines.first, platform::LightRed));
    EXPECT_TRUE(textAt(f, 1, strip + 35, lines.second, platform::LightRed));
    EXPECT_EQ(platform::queuedKeyCount(), 0) << "the key that stopped the warning is taken";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UncomputableData,
    testing::Values(
        Uncomputable{"NoLoadPfBelowMinusOne", [](motor::MotorRecord& r) { lockedRotor(r, 40, 200, 1, 200); }},
        Uncomputable{"NegativeIronLosses", [](motor::MotorRecord& r) { lockedRotor(r, 5, 200, 1, 100); }},
        Uncomputable{"NoRatedPoint", [](motor::MotorRecord& r) { lockedRotor(r, 0.3446, 300, 10, 1200); }},
        Uncomputable{"ArcBelowAxis",
                     [](motor::MotorRecord& r) {
                         lockedRotor(r, 1.627, 215.3, 1.085, 265.6);
                         r.noLoadPower = 1166;
                         r.reducedPower = 413.8;
                         r.reducedCurrent = 3.169;
                     }},
        Uncomputable{"ZeroScCurrent", [](motor::MotorRecord& r) { r.scCurrent = 0; }},
        Uncomputable{"ZeroPolePairs", [](motor::MotorRecord& r) { r.polePairs = 0; }},
        Uncomputable{"NoNumber", [](motor::MotorRecord& r) { r.noLoadPower = std::nan(""); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
