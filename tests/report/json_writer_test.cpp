// The report's own JSON writer against the JSON library: for a report, a
// rejection, an unreadable archive and batches of them, the same document
// (keys in the same order, the same values) laid out line by line as the
// library's dump(2) lays it out; numbers may be written in other digits
// (9200 for 9200.0) but read back as the same double.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "json_writer.h"
#include "motor/motor_record.h"
#include "report_data.h"
#include "report_formats.h"
#include "tools/common/checked_output.h"

namespace {

using Json = nlohmann::ordered_json;

// The document the report's JSON has always been, built by the library.
Json libraryJson(const report::Report& report) {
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
        item["current"] = row.point.current;
        item["powerFactor"] = row.point.powerFactor;
        item["slip"] = row.point.slip;
        item["speed"] = row.point.speed;
        item["torque"] = row.point.torque;
        item["outputPower"] = row.point.outputPower;
        item["inputPower"] = row.point.inputPower;
        item["efficiency"] = row.point.efficiency;
        points.push_back(item);
    }
    root["points"] = points;
    return root;
}

Json libraryJson(const report::Rejection& rejection) {
    return {{"source", rejection.source}, {"warningCode", rejection.code}, {"warning", rejection.lines}};
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

// The number a line ends with ("    \"x\": 9200.0," gives 9200.0 and the
// prefix up to it), when it ends with one.
bool numberAtEnd(const std::string& line, std::string& prefix, double& value) {
    std::string body = line;
    if (!body.empty() && body.back() == ',') body.pop_back();
    const std::size_t start = body.find_last_of(" [") + 1;
    char* end = nullptr;
    value = std::strtod(body.c_str() + start, &end);
    prefix = line.substr(0, start) + (line.back() == ',' ? "," : "");
    return start < body.size() && end == body.c_str() + body.size();
}

// Our text holds the library's document and lays it out line by line as the
// library's dump(2) does, but for the digits of numbers.
void expectLibraryLayout(const std::string& ours, const Json& library) {
    // Read back through the library's own text, where NaN and infinities are null.
    const std::string dumped = library.dump(2);
    EXPECT_EQ(Json::parse(ours), Json::parse(dumped));
    const std::vector<std::string> expected = lines(dumped + "\n");
    const std::vector<std::string> got = lines(ours);
    ASSERT_EQ(got.size(), expected.size());
    ASSERT_EQ(ours.back(), '\n');
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i] == expected[i]) continue;
        std::string gotPrefix;
        std::string expectedPrefix;
        double gotValue = 0;
        double expectedValue = 0;
        ASSERT_TRUE(numberAtEnd(got[i], gotPrefix, gotValue) && numberAtEnd(expected[i], expectedPrefix, expectedValue))
            << "line " << i + 1 << ": '" << got[i] << "' against '" << expected[i] << "'";
        EXPECT_EQ(gotPrefix, expectedPrefix) << "line " << i + 1;
        EXPECT_EQ(gotValue, expectedValue) << "line " << i + 1;
    }
}

report::Report sampleReport(const std::string& source = "sample") {
    motor::MotorRecord r;
    motor::initSampleMotor(r);
    EXPECT_EQ(report::prepareMotor(r), 0);
    return report::buildReport(r, source);
}

// Texts the writer must escape as the library does, and numbers of every
// kind, NaN and infinities included (the library writes null).
report::Report awkwardReport() {
    report::Report report = sampleReport("lab/MAT\"quoted\"\\back\x01\x1f\t\n\r\b\f\x7f è");
    report.nameplate[6].text = "Ditta \"Öhm\" \\ C.";
    report.results[0].value = std::numeric_limits<double>::quiet_NaN();
    report.results[1].value = std::numeric_limits<double>::infinity();
    report.results[2].value = -0.0;
    report.quantities[0].value = 5e-324;
    report.quantities[1].value = 1.7976931348623157e308;
    report.quantities[2].value = -4.676508069678675e-12;
    report.quantities[3].value = 1e21;
    report.points[0].point.current = 0.1;
    return report;
}

