// The results screen of the sample motor, reached as the user reaches it:
// the form left with ESC, then menu button 2.
#include <gtest/gtest.h>

#include <string>

#include "form_screen_support.h"
#include "motor/motor_record.h"
#include "screens/results_screen.h"
#include "support/replay_harness.h"

namespace {

using namespace form_testing;
using testing_support::replay;

// The bottom strip of this screen starts at y = 461.
constexpr int bottomStrip = 461;

// A line of the computed part of the page. The label is looked for at x = 2, the value at x = 302
// and the percentage at x = 400, all with their top at y.
struct ResultRow {
    int y;
    const char* label;
    const char* value;
    // A share of the nameplate value of the same unit: 313.4 W of 9200 W gives 3.4%, 6.8 A of 19.5
    // A gives 34.9%. The efficiency row repeats its own value, 0.8661 as 86.6%.
    const char* percentage;  // empty: none
};

// The sample motor's values as worked out by hand from the model's formulas.
const ResultRow sampleRows[] = {
    {180, "perdite meccaniche [W]              :", " 3.134E+02", "(  3.4%)"},
    {195, "perdite nel ferro [W]               :", " 4.158E+02", "(  4.5%)"},
    {210, "corrente assorbita a vuoto [A]      :", " 6.800E+00", "( 34.9%)"},
    {225, "fattore potenza a vuoto             :", " 0.1629", ""},
    {240, "resistenza trasversale [\xEA]          :", " 1.980E+02", ""},
    {255, "reattanza trasversale [\xEA]           :", " 3.270E+01", ""},
    {270, "perdite nel rame [W]                :", " 1.125E+03", "( 12.2%)"},
    {285, "tensione di cortocircuito [V]       :", " 8.068E+01", "( 21.2%)"},
    {300, "corrente di avviamento [A]          :", " 9.185E+01", ""},
    {315, "fattore di potenza di cortocircuito :", " 0.4128", ""},
    {330, "resistenza longitudinale [\xEA]        :", " 9.860E-01", ""},
    {345, "reattanza longitudinale [\xEA]         :", " 2.176E+00", ""},
    {360, "coppia avviamento [Nm]              :", " 4.362E+01", ""},
    {375, "coppia nominale [Nm]                :", " 3.261E+01", ""},
    {390, "coppia massima [Nm]                 :", " 8.184E+01", ""},
    {405, "rendimento con corrente nominale    :", " 0.8661", "( 86.6%)"},
    {420, "velocita' con corrente nominale     :", " 2.870E+03", ""},
    {435, "fat. di pot. con corrente nominale  :", " 0.8815", ""},
    {450, "potenza resa [W] con corr. nominale :", " 9.799E+03", ""},
};

TEST(ResultsScreen, SampleMotor) {
    // The visit to the form cannot be dropped: button 2 stays locked until the data are valid, and
    // leaving the form with ESC gets the sample motor there.
    const auto run = replay(menuClick(1) + "key ESC\n" + menuClick(2) + "shot results\n");
    const Frame& f = run.shots.at("results");

    EXPECT_TRUE(textAt(f, 2, bottomStrip + 5, "Torna al menu principale col tasto ESC.", platform::Yellow));
    EXPECT_EQ(pixel(f, 100, bottomStrip), platform::Blue);
    // Column 469 is the last one of the work area; the blue of the strip stops short of it.
    EXPECT_EQ(pixel(f, 469, bottomStrip + 10), platform::Cyan);
    EXPECT_EQ(pixel(f, 469, 460), platform::Cyan);  // the work area ends at 460
    EXPECT_TRUE(textAt(f, 130, 2, "DATI DI TARGA", platform::Black, 2));
    // The literal is split after \xF8 because a hex escape takes in every hex digit that follows,
    // and the C would be read as one.
    EXPECT_TRUE(textAt(f, 50, 157, "VALORI CALCOLATI,75[\xF8" "C]", platform::Black, 2));

    const struct {
        int y;
        const char* label;
        // Numbers start at 202 with a blank for the sign, so their first digit falls at 210, where
        // the plain texts start.
        int x;
        const char* text;
    } nameplate[] = {
        {20, "potenza nominale [W]   :", 202, " 9.200E+03"}, {35, "tensione nominale [V]  :", 202, " 3.800E+02"},
        {50, "corrente nominale [A]  :", 202, " 1.950E+01"}, {65, "frequenza [Hz]         :", 202, " 5.000E+01"},
        {80, "coppie polari          :", 202, " 1.000E+00"}, {95, "velocita' [giri/min]   :", 202, " 2.935E+03"},
        {110, "costruttore            :", 210, "ASGEN"},     {125, "N\xF8 matricola           :", 210, "00127609"},
        {140, "precedente verifica    :", 210, "24/10/1992"},
    };
    for (const auto& row : nameplate) {
        EXPECT_TRUE(textAt(f, 2, row.y, row.label, platform::Black)) << row.y;
        EXPECT_TRUE(textAt(f, row.x, row.y, row.text, platform::Black)) << row.y;
    }
    for (const ResultRow& row : sampleRows) {
        EXPECT_TRUE(textAt(f, 2, row.y, row.label, platform::Black)) << row.y;
        EXPECT_TRUE(textAt(f, 302, row.y, row.value, platform::Black)) << row.y;
        // Where there is no percentage the place stays plain cyan.
        const std::string percentage = *row.percentage ? row.percentage : "        ";
        // Eight blanks cover the same cells as a percentage, which is eight characters wide.
        EXPECT_TRUE(textAt(f, 400, row.y, percentage, platform::Black)) << row.y;
    }
}

// Other keys leave the screen as it is; ESC returns to the menu, which then
// takes the exit button.
TEST(ResultsScreen, IgnoresKeysButEsc) {
    const auto run = replay(menuClick(1) + "key ESC\n" + menuClick(2) + "shot before\ntype abc\nkey ENTER UP\n" +
                            "shot after\nkey ESC\n" + menuClick(10));
    EXPECT_EQ(run.shots.at("before"), run.shots.at("after"));
    // Code 0 needs the exit button; had ESC not led back to the menu, the script would have run
    // out with code 3.
    EXPECT_EQ(run.exitCode, 0);
}

TEST(ResultsScreen, TitleCarriesTheReferenceTemperature) {
    std::string script = menuClick(1);
    // Nineteen presses, from field 1 down to field 20, the last.
    for (int i = 1; i < 20; ++i) script += "key DOWN\n";
    const auto run = replay(script + "type 115\nkey ENTER ESC\n" + menuClick(2) + "shot results\n");
    // With refused data button 2 would stay locked and the shot would show another picture.
    EXPECT_EQ(run.session.record.dataValid, 1);
    // The longer number does not move the title: 24 characters of 16 pixels from x = 50 end at
    // 433.
    EXPECT_TRUE(textAt(run.shots.at("results"), 50, 157, "VALORI CALCOLATI,115[\xF8" "C]", platform::Black, 2));
}

// A negative value shows its minus sign where a positive one has its blank.
TEST(ResultsScreen, NegativeValueShowsItsSign) {
    // The record is shared by the tests of the program, so it is cleared first.
    screen_testing::record = motor::MotorRecord{};
    motor::initSampleMotor(screen_testing::record);
    // Written straight into the record; neither the checks nor the model run here.
    screen_testing::record.ironLosses = -415.8;
    const auto run = runScreen(screens::showResultsScreen, "key ESC\n");
    EXPECT_TRUE(run.returned);
    EXPECT_TRUE(textAt(run.final, 302, 195, "-4.158E+02", platform::Black));
    // -415.8 W of 9200 W is -4.5%; the minus takes one of the two blanks, so the width stays
    // eight.
    EXPECT_TRUE(textAt(run.final, 400, 195, "( -4.5%)", platform::Black));
}

}  // namespace
