#include "report_formats.h"

#include <nlohmann/json.hpp>

#include "motor/number_text.h"

namespace report {

namespace {

// The eight quantities of an operating point, by field name, with the readout
// form the screens use for each.
struct PointField {
    const char* name;
    Real model::OperatingPoint::*field;
    bool fixed;  // fixed 7:4, else scientific width 10
};
constexpr PointField pointFields[] = {
    {"current", &model::OperatingPoint::current, false},
    {"powerFactor", &model::OperatingPoint::powerFactor, true},
    {"slip", &model::OperatingPoint::slip, true},
    {"speed", &model::OperatingPoint::speed, false},
    {"torque", &model::OperatingPoint::torque, false},
    {"outputPower", &model::OperatingPoint::outputPower, false},
    {"inputPower", &model::OperatingPoint::inputPower, false},
    {"efficiency", &model::OperatingPoint::efficiency, true},
};

std::string readout(const PointField& f, Real value) {
    return f.fixed ? motor::fixedText(value, 7, 4) : motor::scientificText(value, 10);
}

std::string padRight(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

void csvRow(std::ostream& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) out << (i ? "," : "") << csvField(fields[i]);
    out << "\r\n";
}

}  // namespace

std::string csvField(const std::string& text) {
    bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
                 (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return text;
    std::string quoted = "\"";
    for (char ch : text) {
        if (ch == '"') quoted += '"';
        quoted += ch;
    }
    return quoted + "\"";
}

void writeText(std::ostream& out, const Report& report) {
    out << "DATI DI TARGA (" << (report.source == "sample" ? "motore di esempio" : report.source) << ")\n";
    // A number's text starts with a blank, so numbers and texts line up as on
    // the screen.
    for (const auto& row : report.nameplate) {
        out << row.label << (row.isNumber ? " " : "  ") << row.text << "\n";
    }
    out << "\n" << report.title << "\n";
    for (const auto& row : report.results) {
        out << row.label << " " << row.text;
        if (row.hasPercentage) out << std::string(row.text.size() == 7 ? 5 : 2, ' ') << row.percentageText;
        out << "\n";
    }
    out << "\nGRANDEZZE CALCOLATE (precisione piena)\n";
    for (const auto& q : report.quantities) out << padRight(q.name, 18) << fullPrecision(q.value) << "\n";
    out << "\nPUNTI DI FUNZIONAMENTO\n" << padRight("entry", 6);
    for (const auto& f : pointFields) out << padRight(f.name, 12);
    out << "\n";
    for (const auto& row : report.points) {
        out << padRight(std::to_string(row.entry), 6);
        for (const auto& f : pointFields) out << padRight(readout(f, row.point.*f.field), 12);
        out << "\n";
    }
}

void writeCsv(std::ostream& out, const Report& report) {
    csvRow(out, {"section", "entry", "name", "label", "value", "text", "percentage", "percentageText"});
    for (const auto& row : report.nameplate) {
        csvRow(out, {"nameplate", std::to_string(row.field), row.name, row.label,
                     row.isNumber ? fullPrecision(row.value) : "", row.text, "", ""});
    }
    int entry = 0;
    for (const auto& row : report.results) {
        csvRow(out, {"results", std::to_string(++entry), row.name, row.label, fullPrecision(row.value), row.text,
                     row.hasPercentage ? fullPrecision(row.percentage) : "", row.percentageText});
    }
    for (const auto& q : report.inputs) csvRow(out, {"inputs", "", q.name, "", fullPrecision(q.value), "", "", ""});
    for (const auto& q : report.quantities) {
        csvRow(out, {"quantities", "", q.name, "", fullPrecision(q.value), "", "", ""});
    }
    entry = 0;
    for (const auto& p : report.circlePoints) {
        ++entry;
        csvRow(out, {"circlePoints", std::to_string(entry), "x", "", fullPrecision(p.x), "", "", ""});
        csvRow(out, {"circlePoints", std::to_string(entry), "y", "", fullPrecision(p.y), "", "", ""});
    }
    for (const auto& row : report.points) {
        for (const auto& f : pointFields) {
            Real value = row.point.*f.field;
            csvRow(out, {"points", std::to_string(row.entry), f.name, "", fullPrecision(value), readout(f, value), "", ""});
        }
    }
}

void writeJson(std::ostream& out, const Report& report) {
    using Json = nlohmann::ordered_json;
    Json root;
    root["source"] = report.source;
    root["title"] = report.title;
    Json nameplate = Json::object();
    for (const auto& row : report.nameplate) {
        Json item;
        item["label"] = row.label;
        if (row.isNumber) item["value"] = row.value;
        item["text"] = row.text;
        nameplate[row.name] = item;
    }
    root["nameplate"] = nameplate;
    Json results = Json::object();
    for (const auto& row : report.results) {
        Json item;
        item["label"] = row.label;
        item["value"] = row.value;
        item["text"] = row.text;
        if (row.hasPercentage) {
            item["percentage"] = row.percentage;
            item["percentageText"] = row.percentageText;
        }
        results[row.name] = item;
    }
    root["results"] = results;
    Json inputs = Json::object();
    for (const auto& q : report.inputs) inputs[q.name] = q.value;
    root["inputs"] = inputs;
    Json quantities = Json::object();
    for (const auto& q : report.quantities) quantities[q.name] = q.value;
    root["quantities"] = quantities;
    Json circle = Json::array();
    for (const auto& p : report.circlePoints) circle.push_back({{"x", p.x}, {"y", p.y}});
    root["circlePoints"] = circle;
    Json points = Json::array();
    for (const auto& row : report.points) {
        Json item;
        item["entry"] = row.entry;
        for (const auto& f : pointFields) item[f.name] = row.point.*f.field;
        points.push_back(item);
    }
    root["points"] = points;
    out << root.dump(2) << "\n";
}

}  // namespace report
