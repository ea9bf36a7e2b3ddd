#include "motor/motor_record.h"

#include "motor/number_text.h"
#include "motor/record_fields.h"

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

bool isTextField(int field) { return inputField(field).kind == FieldKind::text; }

Real& numericField(MotorRecord& r, int field) {
    assert(field >= 1 && field <= fieldCount && !isTextField(field) && "numericField: not a numeric field number");
    return r.*inputField(field).realMember;
}

std::string& textField(MotorRecord& r, int field) {
    assert(field >= 1 && field <= fieldCount && isTextField(field) && "textField: not a text field number");
    return r.*inputField(field).textMember;
}

}  // namespace motor
