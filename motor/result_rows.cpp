/*
 * Formats one row's value and works out its percentage, both reading the record through the row's
 * member pointer, so a new row needs no code here.
 */
#include "motor/result_rows.h"

#include "motor/number_text.h"

namespace motor {

std::string resultText(const ResultRow& row, const MotorRecord& r) {
    const Real value = r.*row.value;
    return row.form == NumberForm::scientific ? scientificText(value, 10) : fixedText(value, 7, 4);
}

bool resultPercentage(const ResultRow& row, const MotorRecord& r, Real& percent) {
    const Real value = r.*row.value;
    switch (row.base) {
        // percent stays untouched on this path, so a caller must check the result before using it.
        case PercentBase::none: return false;
        case PercentBase::ratedPower: percent = (100 * value) / r.ratedPower; return true;
        case PercentBase::ratedCurrent: percent = (100 * value) / r.ratedCurrent; return true;
        case PercentBase::ratedVoltage: percent = (100 * value) / r.ratedVoltage; return true;
        case PercentBase::ofOne: percent = 100 * value; return true;
    }
    return false;
}

}  // namespace motor
