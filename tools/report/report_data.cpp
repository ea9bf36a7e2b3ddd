#include "report_data.h"

#include <array>
#include <charconv>

#include "motor/consistency_checks.h"
#include "motor/number_text.h"

namespace report {

namespace {

// The symbols of the PC character set for bytes 0-31, and 127-255, in UTF-8.
constexpr const char* lowSymbols[32] = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
};
constexpr const char* highSymbols[129] = {
    "⌂",
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00A0",
};

// The results screen's labels, in code page 437 bytes as the screen draws them.
struct NameplateLayout {
    int field;
    const char* name;
    const char* label;
};
constexpr NameplateLayout nameplateLayout[] = {
    {1, "ratedPower", "potenza nominale [W]   :"},
    {2, "ratedVoltage", "tensione nominale [V]  :"},
    {3, "ratedCurrent", "corrente nominale [A]  :"},
    {4, "frequency", "frequenza [Hz]         :"},
    {5, "polePairs", "coppie polari          :"},
    {6, "ratedSpeed", "velocita' [giri/min]   :"},
    {7, "manufacturer", "costruttore            :"},
    {8, "serialNumber", "N\xF8 matricola           :"},
    {9, "lastTestDate", "precedente verifica    :"},
};

enum class Form { scientific, fixed74 };
enum class Base { none, ratedPower, ratedCurrent, ratedVoltage, hundred };

struct ResultLayout {
    const char* name;
    const char* label;
    Real MotorRecord::*field;
    Form form;
    Base base;
};
constexpr ResultLayout resultLayout[] = {
    {"mechLosses", "perdite meccaniche [W]              :", &MotorRecord::mechLosses, Form::scientific, Base::ratedPower},
    {"ironLosses", "perdite nel ferro [W]               :", &MotorRecord::ironLosses, Form::scientific, Base::ratedPower},
    {"noLoadCurrent", "corrente assorbita a vuoto [A]      :", &MotorRecord::noLoadCurrent, Form::scientific, Base::ratedCurrent},
    {"noLoadPf", "fattore potenza a vuoto             :", &MotorRecord::noLoadPf, Form::fixed74, Base::none},
    {"shuntResistance", "resistenza trasversale [\xEA]          :", &MotorRecord::shuntResistance, Form::scientific, Base::none},
    {"shuntReactance", "reattanza trasversale [\xEA]           :", &MotorRecord::shuntReactance, Form::scientific, Base::none},
    {"copperLosses", "perdite nel rame [W]                :", &MotorRecord::copperLosses, Form::scientific, Base::ratedPower},
    {"scVoltageRated", "tensione di cortocircuito [V]       :", &MotorRecord::scVoltageRated, Form::scientific, Base::ratedVoltage},
    {"startCurrent", "corrente di avviamento [A]          :", &MotorRecord::startCurrent, Form::scientific, Base::none},
    {"scPf", "fattore di potenza di cortocircuito :", &MotorRecord::scPf, Form::fixed74, Base::none},
    {"seriesResistance", "resistenza longitudinale [\xEA]        :", &MotorRecord::seriesResistance, Form::scientific, Base::none},
    {"seriesReactance", "reattanza longitudinale [\xEA]         :", &MotorRecord::seriesReactance, Form::scientific, Base::none},
    {"startTorque", "coppia avviamento [Nm]              :", &MotorRecord::startTorque, Form::scientific, Base::none},
    {"ratedTorque", "coppia nominale [Nm]                :", &MotorRecord::ratedTorque, Form::scientific, Base::none},
    {"maxTorque", "coppia massima [Nm]                 :", &MotorRecord::maxTorque, Form::scientific, Base::none},
    {"ratedEfficiency", "rendimento con corrente nominale    :", &MotorRecord::ratedEfficiency, Form::fixed74, Base::hundred},
    {"ratedSpeedCalc", "velocita' con corrente nominale     :", &MotorRecord::ratedSpeedCalc, Form::scientific, Base::none},
    {"ratedPf", "fat. di pot. con corrente nominale  :", &MotorRecord::ratedPf, Form::fixed74, Base::none},
    {"ratedOutputPower", "potenza resa [W] con corr. nominale :", &MotorRecord::ratedOutputPower, Form::scientific, Base::none},
};

struct QuantityField {
    const char* name;
    Real MotorRecord::*field;
};
#define ASINCRONO_QUANTITY(f) {#f, &MotorRecord::f}
constexpr QuantityField inputFields[] = {
    ASINCRONO_QUANTITY(ratedPower), ASINCRONO_QUANTITY(ratedVoltage), ASINCRONO_QUANTITY(ratedCurrent),
    ASINCRONO_QUANTITY(frequency), ASINCRONO_QUANTITY(polePairs), ASINCRONO_QUANTITY(ratedSpeed),
    ASINCRONO_QUANTITY(noLoadCurrent), ASINCRONO_QUANTITY(noLoadPower), ASINCRONO_QUANTITY(reducedVoltage),
    ASINCRONO_QUANTITY(reducedCurrent), ASINCRONO_QUANTITY(reducedPower), ASINCRONO_QUANTITY(scVoltage),
    ASINCRONO_QUANTITY(scCurrent), ASINCRONO_QUANTITY(scPower), ASINCRONO_QUANTITY(statorResistance),
    ASINCRONO_QUANTITY(measureTemp), ASINCRONO_QUANTITY(referenceTemp),
};
constexpr QuantityField computedFields[] = {
    ASINCRONO_QUANTITY(ironLosses), ASINCRONO_QUANTITY(mechLosses), ASINCRONO_QUANTITY(noLoadPf),
    ASINCRONO_QUANTITY(shuntResistance), ASINCRONO_QUANTITY(shuntReactance),
    ASINCRONO_QUANTITY(seriesResistance), ASINCRONO_QUANTITY(seriesReactance),
    ASINCRONO_QUANTITY(copperLosses), ASINCRONO_QUANTITY(scVoltageRated), ASINCRONO_QUANTITY(startCurrent),
    ASINCRONO_QUANTITY(scPf), ASINCRONO_QUANTITY(effEstimate), ASINCRONO_QUANTITY(phi0),
    ASINCRONO_QUANTITY(phiSc), ASINCRONO_QUANTITY(x0), ASINCRONO_QUANTITY(y0), ASINCRONO_QUANTITY(xSc),
    ASINCRONO_QUANTITY(ySc), ASINCRONO_QUANTITY(startStatorLossI), ASINCRONO_QUANTITY(powerScale),
    ASINCRONO_QUANTITY(torqueScale), ASINCRONO_QUANTITY(startTorque), ASINCRONO_QUANTITY(xMid),
    ASINCRONO_QUANTITY(yMid), ASINCRONO_QUANTITY(xC), ASINCRONO_QUANTITY(yC), ASINCRONO_QUANTITY(radius),
    ASINCRONO_QUANTITY(geomAux), ASINCRONO_QUANTITY(powerLineSlope), ASINCRONO_QUANTITY(torqueLineSlope),
    ASINCRONO_QUANTITY(xN), ASINCRONO_QUANTITY(yN), ASINCRONO_QUANTITY(ratedPf),
    ASINCRONO_QUANTITY(ratedTorque), ASINCRONO_QUANTITY(ratedOutputPower),
    ASINCRONO_QUANTITY(ratedSpeedCalc), ASINCRONO_QUANTITY(ratedEfficiency), ASINCRONO_QUANTITY(xT),
    ASINCRONO_QUANTITY(yT), ASINCRONO_QUANTITY(maxTorque),
};
#undef ASINCRONO_QUANTITY

Real percentageBase(const MotorRecord& r, Base base) {
    switch (base) {
        case Base::ratedPower: return r.ratedPower;
        case Base::ratedCurrent: return r.ratedCurrent;
        case Base::ratedVoltage: return r.ratedVoltage;
        case Base::hundred:
        case Base::none: break;
    }
    return 1;
}

}  // namespace

