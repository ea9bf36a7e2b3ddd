// The lab report's pages: the sample's primitives against the reference kept
// in the tree, the circle diagram's stated scale against the rated current,
// the load table's rated row against the results, every text inside the page
// and in the fonts, headings cleaned and cut, unchecked data refused.
//
// A missing reference is written and the test fails, so that a new one is
// looked at before it is committed; a reference that differs gets
// NAME-ACTUAL.txt beside it. `make golden-update` (ASINCRONO_GOLDEN_UPDATE=1)
// rewrites it on purpose.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "document/circle_diagram_figure.h"
#include "document/lab_report.h"
#include "document/lab_report_pdf.h"
#include "document/layout.h"
#include "document/text_dump.h"
#include "document_support.h"
#include "support/text_reference.h"

namespace {

namespace fs = std::filesystem;
using document_support::dotOf;
using document_support::Motor;
using document_support::motors;
using document_support::prepared;
using document_support::rowOf;
using document_support::statedScale;
using document_support::texts;

const fs::path referenceDir = ASINCRONO_DOCUMENT_REFERENCES;

testing::AssertionResult matchesReference(const std::string& name, const std::string& actual) {
    return testing_support::matchesTextReference(referenceDir, name, actual);
}

const document::Heading sampleHeading{"ITIS \u00ABGalileo Ferraris\u00BB", "4\u00AA B", "Mario Rossi", "12/03/2025",
                                      "MATSAMPLE"};

TEST(LabReport, SampleMatchesItsReference) {
    const auto r = prepared(motors[0]);
    EXPECT_TRUE(matchesReference("sample-relazione", document::dumpDocument(document::buildLabReport(r, sampleHeading))));
}

class EveryMotor : public testing::TestWithParam<Motor> {};

TEST_P(EveryMotor, RatedPointOnTheDiagramMeasuresTheRatedCurrentAtTheStatedScale) {
    const auto r = prepared(GetParam());
    const document::Document doc = document::buildLabReport(r, {});
    const document::Page* diagram = document_support::pageWith(doc, "5. Diagramma circolare");
    ASSERT_NE(diagram, nullptr);
    double scale = 0, methodScale = 0;
    for (const auto* t : texts(*diagram))
        if (t->text.rfind("correnti 1 cm = ", 0) == 0) scale = statedScale(t->text);
    for (const auto& page : doc.pages)
        for (const auto* t : texts(page))
            if (t->text.rfind("correnti: 1 cm = ", 0) == 0) methodScale = statedScale(t->text);
    ASSERT_GT(scale, 0);
    EXPECT_EQ(methodScale, scale) << "the method states another scale than the diagram's page";

    const document::Point origin = dotOf(*diagram, "O"), rated = dotOf(*diagram, "N");
    const double centimetres = std::hypot(rated.x - origin.x, rated.y - origin.y) / 10;
    EXPECT_NEAR(centimetres * scale, r.ratedCurrent, r.ratedCurrent * 0.005);
    // The short-circuit point, too, at its place: its height is its active
    // current, its abscissa its reactive one.
    const document::Point start = dotOf(*diagram, "B");
    EXPECT_NEAR((origin.y - start.y) / 10 * scale, r.ySc, r.startCurrent * 0.005);
    EXPECT_NEAR((start.x - origin.x) / 10 * scale, r.xSc, r.startCurrent * 0.005);
}

TEST_P(EveryMotor, LoadTableRatedRowShowsTheResultsRatedValues) {
    const auto r = prepared(GetParam());
    const document::Document doc = document::buildLabReport(r, {});
    const document::Page* loads = document_support::pageWith(doc, "7. Punti di funzionamento");
    const document::Page* results = document_support::pageWith(doc, "coppia nominale");
    ASSERT_TRUE(loads && results);
    // carico, potenza resa, corrente, fattore di potenza, scorrimento,
    // velocità, coppia, rendimento, potenza assorbita
    const auto row = rowOf(*loads, "100");
    ASSERT_EQ(row.size(), 9u);
    auto result = [&](const char* label) {
        const auto cells = rowOf(*results, label);
        return cells.size() >= 2 ? cells[1] : std::string("(no row)");
    };
    EXPECT_EQ(row[1], result("potenza resa con corr. nominale"));
    EXPECT_EQ(row[2], document::numberText(r.ratedCurrent));
    EXPECT_EQ(row[3], result("fat. di pot. con corrente nominale"));
    EXPECT_EQ(row[5], result("velocita' con corrente nominale"));
    EXPECT_EQ(row[6], result("coppia nominale"));
    EXPECT_EQ(row[7], result("rendimento con corrente nominale"));
}

// Every text measured in its font lies within the page's margins, and every
// character of it is in the font.
TEST_P(EveryMotor, TextsStayOnThePageInTheirFonts) {
    const auto r = prepared(GetParam());
    // Capitals, the widest texts people write.
    std::string capitals;
    while (capitals.size() < 300) capitals += "ISTITUTO TECNICO INDUSTRIALE STATALE \u00ABGALILEO GALILEI\u00BB ";
    const document::Heading longHeading{capitals, capitals, capitals, capitals, capitals};
    motor::MotorRecord withLongTexts = r;
    withLongTexts.manufacturer = withLongTexts.serialNumber = withLongTexts.lastTestDate = capitals.substr(0, 127);
    const document_support::Fonts fonts;
    for (const document::Heading& heading : {sampleHeading, longHeading}) {
        const document::Document doc = document::buildLabReport(heading.school == capitals ? withLongTexts : r, heading);
        for (std::size_t p = 0; p < doc.pages.size(); ++p) {
            for (const auto* t : texts(doc.pages[p])) {
                const auto [left, right] = fonts.extent(*t);
                EXPECT_GE(left, document::marginLeft - 0.5) << "page " << p + 1 << ": " << t->text;
                EXPECT_LE(right, doc.width - document::marginRight + 0.5) << "page " << p + 1 << ": " << t->text;
                for (char32_t cp : document_support::codePoints(t->text))
                    EXPECT_TRUE(fonts.has(*t, cp)) << "U+" << std::hex << static_cast<unsigned>(cp) << " in " << t->text;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Motors, EveryMotor, testing::ValuesIn(motors),
                         [](const testing::TestParamInfo<Motor>& info) { return std::string(info.param.name); });

// Heading fields from outside: cleaned of what is not text, cut to their
// room; without them, lines to write on.
TEST(LabReport, HeadingFieldsCleanedCutOrLeftBlank) {
    const auto r = prepared(motors[0]);
    const std::string school = "Istituto \xE0 " + std::string(300, 'x');
    const document::Document filled = document::buildLabReport(r, {school, "4B", "Rossi\tMario", "oggi", "MAT1"});
    const document::Document blank = document::buildLabReport(r, {});
    std::string schoolText, studentText;
    for (const auto* t : texts(filled.pages[0])) {
        if (t->text.rfind("Istituto", 0) == 0) schoolText = t->text;
        if (t->text.rfind("Rossi", 0) == 0) studentText = t->text;
    }
    EXPECT_EQ(document::cleanText(schoolText), schoolText);
    EXPECT_EQ(schoolText.rfind("Istituto \uFFFD xxx", 0), 0u) << schoolText;
    EXPECT_EQ(document_support::codePoints(schoolText).size(), 59u);
    EXPECT_EQ(schoolText.substr(schoolText.size() - 3), "\u2026");
    EXPECT_EQ(studentText, "RossiMario");
    // The four values and the archive's name are the only texts the blank
    // heading lacks ("—" stands for the archive).
    EXPECT_EQ(texts(filled.pages[0]).size(), texts(blank.pages[0]).size() + 4);
    const auto blankTexts = texts(blank.pages[0]);
    const auto archive = std::find_if(blankTexts.begin(), blankTexts.end(), [](const auto* t) { return t->text == "archivio"; });
    ASSERT_NE(archive, blankTexts.end());
    const bool dashBelow = std::any_of(blankTexts.begin(), blankTexts.end(), [&](const auto* t) {
        return t->text == "\u2014" && t->at.x == (*archive)->at.x && t->at.y > (*archive)->at.y &&
               t->at.y < (*archive)->at.y + 6;
    });
    EXPECT_TRUE(dashBelow) << "no \u2014 for the archive";
}

// A motor whose locked-rotor test gives a starting current of only 2.3 times
// rated never reaches 125 % of its rated output: the row says so.
TEST(LabReport, ALoadTheMotorNeverGivesIsSaidSo) {
    const auto r = prepared({"weak", [](motor::MotorRecord& m) {
                                 motor::initSampleMotor(m);
                                 m.scVoltage = 160, m.scPower = 2011;
                             }});
    const document::Document doc = document::buildLabReport(r, {});
    const document::Page* loads = document_support::pageWith(doc, "7. Punti di funzionamento");
    ASSERT_NE(loads, nullptr);
    const std::vector<std::string> unreached{"125", "non raggiunto", "\u2014", "\u2014", "\u2014",
                                             "\u2014", "\u2014", "\u2014", "\u2014"};
    EXPECT_EQ(rowOf(*loads, "125"), unreached);
    EXPECT_EQ(rowOf(*loads, "100").size(), 9u);
    EXPECT_EQ(rowOf(*loads, "100").at(1), document::numberText(r.ratedOutputPower));
}

TEST(LabReport, UncheckedDataWriteNothing) {
    auto r = prepared(motors[0]);
    r.dataValid = 0;
    EXPECT_FALSE(document::hasCheckedData(r));
    EXPECT_TRUE(document::labReportSvgPages(r, {}).empty());
    const fs::path dir = fs::temp_directory_path() / ("asincrono-unchecked-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const auto svg = document::writeLabReportSvg(r, {}, (dir / "r.svg").string());
    const auto pdf = document::writeLabReportPdf(r, {}, (dir / "r.pdf").string());
    EXPECT_FALSE(svg);
    EXPECT_FALSE(pdf);
    EXPECT_EQ(pdf.error, document::uncheckedDataError);
    EXPECT_TRUE(fs::is_empty(dir));
    fs::remove_all(dir);
}

TEST(LabReport, FileNameOfTheArchive) {
    EXPECT_EQ(document::labReportFileName("MATSAMPLE"), "RELAZIONE-MATSAMPLE.pdf");
    EXPECT_EQ(document::labReportFileName(""), "RELAZIONE-MOTORE.pdf");
}

}  // namespace
