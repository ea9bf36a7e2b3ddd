/*
 * Lays out a Report or a Rejection as text, CSV or JSON. CSV rows all pass through csvRow, which
 * quotes and separates the fields, while JSON is built in a string by JsonWriter and then sent to
 * the stream. The point quantities come from one table, pointFields, so the three formats share
 * their names and order. The batch classes open their table or array in the constructor and take
 * one item per add; the JSON array also needs finish to close it.
 */
#include "report_formats.h"

#include <algorithm>

#include "json_writer.h"
#include "motor/number_text.h"
#include "motor/result_rows.h"

namespace report {

namespace {

// The eight quantities of an operating point, by field name, with the readout
// form the screens use for each.
struct PointField {
    // Printed as the column heading in text, the name column in CSV and the key in JSON, so
    // renaming one changes all three outputs.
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

// Widths count bytes, and a longer text is neither cut nor followed by a blank. The longest point
// names, such as powerFactor with 11 characters, leave one blank in a column of 12.
std::string padRight(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// The separator written between fields must be the one csvField checks for, or a field holding it
// would split in two. Rows end in CR LF whatever the platform.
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
    // Every point is replaced, so this is only for texts of numbers: a label or a file name would
    // be altered too.
    if (style.decimalComma) std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// Rows written under this header must have eight fields, with empty strings where a column does
// not apply, or later values shift into the wrong column.
const std::vector<std::string> csvHeader = {"section", "entry", "name", "label", "value",
                                            "text", "percentage", "percentageText"};

// Sections keyed by field name are objects, while circlePoints and points are arrays to keep the
// order of their entries. JsonWriter is handed in so that the same object can stand alone or be an
// item of a batch array; each begin needs its matching end here, or the caller's nesting breaks.
void reportJson(JsonWriter& json, const Report& report) {
    json.beginObject();
    json.key("source").string(report.source);
    json.key("title").string(report.title);
    json.key("nameplate").beginObject();
    for (const auto& row : report.nameplate) {
        json.key(row.name).beginObject();
        json.key("label").string(row.label);
        // A text field has no value key at all; the 0 that buildReport stores for it is not
        // printed.
        if (row.isNumber) json.key("value").number(row.value);
        json.key("text").string(row.text);
        json.endObject();
    }
    json.endObject();
    json.key("results").beginObject();
    for (const auto& row : report.results) {
        json.key(row.name).beginObject();
        json.key("label").string(row.label);
        json.key("value").number(row.value);
        json.key("text").string(row.text);
        // Rows without a percentage leave out both keys, so readers must test for them.
        if (row.hasPercentage) {
            json.key("percentage").number(row.percentage);
            json.key("percentageText").string(row.percentageText);
        }
        json.endObject();
    }
    json.endObject();
    json.key("inputs").beginObject();
    for (const auto& q : report.inputs) {
        json.key(q.name).beginObject();
        json.key("value").number(q.value);
        json.key("text").string(q.text);
        json.endObject();
    }
    json.endObject();
    json.key("quantities").beginObject();
    for (const auto& q : report.quantities) json.key(q.name).number(q.value);
    json.endObject();
    json.key("circlePoints").beginArray();
    for (const auto& p : report.circlePoints) {
        json.beginObject();
        json.key("x").number(p.x);
        json.key("y").number(p.y);
        json.endObject();
    }
    json.endArray();
    json.key("points").beginArray();
    for (const auto& row : report.points) {
        json.beginObject();
        json.key("entry").integer(row.entry);
        // The point's quantities sit beside entry in the same object, in the order of pointFields.
        for (const auto& f : pointFields) json.key(f.name).number(row.point.*f.field);
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

void rejectionJson(JsonWriter& json, const Rejection& rejection) {
    json.beginObject();
    json.key("source").string(rejection.source);
    json.key("warningCode").integer(rejection.code);
    json.key("warning").beginArray();
    for (const auto& line : rejection.lines) json.string(line);
    json.endArray();
    json.endObject();
}

void unreadableJson(JsonWriter& json, const std::string& source, const std::string& error) {
    json.beginObject();
    json.key("source").string(source);
    json.key("error").string(error);
    json.endObject();
}

// One JSON document on its own, and a line break after it.
template <typename Item>
void writeDocument(std::ostream& out, const Item& item, void (*write)(JsonWriter&, const Item&)) {
    // The whole document is built in memory before any of it reaches the stream.
    std::string text;
    JsonWriter json(text);
    write(json, item);
    text += '\n';
    out << text;
}

}  // namespace

std::string csvNumber(Real value, const CsvStyle& style) {
    return numberText(fullPrecision(value), style);
}

std::string csvField(const std::string& text, char separator) {
    // find_first_of reads this as a C string, so the closing zero must stay last.
    const char special[] = {separator, '"', '\r', '\n', '\0'};
    // Number texts are often quoted: " 9.200E+03" for its leading blank, and 9,2 when the
    // separator is a comma as well. With ';' as separator, 9,2 stays plain.
    bool quote = text.find_first_of(special) != std::string::npos ||
                 (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return text;
    std::string quoted = "\"";
    for (char ch : text) {
        // A quote inside is written twice, so a"b becomes "a""b".
        if (ch == '"') quoted += '"';
        quoted += ch;
    }
    return quoted + "\"";
}

void writeText(std::ostream& out, const Report& report) {
    // Comparing with "sample" is enough to know the built-in motor, because sourceName turns an
    // archive of that name into "./sample".
    out << "DATI DI TARGA (" << (report.source == "sample" ? "motore di esempio" : report.source) << ")\n";
    // A number's text starts with a blank, so numbers and texts line up as on
    // the screen.
    for (const auto& row : report.nameplate) {
        out << row.label << (row.isNumber ? " " : "  ") << row.text << "\n";
    }
    out << "\n" << report.title << "\n";
    for (const auto& row : report.results) {
        out << row.label << " " << row.text;
        // Lines up the percentages: a fixed text of 7 characters plus 5 blanks and a scientific
        // one of 10 plus 2 both end at column 12.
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
    // These three helpers bind the stream and style: number prints a value at full precision, and
    // text only changes the decimal sign of a text already made.
    auto row = [&](const std::vector<std::string>& fields) { csvRow(out, style, fields); };
    auto number = [&](Real value) { return csvNumber(value, style); };
    auto text = [&](const std::string& t) { return numberText(t, style); };
    row(csvHeader);
    for (const auto& r : report.nameplate) {
        // The text of a field that is not a number skips the decimal comma, since a point in it is
        // part of the text.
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
    // Counting starts again because circle points carry no number of their own. buildReport
    // dropped element 0, so the first point is entry 1, and its x and y rows share that number.
    entry = 0;
    for (const auto& p : report.circlePoints) {
        ++entry;
        row({"circlePoints", std::to_string(entry), "x", "", number(p.x), "", "", ""});
        row({"circlePoints", std::to_string(entry), "y", "", number(p.y), "", "", ""});
    }
    for (const auto& r : report.points) {
        // Each entry gives eight rows, one for each quantity, with the value at full precision and
        // the text in its screen form.
        for (const auto& f : pointFields) {
            Real value = r.point.*f.field;
            row({"points", std::to_string(r.entry), f.name, "", number(value), text(readout(f, value)), "", ""});
        }
    }
}

void writeCsv(std::ostream& out, const Rejection& rejection, const CsvStyle& style) {
    csvRow(out, style, csvHeader);
    // The code stands in the value column and the joined lines in the text column, under the same
    // header as a full report.
    csvRow(out, style, {"warning", "", "code", "", std::to_string(rejection.code), warningText(rejection), "", ""});
}

// The result columns come from motor::resultRows, the table row also walks, so headings and values
// stay in step. The stream is kept by reference and must outlive this object.
BatchCsv::BatchCsv(std::ostream& out, const CsvStyle& style) : out_(out), style_(style) {
    std::vector<std::string> header = {"archive", "exitCode", "warningCode"};
    for (const auto& result : motor::resultRows) header.emplace_back(result.name);
    header.emplace_back("reason");
    csvRow(out_, style_, header);
}

void BatchCsv::row(const std::string& source, int exitCode, const std::string& warningCode, const MotorRecord* r,
                   const std::string& reason) {
    std::vector<std::string> fields = {source, std::to_string(exitCode), warningCode};
    // Without a record each result still gets an empty field, which keeps the reason in the last
    // column.
    for (const auto& result : motor::resultRows) fields.push_back(r ? csvNumber(r->*result.value, style_) : "");
    fields.push_back(reason);
    csvRow(out_, style_, fields);
}

void BatchCsv::add(const std::string& source, const MotorRecord& r) { row(source, exitOk, "", &r, ""); }
void BatchCsv::add(const Rejection& rejection) {
    // The null record leaves the results empty: after a failed rule the record holds no valid ones
    // to print.
    row(rejection.source, exitInconsistent, std::to_string(rejection.code), nullptr, warningText(rejection));
}
void BatchCsv::addUnreadable(const std::string& source, const std::string& error) {
    row(source, exitUnreadable, "", nullptr, error);
}

void writeJson(std::ostream& out, const Report& report) { writeDocument(out, report, reportJson); }

void writeJson(std::ostream& out, const Rejection& rejection) { writeDocument(out, rejection, rejectionJson); }

// The array is written by one writer, so each item is indented one level in,
// as the whole array's dump would have it; what an item added goes out at once.
BatchJson::BatchJson(std::ostream& out) : out_(out), json_(text_) { json_.beginArray(); }

// Clearing after the write keeps an item from going out twice. json_ goes on writing into the same
// string and still knows that the array is open.
void BatchJson::flush() {
    out_ << text_;
    text_.clear();
}

void BatchJson::add(const Report& report) {
    // The opening of the array, written by the constructor, waits in text_ and goes out with the
    // first item.
    reportJson(json_, report);
    flush();
}
void BatchJson::add(const Rejection& rejection) {
    rejectionJson(json_, rejection);
    flush();
}
void BatchJson::addUnreadable(const std::string& source, const std::string& error) {
    unreadableJson(json_, source, error);
    flush();
}
// When nothing was added, this flush sends the opening as well, so an empty batch still gives a
// complete array.
void BatchJson::finish() {
    json_.endArray();
    text_ += '\n';
    flush();
}

}  // namespace report
