#include "motor/motor_record.h"

#include "motor/number_text.h"

#include <cassert>

namespace motor {

MotorRecord record;

void initSampleMotor(MotorRecord& r) {
    // Input fields are kept at the precision of the 48-bit real the archives
    // store, so that saving and loading gives them back bit for bit.
    r.ratedPower = roundToReal48(9200);
    r.ratedVoltage = roundToReal48(380);
    r.ratedCurrent = roundToReal48(19.5);
    r.frequency = roundToReal48(50);
    r.polePairs = roundToReal48(1);
    r.ratedSpeed = roundToReal48(2935);
    r.manufacturer = "ASGEN";
    r.serialNumber = "00127609";
    r.lastTestDate = "24/10/1992";
    r.noLoadCurrent = roundToReal48(6.8);
    r.noLoadPower = roundToReal48(777);
    r.reducedVoltage = roundToReal48(249.9);
    r.reducedCurrent = roundToReal48(3.225);
    r.reducedPower = roundToReal48(504);
    r.scVoltage = roundToReal48(78.5);
    r.scCurrent = roundToReal48(19.5);
    r.scPower = roundToReal48(968);
    r.statorResistance = roundToReal48(0.3446);
    r.measureTemp = roundToReal48(22);
    r.referenceTemp = roundToReal48(75);
}

Real& numericField(MotorRecord& r, int field) {
    switch (field) {
        case 1: return r.ratedPower;
        case 2: return r.ratedVoltage;
        case 3: return r.ratedCurrent;
        case 4: return r.frequency;
        case 5: return r.polePairs;
        case 6: return r.ratedSpeed;
        case 10: return r.noLoadCurrent;
        case 11: return r.noLoadPower;
        case 12: return r.reducedVoltage;
        case 13: return r.reducedCurrent;
        case 14: return r.reducedPower;
        case 15: return r.scVoltage;
        case 16: return r.scCurrent;
        case 17: return r.scPower;
        case 18: return r.statorResistance;
        case 19: return r.measureTemp;
        case 20: return r.referenceTemp;
        default: break;
    }
    assert(false && "numericField: not a numeric field number");
    return r.ratedPower;
}

std::string& textField(MotorRecord& r, int field) {
    switch (field) {
        case 7: return r.manufacturer;
        case 8: return r.serialNumber;
        case 9: return r.lastTestDate;
        default: break;
    }
    assert(false && "textField: not a text field number");
    return r.manufacturer;
}

}  // namespace motor
