// The motor record every part of the program works on.
//
// Holds the twenty input fields (nameplate data and test readings), the text of
// each field as the data-entry form shows it, the validity flag, the code of
// the consistency rule that failed, every quantity the motor model derives, and
// the table of points along the circle diagram. The program's record belongs
// to the shell's session; everything else takes a record by reference, so the
// model can work on a scratch copy and commit it only when every step succeeded.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "motor/real48.h"

namespace motor {

// Every number of the model is a Real (motor/real48.h): a double, which holds
// all of the 39-bit fraction of the 48-bit real the archives store.

// One point of the circle diagram plane, in amperes: x is the lagging reactive
// component of the line current, y the active component.
struct CirclePoint {
    Real x = 0;
    Real y = 0;
};

constexpr int fieldCount = 20;         // input fields, numbered 1 to 20
constexpr int circlePointCount = 170;  // circlePoints entries 1 to 170
constexpr int motorRegionEnd = 130;    // entries 1 to 130 are ever evaluated

// The texts of the twenty input fields as the form shows them, by field
// number; entry 0 is scratch and no field's.
using FieldTexts = std::array<std::string, fieldCount + 1>;

// Whether two sets of field texts agree in all twenty fields (entry 0 aside).
bool sameFieldTexts(const FieldTexts& a, const FieldTexts& b);

struct MotorRecord {
    // Input fields, in the order of the data-entry form (field numbers 1 to 20).
    Real ratedPower = 0;        //  1 W
    Real ratedVoltage = 0;      //  2 V (line)
    Real ratedCurrent = 0;      //  3 A (line)
    Real frequency = 0;         //  4 Hz
    Real polePairs = 0;         //  5 held as a Real; nothing forces it whole
    Real ratedSpeed = 0;        //  6 rpm
    std::string manufacturer;   //  7 code page 437 bytes
    std::string serialNumber;   //  8
    std::string lastTestDate;   //  9
    Real noLoadCurrent = 0;     // 10 A
    Real noLoadPower = 0;       // 11 W
    Real reducedVoltage = 0;    // 12 V
    Real reducedCurrent = 0;    // 13 A
    Real reducedPower = 0;      // 14 W
    Real scVoltage = 0;         // 15 V
    Real scCurrent = 0;         // 16 A
    Real scPower = 0;           // 17 W
    Real statorResistance = 0;  // 18 ohm, one phase of the equivalent star
    Real measureTemp = 0;       // 19 degrees C
    Real referenceTemp = 0;     // 20 degrees C

    // Entry 0 is scratch for any number a screen draws; entries 1 to 20 are
    // the field texts as the form shows them (code page 437 bytes).
    FieldTexts fieldText;

    std::uint8_t dataValid = 0;  // 1 when the checks passed and the results belong to the inputs
    int errorCode = 0;           // code of the failed consistency rule (1 to 13)

    // Equivalent circuit and the two measured points of the diagram.
    Real ironLosses = 0;
    Real mechLosses = 0;
    Real noLoadPf = 0;
    Real shuntResistance = 0;
    Real shuntReactance = 0;
    Real seriesResistance = 0;
    Real seriesReactance = 0;
    Real copperLosses = 0;
    Real scVoltageRated = 0;
    Real startCurrent = 0;
    Real scPf = 0;
    Real effEstimate = 0;
    Real phi0 = 0;
    Real phiSc = 0;
    Real x0 = 0, y0 = 0;
    Real xSc = 0, ySc = 0;
    Real startStatorLossI = 0;
    Real powerScale = 0;
    Real torqueScale = 0;
    Real startTorque = 0;

    // Circle diagram construction.
    Real xMid = 0, yMid = 0;
    Real xC = 0, yC = 0;
    Real radius = 0;
    Real geomAux = 0;
    Real powerLineSlope = 0;
    Real torqueLineSlope = 0;
    Real xN = 0, yN = 0;
    Real ratedPf = 0;
    Real ratedTorque = 0;
    Real ratedOutputPower = 0;
    Real ratedSpeedCalc = 0;
    Real ratedEfficiency = 0;
    Real xT = 0, yT = 0;
    Real maxTorque = 0;

    // Entries 1 to 170; entry 0 is unused so that an entry's index is its number.
    std::array<CirclePoint, circlePointCount + 1> circlePoints{};
};

// Sets the twenty input fields to the built-in sample motor. Touches neither
// fieldText nor dataValid.
void initSampleMotor(MotorRecord& r);

// The divisor of the efficiency estimate, effEstimate = ratedPower / divisor:
// the rated power and the iron, mechanical and copper losses, over 0.995. The
// model computes the estimate; the archive works it out anew from the record
// for the filler it writes.
Real effEstimateDivisor(const MotorRecord& r);

// Fields 7, 8 and 9 are texts; all others are numbers (motor/record_fields.h).
bool isTextField(int field);

// The numeric input field with that number (1..20, not 7..9).
Real& numericField(MotorRecord& r, int field);
// The text input field with that number (7, 8 or 9).
std::string& textField(MotorRecord& r, int field);

}  // namespace motor
