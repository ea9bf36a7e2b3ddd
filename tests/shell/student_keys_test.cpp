// The keys a student presses, replayed from start-up as the student presses
// them: one table of key sequences for each rule, its first rows the faults
// as a student met them. Each row looks at the record the program kept, the
// pixels of the prompt strip and the tones it sounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "backends/memory/memory_backend.h"
#include "machine/keyboard.h"
#include "model/motor_model.h"
#include "motor/number_text.h"
#include "screens/form_screen_support.h"
#include "shell/main_program.h"
#include "support/file_testing.h"
#include "support/motors.h"
#include "support/png_reader.h"
#include "support/replay_harness.h"

namespace {

namespace fs = std::filesystem;
using namespace form_testing;
using testing_support::ReplayResult;

// The scripts below are joined from strings like this one, a command to a line, so each piece must
// end with a newline. Objects at namespace scope are initialised in the order they are defined, so
// openForm must stay above validData and changed, which are built from it.
const std::string openForm = menuClick(1);
// The form left at once with the sample motor: every button answers.
const std::string validData = openForm + "key ESC\n";

// The prompt strip as the refusal tone shows it, in inverse colours: its blue
// as yellow, the cyan line down its right edge as light red.
bool stripInverted(const Frame& f) {
    // The inverse of a colour is 15 minus its index: blue 1 gives yellow 14, cyan 3 gives light
    // red 12. Two pixels are enough to tell the states apart: the lower left corner, which is
    // background, and one on the line down the right edge.
    return pixel(f, 0, strip + 48) == platform::Yellow && pixel(f, 469, strip + 20) == platform::LightRed;
}

// Characters typed into the strip's third line stand 10 pixels apart from x = 115.
testing::AssertionResult typedAt(const Frame& f, const std::string& text, int colour) {
    // The characters are compared one at a time because their spacing is fixed by position: for
    // "ABC", A is looked for at x = 115, B at 125 and C at 135. The first mismatch is returned
    // with its own message. What follows the last given character is not looked at, so a longer
    // text on the screen also passes.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (auto r = textAt(f, 115 + 10 * static_cast<int>(i), strip + 35, text.substr(i, 1), colour); !r) return r;
    return testing::AssertionSuccess();
}

// The typed input area of the strip holds nothing but blue.
bool inputAreaBlank(const Frame& f) {
    // Both corners are included: 468 - 115 + 1 = 354 columns and 42 - 28 + 1 = 15 rows, 5310
    // pixels. A single pixel of a typed character or of the inverse colours makes the count fall
    // short.
    return testing_support::countColour(f, 115, strip + 28, 468, strip + 42, platform::Blue) == 354 * 15;
}

// Refusal tones: 220 Hz, 400 ms each unless a menu click's tone cut one
// short; the click's tones are 100 ms.
int refusals(const ReplayResult& run) {
    // The test is for a length other than 100 ms rather than for 400, so that a refusal tone cut
    // short by a click still counts.
    return static_cast<int>(std::count_if(run.tones.begin(), run.tones.end(),
                                          [](const platform::memory::Tone& t) { return t.durationMs != 100; }));
}
// A menu button that answers sounds its click, one that refuses to open its screen does not. The
// rows use this count to see whether a screen was reached: opening the form and then the results
// gives 2, the form alone 1.
int clicks(const ReplayResult& run) { return countTones(run.tones, 100); }

// One row of a table: files to lay in the archives folder first, the keys,
// and what the run must show.
struct KeyCase {
    // Becomes the last part of the test's name through caseName, so within one table it must be
    // unique and made of letters, digits and underscores, as GoogleTest requires. Only the pointer
    // is kept, hence the string literals.
    const char* name;
    // May be null, when the program is to start in an empty folder.
    std::function<void()> prepare;
    // Commands of the replay, one to a line. Keys and typed text take no time of their own here:
    // what is not parted by a wait arrives at the same virtual moment, which decides how many
    // refusal tones can sound.
    std::string script;
    // Must be set, since it is called without a test for null. It runs while the row's folder is
    // still the current one, so it can look at the files the program left. An exitCode of 0 means
    // that the program was left, 3 that the script ran out while it still waited for input.
    std::function<void(const ReplayResult&)> expect;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failing row would be shown as the raw bytes of the structure.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
// Passed as the last argument of the instantiations, so that a row is reported under its name
// instead of its index.
std::string caseName(const testing::TestParamInfo<KeyCase>& info) { return info.param.name; }

// Every row runs in an archives folder of its own, the current folder.
class StudentKeys : public file_testing::TestFolder, public testing::WithParamInterface<KeyCase> {
protected:
    StudentKeys() : TestFolder(true) {}
    // The files must lie in the folder before the replay starts, because the program looks for
    // archives in the current folder. The result is a temporary that lives until expect returns,
    // so an expectation must not keep references into it.
    void run() {
        if (GetParam().prepare) GetParam().prepare();
        GetParam().expect(testing_support::replay(GetParam().script));
    }
};

// The name is the word after "shot" in the row's script, so script and expectation must spell it
// alike.
const Frame& at(const ReplayResult& run, const std::string& shot) { return shotNamed(run.shots, shot); }

// 1. ESC during an edit ends it as Enter would, then leaves the form; no
// control byte enters a value; ESC abandons the name prompt.
class EscDuringAnEdit : public StudentKeys {};
TEST_P(EscDuringAnEdit, EndsTheEditAndLeaves) { run(); }
INSTANTIATE_TEST_SUITE_P(
    Point1, EscDuringAnEdit,
    testing::Values(
        KeyCase{"TwelveThenEsc", nullptr, openForm + "type 12\nkey ESC\nwait 100\nshot left\n",
                [](const ReplayResult& r) {
                    // Field 1 is the one highlighted when the form opens, so text typed at once
                    // goes there. The record holds the value twice, as the text shown in the form
                    // and as a number: 12 becomes " 1.200E+01", ten characters with the leading
                    // blank.
                    EXPECT_EQ(r.session.record.fieldText[1], " 1.200E+01");
                    EXPECT_EQ(r.session.record.ratedPower, 12);
                    // Left: the data were checked, and 12 W fail a rule.
                    EXPECT_EQ(r.session.record.dataValid, 0);
                    EXPECT_TRUE(textAt(at(r, "left"), 180, strip + 5, "ATTENZIONE :", platform::LightRed));
                    EXPECT_EQ(refusals(r), 1);
                }},
        KeyCase{"ValueThenEscStoresAndLeaves", nullptr,
                openForm + downTo(6) + "type 2900\nkey ESC\n" + menuClick(2) + "shot results\n",
                [](const ReplayResult& r) {
                    // No ENTER was sent, so the stored speed shows that ESC itself ended the edit.
                    // That one ESC also left the form is seen from the next click, which the menu
                    // could not have answered with the form still open.
                    EXPECT_EQ(r.session.record.ratedSpeed, 2900);
                    EXPECT_EQ(r.session.record.dataValid, 1);
                    EXPECT_EQ(clicks(r), 2) << "the results answered";
                    EXPECT_EQ(refusals(r), 0);
                }},
        KeyCase{"RefusedValueThenEscKeepsTheFieldAndLeaves", nullptr,
                openForm + "type abc\nkey ESC\n" + menuClick(2) + "shot results\n",
                [](const ReplayResult& r) {
                    // The letters are not a number, so the field keeps the sample motor's 9200 W.
                    // The refusal is sounded but does not hold the form open: the data are still
                    // checked on leaving and found valid.
                    EXPECT_EQ(r.session.record.fieldText[1], " 9.200E+03");
                    EXPECT_EQ(r.session.record.dataValid, 1);
                    EXPECT_EQ(clicks(r), 2);
                    EXPECT_EQ(refusals(r), 1);
                }},
        KeyCase{"ControlBytesNeverEnterAValue", nullptr,
                openForm + downTo(7) + "type AB\nkey TAB #1 #127 F5 HOME\ntype C\nshot typing\nkey ENTER ESC\n",
                [](const ReplayResult& r) {
                    // Field 7 takes letters, so a control byte let through would be stored between
                    // B and C. The shot taken before ENTER shows the same for the strip: C stands
                    // at x = 135, right after B, with no gap for a key that was ignored.
                    EXPECT_EQ(r.session.record.manufacturer, "ABC");
                    EXPECT_TRUE(typedAt(at(r, "typing"), "ABC", platform::White));
                }},
        KeyCase{"EscInTheNamePromptSavesNothing", nullptr,
                validData + menuClick(9) + "wait 1000\ntype PROVA\nkey ESC\n" + menuClick(10),
                [](const ReplayResult& r) {
                    // The exit button ends the program only if ESC has closed the prompt, and it
                    // does so without a question because the sample data were not changed. The
                    // folder is looked at too, since PROVA had been typed in full.
                    EXPECT_EQ(r.exitCode, 0);
                    EXPECT_TRUE(file_testing::namesIn(".").empty());
                }}),
    caseName);

// 2. The key that stops a blinking message is taken by it.
class KeyThatStopsAMessage : public StudentKeys {};
TEST_P(KeyThatStopsAMessage, IsTakenByIt) { run(); }
INSTANTIATE_TEST_SUITE_P(
    Point2, KeyThatStopsAMessage,
    testing::Values(
        KeyCase{"LetterAfterTheWarningStartsNoValue", nullptr,
                openForm + downTo(5) + "type 4\nkey ENTER ESC\nwait 500\nkey x\n" + openForm + "shot reopened\n" +
                    "key DOWN DOWN DOWN DOWN\ntype 1\nkey ENTER ESC\n",
                [](const ReplayResult& r) {
                    // Four pole pairs do not go with the sample motor, so leaving the form blinks
                    // the warning, and x stops it. Had x stayed in the queue, the reopened form
                    // would have taken it as the first letter of a value and shown it here.
                    EXPECT_TRUE(inputAreaBlank(at(r, "reopened")));
                    // Four arrows lead from field 1 to field 5. The unchanged frequency, which is
                    // field 4, and the new pole pairs show that the reopened form began at its
                    // first field.
                    EXPECT_EQ(r.session.record.frequency, 50);
                    EXPECT_EQ(r.session.record.polePairs, 1);
                    EXPECT_EQ(r.session.record.dataValid, 1);
                }},
        KeyCase{"EscAfterTheWarningDoesNotCloseTheNextForm", nullptr,
                openForm + downTo(5) + "type 4\nkey ENTER ESC\nwait 500\nkey ESC\n" + openForm + "shot reopened\n",
                [](const ReplayResult& r) {
                    // An ESC left over from the warning would have closed the reopened form at
                    // once. The script ends there, with the form waiting and its prompt for a new
                    // value in the strip.
                    EXPECT_EQ(r.exitCode, 3) << "the form waits";
                    EXPECT_TRUE(textAt(at(r, "reopened"), 2, strip + 35, "NUOVO VALORE :", platform::Yellow));
                    EXPECT_EQ(r.session.record.dataValid, 0);
                }},
        KeyCase{"LetterAfterTheMissingArchiveMessage", nullptr,
                dialog(8, "NONE") + "wait 500\nkey x\n" + openForm + "shot form\n",
                [](const ReplayResult& r) {
                    // The folder is empty, so loading NONE fails and blinks a message. As with the
                    // warning, the letter that stops it must not turn up in the form opened next.
                    EXPECT_TRUE(inputAreaBlank(at(r, "form")));
                    EXPECT_EQ(r.exitCode, 3);
                }},
        KeyCase{"ArrowAfterTheBadNameMessage", nullptr,
                validData + dialog(9, "A/B") + "wait 500\nkey DOWN\n" + openForm + "shot form\n",
                [](const ReplayResult& r) {
                    // The slash makes the name unusable, which brings up the message. The frames
                    // of the fields stand 15 pixels apart from y = 20, so a DOWN that reached the
                    // form would have put the red frame at 35.
                    EXPECT_TRUE(fieldFrameIs(at(r, "form"), 20, platform::Red)) << "the highlight did not move";
                }}),
    caseName);

// 3. Keys waiting when a screen is chosen from the menu are dropped; keys
// typed after the click reach the screen.
class KeysAtTheMenu : public StudentKeys {};
TEST_P(KeysAtTheMenu, ActOnNoScreen) { run(); }
INSTANTIATE_TEST_SUITE_P(
    Point3, KeysAtTheMenu,
    testing::Values(
        KeyCase{"LettersBeforeTheCircleDiagram", nullptr,
                validData + "wait 500\nkey x x x\nwait 100\n" + menuClick(3) + "shot construction\n",
                [](const ReplayResult& r) {
                    // A key moves the construction on by one step, so even one of the three
                    // letters left waiting would show more than the first step. The title and the
                    // absence of light red below it are checked together.
                    const Frame& f = at(r, "construction");
                    EXPECT_TRUE(textAt(f, 3, 10, "Assi cartesiani e linee di costruzione", platform::Black));
                    EXPECT_EQ(testing_support::countColour(f, 0, 20, 469, 50, platform::LightRed), 0)
                        << "no step beyond the first";
                }},
        KeyCase{"TwoEscOnTheCharacteristicThenResults", nullptr,
                validData + menuClick(4) + "key ESC ESC\n" + menuClick(2) + "shot results\n",
                [](const ReplayResult& r) {
                    // The first ESC leaves the characteristic, the second is still waiting at the
                    // menu when the results are clicked. If it were not dropped there, it would
                    // close the results as soon as they opened.
                    EXPECT_EQ(r.exitCode, 3) << "the results wait for ESC";
                    // The string literal is broken after \xF8 because a hexadecimal escape takes
                    // all the hexadecimal digits that follow, and C is one. Written in one piece
                    // it would be read as \xF8C.
                    EXPECT_TRUE(textAt(at(r, "results"), 50, 157, "VALORI CALCOLATI,75[\xF8" "C]", platform::Black, 2));
                }},
        KeyCase{"NameTypedRightAfterTheClickStaysWhole", nullptr,
                validData + "wait 1\nclick 555 335\ntype PROVA\nkey ENTER\n",
                [](const ReplayResult&) { EXPECT_EQ(file_testing::namesIn("."), std::vector<std::string>{"MATPROVA"}); }}),
    caseName);

// 4. A refusal does not hold the program; a refusal while the tone of an
// earlier one sounds starts no tone.
class RefusalTones : public StudentKeys {};
TEST_P(RefusalTones, NeitherFreezeNorPileUp) { run(); }

// The circle diagram's readout shows the current of that entry.
testing::AssertionResult readsEntry(const ReplayResult& r, const std::string& shot, int entry) {
    // The expected text is made with the program's own model and number format, from the motor the
    // session has modelled. The check is therefore about which entry the cursor stands on, not
    // about whether the current is right.
    const std::string current = motor::scientificText(model::evaluateOperatingPoint(r.session.modelled, entry).current, 10);
    return textAt(at(r, shot), 3, 5, "Corrente assorbita [A] = " + current, platform::Black);
}

std::string circleAtNoLoad() {
    // Seven keys take the construction through its steps; the arrows then move the cursor. Eighty
    // left arrows bring it to the no-load end, from which one right arrow reads entry 2.
    std::string s = validData + menuClick(3) + "key a a a a a a a\n";
    for (int i = 0; i < 80; ++i) s += "key LEFT\n";
    // RefusalTiming counts these 10 ms in its sum, so a change here must be made there too.
    return s + "wait 10\n";
}

// Forty left arrows at the end, as an arrow held down repeats (33 ms apart).
std::string heldLeft() {
    std::string s;
    // The wait follows the last arrow as well, so the whole run takes 40 x 33 = 1320 ms and the
    // next key comes 33 ms after the fortieth.
    for (int i = 0; i < 40; ++i) s += "key LEFT\nwait 33\n";
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Point4, RefusalTones,
    testing::Values(
        KeyCase{"FortyHeldThenRight", nullptr, circleAtNoLoad() + heldLeft() + "key RIGHT\nshot after\n",
                [](const ReplayResult& r) {
                    // A tone at most every 400 ms while the arrow is held, 40 x 33 ms
                    // (after the two clicks' tones).
                    EXPECT_EQ(refusals(r), 4);
                    // Tones 0 and 1 are the clicks on the form and on the circle diagram, so the
                    // refusals begin at index 2. With the first at 0 ms, the next press that finds
                    // silence is the one at 13 x 33 = 429 ms, then 858 and 1287: four tones, 429
                    // ms apart. The bound is written as i + 1 < size so that an empty list does
                    // not wrap round.
                    for (std::size_t i = 2; i + 1 < r.tones.size(); ++i)
                        EXPECT_GE(r.tones[i + 1].startMs, r.tones[i].startMs + 400);
                    // The right arrow moves the cursor from the end to the next entry at once,
                    // although the last tone is still sounding.
                    EXPECT_TRUE(readsEntry(r, "after", 2));
                }},
        KeyCase{"FortyAtOnceOneTone", nullptr, circleAtNoLoad() + "key " + [] {
                    // All forty arrows and the right arrow go into a single key command with no
                    // wait between them. They fall within the first refusal's 400 ms, so one tone
                    // is all that may sound.
                    std::string k;
                    for (int i = 0; i < 40; ++i) k += "LEFT ";
                    return k;
                }() + "RIGHT\nshot after\n",
                [](const ReplayResult& r) { EXPECT_EQ(refusals(r), 1); }},
        KeyCase{"ApartEachItsTone", nullptr, openForm + "key LEFT\nwait 400\nkey RIGHT\nwait 400\nkey UP\n",
                [](const ReplayResult& r) { EXPECT_EQ(refusals(r), 3); }}),
    caseName);

// How long the program takes to act on the right arrow after forty left
// arrows refused at the no-load end: the virtual time from the script's
// time of the right arrow to the picture that shows it acted.
TEST(RefusalTiming, RightArrowActsAtOnceAfterFortyRefusals) {
    // This test drives the program itself instead of through replay, because it needs the virtual
    // clock at the moment of the shot. The backend's state is shared by the whole process, so it
    // is reset before the script is laid in.
    platform::memory::reset();
    std::string error;
    const std::string script = circleAtNoLoad() + heldLeft() + "key RIGHT\nshot after\n";
    ASSERT_TRUE(platform::memory::appendScript(script, error)) << error;
    std::uint64_t shotAt = 0;
    platform::memory::setShotHandler([&](const std::string& name, const Frame&) {
        // The clock is read inside the handler, while the program is still running. Read after
        // runProgram it would give the time at the end of the run.
        if (name == "after") shotAt = platform::memory::clockMs();
    });
    shell::Session session;
    std::ostringstream out;
    shell::runProgram(session, out);
    // The script's time of the right arrow: the waits before it.
    const std::uint64_t pressed = 1 + 301 + 1 + 301 + 10 + 40 * 33;
    // Puts the measured delay into the test report, also when the test passes.
    RecordProperty("rightArrowActedAfterMs", static_cast<int>(shotAt - pressed));
    // Both times are unsigned. If the shot were never taken, shotAt would still be 0 and the
    // difference would wrap to a huge number, so the test fails in that case as well.
    EXPECT_LE(shotAt - pressed, 10u) << "the right arrow acted " << shotAt - pressed << " ms after it was pressed";
}

// 5. A field takes 30 characters: more are refused and the edit stays open;
// Backspace after the 30th erases; the text stays inside its frame.
class ThirtyCharacterFields : public StudentKeys {};
TEST_P(ThirtyCharacterFields, RefuseTheThirtyFirst) { run(); }
INSTANTIATE_TEST_SUITE_P(
    Point5, ThirtyCharacterFields,
    testing::Values(
        KeyCase{"LongManufacturer", nullptr,
                openForm + downTo(7) + "type OFFICINE ELETTROMECCANICHE LOMBARDE RIUNITE SPA\nshot typing\nkey ENTER\n" +
                    "wait 400\nshot done\nkey ESC\n",
                [](const ReplayResult& r) {
                    // The name typed has 47 characters: the first 30 end at LOM and 17 are
                    // refused. They arrive together, so they share one tone, and ENTER afterwards
                    // still stores what was accepted, which shows that the edit had stayed open.
                    EXPECT_EQ(r.session.record.manufacturer, "OFFICINE ELETTROMECCANICHE LOM");
                    EXPECT_EQ(refusals(r), 1) << "17 refused while the first refusal sounds";
                    EXPECT_TRUE(stripInverted(at(r, "typing")));
                    const Frame& f = at(r, "done");
                    EXPECT_TRUE(textAt(f, 210, 110, "OFFICINE ELETTROMECCANICHE LOM", platform::Black));
                    EXPECT_TRUE(outlineIs(f, 200, 106, 460, 119, platform::Red)) << "the text inside its frame";
                    // The strip of pixels to the right of the frame is checked as well, since text
                    // running over the edge could leave the outline itself looking whole.
                    EXPECT_EQ(testing_support::countColour(f, 461, 100, 469, 130, platform::Black), 0);
                }},
        KeyCase{"BackspaceAfterTheThirtieth", nullptr,
                openForm + downTo(7) + "type abcdefghijklmnopqrstuvwxyz0123\nkey BS\ntype Q\nkey ENTER ESC\n",
                [](const ReplayResult& r) {
                    // The 26 letters and 4 digits fill the field exactly, without a refusal.
                    // Backspace takes away the 3, and Q fits into the place it leaves.
                    EXPECT_EQ(r.session.record.manufacturer, "abcdefghijklmnopqrstuvwxyz012Q");
                    EXPECT_EQ(refusals(r), 0);
                }},
        KeyCase{"NumberOfThirtyCharacters", nullptr,
                openForm + downTo(2) + "type 380.0000000000000000000000000000\nkey ENTER ESC\n",
                [](const ReplayResult& r) {
                    // The limit holds for numbers as for text. The zeros that are refused do not
                    // spoil the value: what was accepted still reads as 380.
                    EXPECT_EQ(r.session.record.ratedVoltage, 380);
                    EXPECT_EQ(refusals(r), 1) << "the 31st character";
                }}),
    caseName);

// 6. Every refusal tone is also seen: the strip in inverse colours while it
// sounds, then as it was.
class RefusalsSeen : public StudentKeys {};
TEST_P(RefusalsSeen, FlashTheStrip) { run(); }

// While the tone sounds every pixel of the strip is in the inverse colour of
// what it shows once the tone has stopped.
void expectFlash(const ReplayResult& r) {
    // Made for scripts that end with flashShots, which takes the two shots named here, and that
    // cause a single refusal in all.
    EXPECT_EQ(refusals(r), 1);
    int inverted = 0;
    // The matching pixels are counted and compared once, 470 x 49 = 23030 of them, so that a strip
    // that does not flash gives one failure instead of thousands.
    for (int y = strip; y < 480; ++y)
        for (int x = 0; x < 470; ++x) inverted += pixel(at(r, "tone"), x, y) == 15 - pixel(at(r, "after"), x, y);
    EXPECT_EQ(inverted, 470 * 49);
}

// One millisecond lets the program act on the last key, and the first shot then falls inside the
// 400 ms of the tone. The 1000 ms that follow outlast it, so the second shot shows the strip at
// rest.
const std::string flashShots = "wait 1\nshot tone\nwait 1000\nshot after\n";

// The rows reach the refusal by different ways: a value that is not accepted, a cursor or a
// construction step that can go no further, a Tab with nothing to complete, and F9 at start-up.
// They share one expectation because the flash must be the same wherever it starts.
INSTANTIATE_TEST_SUITE_P(
    Point6, RefusalsSeen,
    testing::Values(KeyCase{"Letters", nullptr, openForm + "type abc\nkey ENTER\n" + flashShots, expectFlash},
                    KeyCase{"SpaceInANumber", nullptr, openForm + "type 11 000\nkey ENTER\n" + flashShots, expectFlash},
                    KeyCase{"Zero", nullptr, openForm + "type 0\nkey ENTER\n" + flashShots, expectFlash},
                    KeyCase{"UpOnTheFirstField", nullptr, openForm + "key UP\n" + flashShots, expectFlash},
                    KeyCase{"CursorAtItsEnd", nullptr, circleAtNoLoad() + "key LEFT\n" + flashShots, expectFlash},
                    KeyCase{"BackspaceOnTheFirstStep", nullptr, validData + menuClick(3) + "key BS\n" + flashShots,
                            expectFlash},
                    KeyCase{"TabWithoutAnArchive", nullptr, menuClick(8) + "wait 1000\nkey TAB\n" + flashShots,
                            expectFlash},
                    KeyCase{"ReportBeforeTheDataAreChecked", nullptr, "key F9\n" + flashShots, expectFlash}),
    caseName);

// 7. An arrow that ends an edit also moves.
class ArrowEndingAnEdit : public StudentKeys {};
TEST_P(ArrowEndingAnEdit, Moves) { run(); }
INSTANTIATE_TEST_SUITE_P(
    Point7, ArrowEndingAnEdit,
    testing::Values(
        KeyCase{"DownAfter400", nullptr, openForm + downTo(2) + "type 400\nkey DOWN\ntype 20\nkey ENTER\nshot done\n" + "key ESC\n",
                [](const ReplayResult& r) {
                    // DOWN does two things here: it stores 400 in field 2 and moves to field 3,
                    // where the 20 is then typed. Had it only ended the edit, 20 would have
                    // replaced the voltage. The ENTER that ends the second edit does not move, so
                    // the frame stays at y = 50.
                    EXPECT_EQ(r.session.record.ratedVoltage, 400);
                    EXPECT_EQ(r.session.record.ratedCurrent, 20);
                    EXPECT_TRUE(fieldFrameIs(at(r, "done"), 50, platform::Red));
                }},
        KeyCase{"UpAfterAValue", nullptr, openForm + downTo(3) + "type 20\nkey UP\nshot done\n",
                [](const ReplayResult& r) { EXPECT_TRUE(fieldFrameIs(at(r, "done"), 35, platform::Red)); }},
        KeyCase{"RightEndsTheEditOnly", nullptr, openForm + downTo(3) + "type 20\nkey RIGHT\nshot done\n",
                [](const ReplayResult& r) {
                    // Outside an edit RIGHT is refused on the form. Inside one it counts as ending
                    // the edit, so the highlight stays on field 3 and no tone sounds.
                    EXPECT_TRUE(fieldFrameIs(at(r, "done"), 50, platform::Red));
                    EXPECT_EQ(refusals(r), 0);
                }},
        KeyCase{"DownAfterARefusedValue", nullptr, openForm + "type x1\nkey DOWN\nshot done\n",
                [](const ReplayResult& r) {
                    // The move does not depend on the value being accepted: x1 is refused with a
                    // tone, the old text stays in field 1, and the highlight goes on to field 2
                    // all the same.
                    EXPECT_TRUE(fieldFrameIs(at(r, "done"), 35, platform::Red));
                    EXPECT_EQ(r.session.record.fieldText[1], " 9.200E+03");
                    EXPECT_EQ(refusals(r), 1);
                }}),
    caseName);

// 8. Archive names ignore letter case.
class ArchiveNameCase : public StudentKeys {};
TEST_P(ArchiveNameCase, IsIgnored) { run(); }

void earlierVersionsArchives() {
    // The two names differ only in case, so these rows need a file system that keeps them apart.
    // The manufacturer stored in each archive tells which of the two was loaded.
    file_testing::writeBytes("MATprova", archiveOf(testing_support::fourPoleMotor, "SMALL"));
    file_testing::writeBytes("MATPROVA", archiveOf(testing_support::fourPoleMotor, "CAPITALS"));
}

INSTANTIATE_TEST_SUITE_P(
    Point8, ArchiveNameCase,
    testing::Values(
        KeyCase{"SavedInCapitals", nullptr, validData + dialog(9, "prova"),
                [](const ReplayResult& r) {
                    // The name was typed in small letters. Both the file and the name the session
                    // remembers are in capitals, so later uses of the name agree with the folder.
                    EXPECT_EQ(file_testing::namesIn("."), std::vector<std::string>{"MATPROVA"});
                    EXPECT_EQ(r.session.archiveName, "MATPROVA");
                }},
        KeyCase{"SmallLettersOfAnEarlierVersion",
                [] { file_testing::writeBytes("MATvecchio", archiveOf(testing_support::fourPoleMotor, "OLD")); },
                dialog(8, "Vecchio"),
                [](const ReplayResult& r) {
                    EXPECT_EQ(r.session.record.manufacturer, "OLD");
                    // Vecchio matches neither the file's exact spelling nor capitals, and is found
                    // by ignoring case. The session keeps the name as it stands in the folder, not
                    // as it was typed.
                    EXPECT_EQ(r.session.archiveName, "MATvecchio");
                }},
        KeyCase{"ExactMatchWins", earlierVersionsArchives, dialog(8, "prova"),
                [](const ReplayResult& r) { EXPECT_EQ(r.session.record.manufacturer, "SMALL"); }},
        KeyCase{"ElseTheCapitals", earlierVersionsArchives, dialog(8, "Prova"),
                [](const ReplayResult& r) { EXPECT_EQ(r.session.record.manufacturer, "CAPITALS"); }}),
    caseName);

// 9. A loaded archive is checked at once.
class LoadedArchive : public StudentKeys {};
TEST_P(LoadedArchive, IsCheckedAtOnce) { run(); }
INSTANTIATE_TEST_SUITE_P(
    Point9, LoadedArchive,
    testing::Values(
        KeyCase{"ResultsRightAfterTheLoad",
                [] { file_testing::writeBytes("MATFOUR", archiveOf(testing_support::fourPoleMotor)); },
                dialog(8, "FOUR") + menuClick(2) + "shot results\n",
                [](const ReplayResult& r) {
                    EXPECT_EQ(r.session.record.dataValid, 1);
                    // The form is never opened in this row, so the load itself must have checked
                    // the data and handed them to the model. The 30000 W belong to the archive's
                    // motor; the sample has 9200.
                    EXPECT_EQ(r.session.modelled.ratedPower, 30000);
                    EXPECT_EQ(clicks(r), 2) << "the results answered";
                }},
        KeyCase{"InvalidDataBlinkTheWarning",
                [] {
                    // Starting from the sample motor and spoiling one value makes the frequency
                    // the sole reason for the data to fail. The archive itself is well formed, so
                    // the load succeeds and it is the check that objects.
                    motor::MotorRecord bad;
                    motor::initSampleMotor(bad);
                    bad.frequency = 80;
                    std::ostringstream out;
                    archive::writeArchive(out, bad);
                    file_testing::writeBytes("MATBAD", out.str());
                },
                dialog(8, "BAD") + "wait 500\nshot warning\nkey x\n" + menuClick(2) + "shot after\n",
                [](const ReplayResult& r) {
                    EXPECT_EQ(r.session.record.dataValid, 0);
                    EXPECT_EQ(r.session.record.errorCode, 2);
                    const Frame& f = at(r, "warning");
                    // The warning blinks between two colours, and either may be showing when the
                    // shot is taken.
                    EXPECT_TRUE(textAt(f, 180, strip + 5, "ATTENZIONE :", platform::LightRed) ||
                                textAt(f, 180, strip + 5, "ATTENZIONE :", platform::Red));
                    // The one refusal is the warning's own. The click on the results afterwards is
                    // left without a click tone and without a second refusal.
                    EXPECT_EQ(refusals(r), 1);
                    EXPECT_EQ(clicks(r), 1) << "the results did not answer";
                }}),
    caseName);

// 10. Tab completes an archive name from the folder.
class TabInTheNamePrompt : public StudentKeys {};
TEST_P(TabInTheNamePrompt, CompletesTheName) { run(); }

void threeArchives() {
    // Each archive carries its own name as manufacturer, so the row can tell which one was loaded.
    // The third is in small letters, to show that matching ignores case while the completed name
    // keeps the spelling of the file.
    file_testing::writeBytes("MATALFA", archiveOf(testing_support::sampleMotor, "ALFA"));
    file_testing::writeBytes("MATBETA", archiveOf(testing_support::sampleMotor, "BETA"));
    file_testing::writeBytes("MATbravo", archiveOf(testing_support::sampleMotor, "BRAVO"));
}

// The shot comes before ENTER, while the completed name is still in the strip. The load that
// follows then proves that the name shown is also the name used.
std::string loadWith(const std::string& keys) { return menuClick(8) + "wait 1000\n" + keys + "\nshot name\nkey ENTER\n"; }

KeyCase completes(const char* name, const std::string& keys, const std::string& shown, const std::string& loaded) {
    // The strings are captured by value because the expectation runs long after this function has
    // returned. With b typed, the first Tab gives BETA, the second bravo, and the third goes round
    // to BETA: the search keeps to the letter typed, not to the name filled in. Editing the text
    // starts a new search, as the row that erases BETA and types a shows.
    return KeyCase{name, threeArchives, loadWith(keys), [shown, loaded](const ReplayResult& r) {
                       EXPECT_TRUE(typedAt(at(r, "name"), shown, platform::Yellow));
                       EXPECT_EQ(r.session.record.manufacturer, loaded);
                       EXPECT_EQ(refusals(r), 0);
                   }};
}

INSTANTIATE_TEST_SUITE_P(
    Point10, TabInTheNamePrompt,
    testing::Values(completes("FirstMatch", "type b\nkey TAB", "BETA", "BETA"),
                    completes("NextMatch", "type B\nkey TAB TAB", "bravo", "BRAVO"),
                    completes("RoundAgain", "type b\nkey TAB TAB TAB", "BETA", "BETA"),
                    completes("NothingTypedAnyArchive", "key TAB", "ALFA", "ALFA"),
                    completes("TypingStartsAgain", "type b\nkey TAB\nkey BS BS BS BS\ntype a\nkey TAB", "ALFA", "ALFA"),
                    KeyCase{"NoMatchRefused", threeArchives, loadWith("type z\nkey TAB") + "wait 500\nkey x\n",
                            [](const ReplayResult& r) {
                                // Tab finds no name beginning with z, leaves the text as it was
                                // and flashes the strip. ENTER then asks for an archive that does
                                // not exist, so the record still holds the sample motor.
                                EXPECT_EQ(refusals(r), 1);
                                EXPECT_TRUE(stripInverted(at(r, "name")));
                                EXPECT_EQ(r.session.record.manufacturer, "ASGEN") << "MATz is missing";
                            }}),
    caseName);

// 11. Cursors for a lecture, and the construction taken back a step.
class LectureKeys : public StudentKeys {};
TEST_P(LectureKeys, MoveAsAsked) { run(); }
INSTANTIATE_TEST_SUITE_P(
    Point11, LectureKeys,
    testing::Values(
        KeyCase{"RatedPointInOneKey", nullptr, validData + menuClick(3) + "key a a a a a a a N\nshot rated\n",
                [](const ReplayResult& r) { EXPECT_TRUE(readsEntry(r, "rated", 20)); }},
        KeyCase{"BackspaceRedrawsThePreviousStep", nullptr,
                validData + menuClick(3) + "key a\nshot step2\nkey a\nshot step3\nkey BS\nshot back\n",
                [](const ReplayResult& r) {
                    // Whole frames are compared, so anything left behind by the third step would
                    // show. The check that steps 2 and 3 differ keeps the row from passing when
                    // the keys draw nothing.
                    EXPECT_EQ(at(r, "back"), at(r, "step2"));
                    EXPECT_NE(at(r, "step3"), at(r, "step2"));
                    EXPECT_EQ(refusals(r), 0);
                }}),
    caseName);

// 12. Data changed since the last save or load are not lost without a
// word: leaving asks, S or Y quits, any other key goes back; nothing asks
// when nothing changed. Saving over an archive asks too.
class UnsavedData : public StudentKeys {};
TEST_P(UnsavedData, AreAskedAbout) { run(); }

// The new speed differs from the sample's and still passes the check. The data are therefore valid
// as well as unsaved, and the results can be opened afterwards.
const std::string changed = openForm + downTo(6) + "type 2900\nkey ENTER ESC\n";
const char* const quitQuestion = "DATI NON SALVATI: USCIRE? (S/N)";

// The question stands on the strip's second line, at x = 2, for leaving and for overwriting alike.
bool asks(const Frame& f, const char* question) { return textAt(f, 2, strip + 20, question, platform::Yellow); }

INSTANTIATE_TEST_SUITE_P(
    Point12, UnsavedData,
    testing::Values(
        KeyCase{"NothingChangedNothingAsked", nullptr, validData + menuClick(10),
                [](const ReplayResult& r) { EXPECT_EQ(r.exitCode, 0); }},
        KeyCase{"ChangedAsksAndNoGoesBack", nullptr,
                changed + "shot before\n" + menuClick(10) + "shot question\nkey N\nshot back\n",
                [](const ReplayResult& r) {
                    // The exit button was pressed and yet the script ran out with the program
                    // waiting, so N took it back to the menu. The strip is then compared pixel by
                    // pixel with ASSERT, which stops at the first difference.
                    EXPECT_EQ(r.exitCode, 3) << "still at the menu";
                    EXPECT_TRUE(asks(at(r, "question"), quitQuestion));
                    EXPECT_EQ(testing_support::countColour(at(r, "question"), 0, strip + 30, 468, strip + 48,
                                                           platform::Yellow),
                              0)
                        << "the question alone in the strip";
                    // The strip shows again what it showed before the question.
                    for (int y = strip; y < 480; ++y)
                        for (int x = 0; x < 470; ++x)
                            ASSERT_EQ(pixel(at(r, "back"), x, y), pixel(at(r, "before"), x, y)) << x << "," << y;
                }},
        KeyCase{"SQuits", nullptr, changed + menuClick(10) + "key S\n",
                [](const ReplayResult& r) { EXPECT_EQ(r.exitCode, 0); }},
        KeyCase{"SmallYQuits", nullptr, changed + menuClick(10) + "key y\n",
                [](const ReplayResult& r) { EXPECT_EQ(r.exitCode, 0); }},
        KeyCase{"AnArrowGoesBack", nullptr, changed + menuClick(10) + "key DOWN\n" + menuClick(10) + "key S\n",
                [](const ReplayResult& r) {
                    EXPECT_EQ(r.exitCode, 0);
                    // One click is the form's and two are the exit button's. That it answers a
                    // second time shows the arrow had closed the question, and S then leaves.
                    EXPECT_EQ(clicks(r), 3) << "the exit button twice";
                }},
        KeyCase{"SavedNothingAsked", nullptr, changed + dialog(9, "1") + menuClick(10),
                [](const ReplayResult& r) { EXPECT_EQ(r.exitCode, 0); }},
        KeyCase{"LoadedNothingAsked",
                [] { file_testing::writeBytes("MATFOUR", archiveOf(testing_support::fourPoleMotor)); },
                dialog(8, "FOUR") + menuClick(10), [](const ReplayResult& r) { EXPECT_EQ(r.exitCode, 0); }},
        KeyCase{"AFailedLoadKeepsThemUnsaved",
                [] { file_testing::writeBytes("MATSHORT", archiveOf(testing_support::fourPoleMotor).substr(0, 1000)); },
                changed + dialog(8, "SHORT") + "wait 500\nkey x\n" + dialog(8, "NONE") + "wait 500\nkey x\n" +
                    menuClick(10) + "shot question\n",
                [](const ReplayResult& r) {
                    EXPECT_EQ(r.exitCode, 3) << "still at the menu";
                    EXPECT_TRUE(asks(at(r, "question"), quitQuestion));
                }},
        KeyCase{"TheSameValueAgainIsNoChange", nullptr, openForm + downTo(2) + "type 380\nkey ENTER ESC\n" + menuClick(10),
                [](const ReplayResult& r) { EXPECT_EQ(r.exitCode, 0); }},
        KeyCase{"CloseButtonWithNothingChanged", nullptr, validData + "close\n",
                [](const ReplayResult& r) { EXPECT_EQ(r.exitCode, 0); }},
        KeyCase{"CloseButtonDuringAnEditAsks", nullptr,
                openForm + "type 12\nshot typing\nclose\nshot question\nkey N\nshot back\nkey ENTER\n" + "wait 1\nclose\nkey S\n",
                [](const ReplayResult& r) {
                    // When the window is closed the 12 is still being typed and is not yet in the
                    // record, but it already counts as something to lose. After N the whole frame
                    // is as before, ENTER stores the value, and the second close with S ends the
                    // program.
                    EXPECT_EQ(r.exitCode, 0);
                    EXPECT_TRUE(asks(at(r, "question"), quitQuestion));
                    EXPECT_EQ(at(r, "back"), at(r, "typing"));
                    EXPECT_EQ(r.session.record.fieldText[1], " 1.200E+01") << "the edit went on after the question";
                }},
        KeyCase{"CloseButtonAtTheMenuNoStays", nullptr, changed + "wait 1\nclose\nkey N\n" + menuClick(2) + "shot results\n",
                [](const ReplayResult& r) {
                    // The question raised by the close button must leave the menu working: the
                    // click on the results after N is answered like any other.
                    EXPECT_EQ(r.exitCode, 3);
                    EXPECT_EQ(clicks(r), 2) << "the results answered after the question";
                }},
        KeyCase{"OverwriteAskedNoKeepsIt",
                [] { file_testing::writeBytes("MAT1", archiveOf(testing_support::fourPoleMotor, "EARLIER")); },
                validData + dialog(9, "1") + "shot question\nkey N\n",
                [](const ReplayResult& r) {
                    EXPECT_TRUE(asks(at(r, "question"), "L'ARCHIVIO ESISTE GIA': SOVRASCRIVERE? (S/N)"));
                    motor::MotorRecord kept;
                    std::ifstream in("MAT1", std::ios::binary);
                    // The file is read back through the archive reader, and complete() makes sure
                    // it was not cut short by a save begun before the answer. The session has no
                    // archive name either, because nothing was saved.
                    EXPECT_TRUE(archive::readArchive(in, kept).complete());
                    EXPECT_EQ(kept.manufacturer, "EARLIER");
                    EXPECT_TRUE(r.session.archiveName.empty());
                }},
        KeyCase{"OverwriteAskedYesReplaces",
                [] { file_testing::writeBytes("MAT1", archiveOf(testing_support::fourPoleMotor, "EARLIER")); },
                validData + dialog(9, "1") + "key S\n",
                [](const ReplayResult& r) {
                    motor::MotorRecord saved;
                    std::ifstream in("MAT1", std::ios::binary);
                    EXPECT_TRUE(archive::readArchive(in, saved).complete());
                    // The manufacturer is now the sample motor's, so the earlier contents are
                    // gone, and the session takes the name of the archive it has just written.
                    EXPECT_EQ(saved.manufacturer, "ASGEN");
                    EXPECT_EQ(r.session.archiveName, "MAT1");
                }}),
    caseName);

// 13. F12 writes the screen as it shows as SCHERMO01.png, SCHERMO02.png, ...
// on any screen; F9 the lab report once the data are checked.
class PictureOfTheScreen : public StudentKeys {};
TEST_P(PictureOfTheScreen, IsWritten) { run(); }

// The picture in the file equals the shot taken before the key.
void expectPicture(const std::string& file, const Frame& shown) {
    // One byte for each pixel, holding its colour index as a Frame does, so the two can be
    // compared directly.
    std::vector<std::uint8_t> pixels(640 * 480);
    // A failed ASSERT returns from this helper only; the expectation that called it goes on with
    // its other checks.
    ASSERT_TRUE(testing_support::readIndexedPng(file, pixels.data(), 640, 480)) << file;
    EXPECT_EQ(Frame(pixels.begin(), pixels.end()), shown) << file;
}

INSTANTIATE_TEST_SUITE_P(
    Point13, PictureOfTheScreen,
    testing::Values(
        KeyCase{"AtTheMenu", nullptr, "shot before\nkey F12\nwait 300\nshot after\n",
                [](const ReplayResult& r) {
                    // The wait of 300 ms in the script outlasts the strip's 200 ms blink, so the
                    // last shot can be compared with the first as a whole frame.
                    EXPECT_EQ(file_testing::namesIn("."), std::vector<std::string>{"SCHERMO01.png"});
                    expectPicture("SCHERMO01.png", at(r, "before"));
                    EXPECT_EQ(at(r, "after"), at(r, "before"));
                    EXPECT_EQ(refusals(r), 0);
                }},
        KeyCase{"DuringTheConstructionTakesNoStep", nullptr,
                validData + menuClick(3) + "key a\nshot before\nkey F12\nwait 300\nshot after\nkey F12\n",
                [](const ReplayResult& r) {
                    EXPECT_EQ(file_testing::namesIn("."),
                              (std::vector<std::string>{"SCHERMO01.png", "SCHERMO02.png"}));
                    // A key such as a would have moved the construction on. F12 leaves it where it
                    // was, and pressed again it writes a second file instead of replacing the
                    // first.
                    expectPicture("SCHERMO01.png", at(r, "before"));
                    EXPECT_EQ(at(r, "after"), at(r, "before"));
                }},
        KeyCase{"InAnEditWithoutTheFlash", nullptr, openForm + "type 1x\nkey UP\nshot flash\nkey F12\n",
                [](const ReplayResult& r) {
                    // 1x is refused when UP ends the edit, and F12 comes while the strip is still
                    // inverted. The shot confirms that, since otherwise the pixel check below
                    // would prove nothing.
                    EXPECT_TRUE(stripInverted(at(r, "flash")));
                    std::vector<std::uint8_t> pixels(640 * 480);
                    ASSERT_TRUE(testing_support::readIndexedPng("SCHERMO01.png", pixels.data(), 640, 480));
                    // The pixels lie row after row, 640 to a row, so this is x = 0 on the strip's
                    // last row, the same corner that stripInverted looks at. Blue means the
                    // picture was written in the normal colours.
                    EXPECT_EQ(pixels[static_cast<std::size_t>(strip + 48) * 640], platform::Blue);
                }},
        KeyCase{"NextFreeNumber",
                [] {
                    file_testing::writeBytes("SCHERMO01.png", "x");
                    file_testing::writeBytes("SCHERMO03.png", "x");
                },
                "key F12\nwait 300\nkey F12\nwait 300\nkey F12\n",
                [](const ReplayResult&) {
                    // With 01 and 03 taken, the three pictures become 02, 04 and 05: the gap is
                    // filled first and 03 is passed over. The files laid in beforehand are not
                    // pictures at all, so it is the name that counts, and 01 still holds its
                    // single byte.
                    EXPECT_EQ(file_testing::namesIn("."),
                              (std::vector<std::string>{"SCHERMO01.png", "SCHERMO02.png", "SCHERMO03.png",
                                                        "SCHERMO04.png", "SCHERMO05.png"}));
                    EXPECT_EQ(file_testing::fileBytes("SCHERMO01.png"), "x");
                }},
        KeyCase{"ReportOfTheSample", nullptr, validData + "key F9\nwait 300\n",
                [](const ReplayResult& r) {
                    // No archive was loaded or saved, so the report gets the general name.
                    EXPECT_EQ(file_testing::namesIn("."), std::vector<std::string>{"RELAZIONE-MOTORE.pdf"});
                    // Searching backwards from position 0 can match at the very start only, which
                    // makes this a test of how the file begins.
                    EXPECT_EQ(file_testing::fileBytes("RELAZIONE-MOTORE.pdf").rfind("%PDF", 0), 0u);
                    EXPECT_EQ(refusals(r), 0);
                }},
        KeyCase{"ReportNamedAfterTheArchive",
                [] { file_testing::writeBytes("MATFOUR", archiveOf(testing_support::fourPoleMotor)); },
                dialog(8, "four") + "key F9\nwait 300\n",
                [](const ReplayResult&) {
                    // The name was typed in small letters, and the report is called after the file
                    // that was found.
                    EXPECT_EQ(file_testing::namesIn("."),
                              (std::vector<std::string>{"MATFOUR", "RELAZIONE-MATFOUR.pdf"}));
                }},
        KeyCase{"NoReportOfDataThatFailARule", nullptr,
                openForm + downTo(4) + "type 80\nkey ENTER ESC\nwait 500\nkey x\nkey F9\nwait 300\n",
                [](const ReplayResult& r) {
                    EXPECT_TRUE(file_testing::namesIn(".").empty());
                    // The first refusal is the warning about 80 Hz, the second is F9. The 500 ms
                    // between them let the first tone end, so the second gets a tone of its own.
                    EXPECT_EQ(refusals(r), 2);
                }}),
    caseName);

// The strip blinks once, for 200 ms, when a picture was written.
TEST(PictureBlink, TheStripBlinksOnce) {
    // mkdtemp writes the folder's real name over the six X, so this must be an array that can be
    // changed, not a pointer to a literal.
    char pattern[] = "/tmp/asincrono-keys-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path previous = fs::current_path();
    fs::current_path(pattern);
    platform::memory::reset();
    std::string error;
    ASSERT_TRUE(platform::memory::appendScript("shot before\nkey F12\n", error)) << error;
    std::vector<Frame> during;
    // The delay of 200 ms is the one during which the strip stays inverted, so the frame is copied
    // at that moment. The number of copies is the number of blinks.
    platform::memory::setDelayHandler([&](int ms) {
        if (ms == 200) during.push_back(platform::memory::currentFrame());
    });
    shell::Session session;
    std::ostringstream out;
    shell::runProgram(session, out);
    const Frame before = platform::memory::shots().at("before");
    const Frame after = platform::memory::currentFrame();
    // The folder is left before it is removed, and both happen before the checks that follow, so a
    // failure there does not leave later tests in a folder that is gone.
    fs::current_path(previous);
    fs::remove_all(pattern);
    ASSERT_EQ(during.size(), 1u);
    int inverted = 0;
    for (int y = strip; y < 480; ++y)
        for (int x = 0; x < 470; ++x) inverted += pixel(during[0], x, y) == 15 - pixel(before, x, y);
    // As in expectFlash, each pixel of the strip must be 15 minus what it was, here against the
    // shot taken before F12.
    EXPECT_EQ(inverted, 470 * 49);
    EXPECT_EQ(after, before);
}

// A picture or a report that cannot be written (here the process's file size
// limit, which fails a write past 1,000 bytes): the refusal tone and a
// blinking message until a key, which it takes; then the strip shows what it
// showed, and nothing is left in the folder.
class UnwritableFile : public file_testing::TestFolder, public testing::WithParamInterface<KeyCase> {
protected:
    UnwritableFile() : TestFolder(true) {}
};

// This body replays the script directly and does not call prepare, which is null in its rows. The
// checks common to both kinds of file are made here, and a row's expect adds the text of its
// message.
TEST_P(UnwritableFile, IsSaidSo) {
    ReplayResult run;
    {
        // The limit holds for the whole process, so it is confined to this block and lifted again
        // before the results are examined.
        const file_testing::FileSizeLimit limit(1000);
        run = testing_support::replay(GetParam().script);
    }
    GetParam().expect(run);
    // An empty folder shows that the part written before the limit was reached has been removed as
    // well.
    EXPECT_TRUE(file_testing::namesIn(".").empty());
    EXPECT_EQ(refusals(run), 1);
    for (int y = strip; y < 480; ++y)
        for (int x = 0; x < 470; ++x) ASSERT_EQ(pixel(at(run, "after"), x, y), pixel(at(run, "before"), x, y));
}

// The scripts wait 500 ms before the shot of the message, longer than the tone's 400, so that the
// strip is out of its inverse colours and the text can be looked for in yellow. Both scripts need
// shots named before and after, which the test body compares.
INSTANTIATE_TEST_SUITE_P(
    Point13, UnwritableFile,
    testing::Values(KeyCase{"Picture", nullptr, openForm + "shot before\nkey F12\nwait 500\nshot message\nkey x\nshot after\n",
                            [](const ReplayResult& r) {
                                EXPECT_TRUE(textAt(at(r, "message"), 90, strip + 35,
                                                   "ERRORE DI SCRITTURA: IMMAGINE NON SALVATA !!", platform::Yellow));
                                EXPECT_EQ(r.session.record.fieldText[1], " 9.200E+03") << "x was taken by the message";
                            }},
                    KeyCase{"Report", nullptr, validData + "wait 500\nshot before\nkey F9\nwait 500\nshot message\nkey x\nshot after\n",
                            [](const ReplayResult& r) {
                                EXPECT_TRUE(textAt(at(r, "message"), 90, strip + 35,
                                                   "ERRORE DI SCRITTURA: RELAZIONE NON SALVATA !", platform::Yellow));
                            }}),
    caseName);

}  // namespace
