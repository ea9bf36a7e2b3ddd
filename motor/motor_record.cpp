#include "motor/motor_record.h"

#include "motor/number_text.h"
#include "motor/record_fields.h"

#include <algorithm>
#include <cassert>

namespace motor {

namespace {

// The sample motor's nameplate and test readings, by field number (entry 0
// unused); the texts of fields 7 to 9 stand apart.
constexpr Real sampleNumber[fieldCount + 1] = {
    0, 9200, 380, 19.5, 50, 1, 2935, 0, 0, 0, 6.8, 777, 249.9, 3.225, 504, 78.5, 19.5, 968, 0.3446, 22, 75,
};
constexpr const char* sampleText[fieldCount + 1] = {
    "", "", "", "", "", "", "", "ASGEN", "00127609", "24/10/1992", "", "", "", "", "", "", "", "", "", "", "",
};

}  // namespace

void initSampleMotor(MotorRecord& r) {
    // Input fields are kept at the precision of the 48-bit real the archives
    // store, so that saving and loading gives them back bit for bit.
    for (int field = 1; field <= fieldCount; ++field) {
        if (isTextField(field))
            textField(r, field) = sampleText[field];
        else
            numericField(r, field) = roundToReal48(sampleNumber[field]);
    }
}

Real effEstimateDivisor(const MotorRecord& r) {
    return (((r.ratedPower + r.ironLosses) + r.mechLosses) + r.copperLosses) / 0.995;
}

bool sameFieldTexts(const FieldTexts& a, const FieldTexts& b) {
    return std::equal(a.begin() + 1, a.end(), b.begin() + 1);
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
