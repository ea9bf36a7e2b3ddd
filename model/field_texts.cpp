#include "model/field_texts.h"

#include <cstddef>
#include <limits>

#include "model/motor_model.h"
#include "motor/consistency_checks.h"
#include "motor/number_text.h"

namespace model {

using motor::fieldCount;
using motor::isTextField;
using motor::numericField;
using motor::textField;

void makeFieldTexts(MotorRecord& r) {
    for (int f = 1; f <= fieldCount; ++f)
        r.fieldText[static_cast<std::size_t>(f)] =
            isTextField(f) ? textField(r, f) : motor::scientificText(numericField(r, f), 10);
}

namespace {

// Every field text back into the record, all at once.
void storeFieldTexts(MotorRecord& r) {
    for (int f = 1; f <= fieldCount; ++f) {
        const std::string& text = r.fieldText[static_cast<std::size_t>(f)];
        if (isTextField(f)) {
            textField(r, f) = text;
        } else if (!motor::parseNumber(text, numericField(r, f))) {
            // Only a field that held no finite number when the form opened
            // (never one typed there or read from an archive) shows a text
            // that does not read back; it stays unusable so that the checks
            // refuse it with code 13 rather than letting an old value pass.
            numericField(r, f) = std::numeric_limits<Real>::quiet_NaN();
        }
    }
}

}  // namespace

bool leaveWithFieldTexts(MotorRecord& r) {
    storeFieldTexts(r);
    motor::checkMotorData(r);
    // The model may still find the data impossible to compute; it then
    // leaves dataValid 0 and errorCode 13, which is warned like a failed rule.
    if (r.dataValid == 1) computeMotorModel(r);
    return r.dataValid == 1;
}

}  // namespace model