std::string ours(void (*write)(std::ostream&, const report::Report&), const report::Report& report) {
    std::ostringstream out;
    write(out, report);
    return out.str();
}

TEST(JsonWriter, AReportIsTheLibrarysDocumentInItsLayout) {
    for (const report::Report& report : {sampleReport(), awkwardReport()}) {
        SCOPED_TRACE(report.source);
        expectLibraryLayout(ours(report::writeJson, report), libraryJson(report));
    }
}

TEST(JsonWriter, ARejectionIsTheLibrarysDocumentInItsLayout) {
    for (int code : {4, 12, 13}) {
        const report::Rejection rejection = report::rejectionFor("MAT01", code);
        std::ostringstream out;
        report::writeJson(out, rejection);
        expectLibraryLayout(out.str(), libraryJson(rejection));
    }
}

// A batch is one array, its items as the array's own dump indents them.
TEST(JsonWriter, ABatchIsTheLibrarysArrayInItsLayout) {
    const report::Report sample = sampleReport();
    const report::Report awkward = awkwardReport();
    const report::Rejection rejection = report::rejectionFor("MAT02", 13);
    const std::string error = "archive 'MAT03' is too short: 19 of 20 blocks complete";
    struct Batch {
        const char* name;
        std::vector<int> items;  // 0 report, 1 awkward report, 2 rejection, 3 unreadable
    };
    for (const Batch& batch : {Batch{"empty", {}}, Batch{"one report", {0}}, Batch{"one unreadable", {3}},
                               Batch{"every kind", {0, 2, 3, 1, 3, 0}}}) {
        SCOPED_TRACE(batch.name);
        std::ostringstream out;
        report::BatchJson array(out);
        Json library = Json::array();
        for (int item : batch.items) {
            if (item == 0) array.add(sample), library.push_back(libraryJson(sample));
            if (item == 1) array.add(awkward), library.push_back(libraryJson(awkward));
            if (item == 2) array.add(rejection), library.push_back(libraryJson(rejection));
            if (item == 3) array.addUnreadable("MAT03", error), library.push_back({{"source", "MAT03"}, {"error", error}});
        }
        array.finish();
        expectLibraryLayout(out.str(), library);
    }
}

// Every number reads back as the double it was, in the fewest digits.
TEST(JsonWriter, NumbersAreTheShortestTextsThatReadBack) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {9200, "9200"},         {6.80000000000291, "6.80000000000291"}, {0.1, "0.1"},
        {-0.0, "-0"},           {1e21, "1e+21"},                        {5e-324, "5e-324"},
        {1.0 / 3, "0.3333333333333333"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    for (const Case& c : cases) {
        std::string text;
        report::JsonWriter json(text);
        json.number(c.value);
        EXPECT_EQ(text, c.text) << c.value;
    }
}

// Standard output of the tools: every byte in order, through the buffer and
// past it, and the cause of a write that failed.
TEST(CheckedOutput, WritesEveryByteInOrderAndKeepsTheCauseOfAFailure) {
    const std::string path = testing::TempDir() + "checked-output-" + std::to_string(getpid());
    std::FILE* file = std::fopen(path.c_str(), "w+");
    ASSERT_NE(file, nullptr);
    std::string expected;
    {
        tools::CheckedOutput output(fileno(file));
        std::ostream out(&output);
        for (std::size_t size : {1u, 100u, 70000u, 3u, 65535u, 65536u, 200000u, 7u}) {
            const std::string piece(size, static_cast<char>('a' + size % 26));
            out << piece << '\n';
            expected += piece + '\n';
        }
        out.flush();
        EXPECT_EQ(output.error(), 0);
    }
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, expected);
    std::fclose(file);
    std::remove(path.c_str());

    std::FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full";
    tools::CheckedOutput output(fileno(full));
    std::ostream out(&output);
    out << "lost\n";
    out.flush();
    EXPECT_FALSE(out);
    EXPECT_EQ(output.error(), ENOSPC);
    EXPECT_EQ(tools::outputFailure(output.error()), "cannot write standard output: No space left on device");
    std::fclose(full);
}

}  // namespace
