#include "report_formats.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "motor/number_text.h"
#include "motor/result_rows.h"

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

void csvRow(std::ostream& out, const CsvStyle& style, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out << style.separator;
        out << csvField(fields[i], style.separator);
    }
    out << "\r\n";
}

// A number's text as drawn (" 9.200E+03", "( 86.6%)"), with a decimal comma
// if asked.
std::string numberText(std::string text, const CsvStyle& style) {
    if (style.decimalComma) std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

const std::vector<std::string> csvHeader = {"section", "entry", "name", "label", "value",
                                            "text", "percentage", "percentageText"};

using Json = nlohmann::ordered_json;

Json reportJson(const Report& report) {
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
    for (const auto& q : report.inputs) inputs[q.name] = {{"value", q.value}, {"text", q.text}};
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
    return root;
}

Json rejectionJson(const Rejection& rejection) {
    return {{"source", rejection.source}, {"warningCode", rejection.code}, {"warning", rejection.lines}};
}

std::string joinedLines(const Rejection& rejection) {
    std::string text;
    for (const auto& line : rejection.lines) text += (text.empty() ? "" : " ") + line;
    return text;
}

}  // namespace

std::string csvNumber(Real value, const CsvStyle& style) {
    return numberText(fullPrecision(value), style);
}

std::string csvField(const std::string& text, char separator) {
    const char special[] = {separator, '"', '\r', '\n', '\0'};
    bool quote = text.find_first_of(special) != std::string::npos ||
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

void writeCsv(std::ostream& out, const Report& report, const CsvStyle& style) {
    auto row = [&](const std::vector<std::string>& fields) { csvRow(out, style, fields); };
    auto number = [&](Real value) { return csvNumber(value, style); };
    auto text = [&](const std::string& t) { return numberText(t, style); };
    row(csvHeader);
    for (const auto& r : report.nameplate) {
        row({"nameplate", std::to_string(r.field), r.name, r.label, r.isNumber ? number(r.value) : "",
             r.isNumber ? text(r.text) : r.text, "", ""});
    }
    int entry = 0;
    for (const auto& r : report.results) {
        row({"results", std::to_string(++entry), r.name, r.label, number(r.value), text(r.text),
             r.hasPercentage ? number(r.percentage) : "", text(r.percentageText)});
    }
    for (const auto& q : report.inputs) row({"inputs", "", q.name, "", number(q.value), text(q.text), "", ""});
    for (const auto& q : report.quantities) row({"quantities", "", q.name, "", number(q.value), "", "", ""});
    entry = 0;
    for (const auto& p : report.circlePoints) {
        ++entry;
        row({"circlePoints", std::to_string(entry), "x", "", number(p.x), "", "", ""});
        row({"circlePoints", std::to_string(entry), "y", "", number(p.y), "", "", ""});
    }
    for (const auto& r : report.points) {
        for (const auto& f : pointFields) {
            Real value = r.point.*f.field;
            row({"points", std::to_string(r.entry), f.name, "", number(value), text(readout(f, value)), "", ""});
        }
    }
}

void writeCsv(std::ostream& out, const Rejection& rejection, const CsvStyle& style) {
    csvRow(out, style, csvHeader);
    csvRow(out, style, {"warning", "", "code", "", std::to_string(rejection.code), joinedLines(rejection), "", ""});
}

BatchCsv::BatchCsv(std::ostream& out, const CsvStyle& style) : out_(out), style_(style) {
    std::vector<std::string> header = {"archive", "exitCode", "warningCode"};
    for (const auto& result : motor::resultRows) header.emplace_back(result.name);
    csvRow(out_, style_, header);
}

void BatchCsv::row(const std::string& source, int exitCode, const std::string& warningCode, const Report* report) {
    std::vector<std::string> fields = {source, std::to_string(exitCode), warningCode};
    if (report) {
        for (const auto& r : report->results) fields.push_back(csvNumber(r.value, style_));
    } else {
        fields.resize(fields.size() + motor::resultRows.size());
    }
    csvRow(out_, style_, fields);
}

void BatchCsv::add(const Report& report) { row(report.source, exitOk, "", &report); }
void BatchCsv::add(const Rejection& rejection) {
    row(rejection.source, exitInconsistent, std::to_string(rejection.code), nullptr);
}
void BatchCsv::addUnreadable(const std::string& source) { row(source, exitUnreadable, "", nullptr); }

void writeJson(std::ostream& out, const Report& report) { out << reportJson(report).dump(2) << "\n"; }

void writeJson(std::ostream& out, const Rejection& rejection) { out << rejectionJson(rejection).dump(2) << "\n"; }

// Each item is dumped as the array's whole dump would indent it: one level in.
void BatchJson::item(const std::string& dumped) {
    std::string indented = first_ ? "[\n  " : ",\n  ";
    first_ = false;
    indented.reserve(indented.size() + dumped.size() + dumped.size() / 4);
    std::size_t start = 0;
    for (std::size_t end; (end = dumped.find('\n', start)) != std::string::npos; start = end + 1) {
        indented.append(dumped, start, end + 1 - start).append("  ");
    }
    indented.append(dumped, start);
    out_ << indented;
}

void BatchJson::add(const Report& report) { item(reportJson(report).dump(2)); }
void BatchJson::add(const Rejection& rejection) { item(rejectionJson(rejection).dump(2)); }
void BatchJson::addUnreadable(const std::string& source, const std::string& error) {
    item(Json{{"source", source}, {"error", error}}.dump(2));
}
void BatchJson::finish() { out_ << (first_ ? "[]\n" : "\n]\n"); }

}  // namespace report
