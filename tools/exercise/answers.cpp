/*
 * Writes a drawn set of exercises to a stream in three forms: a CSV table, a JSON document and a
 * Markdown summary. All three take their numbers from the same two small lists, the values the
 * results screen gives at rated current and the pairs of circle diagram against exact circuit, so
 * a quantity added to a list appears wherever that list is used. Numbers for the two answer files
 * are cut to six digits on the way out, except the texts of the screen, the readings and a few
 * given values. The summary works on the full values and rounds only when it prints. Nothing is
 * kept between calls.
 */
#include "tools/exercise/answers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "model/motor_model.h"

namespace exercise {

namespace {

// Six significant digits, in the C locale's "%g" form.
std::string number6(Real value) {
    // The longest text of this form, such as -1.23457e-308, has 13 characters, so 32 never cut it
    // short.
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.6g", value);
    return text.data();
}

// The same value as a JSON number: the double nearest to those six digits.
Real json6(Real value) { return std::strtod(number6(value).c_str(), nullptr); }

// Drops spaces at both ends and no other blank characters. A text of spaces alone, or an empty
// one, gives an empty string; past that test the second search must find something, so the length
// cannot wrap.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A percentage text "( 12.3%)" as its number's text.
std::string percentageNumber(const std::string& text) {
    // One character goes at the front and two at the end: "( 12.3%)" has 8 characters, so 5 are
    // taken from position 1, which gives " 12.3", and the trim leaves "12.3".
    std::string inner = text.substr(1, text.size() - 3);
    return trimmed(inner);
}

// The number a text of the screen shows (" 1.406E+02", " 0.8523", "86.6"):
// the double nearest to those digits, read without regard to the locale.
Real shownNumber(const std::string& text) {
    // The trim is needed because from_chars takes no leading space. It does take an exponent: "
    // 1.406E+02" becomes 140.6.
    const std::string digits = trimmed(text);
    Real value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text has to be a number. An empty text or one with something after the digits
    // gives NaN rather than the part that could be read.
    return error == std::errc() && end == digits.data() + digits.size() ? value : std::nan("");
}

// The unit of a quantity, by its name, for the CSV header; none for ratios.
struct Unit {
    std::string_view name;
    const char* unit;
};
// Looked up by exact name, so a quantity left out of this table gets a column without a unit and
// no error. Slip, power factor and efficiency are left out because they are ratios.
constexpr Unit units[] = {
    {"mechLosses", "W"}, {"ironLosses", "W"}, {"noLoadCurrent", "A"}, {"shuntResistance", "ohm"},
    {"shuntReactance", "ohm"}, {"copperLosses", "W"}, {"scVoltageRated", "V"}, {"startCurrent", "A"},
    {"seriesResistance", "ohm"}, {"seriesReactance", "ohm"}, {"startTorque", "N m"}, {"ratedTorque", "N m"},
    {"maxTorque", "N m"}, {"ratedSpeedCalc", "rpm"}, {"ratedOutputPower", "W"}, {"ratedCurrent", "A"},
};

// "name [unit]", or the name alone for a ratio.
std::string withUnit(const std::string& column, std::string_view quantity) {
    // The column and the quantity are passed apart because columns carry prefixes:
    // "circle_ratedCurrent" is looked up as "ratedCurrent" and becomes "circle_ratedCurrent [A]".
    for (const Unit& u : units)
        if (u.name == quantity) return column + " [" + u.unit + "]";
    return column;
}

// One quantity by both methods. The name points to a string literal, so a copy stays valid after
// the comparison it came from is gone.
struct Compared {
    const char* name;
    Real circle;
    Real exact;
};

// The order is fixed and matters: it sets the CSV columns, and writeSummary picks an entry by its
// index. The list has the same length for every motor.
std::vector<Compared> compared(const Comparison& c) {
    return {
        {"ratedCurrent", c.circle.current, c.exact.current},
        {"ratedPowerFactor", c.circle.powerFactor, c.exact.powerFactor},
        {"ratedEfficiency", c.circle.efficiency, c.exact.efficiency},
        {"ratedSlip", c.circle.slip, c.exact.slip},
        {"ratedTorque", c.circle.torque, c.exact.torque},
        {"maxTorque", c.circleMaxTorque, c.exactMaxTorque},
        {"startTorque", c.circleStartTorque, c.exactStartTorque},
        {"startCurrent", c.circleStartCurrent, c.exactStartCurrent},
    };
}

// What the results screen gives at rated current, with its slip.
struct ScreenRated {
    const char* name;
    Real value;
};
// Slip is not stored in the record, so it comes from the speed: 1440 rpm against a synchronous
// 1500 rpm gives 1 - 0.96 = 0.04.
std::vector<ScreenRated> screenRated(const motor::MotorRecord& r) {
    return {
        {"slip", 1 - r.ratedSpeedCalc / model::synchronousSpeed(r)},
        {"powerFactor", r.ratedPf},
        {"efficiency", r.ratedEfficiency},
        {"maxTorque", r.maxTorque},
        {"startTorque", r.startTorque},
    };
}

// Takes its own copy, so sorting leaves the caller's order alone. It needs at least one value;
// callers with a list that may be empty test that first. An even count gives the mean of the
// middle two: 1, 2, 10, 20 gives 6.
Real median(std::vector<Real> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The size bands of the summary: small machines have the larger stator
// resistance and magnetizing current that the diagram handles worst.
struct Band {
    const char* name;
    // Watts, both ends included.
    Real minPower, maxPower;
};
// 1e300 stands for no upper limit. The bands do not touch: a rating of 2500 W would count in the
// column for all motors but in no band.
constexpr Band sizeBands[] = {{"up to 2.2 kW", 0, 2200}, {"3 to 22 kW", 3000, 22000}, {"30 kW and up", 30000, 1e300}};

// What the true machines' catalogues would say, as the smallest, median and
// largest value over the set and by size.
void writeCatalogueFigures(std::ostream& out, const std::vector<Exercise>& set, const Options& options) {
    struct Figure {
        const char* name;
        Real (*value)(const Exercise&);
    };
    // The lambdas capture nothing, so they turn into plain function pointers and the table can be
    // constexpr. For an efficiency of 0.905 in a band from 0.90 to 0.92, the points above the
    // minimum are 0.5 and the place in the band is 0.25.
    static constexpr Figure figures[] = {
        {"starting torque / rated", [](const Exercise& e) { return e.figures.startTorque; }},
        {"starting current / rated", [](const Exercise& e) { return e.figures.startCurrent; }},
        {"breakdown torque / rated", [](const Exercise& e) { return e.figures.breakdownTorque; }},
        {"pull-up torque / rated", [](const Exercise& e) { return e.figures.pullUpTorque; }},
        {"locked-rotor kVA / kW", [](const Exercise& e) { return e.figures.apparentPower; }},
        {"efficiency above the class minimum, points",
         [](const Exercise& e) { return 100 * (e.figures.efficiency - e.figures.band.low); }},
        {"place in the class band (0 its minimum, 1 the next class's)",
         [](const Exercise& e) { return (e.figures.efficiency - e.figures.band.low) / (e.figures.band.high - e.figures.band.low); }},
        {"rated slip, %", [](const Exercise& e) { return 100 * e.figures.ratedSlip; }},
        {"rated power factor", [](const Exercise& e) { return e.figures.ratedPowerFactor; }},
        {"friction and windage, % of the losses", [](const Exercise& e) { return 100 * e.figures.frictionShare; }},
        {"draws a motor took", [](const Exercise& e) { return static_cast<Real>(e.attempts); }},
    };
    // The result is sorted because spread takes the first and last values as the smallest and
    // largest.
    auto valuesOf = [&](const Figure& f, Real minPower, Real maxPower) {
        std::vector<Real> values;
        for (const Exercise& e : set)
            if (e.machine.ratedPower >= minPower && e.machine.ratedPower <= maxPower) values.push_back(f.value(e));
        std::sort(values.begin(), values.end());
        return values;
    };
    auto text = [](Real v) {
        std::array<char, 32> t{};
        std::snprintf(t.data(), t.size(), "%.3g", v);
        return std::string(t.data());
    };
    // A band without motors shows "-", which also keeps median from getting an empty list. Values
    // 1.2, 1.5 and 2.1 give "1.2 / 1.5 / 2.1".
    auto spread = [&](const std::vector<Real>& v) {
        return v.empty() ? std::string("-") : text(v.front()) + " / " + text(median(v)) + " / " + text(v.back());
    };
    // Both counts are of motors, not of figures: a motor with several figures out of range adds
    // one to the first, and one whose rating was drawn three times adds one to the second.
    int outside = 0, redrawn = 0;
    for (const Exercise& e : set) {
        outside += withinCatalogue(e.figures) ? 0 : 1;
        redrawn += e.ratings > 1 ? 1 : 0;
    }
    out << "\nThe true machines as a catalogue would list them (" << efficiencyClassName(options.efficiencyClass)
        << "), smallest / median / largest; " << outside << " outside their ranges, " << redrawn
        << " with the rating drawn again:\n\n| figure | all |";
    for (const Band& b : sizeBands) out << ' ' << b.name << " |";
    out << "\n|---|---:|";
    // One alignment cell for each band, as in the heading above, so the table stays well formed
    // when a band is added.
    for (std::size_t i = 0; i < std::size(sizeBands); ++i) out << "---:|";
    out << '\n';
    for (const Figure& f : figures) {
        out << "| " << f.name << " | " << spread(valuesOf(f, 0, 1e300)) << " |";
        for (const Band& b : sizeBands) out << ' ' << spread(valuesOf(f, b.minPower, b.maxPower)) << " |";
        out << '\n';
    }
}

}  // namespace

// Positive when the circle diagram reads high: 10.5 against an exact 10 gives 0.05, a plain ratio
// and not a percentage.
Real relativeDifference(Real circle, Real exact) { return (circle - exact) / exact; }

void writeAnswersCsv(std::ostream& out, const std::vector<Exercise>& set, const report::CsvStyle& style) {
    // The header is built from the first exercise, so an empty set writes nothing at all, not even
    // column names.
    if (set.empty()) return;
    std::vector<std::string> header = {"exercise", "archive"};
    const Exercise& first = set.front();
    // Only the first exercise decides which columns exist. The rows below are filled without
    // looking at the header, so every exercise must have the same results in the same order, with
    // percentages on the same ones, or its values would slide under the wrong names.
    for (const auto& row : first.report.results) {
        header.push_back(withUnit(row.name, row.name));
        if (row.hasPercentage) header.push_back(row.name + "Percent [%]");
    }
    for (const auto& q : screenRated(first.record)) header.push_back(withUnit(std::string("screen_") + q.name, q.name));
    for (const auto& q : compared(first.comparison)) {
        header.push_back(withUnit(std::string("circle_") + q.name, q.name));
        header.push_back(withUnit(std::string("exact_") + q.name, q.name));
        header.push_back(std::string("difference_") + q.name);
    }
    // The separator goes before each field but the first, so no line ends with one.
    auto line = [&](const std::vector<std::string>& fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) out << (i ? std::string(1, style.separator) : "") << report::csvField(fields[i], style.separator);
        out << '\n';
    };
    auto number = [&](Real value) { return report::csvNumber(value, style); };
    line(header);
    for (const Exercise& e : set) {
        // From here the fields follow the header's order exactly: results, screen values, then
        // circle, exact and difference for each compared quantity. A change to one part needs the
        // same change in the other.
        std::vector<std::string> fields = {std::to_string(e.number), "MAT" + e.name};
        // The screen's values at the digits it shows them.
        for (const auto& row : e.report.results) {
            fields.push_back(number(shownNumber(row.text)));
            if (row.hasPercentage) fields.push_back(number(shownNumber(percentageNumber(row.percentageText))));
        }
        for (const auto& q : screenRated(e.record)) fields.push_back(number(json6(q.value)));
        for (const auto& q : compared(e.comparison)) {
            fields.push_back(number(json6(q.circle)));
            fields.push_back(number(json6(q.exact)));
            // Worked out from the full values and rounded afterwards, so it can differ in the last
            // digits from a difference taken between the two rounded columns.
            fields.push_back(number(json6(relativeDifference(q.circle, q.exact))));
        }
        line(fields);
    }
}

void writeAnswersJson(std::ostream& out, const std::vector<Exercise>& set, const Options& options) {
    // The ordered type keeps keys in the order they are set here, where the plain json type would
    // sort them. Starting from array() makes an empty set come out as [] and not as null.
    nlohmann::ordered_json motors = nlohmann::ordered_json::array();
    for (const Exercise& e : set) {
        const TrueMachine& m = e.machine;
        nlohmann::ordered_json motor;
        motor["exercise"] = e.number;
        motor["archive"] = "MAT" + e.name;
        nlohmann::ordered_json readings;
        // Readings go out as stored, without the rounding to six digits.
        for (const auto& q : e.report.inputs) readings[q.name] = q.value;
        motor["readings"] = readings;
        nlohmann::ordered_json results = nlohmann::ordered_json::array();
        for (const auto& row : e.report.results) {
            nlohmann::ordered_json item;
            item["name"] = row.name;
            item["label"] = row.label;
            item["text"] = trimmed(row.text);
            // Taken from the computed value, where the CSV reads the shown text back. A result
            // shown as 0.8523 can therefore have more digits here.
            item["value"] = json6(row.value);
            // Without a percentage the key is absent, not null.
            if (row.hasPercentage) item["percentage"] = json6(row.percentage);
            results.push_back(item);
        }
        motor["results"] = results;
        nlohmann::ordered_json screen;
        for (const auto& q : screenRated(e.record)) screen[q.name] = json6(q.value);
        motor["screenRated"] = screen;
        nlohmann::ordered_json comparison;
        for (const auto& q : compared(e.comparison)) {
            // A braced list whose items are all pairs starting with a string becomes a JSON
            // object, here with three keys.
            comparison[q.name] = {{"circle", json6(q.circle)},
                                  {"exact", json6(q.exact)},
                                  {"difference", json6(relativeDifference(q.circle, q.exact))}};
        }
        motor["comparison"] = comparison;
        nlohmann::ordered_json machine;
        // The given values of the machine and its temperatures are written as they are; the
        // circuit parameters and the mechanical losses pass through json6.
        machine["ratedPower"] = m.ratedPower;
        machine["ratedVoltage"] = m.ratedVoltage;
        machine["frequency"] = m.frequency;
        machine["polePairs"] = m.polePairs;
        machine["r1"] = json6(m.r1);
        machine["x1"] = json6(m.x1);
        machine["r2"] = json6(m.r2);
        machine["x2"] = json6(m.x2);
        machine["r2Outer"] = json6(m.r2Outer);
        machine["xm"] = json6(m.xm);
        machine["rfe"] = json6(m.rfe);
        machine["mechLosses"] = json6(m.mechLosses);
        machine["referenceTemp"] = m.referenceTemp;
        machine["measureTemp"] = m.measureTemp;
        motor["trueMachine"] = machine;
        // What a catalogue would list of the true machine; torques and
        // current per unit of their rated values.
        const CatalogueFigures& f = e.figures;
        // The inner list of classBand starts with a number, not a string, so it becomes the array
        // [low, high] inside the object.
        motor["catalogue"] = {{"efficiency", json6(f.efficiency)},
                              {"classBand", {json6(f.band.low), json6(f.band.high)}},
                              {"ratedSlip", json6(f.ratedSlip)},
                              {"ratedPowerFactor", json6(f.ratedPowerFactor)},
                              {"startTorque", json6(f.startTorque)},
                              {"pullUpTorque", json6(f.pullUpTorque)},
                              {"breakdownTorque", json6(f.breakdownTorque)},
                              {"startCurrent", json6(f.startCurrent)},
                              {"lockedRotorKvaPerKw", json6(f.apparentPower)}};
        motor["draws"] = e.attempts;
        motors.push_back(motor);
    }
    nlohmann::ordered_json document;
    document["seed"] = options.seed;
    document["date"] = options.date;
    document["noisePercent"] = options.noisePercent;
    document["efficiencyClass"] = efficiencyClassName(options.efficiencyClass);
    document["units"] = "W, V, A, Hz, rpm, ohm per phase of the equivalent star, N m, degrees C; differences are (circle - exact) / exact; catalogue torques and current per unit of their rated values";
    document["motors"] = motors;
    out << document.dump(2) << '\n';
}

void writeSummary(std::ostream& out, const std::vector<Exercise>& set, const Options& options) {
    // Takes a ratio and always prints a sign: 0.0123 gives "+1.23 %".
    auto percent = [](Real d) {
        std::array<char, 32> text{};
        std::snprintf(text.data(), text.size(), "%+.2f %%", 100 * d);
        return std::string(text.data());
    };
    // The index q is a place in the list made by compared, and the result has one difference for
    // each motor whose rated power lies within the limits, both included.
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
    // The heading is already out, so an empty set leaves a table without rows. The code below
    // needs a first exercise and a median of at least one value.
    if (set.empty()) return;
    const std::size_t quantities = compared(set.front().comparison).size();
    for (std::size_t q = 0; q < quantities; ++q) {
        const std::vector<Real> differences = differencesOf(q, 0, 1e300);
        // The signed median shows whether the diagram leans one way, the median of the sizes how
        // far off it usually is. Differences of -3, -1, 1 and 4 % give 0 for the first, 2 % for
        // the second and +4 % as the worst.
        std::vector<Real> sizes;
        Real worst = 0;
        for (Real d : differences) {
            sizes.push_back(std::fabs(d));
            // Compared by size but kept with its sign; of two equally large, the earlier motor's
            // stays.
            if (std::fabs(d) > std::fabs(worst)) worst = d;
        }
        // The sizes are never negative, so their text always starts with '+', which substr(1)
        // removes.
        out << "| " << compared(set.front().comparison)[q].name << " | " << percent(median(differences)) << " | "
            << percent(median(sizes)).substr(1) << " | " << percent(worst) << " |\n";
    }
    const auto& bands = sizeBands;
    out << "\nMedian difference by size:\n\n| quantity |";
    for (const Band& b : bands) out << ' ' << b.name << " |";
    out << "\n|---|";
    for (std::size_t i = 0; i < std::size(bands); ++i) out << "---:|";
    out << '\n';
    for (std::size_t q = 0; q < quantities; ++q) {
        out << "| " << compared(set.front().comparison)[q].name << " |";
        for (const Band& b : bands) {
            const std::vector<Real> differences = differencesOf(q, b.minPower, b.maxPower);
            // A set can miss a whole band, and median must not be called then.
            out << ' ' << (differences.empty() ? std::string("-") : percent(median(differences))) << " |";
        }
        out << '\n';
    }
    writeCatalogueFigures(out, set, options);
    out << "\nMotors by size:";
    const char* separator = " ";
    for (const Band& b : bands) {
        // Every motor in a band gives exactly one difference for a quantity, so the length of the
        // list for quantity 0 is the number of motors.
        out << separator << b.name << ": " << differencesOf(0, b.minPower, b.maxPower).size();
        separator = ", ";
    }
    out << ".\n";
}

}  // namespace exercise
