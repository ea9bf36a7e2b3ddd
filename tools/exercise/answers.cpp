#include "tools/exercise/answers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "model/motor_model.h"

namespace exercise {

namespace {

// Six significant digits, in the C locale's "%g" form.
std::string number6(Real value) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.6g", value);
    return text.data();
}

// The same value as a JSON number: the double nearest to those six digits.
Real json6(Real value) { return std::strtod(number6(value).c_str(), nullptr); }

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A percentage text "( 12.3%)" as its number.
std::string percentageNumber(const std::string& text) {
    std::string inner = text.substr(1, text.size() - 3);
    return trimmed(inner);
}

struct Compared {
    const char* name;
    Real circle;
    Real exact;
};

std::vector<Compared> compared(const Comparison& c) {
    return {
        {"ratedCurrent", c.circle.current, c.exact.current},
        {"ratedPowerFactor", c.circle.powerFactor, c.exact.powerFactor},
        {"ratedEfficiency", c.circle.efficiency, c.exact.efficiency},
        {"ratedSlip", c.circle.slip, c.exact.slip},
        {"ratedTorque", c.circle.torque, c.exact.torque},
        {"maxTorque", c.circleMaxTorque, c.exactMaxTorque},
        {"startTorque", c.circleStartTorque, c.exactStartTorque},
    };
}

// What the results screen gives at rated current, with its slip.
struct ScreenRated {
    const char* name;
    Real value;
};
std::vector<ScreenRated> screenRated(const motor::MotorRecord& r) {
    return {
        {"slip", 1 - r.ratedSpeedCalc / model::synchronousSpeed(r)},
        {"powerFactor", r.ratedPf},
        {"efficiency", r.ratedEfficiency},
        {"maxTorque", r.maxTorque},
        {"startTorque", r.startTorque},
    };
}

Real median(std::vector<Real> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

Real relativeDifference(Real circle, Real exact) { return (circle - exact) / exact; }

void writeAnswersCsv(std::ostream& out, const std::vector<Exercise>& set) {
    if (set.empty()) return;
    const Exercise& first = set.front();
    out << "exercise,archive";
    for (const auto& row : first.report.results) {
        out << ',' << row.name;
        if (row.hasPercentage) out << ',' << row.name << "Percent";
    }
    for (const auto& q : screenRated(first.record)) out << ",screen_" << q.name;
    for (const auto& q : compared(first.comparison))
        out << ",circle_" << q.name << ",exact_" << q.name << ",difference_" << q.name;
    out << '\n';
    for (const Exercise& e : set) {
        out << e.number << ",MAT" << e.name;
        for (const auto& row : e.report.results) {
            out << ',' << trimmed(row.text);
            if (row.hasPercentage) out << ',' << percentageNumber(row.percentageText);
        }
        for (const auto& q : screenRated(e.record)) out << ',' << number6(q.value);
        for (const auto& q : compared(e.comparison))
            out << ',' << number6(q.circle) << ',' << number6(q.exact) << ','
                << number6(relativeDifference(q.circle, q.exact));
        out << '\n';
    }
}

void writeAnswersJson(std::ostream& out, const std::vector<Exercise>& set, const Options& options) {
    nlohmann::ordered_json motors = nlohmann::ordered_json::array();
    for (const Exercise& e : set) {
        const TrueMachine& m = e.machine;
        nlohmann::ordered_json motor;
        motor["exercise"] = e.number;
        motor["archive"] = "MAT" + e.name;
        nlohmann::ordered_json readings;
        for (const auto& q : e.report.inputs) readings[q.name] = q.value;
        motor["readings"] = readings;
        nlohmann::ordered_json results = nlohmann::ordered_json::array();
        for (const auto& row : e.report.results) {
            nlohmann::ordered_json item;
            item["name"] = row.name;
            item["label"] = row.label;
            item["text"] = trimmed(row.text);
            item["value"] = json6(row.value);
            if (row.hasPercentage) item["percentage"] = json6(row.percentage);
            results.push_back(item);
        }
        motor["results"] = results;
        nlohmann::ordered_json screen;
        for (const auto& q : screenRated(e.record)) screen[q.name] = json6(q.value);
        motor["screenRated"] = screen;
        nlohmann::ordered_json comparison;
        for (const auto& q : compared(e.comparison)) {
            comparison[q.name] = {{"circle", json6(q.circle)},
                                  {"exact", json6(q.exact)},
                                  {"difference", json6(relativeDifference(q.circle, q.exact))}};
        }
        motor["comparison"] = comparison;
        nlohmann::ordered_json machine;
        machine["ratedPower"] = m.ratedPower;
        machine["ratedVoltage"] = m.ratedVoltage;
        machine["frequency"] = m.frequency;
        machine["polePairs"] = m.polePairs;
        machine["r1"] = json6(m.r1);
        machine["x1"] = json6(m.x1);
        machine["r2"] = json6(m.r2);
        machine["x2"] = json6(m.x2);
        machine["xm"] = json6(m.xm);
        machine["rfe"] = json6(m.rfe);
        machine["mechLosses"] = json6(m.mechLosses);
        machine["referenceTemp"] = m.referenceTemp;
        machine["measureTemp"] = m.measureTemp;
        motor["trueMachine"] = machine;
        motor["draws"] = e.attempts;
        motors.push_back(motor);
    }
    nlohmann::ordered_json document;
    document["seed"] = options.seed;
    document["date"] = options.date;
    document["noisePercent"] = options.noisePercent;
    document["units"] = "W, V, A, Hz, rpm, ohm per phase of the equivalent star, N m, degrees C; differences are (circle - exact) / exact";
    document["motors"] = motors;
    out << document.dump(2) << '\n';
}

void writeSummary(std::ostream& out, const std::vector<Exercise>& set, const Options& options) {
    auto percent = [](Real d) {
        std::array<char, 32> text{};
        std::snprintf(text.data(), text.size(), "%+.2f %%", 100 * d);
        return std::string(text.data());
    };
    auto differencesOf = [&](std::size_t q, Real minPower, Real maxPower) {
        std::vector<Real> differences;
        for (const Exercise& e : set) {
            if (e.machine.ratedPower < minPower || e.machine.ratedPower > maxPower) continue;
            const Compared c = compared(e.comparison)[q];
            differences.push_back(relativeDifference(c.circle, c.exact));
        }
        return differences;
    };
    out << "Circle diagram against the exact T circuit, " << set.size() << " motors (seed " << options.seed
        << ", " << report::fullPrecision(options.minPower / 1000) << "-"
        << report::fullPrecision(options.maxPower / 1000) << " kW, " << options.frequency << " Hz, noise "
        << report::fullPrecision(options.noisePercent) << " %); difference = (circle - exact) / exact:\n\n";
    out << "| quantity | median | median size | worst |\n";
    out << "|---|---:|---:|---:|\n";
    if (set.empty()) return;
    const std::size_t quantities = compared(set.front().comparison).size();
    for (std::size_t q = 0; q < quantities; ++q) {
        const std::vector<Real> differences = differencesOf(q, 0, 1e300);
        std::vector<Real> sizes;
        Real worst = 0;
        for (Real d : differences) {
            sizes.push_back(std::fabs(d));
            if (std::fabs(d) > std::fabs(worst)) worst = d;
        }
        out << "| " << compared(set.front().comparison)[q].name << " | " << percent(median(differences)) << " | "
            << percent(median(sizes)).substr(1) << " | " << percent(worst) << " |\n";
    }
    // The same medians by size: small machines have the larger stator
    // resistance and magnetizing current that the diagram handles worst.
    struct Band {
        const char* name;
        Real minPower, maxPower;
    };
    constexpr Band bands[] = {{"up to 2.2 kW", 0, 2200}, {"3 to 22 kW", 3000, 22000}, {"30 kW and up", 30000, 1e300}};
    out << "\nMedian difference by size:\n\n| quantity |";
    for (const Band& b : bands) out << ' ' << b.name << " |";
    out << "\n|---|";
    for (std::size_t i = 0; i < std::size(bands); ++i) out << "---:|";
    out << '\n';
    for (std::size_t q = 0; q < quantities; ++q) {
        out << "| " << compared(set.front().comparison)[q].name << " |";
        for (const Band& b : bands) {
            const std::vector<Real> differences = differencesOf(q, b.minPower, b.maxPower);
            out << ' ' << (differences.empty() ? std::string("-") : percent(median(differences))) << " |";
        }
        out << '\n';
    }
    out << "\nMotors by size:";
    const char* separator = " ";
    for (const Band& b : bands) {
        out << separator << b.name << ": " << differencesOf(0, b.minPower, b.maxPower).size();
        separator = ", ";
    }
    out << ".\n";
}

}  // namespace exercise