std::string cp437ToUtf8(const std::string& cp437) {
    std::string utf8;
    utf8.reserve(cp437.size());
    for (char ch : cp437) {
        auto byte = static_cast<unsigned char>(ch);
        if (byte < 32) {
            utf8 += lowSymbols[byte];
        } else if (byte < 127) {
            utf8 += ch;
        } else {
            utf8 += highSymbols[byte - 127];
        }
    }
    return utf8;
}

const std::vector<const char*>& resultNames() {
    static const std::vector<const char*> names = [] {
        std::vector<const char*> list;
        for (const auto& row : resultLayout) list.push_back(row.name);
        return list;
    }();
    return names;
}

std::string fullPrecision(Real value) {
    std::array<char, 64> text{};
    auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) return "?";
    return {text.data(), end};
}

int prepareMotor(MotorRecord& r) {
    for (int field = 1; field <= motor::fieldCount; ++field) {
        if (motor::isTextField(field)) {
            r.fieldText[static_cast<std::size_t>(field)] = motor::textField(r, field);
        } else {
            r.fieldText[static_cast<std::size_t>(field)] = motor::scientificText(motor::numericField(r, field), 10);
        }
    }
    // Every text of the form reads back; should one not (a value beyond the
    // texts' two exponent digits), the field keeps its value and the checks
    // judge that.
    for (int field = 1; field <= motor::fieldCount; ++field) {
        if (motor::isTextField(field)) continue;
        motor::parseNumber(r.fieldText[static_cast<std::size_t>(field)], motor::numericField(r, field));
    }
    motor::checkMotorData(r);
    if (r.dataValid == 0) return r.errorCode;
    if (!model::computeMotorModel(r)) return motor::uncomputableCode;
    return 0;
}

