#include "screens/results_screen.h"

#include <string>

#include "motor/motor_record.h"
#include "motor/number_text.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

namespace screens {

using namespace platform;
using motor::MotorRecord;
using motor::Real;

namespace {

// The nameplate block: label at x = 2, the field's text copy at x = 202 for a
// number (which begins with a blank) or 210 for a plain text.
struct NameplateRow {
    int y;
    const char* label;
    int field;
};

const NameplateRow nameplateRow[] = {
    {20, "potenza nominale [W]   :", 1},  {35, "tensione nominale [V]  :", 2},
    {50, "corrente nominale [A]  :", 3},  {65, "frequenza [Hz]         :", 4},
    {80, "coppie polari          :", 5},  {95, "velocita' [giri/min]   :", 6},
    {110, "costruttore            :", 7}, {125, "N\xF8 matricola           :", 8},
    {140, "precedente verifica    :", 9},
};

enum class Format { scientific, fixed };

// A row shows no percentage, the value as a percentage of a rated value, or a
// fraction (the efficiency) as a percentage.
enum class Percent { none, ofBase, ofOne };

// One row of results: the value at x = 302 and, where there is one, its
// percentage of a rated value at x = 400.
struct ResultRow {
    int y;
    const char* label;
    Real MotorRecord::*value;
    Format format;
    Percent percent;
    Real MotorRecord::*base;  // for Percent::ofBase
};

const ResultRow resultRow[] = {
    {180, "perdite meccaniche [W]              :", &MotorRecord::mechLosses, Format::scientific, Percent::ofBase, &MotorRecord::ratedPower},
    {195, "perdite nel ferro [W]               :", &MotorRecord::ironLosses, Format::scientific, Percent::ofBase, &MotorRecord::ratedPower},
    {210, "corrente assorbita a vuoto [A]      :", &MotorRecord::noLoadCurrent, Format::scientific, Percent::ofBase, &MotorRecord::ratedCurrent},
    {225, "fattore potenza a vuoto             :", &MotorRecord::noLoadPf, Format::fixed, Percent::none, nullptr},
    {240, "resistenza trasversale [\xEA]          :", &MotorRecord::shuntResistance, Format::scientific, Percent::none, nullptr},
    {255, "reattanza trasversale [\xEA]           :", &MotorRecord::shuntReactance, Format::scientific, Percent::none, nullptr},
    {270, "perdite nel rame [W]                :", &MotorRecord::copperLosses, Format::scientific, Percent::ofBase, &MotorRecord::ratedPower},
    {285, "tensione di cortocircuito [V]       :", &MotorRecord::scVoltageRated, Format::scientific, Percent::ofBase, &MotorRecord::ratedVoltage},
    {300, "corrente di avviamento [A]          :", &MotorRecord::startCurrent, Format::scientific, Percent::none, nullptr},
    {315, "fattore di potenza di cortocircuito :", &MotorRecord::scPf, Format::fixed, Percent::none, nullptr},
    {330, "resistenza longitudinale [\xEA]        :", &MotorRecord::seriesResistance, Format::scientific, Percent::none, nullptr},
    {345, "reattanza longitudinale [\xEA]         :", &MotorRecord::seriesReactance, Format::scientific, Percent::none, nullptr},
    {360, "coppia avviamento [Nm]              :", &MotorRecord::startTorque, Format::scientific, Percent::none, nullptr},
    {375, "coppia nominale [Nm]                :", &MotorRecord::ratedTorque, Format::scientific, Percent::none, nullptr},
    {390, "coppia massima [Nm]                 :", &MotorRecord::maxTorque, Format::scientific, Percent::none, nullptr},
    {405, "rendimento con corrente nominale    :", &MotorRecord::ratedEfficiency, Format::fixed, Percent::ofOne, nullptr},
    {420, "velocita' con corrente nominale     :", &MotorRecord::ratedSpeedCalc, Format::scientific, Percent::none, nullptr},
    {435, "fat. di pot. con corrente nominale  :", &MotorRecord::ratedPf, Format::fixed, Percent::none, nullptr},
    {450, "potenza resa [W] con corr. nominale :", &MotorRecord::ratedOutputPower, Format::scientific, Percent::none, nullptr},
};

// The percentage of a row, or nothing when the row has none. Computed now
// from the record's current fields, as (100 * value) / base.
bool percentageOf(const ResultRow& row, const MotorRecord& r, Real& percent) {
    const Real value = r.*row.value;
    switch (row.percent) {
        case Percent::none: return false;
        case Percent::ofBase: percent = (100 * value) / (r.*row.base); return true;
        case Percent::ofOne: percent = 100 * value; return true;
    }
    return false;
}

}  // namespace

void showResultsScreen() {
    const MotorRecord& r = motor::record;

    SetViewPort(0, 461, 469, 479, true);
    SetFillStyle(SolidFill, Blue);
    Bar(0, 0, 469, 479);
    SetColor(Cyan);
    Line(469, 0, 469, 19);
    SetColor(Yellow);
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, TopText);
    OutTextXY(2, 5, "Torna al menu principale col tasto ESC.");

    SetViewPort(0, 0, 469, 460, true);
    SetFillStyle(SolidFill, Cyan);
    Bar(0, 0, 469, 479);
    SetColor(Black);
    SetTextStyle(DefaultFont, HorizDir, 2);
    OutTextXY(130, 2, "DATI DI TARGA");

    SetTextStyle(DefaultFont, HorizDir, 1);
    for (const NameplateRow& row : nameplateRow) {
        OutTextXY(2, row.y, row.label);
        OutTextXY(motor::isTextField(row.field) ? 210 : 202, row.y, r.fieldText[row.field]);
    }

    SetTextStyle(DefaultFont, HorizDir, 2);
    OutTextXY(50, 157, "VALORI CALCOLATI," + motor::fixedText(r.referenceTemp, 2, 0) + "[\xF8" "C]");

    SetTextStyle(DefaultFont, HorizDir, 1);
    for (const ResultRow& row : resultRow) {
        OutTextXY(2, row.y, row.label);
        const Real value = r.*row.value;
        OutTextXY(302, row.y,
                  row.format == Format::scientific ? motor::scientificText(value, 10) : motor::fixedText(value, 7, 4));
        if (Real percent = 0; percentageOf(row, r, percent)) OutTextXY(400, row.y, motor::percentText(percent));
    }

    while (ReadKey() != keyEscape) {
    }
}

}  // namespace screens
