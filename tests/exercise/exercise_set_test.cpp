// Exercise sets: the same seed gives the same files, every archive loads in
// the program and passes its checks, and the circle diagram meets the exact
// circuit when the magnetizing branch is ideal.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "archive/archive_format.h"
#include "motor/consistency_checks.h"
#include "motor/number_text.h"
#include "screens/data_entry_screen.h"
#include "screens/form_screen_support.h"
#include "support/replay_harness.h"
#include "tools/exercise/answers.h"
#include "tools/exercise/exercise_set.h"
#include "tools/report/report_data.h"

namespace {

namespace fs = std::filesystem;
using exercise::Exercise;
using exercise::Options;

Options options(std::uint64_t seed, int count = 12) {
    Options o;
    o.seed = seed;
    o.count = count;
    o.date = "23/12/2026";
    return o;
}

std::vector<Exercise> drawSet(const Options& o) {
    std::string error;
    auto set = exercise::drawExerciseSet(o, error);
    EXPECT_TRUE(set.has_value()) << error;
    return set ? *set : std::vector<Exercise>{};
}

// Everything the tool writes, but the pictures, as one text.
std::string allFiles(const Options& o) {
    const auto set = drawSet(o);
    std::ostringstream all;
    for (const auto& e : set) all << e.name << '\n' << e.archive << '\n';
    exercise::writeAnswersCsv(all, set);
    exercise::writeAnswersJson(all, set, o);
    return all.str();
}

TEST(ExerciseSet, SameSeedGivesTheSameFilesAndAnotherSeedOthers) {
    const std::string first = allFiles(options(7));
    EXPECT_EQ(first, allFiles(options(7)));
    EXPECT_NE(first, allFiles(options(8)));
    // The date is the one thing of the files that comes from outside the seed.
    Options otherDay = options(7);
    otherDay.date = "24/12/2026";
    const std::string next = allFiles(otherDay);
    ASSERT_EQ(next.size(), first.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < first.size(); ++i) differing += first[i] != next[i];
    EXPECT_EQ(differing, 12u + 1u);  // one digit in each archive and in the JSON header
}

// The cells of a CSV text, a row a line, split at `separator` (the answers
// quote nothing: no field holds a separator).
std::vector<std::vector<std::string>> csvCells(const std::string& text, char separator) {
    std::istringstream lines(text);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::istringstream cellStream(line);
        for (std::string cell; std::getline(cellStream, cell, separator);) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// One CSV row a motor with every column of the header, and the JSON holding
// the same motors with their nineteen results and true machines.
TEST(Answers, OneRowAMotorWithEveryColumnAndTheSameInTheJson) {
    const Options o = options(5, 4);
    const auto set = drawSet(o);
    std::ostringstream csv, json;
    exercise::writeAnswersCsv(csv, set);
    exercise::writeAnswersJson(json, set, o);
    const auto rows = csvCells(csv.str(), ',');
    ASSERT_EQ(rows.size(), set.size() + 1);
    // Two names, nineteen results, six percentages, five screen values, 8 x 3 compared.
    EXPECT_EQ(rows[0].size(), 2u + 19u + 6u + 5u + 24u);
    for (const auto& row : rows) EXPECT_EQ(row.size(), rows[0].size());
    EXPECT_EQ(rows[0][2], "mechLosses [W]");
    EXPECT_EQ(rows[0][3], "mechLossesPercent [%]");
    EXPECT_EQ(rows[0].back(), "difference_startCurrent");
    EXPECT_NE(std::find(rows[0].begin(), rows[0].end(), "exact_startCurrent [A]"), rows[0].end());
    EXPECT_NE(std::find(rows[0].begin(), rows[0].end(), "noLoadPf"), rows[0].end());  // a ratio has no unit
    EXPECT_EQ(rows[1][1], "MAT01");
    // The mechanical losses at the digits the screen shows them.
    EXPECT_EQ(std::stod(rows[1][2]), std::stod(set[0].report.results[0].text));

    const auto document = nlohmann::json::parse(json.str());
    EXPECT_EQ(document["seed"], 5u);
    ASSERT_EQ(document["motors"].size(), set.size());
    for (std::size_t i = 0; i < set.size(); ++i) {
        const auto& motor = document["motors"][i];
        EXPECT_EQ(motor["results"].size(), 19u);
        EXPECT_EQ(motor["trueMachine"]["ratedPower"], set[i].machine.ratedPower);
        EXPECT_EQ(motor["readings"]["ratedCurrent"], set[i].record.ratedCurrent);
        const double exact = motor["comparison"]["ratedSlip"]["exact"];
        EXPECT_NEAR(exact, set[i].comparison.exact.slip, 5e-6 * set[i].comparison.exact.slip);  // six digits
        const double start = motor["comparison"]["startCurrent"]["exact"];
        EXPECT_NEAR(start, set[i].comparison.exactStartCurrent, 5e-6 * start);
    }
}

// For a spreadsheet set to Italian: ';' between the fields and a decimal
// comma in every number, the same numbers as the plain file (the fault was a
// point read as a thousands separator: 1.406E+02 became 140600).
TEST(Answers, ItalianCsvHasTheSameNumbersWithADecimalComma) {
    const auto set = drawSet(options(6, 3));
    std::ostringstream plain, italian;
    exercise::writeAnswersCsv(plain, set);
    exercise::writeAnswersCsv(italian, set, report::CsvStyle{';', true});
    const auto a = csvCells(plain.str(), ',');
    const auto b = csvCells(italian.str(), ';');
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a[0], b[0]);  // the header is the same words
    for (std::size_t row = 1; row < a.size(); ++row) {
        ASSERT_EQ(a[row].size(), b[row].size());
        for (std::size_t cell = 2; cell < a[row].size(); ++cell) {
            EXPECT_EQ(b[row][cell].find('.'), std::string::npos) << b[row][cell];
            std::string back = b[row][cell];
            std::replace(back.begin(), back.end(), ',', '.');
            EXPECT_EQ(back, a[row][cell]);
        }
    }
}

// Every archive read back as the program reads it passes every rule, and the
// motors differ and are of the kinds asked for.
class EveryArchive : public testing::TestWithParam<int> {};

TEST_P(EveryArchive, LoadsAndPassesTheChecks) {
    Options o = options(static_cast<std::uint64_t>(GetParam()), 30);
    o.frequency = GetParam() % 2 ? 60 : 50;
    const auto set = drawSet(o);
    ASSERT_EQ(set.size(), 30u);
    std::set<double> currents;
    for (const Exercise& e : set) {
        ASSERT_EQ(e.archive.size(), static_cast<std::size_t>(archive::archiveSize));
        motor::MotorRecord r;
        std::istringstream in(e.archive);
        ASSERT_TRUE(archive::readArchive(in, r).complete());
        EXPECT_EQ(r.manufacturer, "ESERCIZIO");
        EXPECT_EQ(r.serialNumber, e.name);
        EXPECT_EQ(r.lastTestDate, "23/12/2026");
        EXPECT_EQ(r.frequency, o.frequency);
        EXPECT_GE(r.ratedPower, 750);
        EXPECT_LE(r.ratedPower, 110000);
        // Every reading already has the four digits of its field text.
        motor::MotorRecord copy = r;
        for (int field = 1; field <= motor::fieldCount; ++field) {
            if (motor::isTextField(field)) continue;
            double shown = 0;
            ASSERT_TRUE(motor::parseNumber(motor::scientificText(motor::numericField(copy, field), 10), shown));
            EXPECT_EQ(shown, motor::numericField(copy, field)) << e.name << " field " << field;
        }
        motor::checkMotorData(r);
        EXPECT_EQ(r.dataValid, 1) << e.name << " code " << r.errorCode;
        EXPECT_EQ(report::prepareMotor(copy), 0) << e.name;
        currents.insert(r.ratedCurrent);
    }
    EXPECT_GT(currents.size(), 20u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, EveryArchive, testing::Values(1, 2, 3, 4));

TEST(ExerciseSet, ARangeWithoutValidMotorsIsAnError) {
    std::string error;
    Options noRating = options(1);
    noRating.minPower = 800;
    noRating.maxPower = 1000;  // between 0.75 and 1.1 kW
    EXPECT_FALSE(exercise::drawExerciseSet(noRating, error).has_value());
    EXPECT_NE(error.find("no rating"), std::string::npos) << error;
    // IE1 motors of 0.12 kW have a locked rotor too resistive for the
    // program's checks in every kind: each is put out of reach, and then the set.
    Options tiny = options(1);
    tiny.minPower = tiny.maxPower = 120;
    tiny.efficiencyClass = exercise::EfficiencyClass::ie1;
    error.clear();
    EXPECT_FALSE(exercise::drawExerciseSet(tiny, error).has_value());
    EXPECT_NE(error.find("no rating and pole number"), std::string::npos) << error;
    // 25 Hz fails the frequency rule on every draw: the draws stop, bounded.
    Options lowFrequency = options(1);
    lowFrequency.frequency = 25;
    error.clear();
    EXPECT_FALSE(exercise::drawExerciseSet(lowFrequency, error).has_value());
    EXPECT_NE(error.find("no valid motor"), std::string::npos) << error;
}

// With no iron losses, a magnetizing reactance a hundred times the leakage and
// a small stator resistance, the T circuit is nearly the series circuit whose
// current locus is exactly a circle: the diagram's answers must meet the exact
// ones, within 0.2 % (1 % for the slip, the difference of two near segments).
TEST(CircleDiagram, MeetsTheExactCircuitWhenTheMagnetizingBranchIsIdeal) {
    exercise::TrueMachine m;
    m.ratedPower = 11000;
    m.ratedVoltage = 400;
    m.frequency = 50;
    m.polePairs = 2;
    const double base = 400.0 * 400 / 11000;
    m.r1 = 0.005 * base, m.x1 = 0.1 * base, m.r2 = 0.08 * base, m.x2 = 0.1 * base;
    m.xm = 100 * base;
    m.rfe = std::numeric_limits<double>::infinity();
    m.mechLosses = 0.002 * 11000;
    m.referenceTemp = 75, m.measureTemp = 20;
    exercise::Random random(1);
    auto r = exercise::benchReadings(m, random, 0);
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(report::prepareMotor(*r), 0);
    const auto circle = exercise::circleAtOutput(*r, m.ratedPower);
    ASSERT_TRUE(circle.has_value());
    const auto exact = exercise::solveCircuit(m, 400, *exercise::slipForOutput(m, m.ratedPower), 75);
    auto within = [](double circleValue, double exactValue, double tolerance) {
        return std::fabs(exercise::relativeDifference(circleValue, exactValue)) <= tolerance;
    };
    EXPECT_PRED3(within, circle->current, exact.current, 0.002);
    EXPECT_PRED3(within, circle->powerFactor, exact.powerFactor, 0.002);
    EXPECT_PRED3(within, circle->efficiency, exact.efficiency, 0.002);
    EXPECT_PRED3(within, circle->torque, exact.shaftTorque, 0.002);
    EXPECT_PRED3(within, circle->slip, exact.slip, 0.01);
    EXPECT_PRED3(within, r->maxTorque, exercise::maximumTorquePoint(m).shaftTorque, 0.002);
    EXPECT_PRED3(within, r->startTorque, exercise::solveCircuit(m, 400, 1, 75).shaftTorque, 0.002);
}

// The first archive through the real program: the load button, 01 typed,
// Enter; the data-entry form shows the readings, and once it is left the
// results screen shows what the answers say.
class ThroughTheProgram : public testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        folder_ = fs::temp_directory_path() / ("asincrono-exercise-test-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        fs::current_path(folder_);
    }
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }
    fs::path previous_, folder_;
};

