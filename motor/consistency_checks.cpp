#include "motor/consistency_checks.h"

#include <cassert>
#include <cmath>

#include "motor/number_text.h"

namespace motor {

namespace {

// The arithmetic of the rules, which must neither divide by zero nor leave
// the range of the 48-bit real the numbers are stored in: the data-entry form
// refuses a field that is not above 0, but an archive can bring one in. A
// divisor that is 0 as a 48-bit real (or none at all), or a quotient beyond
// that range, is refused: the quotient reads 0 and the refusal is noted; the
// rules then give code 13.
struct RuleArithmetic {
    bool refused = false;

    static bool storable(Real value) { return std::isfinite(roundToReal48(value)); }

    Real quotient(Real dividend, Real divisor) {
        if (!storable(divisor) || roundToReal48(divisor) == 0) {
            refused = true;
            return 0;
        }
        const Real q = dividend / divisor;
        if (!storable(q)) {
            refused = true;
            return 0;
        }
        return q;
    }
};

// The rules, each true when it fails. Every expression is evaluated left to
// right exactly as written, with the literal 1.732; a compound test stops as
// soon as its outcome is known, so a division behind it may never run.
bool failsRule12(const MotorRecord& r, RuleArithmetic&) { return !(r.referenceTemp == 75 || r.referenceTemp == 115); }

bool failsRule11(const MotorRecord& r, RuleArithmetic&) { return r.measureTemp < 0 || r.measureTemp > 50; }

bool failsRule10(const MotorRecord& r, RuleArithmetic& a) {
    return !(a.quotient(r.scPower, r.scCurrent * r.scCurrent * 3) > r.statorResistance);
}

Real noLoadPowerFactor(const MotorRecord& r, RuleArithmetic& a) {
    return a.quotient(r.noLoadPower, 1.732 * r.ratedVoltage * r.noLoadCurrent);
}

bool failsRule9(const MotorRecord& r, RuleArithmetic& a) {
    return !(a.quotient(r.scPower, 1.732 * r.scVoltage * r.scCurrent) > noLoadPowerFactor(r, a));
}

bool failsRule8(const MotorRecord& r, RuleArithmetic&) {
    return r.scVoltage >= r.ratedVoltage || r.scCurrent > r.ratedCurrent ||
           1.732 * r.scVoltage * r.scCurrent * 0.7 < r.scPower;
}

bool failsRule7(const MotorRecord& r, RuleArithmetic& a) {
    return !(r.reducedCurrent < r.noLoadCurrent) || !(r.reducedPower < r.noLoadPower) ||
           !(r.reducedVoltage < r.ratedVoltage) ||
           !(a.quotient(r.reducedPower, 1.732 * r.reducedVoltage * r.reducedCurrent) > noLoadPowerFactor(r, a));
}

bool failsRule6(const MotorRecord& r, RuleArithmetic& a) { return noLoadPowerFactor(r, a) > 0.5; }

bool failsRule5(const MotorRecord& r, RuleArithmetic&) {
    return r.noLoadCurrent >= r.ratedCurrent || r.noLoadPower > r.ratedPower;
}

bool failsRule4(const MotorRecord& r, RuleArithmetic& a) { return a.quotient(60 * r.frequency, r.polePairs) < r.ratedSpeed; }

bool failsRule3(const MotorRecord& r, RuleArithmetic&) { return r.polePairs > 10; }

bool failsRule2(const MotorRecord& r, RuleArithmetic&) { return r.frequency < 30 || r.frequency > 70; }

bool failsRule1(const MotorRecord& r, RuleArithmetic& a) {
    Real ratio = a.quotient(r.ratedPower, 1.732 * r.ratedVoltage * r.ratedCurrent);
    return ratio < 0.3 || ratio > 0.9;
}

// A numeric field that holds no number (the form stores NaN for a text that
// does not read back) or an infinity is no 48-bit real: no rule can judge it.
bool allFieldsFinite(MotorRecord& r) {
    for (int field = 1; field <= fieldCount; ++field)
        if (!isTextField(field) && !std::isfinite(numericField(r, field))) return false;
    return true;
}

struct Rule {
    int code;
    bool (*fails)(const MotorRecord&, RuleArithmetic&);
};

// In the order of evaluation: codes 12 down to 1, so that the last failure
// written, the one reported, is the smallest code.
constexpr Rule rules[] = {
    {12, failsRule12}, {11, failsRule11}, {10, failsRule10}, {9, failsRule9},
    {8, failsRule8},   {7, failsRule7},   {6, failsRule6},   {5, failsRule5},
    {4, failsRule4},   {3, failsRule3},   {2, failsRule2},   {1, failsRule1},
};

// First lines padded to 58 characters; code page 437 bytes (\x85 is à, \x8A è,
// \xF8 the degree sign). "Temperarura" is the program's own spelling.
constexpr WarningLines warningTable[] = {
    {"Potenza, tensione, corrente nominali non compatibili tra  ", "di loro."},
    {"Frequenza atipica per i motori asincroni.                 ", ""},
    {"Numero di coppie polari atipico per i motori asincroni.   ", ""},
    {"Velocit\x85 non compatibile col numero di coppie polari.     ", ""},
    {"Nella prova a vuoto con tensione nominale, la corrente e/o",
     "la potenza non sono compatibili coi dati di targa."},
    {"Dati della prova a vuoto con tensione nominale non possi -", "li."},
    {"Valori della prova a vuoto a tensione ridotta non compati-",
     "bili con quelli della prova a vuoto a tensione nominale."},
    {"Valori della prova di cortocircuito non compatibili coi   ", "dati di targa."},
    {"Valori della prova di cortocircuito non compatibili tra di",
     "loro o coi dati delle prove a vuoto."},
    {"Valore della resistenza ohmica di una fase statorica a    ",
     "stella non compatibile coi dati della prova di cortocirc. "},
    {"Temperarura di misura inadeguata. Deve essere contenuta   ", "tra 0 e 50 [\xF8" "C]."},
    {"La temperatura convenzionale vale o 75 o 115 [\xF8" "C].        ", ""},
    {"Dati non congrui tra di loro: il modello del motore non \x8A ",
     "calcolabile. Correggere i valori inseriti."},
};

}  // namespace

void checkMotorData(MotorRecord& r) {
    r.dataValid = 1;
    RuleArithmetic arithmetic;
    arithmetic.refused = !allFieldsFinite(r);
    for (const Rule& rule : rules) {
        if (rule.fails(r, arithmetic)) {
            r.dataValid = 0;
            r.errorCode = rule.code;
        }
    }
    // A rule that divided by zero was not judged at all: whatever the other
    // rules said, the data cannot be checked, let alone modelled.
    if (arithmetic.refused) {
        r.dataValid = 0;
        r.errorCode = uncomputableCode;
    }
}

WarningLines warningFor(int code) {
    assert(code >= 1 && code <= uncomputableCode && "warningFor: no such code");
    if (code < 1 || code > uncomputableCode) return {"", ""};
    return warningTable[code - 1];
}

}  // namespace motor
