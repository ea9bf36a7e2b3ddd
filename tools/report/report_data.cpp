/*
 * Turns a motor record into the rows and texts that the report writers print. prepareMotor comes
 * first: it leaves the field texts and model results that buildReport reads. buildReport then
 * walks the motor tables in their own order, which becomes the order of the output, and converts
 * code page 437 texts to UTF-8. A record that fails goes through rejectionFor and warningText
 * instead.
 */
#include "report_data.h"

#include <array>
#include <charconv>

#include "gfx/cp437.h"
#include "model/field_texts.h"
#include "motor/consistency_checks.h"
#include "motor/number_text.h"
#include "motor/record_fields.h"
#include "motor/result_rows.h"

namespace report {

// to_chars without a format gives the shortest form that reads back exactly. It writes no
// terminator, so the string is built from the two pointers.
std::string fullPrecision(Real value) {
    std::array<char, 64> text{};
    auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) return "?";
    return {text.data(), end};
}

int prepareMotor(MotorRecord& r) {
    model::makeFieldTexts(r);
    return model::leaveWithFieldTexts(r) ? 0 : r.errorCode;
}

std::string sourceName(bool sample, const std::string& archivePath) {
    if (sample) return "sample";
    return platform::cp437ToUtf8(archivePath == "sample" ? "./sample" : archivePath);
}

Rejection rejectionFor(const std::string& source, int code) {
    auto trimmed = [](std::string line) {
        // For a line of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        return platform::cp437ToUtf8(line);
    };
    motor::WarningLines warning = motor::warningFor(code);
    Rejection rejection{source, code, {trimmed(warning.first)}};
    // A second line that starts with the terminator is empty and is left out.
    if (*warning.second) rejection.lines.push_back(trimmed(warning.second));
    return rejection;
}

std::string warningText(const Rejection& rejection) {
    std::string text;
    for (const auto& line : rejection.lines) text += (text.empty() ? "" : " ") + line;
    return text;
}

Report buildReport(const MotorRecord& r, const std::string& source) {
    using platform::cp437ToUtf8;
    Report report;
    report.source = source;
    // The literal is split after \xF8 because C is a hex digit and would be taken into the escape.
    report.title = cp437ToUtf8("VALORI CALCOLATI," + motor::fixedText(r.referenceTemp, 2, 0) + "[\xF8" "C]");
    for (const auto& field : motor::inputFields) {
        const bool isNumber = field.kind == motor::FieldKind::number;
        if (field.number <= nameplateFields) {
            // realMember is followed only for number fields; a text field gets 0, and isNumber
            // tells writers to ignore it.
            report.nameplate.push_back({field.number, field.name, cp437ToUtf8(field.label), isNumber,
                                        isNumber ? r.*field.realMember : 0,
                                        cp437ToUtf8(r.fieldText[static_cast<std::size_t>(field.number)])});
        }
        if (isNumber) {
            const Real value = r.*field.realMember;
            report.inputs.push_back({field.name, value, motor::scientificText(value, 10)});
        }
    }
    for (const auto& row : motor::resultRows) {
        Real percentage = 0;
        const bool hasPercentage = motor::resultPercentage(row, r, percentage);
        report.results.push_back({row.name, cp437ToUtf8(row.label), r.*row.value, motor::resultText(row, r),
                                  hasPercentage, percentage, hasPercentage ? motor::percentText(percentage) : ""});
    }
    for (const auto& q : motor::computedQuantities) report.quantities.push_back({q.name, r.*q.member});
    for (int entry = 1; entry <= motor::motorRegionEnd; ++entry) {
        report.points.push_back({entry, model::evaluateOperatingPoint(r, entry)});
    }
    // Element 0 is skipped, so entry n of the record ends up at index n - 1.
    report.circlePoints.assign(r.circlePoints.begin() + 1, r.circlePoints.end());
    return report;
}

}  // namespace report