TEST_F(ThroughTheProgram, FirstArchiveLoadsAndTheFormShowsItsFields) {
    const auto set = drawSet(options(3, 3));
    ASSERT_FALSE(set.empty());
    {
        std::ofstream out("MAT01", std::ios::binary);
        out << set.front().archive;
    }
    using form_testing::menuClick;
    const auto run = testing_support::replay(menuClick(8) + "wait 1000\ntype 01\nkey ENTER\n" + menuClick(1) +
                                             "shot form\nkey ESC\n" + menuClick(2) + "shot results\n");
    const motor::MotorRecord& loaded = run.session.record;
    EXPECT_EQ(loaded.manufacturer, "ESERCIZIO");
    EXPECT_EQ(loaded.dataValid, 1);  // the form was left and every rule held
    const auto& form = run.shots.at("form");
    for (int field = 1; field <= motor::fieldCount; ++field) {
        motor::MotorRecord expected = set.front().record;
        const std::string text = motor::isTextField(field) ? motor::textField(expected, field)
                                                           : motor::scientificText(motor::numericField(expected, field), 10);
        EXPECT_TRUE(form_testing::textAt(form, motor::isTextField(field) ? 210 : 202, screens::fieldRow[field], text,
                                         platform::Black))
            << "field " << field;
    }
    // The results screen shows the nineteen values and percentages of the answers.
    const auto& results = run.shots.at("results");
    const auto& rows = set.front().report.results;
    ASSERT_EQ(rows.size(), 19u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int y = 180 + 15 * static_cast<int>(i);
        EXPECT_TRUE(form_testing::textAt(results, 302, y, rows[i].text, platform::Black)) << rows[i].name;
        if (rows[i].hasPercentage) {
            EXPECT_TRUE(form_testing::textAt(results, 400, y, rows[i].percentageText, platform::Black)) << rows[i].name;
        }
    }
}

}  // namespace
