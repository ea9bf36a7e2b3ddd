// The nineteen rows of computed values of the results screen: label, number
// form, percentage base and unit of each, in the order of the screen. The results
// screen draws them; the tools print the same rows.
#pragma once

#include <array>
#include <string>

#include "motor/motor_record.h"

namespace motor {

// Scientific form of width 10, or fixed form 7:4.
enum class NumberForm { scientific, fixed };

// A row shows no percentage, the value as a percentage of a rated value, or
// a fraction (the efficiency) as a percentage.
enum class PercentBase { none, ratedPower, ratedCurrent, ratedVoltage, ofOne };

struct ResultRow {
    const char* name;   // the record member's name
    const char* label;  // code page 437 bytes, "\xEA" the ohm's omega
    Real MotorRecord::*value;
    NumberForm form;
    PercentBase base;
    const char* unit;   // the value's unit, code page 437 bytes; "" for a pure number
};

inline constexpr std::array<ResultRow, 19> resultRows{{
    {"mechLosses", "perdite meccaniche [W]              :", &MotorRecord::mechLosses, NumberForm::scientific, PercentBase::ratedPower, "W"},
    {"ironLosses", "perdite nel ferro [W]               :", &MotorRecord::ironLosses, NumberForm::scientific, PercentBase::ratedPower, "W"},
    {"noLoadCurrent", "corrente assorbita a vuoto [A]      :", &MotorRecord::noLoadCurrent, NumberForm::scientific, PercentBase::ratedCurrent, "A"},
    {"noLoadPf", "fattore potenza a vuoto             :", &MotorRecord::noLoadPf, NumberForm::fixed, PercentBase::none, ""},
    {"shuntResistance", "resistenza trasversale [\xEA]          :", &MotorRecord::shuntResistance, NumberForm::scientific, PercentBase::none, "\xEA"},
    {"shuntReactance", "reattanza trasversale [\xEA]           :", &MotorRecord::shuntReactance, NumberForm::scientific, PercentBase::none, "\xEA"},
    {"copperLosses", "perdite nel rame [W]                :", &MotorRecord::copperLosses, NumberForm::scientific, PercentBase::ratedPower, "W"},
    {"scVoltageRated", "tensione di cortocircuito [V]       :", &MotorRecord::scVoltageRated, NumberForm::scientific, PercentBase::ratedVoltage, "V"},
    {"startCurrent", "corrente di avviamento [A]          :", &MotorRecord::startCurrent, NumberForm::scientific, PercentBase::none, "A"},
    {"scPf", "fattore di potenza di cortocircuito :", &MotorRecord::scPf, NumberForm::fixed, PercentBase::none, ""},
    {"seriesResistance", "resistenza longitudinale [\xEA]        :", &MotorRecord::seriesResistance, NumberForm::scientific, PercentBase::none, "\xEA"},
    {"seriesReactance", "reattanza longitudinale [\xEA]         :", &MotorRecord::seriesReactance, NumberForm::scientific, PercentBase::none, "\xEA"},
    {"startTorque", "coppia avviamento [Nm]              :", &MotorRecord::startTorque, NumberForm::scientific, PercentBase::none, "Nm"},
    {"ratedTorque", "coppia nominale [Nm]                :", &MotorRecord::ratedTorque, NumberForm::scientific, PercentBase::none, "Nm"},
    {"maxTorque", "coppia massima [Nm]                 :", &MotorRecord::maxTorque, NumberForm::scientific, PercentBase::none, "Nm"},
    {"ratedEfficiency", "rendimento con corrente nominale    :", &MotorRecord::ratedEfficiency, NumberForm::fixed, PercentBase::ofOne, ""},
    {"ratedSpeedCalc", "velocita' con corrente nominale     :", &MotorRecord::ratedSpeedCalc, NumberForm::scientific, PercentBase::none, "giri/min"},
    {"ratedPf", "fat. di pot. con corrente nominale  :", &MotorRecord::ratedPf, NumberForm::fixed, PercentBase::none, ""},
    {"ratedOutputPower", "potenza resa [W] con corr. nominale :", &MotorRecord::ratedOutputPower, NumberForm::scientific, PercentBase::none, "W"},
}};

// The row's value in its form, as the screen shows it.
std::string resultText(const ResultRow& row, const MotorRecord& r);

// The row's percentage, worked out now from the record as (100 * value) /
// base, or 100 * value for a fraction; false for a row without one.
bool resultPercentage(const ResultRow& row, const MotorRecord& r, Real& percent);

}  // namespace motor
