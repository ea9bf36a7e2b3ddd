// The list of the motor record's fields, in one place: every input field with
// its number, name, kind, place in the archive's record image and the label
// the form and the results screen show, and every computed quantity with its
// name and place in the image. The record, the model's checks of its results,
// the archive format, the screens and the tools all read these tables.
#pragma once

#include <array>
#include <string>

#include "motor/motor_record.h"

namespace motor {

enum class FieldKind { number, text };

struct InputField {
    int number;         // 1 to 20, the order of the data-entry form
    const char* name;   // the record member's name
    FieldKind kind;
    int imageOffset;    // where the field starts in the record image the archive blocks are cut from
    const char* label;  // the form's label (code page 437 bytes), also the results screen's for 1 to 9
    Real MotorRecord::*realMember = nullptr;       // a number's member
    std::string MotorRecord::*textMember = nullptr;  // a text's member
};

// The record image gives every Real 6 bytes and every text 256 (a length byte
// and 255 character places). The numbers are not in field order there:
// polePairs follows referenceTemp, and ratedSpeed lies beyond the computed
// quantities; "\xEA" is the omega of the ohm, "\xF8" the degree sign.
inline constexpr std::array<InputField, fieldCount> inputFields{{
    {1, "ratedPower", FieldKind::number, 0, "potenza nominale [W]   :", &MotorRecord::ratedPower},
    {2, "ratedVoltage", FieldKind::number, 6, "tensione nominale [V]  :", &MotorRecord::ratedVoltage},
    {3, "ratedCurrent", FieldKind::number, 12, "corrente nominale [A]  :", &MotorRecord::ratedCurrent},
    {4, "frequency", FieldKind::number, 18, "frequenza [Hz]         :", &MotorRecord::frequency},
    {5, "polePairs", FieldKind::number, 90, "coppie polari          :", &MotorRecord::polePairs},
    {6, "ratedSpeed", FieldKind::number, 330, "velocita' [giri/min]   :", &MotorRecord::ratedSpeed},
    {7, "manufacturer", FieldKind::text, 348, "costruttore            :", nullptr, &MotorRecord::manufacturer},
    {8, "serialNumber", FieldKind::text, 604, "N\xF8 matricola           :", nullptr, &MotorRecord::serialNumber},
    {9, "lastTestDate", FieldKind::text, 860, "precedente verifica    :", nullptr, &MotorRecord::lastTestDate},
    {10, "noLoadCurrent", FieldKind::number, 24, "corrente assorbita [A] :", &MotorRecord::noLoadCurrent},
    {11, "noLoadPower", FieldKind::number, 30, "potenza assorbita [W]  :", &MotorRecord::noLoadPower},
    {12, "reducedVoltage", FieldKind::number, 36, "tensione di prova [V]  :", &MotorRecord::reducedVoltage},
    {13, "reducedCurrent", FieldKind::number, 42, "corrente assorbita [A] :", &MotorRecord::reducedCurrent},
    {14, "reducedPower", FieldKind::number, 48, "potenza assorbita [W]  :", &MotorRecord::reducedPower},
    {15, "scVoltage", FieldKind::number, 54, "tensione di prova [V]  :", &MotorRecord::scVoltage},
    {16, "scCurrent", FieldKind::number, 60, "corrente assorbita [A] :", &MotorRecord::scCurrent},
    {17, "scPower", FieldKind::number, 66, "potenza assorbita [W]  :", &MotorRecord::scPower},
    {18, "statorResistance", FieldKind::number, 72, "res. ohm. stat. a y [\xEA]:", &MotorRecord::statorResistance},
    {19, "measureTemp", FieldKind::number, 78, "temperat. misura [\xF8" "C]  :", &MotorRecord::measureTemp},
    {20, "referenceTemp", FieldKind::number, 84, "temperat. conven. [\xF8" "C] :", &MotorRecord::referenceTemp},
}};

// The input field with that number (1 to 20).
constexpr const InputField& inputField(int number) { return inputFields[static_cast<std::size_t>(number - 1)]; }

struct ComputedQuantity {
    const char* name;  // the record member's name
    Real MotorRecord::*member;
    int imageOffset;   // where it stands in the record image, -1 where it has no place
};

// Every computed quantity, in the record's order.
inline constexpr std::array<ComputedQuantity, 40> computedQuantities{{
    {"ironLosses", &MotorRecord::ironLosses, 102},
    {"mechLosses", &MotorRecord::mechLosses, 96},
    {"noLoadPf", &MotorRecord::noLoadPf, 108},
    {"shuntResistance", &MotorRecord::shuntResistance, 114},
    {"shuntReactance", &MotorRecord::shuntReactance, 120},
    {"seriesResistance", &MotorRecord::seriesResistance, 156},
    {"seriesReactance", &MotorRecord::seriesReactance, 162},
    {"copperLosses", &MotorRecord::copperLosses, 132},
    {"scVoltageRated", &MotorRecord::scVoltageRated, 126},
    {"startCurrent", &MotorRecord::startCurrent, 144},
    {"scPf", &MotorRecord::scPf, 138},
    {"effEstimate", &MotorRecord::effEstimate, 168},
    {"phi0", &MotorRecord::phi0, 174},
    {"phiSc", &MotorRecord::phiSc, 180},
    {"x0", &MotorRecord::x0, -1},
    {"y0", &MotorRecord::y0, -1},
    {"xSc", &MotorRecord::xSc, -1},
    {"ySc", &MotorRecord::ySc, -1},
    {"startStatorLossI", &MotorRecord::startStatorLossI, 186},
    {"powerScale", &MotorRecord::powerScale, 198},
    {"torqueScale", &MotorRecord::torqueScale, 204},
    {"startTorque", &MotorRecord::startTorque, 192},
    {"xMid", &MotorRecord::xMid, -1},
    {"yMid", &MotorRecord::yMid, -1},
    {"xC", &MotorRecord::xC, -1},
    {"yC", &MotorRecord::yC, -1},
    {"radius", &MotorRecord::radius, -1},
    {"geomAux", &MotorRecord::geomAux, -1},
    {"powerLineSlope", &MotorRecord::powerLineSlope, 342},
    {"torqueLineSlope", &MotorRecord::torqueLineSlope, 336},
    {"xN", &MotorRecord::xN, -1},
    {"yN", &MotorRecord::yN, -1},
    {"ratedPf", &MotorRecord::ratedPf, -1},
    {"ratedTorque", &MotorRecord::ratedTorque, 210},
    {"ratedOutputPower", &MotorRecord::ratedOutputPower, 216},
    {"ratedSpeedCalc", &MotorRecord::ratedSpeedCalc, -1},
    {"ratedEfficiency", &MotorRecord::ratedEfficiency, -1},
    {"xT", &MotorRecord::xT, -1},
    {"yT", &MotorRecord::yT, -1},
    {"maxTorque", &MotorRecord::maxTorque, -1},
}};

}  // namespace motor
