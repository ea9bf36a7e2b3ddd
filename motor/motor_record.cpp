#include "motor/motor_record.h"

#include <cassert>

namespace motor {

MotorRecord record;

void initSampleMotor(MotorRecord& r) {
    r.ratedPower = 9200;
    r.ratedVoltage = 380;
    r.ratedCurrent = 19.5;
    r.frequency = 50;
    r.polePairs = 1;
    r.ratedSpeed = 2935;
    r.manufacturer = "ASGEN";
    r.serialNumber = "00127609";
    r.lastTestDate = "24/10/1992";
    r.noLoadCurrent = 6.8;
    r.noLoadPower = 777;
    r.reducedVoltage = 249.9;
    r.reducedCurrent = 3.225;
    r.reducedPower = 504;
    r.scVoltage = 78.5;
    r.scCurrent = 19.5;
    r.scPower = 968;
    r.statorResistance = 0.3446;
    r.measureTemp = 22;
    r.referenceTemp = 75;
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