std::string sourceName(bool sample, const std::string& archivePath) {
    if (sample) return "sample";
    return archivePath == "sample" ? "./sample" : archivePath;
}

Rejection rejectionFor(const std::string& source, int code) {
    auto trimmed = [](std::string line) {
        line.erase(line.find_last_not_of(' ') + 1);
        return cp437ToUtf8(line);
    };
    motor::WarningLines warning = motor::warningFor(code);
    Rejection rejection{source, code, {trimmed(warning.first)}};
    if (*warning.second) rejection.lines.push_back(trimmed(warning.second));
    return rejection;
}

Report buildReport(const MotorRecord& r, const std::string& source) {
    Report report;
    report.source = source;
    report.title = cp437ToUtf8("VALORI CALCOLATI," + motor::fixedText(r.referenceTemp, 2, 0) + "[\xF8" "C]");
    MotorRecord fields = r;  // numericField reads through a non-const record
    for (const auto& row : nameplateLayout) {
        bool isNumber = !motor::isTextField(row.field);
        report.nameplate.push_back({row.field, row.name, cp437ToUtf8(row.label), isNumber,
                                    isNumber ? motor::numericField(fields, row.field) : 0,
                                    cp437ToUtf8(r.fieldText[static_cast<std::size_t>(row.field)])});
    }
    for (const auto& row : resultLayout) {
        Real value = r.*row.field;
        std::string text = row.form == Form::scientific ? motor::scientificText(value, 10)
                                                        : motor::fixedText(value, 7, 4);
        bool hasPercentage = row.base != Base::none;
        Real percentage = hasPercentage ? (100 * value) / percentageBase(r, row.base) : 0;
        report.results.push_back({row.name, cp437ToUtf8(row.label), value, text, hasPercentage, percentage,
                                  hasPercentage ? motor::percentText(percentage) : ""});
    }
    for (const auto& q : inputFields) {
        Real value = r.*q.field;
        report.inputs.push_back({q.name, value, motor::scientificText(value, 10)});
    }
    for (const auto& q : computedFields) report.quantities.push_back({q.name, r.*q.field});
    for (int entry = 1; entry <= motor::motorRegionEnd; ++entry) {
        report.points.push_back({entry, model::evaluateOperatingPoint(r, entry)});
    }
    report.circlePoints.assign(r.circlePoints.begin() + 1, r.circlePoints.end());
    return report;
}

}  // namespace report
