// The handouts of a class set: the sheets' and the key's primitives against
// references kept in the tree, a sheet's texts holding its readings and no
// computed value, the key's figure at the scale the sheet prints, every text
// on its page in its font, the link of a motor (base64url as RFC 4648 section
// 5 gives it) and the addresses it is refused for, and the tolerances of the
// values read off the diagram.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/circle_diagram_figure.h"
#include "document/layout.h"
#include "document/motor_tables.h"
#include "document/text_dump.h"
#include "document/document_support.h"
#include "motor/record_fields.h"
#include "support/text_reference.h"
#include "tools/exercise/diagram_reading.h"
#include "tools/exercise/exercise_set.h"
#include "tools/exercise/handouts.h"
#include "tools/exercise/motor_link.h"

namespace {

using document_support::texts;
using exercise::Exercise;

const char* const url = "https://esempio.it/asincrono/";

std::vector<Exercise> drawSet(std::uint64_t seed, int count) {
    exercise::Options o;
    o.seed = seed;
    o.count = count;
    o.date = "23/12/2026";
    std::string error;
    auto set = exercise::drawExerciseSet(o, error);
    EXPECT_TRUE(set) << error;
    return set ? *set : std::vector<Exercise>{};
}

document::Document sheets(const std::vector<Exercise>& set, const std::string& link = url) {
    std::string error;
    auto doc = exercise::buildSheets(set, link, error);
    EXPECT_TRUE(doc) << error;
    return doc ? *doc : document::Document{};
}

// The dump with each QR code's squares (a run of lines "rect ... fill
// #000000") in one line: how many, where the first and the last are, and a
// digest of them all, so that a changed module shows without thousands of
// lines in the reference.
std::string dumpWithQrDigest(const document::Document& doc) {
    std::istringstream in(document::dumpDocument(doc));
    std::string out, line;
    std::vector<std::string> run;
    const auto flush = [&] {
        if (run.size() < 50) {
            for (const auto& l : run) out += l + "\n";
        } else {
            std::uint64_t digest = 14695981039346656037ull;  // FNV-1a
            for (const auto& l : run)
                for (unsigned char c : l + "\n") digest = (digest ^ c) * 1099511628211ull;
            std::ostringstream s;
            s << "qr " << run.size() << " squares, first " << run.front().substr(5) << ", last " << run.back().substr(5)
              << ", digest " << std::hex << digest;
            out += s.str() + "\n";
        }
        run.clear();
    };
    while (std::getline(in, line)) {
        const bool square = line.starts_with("rect ") && line.ends_with("stroke none fill #000000");
        if (square) {
            run.push_back(line);
            continue;
        }
        flush();
        out += line + "\n";
    }
    flush();
    return out;
}

TEST(Handouts, SheetsAndKeyMatchTheirReferences) {
    const auto set = drawSet(7, 2);
    ASSERT_EQ(set.size(), 2u);
    const std::filesystem::path dir = ASINCRONO_EXERCISE_REFERENCES;
    EXPECT_TRUE(testing_support::matchesTextReference(dir, "consegne", dumpWithQrDigest(sheets(set))));
    EXPECT_TRUE(testing_support::matchesTextReference(dir, "soluzioni", document::dumpDocument(exercise::buildAnswerKey(set))));
}

// Whole texts and the words of texts.
std::set<std::string> wordsOf(const document::Page& page) {
    std::set<std::string> words;
    for (const auto* t : texts(page)) {
        words.insert(t->text);
        std::istringstream in(t->text);
        for (std::string w; in >> w;) {
            w.erase(std::remove_if(w.begin(), w.end(), [](char c) { return c == '(' || c == ')' || c == ':'; }), w.end());
            if (!w.empty() && w.back() == '.') w.pop_back();
            words.insert(w);
        }
    }
    return words;
}

class EverySet : public testing::TestWithParam<std::uint64_t> {};

// What the bench gave is on the sheet; nothing the model computes is, but
// for the no-load current, which is a reading too.
TEST_P(EverySet, SheetHoldsTheReadingsAndNoComputedValue) {
    const auto set = drawSet(GetParam(), 4);
    const document::Document doc = sheets(set);
    ASSERT_EQ(doc.pages.size(), set.size());
    for (std::size_t i = 0; i < set.size(); ++i) {
        const motor::MotorRecord& r = set[i].record;
        const std::set<std::string> words = wordsOf(doc.pages[i]);
        std::set<std::string> readings;
        for (int field = 1; field <= motor::fieldCount; ++field) {
            const motor::InputField& f = motor::inputField(field);
            if (!f.realMember) continue;
            readings.insert(document::readingText(r.*f.realMember));
            EXPECT_TRUE(words.count(document::readingText(r.*f.realMember))) << "sheet " << i + 1 << " lacks " << f.label;
        }
        const document::Rows results = document::resultsRows(r);
        for (std::size_t row = 1; row < results.size(); ++row) {
            const std::string& value = results[row][1];
            if (readings.count(value)) continue;
            EXPECT_FALSE(words.count(value)) << "sheet " << i + 1 << " shows " << results[row][0] << " = " << value;
        }
    }
}

// The figure of the key's page lies at the scale its sheet prints: the rated
// point's distance from O on the key, at that scale, is the rated current.
TEST_P(EverySet, KeyDrawsTheDiagramAtTheSheetsScale) {
    const auto set = drawSet(GetParam(), 4);
    const document::Document sheet = sheets(set, "");
    const document::Document key = exercise::buildAnswerKey(set);
    ASSERT_GE(key.pages.size(), set.size() + 1);
    for (std::size_t i = 0; i < set.size(); ++i) {
        double printed = 0, drawn = 0;
        for (const auto* t : texts(sheet.pages[i]))
            if (t->text.find("1 cm = ") != std::string::npos) printed = document_support::statedScale(t->text);
        for (const auto* t : texts(key.pages[i]))
            if (t->text.starts_with("correnti 1 cm = ")) drawn = document_support::statedScale(t->text);
        EXPECT_GT(printed, 0) << "sheet " << i + 1;
        EXPECT_EQ(printed, drawn) << "key page " << i + 1;
        EXPECT_EQ(printed, exercise::sheetScale(set[i].record));
        const document::Point o = document_support::dotOf(key.pages[i], "O");
        const document::Point n = document_support::dotOf(key.pages[i], "N");
        EXPECT_NEAR(std::hypot(n.x - o.x, n.y - o.y) / 10 * printed, set[i].record.ratedCurrent,
                    set[i].record.ratedCurrent * 0.005);
    }
}

// Every text measured in its font lies within the margins and above the
// footer's rule but the footer's own, every character of it in its font, and
// every square of a QR code within the text area.
TEST_P(EverySet, TextsAndSquaresStayOnThePage) {
    const auto set = drawSet(GetParam(), 4);
    const document_support::Fonts fonts;
    // The longest address a QR code still takes with these archives.
    const std::string longUrl =
        "https://www.istituto-tecnico-esempio.edu.it/laboratorio/elettrotecnica/macchine-elettriche/asincrono/"
        "esercitazioni/2026/";
    for (const document::Document& doc : {sheets(set), sheets(set, longUrl), exercise::buildAnswerKey(set)}) {
        for (std::size_t p = 0; p < doc.pages.size(); ++p) {
            const double footerRule = doc.height - document::marginBottom + 6;
            for (const auto* t : texts(doc.pages[p])) {
                const auto [left, right] = fonts.extent(*t);
                EXPECT_GE(left, document::marginLeft - 0.5) << doc.title << " page " << p + 1 << ": " << t->text;
                EXPECT_LE(right, doc.width - document::marginRight + 0.5) << doc.title << " page " << p + 1 << ": " << t->text;
                EXPECT_TRUE(t->at.y <= document::a4TextArea.bottom() || t->at.y > footerRule)
                    << doc.title << " page " << p + 1 << " below the text area: " << t->text;
                for (char32_t cp : document_support::codePoints(t->text))
                    EXPECT_TRUE(fonts.has(*t, cp)) << "U+" << std::hex << static_cast<unsigned>(cp) << " in " << t->text;
            }
            for (const auto& item : doc.pages[p].items) {
                const auto* square = std::get_if<document::Rect>(&item);
                if (square && square->fill == document::black) {
                    EXPECT_LE(square->corner.y + square->height, document::a4TextArea.bottom()) << doc.title << " page " << p + 1;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, EverySet, testing::Values(1u, 2u, 3u));

// RFC 4648 section 10, and the two characters of the URL-safe alphabet.
TEST(MotorLink, Base64urlAsRfc4648Section5) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},           {"f", "Zg"},         {"fo", "Zm8"},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"}, {std::string("\xFB\xFF\xBF", 3), "-_-_"},
        {std::string("\0\0\0\0", 4), "AAAAAA"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(exercise::base64url(bytes), text) << text;
    const std::string archive(2560, '\x5A');
    const std::string link = exercise::motorLink(url, archive);
    EXPECT_EQ(link.substr(0, std::string(url).size() + 8), std::string(url) + "#motore=");
    EXPECT_EQ(link.size(), std::string(url).size() + 8 + 3414);  // 2,560 bytes: 853 groups and one byte left
}

TEST(MotorLink, AddressesTakenAndRefused) {
    const struct {
        std::string url;
        bool taken;
    } cases[] = {
        {"https://esempio.it/asincrono/", true},
        {"http://192.168.1.10:8000/", true},
        {"HTTPS://Esempio.IT/a?classe=4B", true},
        {"https://[::1]:8080/", true},
        {"https://esempio.it/citt%C3%A0/", true},
        {"ftp://esempio.it/", false},
        {"esempio.it/asincrono/", false},
        {"https://", false},
        {"https:///asincrono", false},
        {"https://esempio.it/a b", false},
        {"https://esempio.it/\x01", false},
        {"https://esempio.it/\x7F", false},
        {"https://esempio.it/a\nb", false},
        {"https://esempio.it/citt\xC3\xA0/", false},
        {"https://esempio.it/#motore=x", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(!exercise::linkUrlProblem(c.url), c.taken) << c.url;
}

// A link longer than any QR code holds is refused with its reason.
TEST(MotorLink, ALinkTooLongForAQrCodeIsRefused) {
    const auto set = drawSet(1, 1);
    std::string error;
    EXPECT_FALSE(exercise::buildSheets(set, "https://esempio.it/" + std::string(400, 'a') + "/", error));
    EXPECT_NE(error.find("more than a QR code holds"), std::string::npos) << error;
    EXPECT_NE(error.find("MAT01"), std::string::npos) << error;
}

// The tolerances follow the diagram's geometry at the sheet's scale: a length
// read 1 mm off is the current's tolerance, and times the torque scale the
// torques'; the slip's is at least 1 mm over the torque segment it is read
// against; a scale twice as fine halves every tolerance, near enough; the
// values are the circle diagram's own.
TEST(DiagramReading, TolerancesOfOneMillimetre) {
    for (const Exercise& e : drawSet(5, 6)) {
        const motor::MotorRecord& r = e.record;
        const double scale = exercise::sheetScale(r);
        const auto read = exercise::readDiagram(r, e.machine.ratedPower, scale);
        ASSERT_TRUE(read) << e.name;
        const double mm = scale / 10;
        EXPECT_DOUBLE_EQ(read->current.value, e.comparison.circle.current);
        EXPECT_DOUBLE_EQ(read->slip.value, e.comparison.circle.slip);
        EXPECT_NEAR(read->maxTorque.value, r.maxTorque, 1e-9 * r.maxTorque);
        EXPECT_NEAR(read->startTorque.value, r.startTorque, 1e-9 * r.startTorque);
        EXPECT_NEAR(read->current.tolerance, mm, 1e-12 * mm) << e.name;
        EXPECT_NEAR(read->torque.tolerance, mm * r.torqueScale, 1e-9 * r.torqueScale) << e.name;
        EXPECT_NEAR(read->maxTorque.tolerance, mm * r.torqueScale, 1e-9 * r.torqueScale) << e.name;
        EXPECT_GE(read->startTorque.tolerance, mm * r.torqueScale * (1 - 1e-12)) << e.name;
        const auto p = exercise::circlePointAtOutput(r, e.machine.ratedPower);
        ASSERT_TRUE(p);
        const double torqueSegment = read->torque.value / r.torqueScale;
        EXPECT_GE(read->slip.tolerance, mm / torqueSegment * (1 - 1e-9)) << e.name;
        // The power factor moves at least as much as the point's height 1 mm
        // off over the current.
        EXPECT_GE(read->powerFactor.tolerance, mm / read->current.value * (1 - 1e-9)) << e.name;
        const auto finer = exercise::readDiagram(r, e.machine.ratedPower, scale / 2);
        ASSERT_TRUE(finer);
        for (const auto& [whole, half] : {std::pair{read->powerFactor, finer->powerFactor}, std::pair{read->efficiency, finer->efficiency},
                                          std::pair{read->slip, finer->slip}, std::pair{read->startTorque, finer->startTorque}})
            EXPECT_NEAR(half.tolerance, whole.tolerance / 2, whole.tolerance * 0.1) << e.name;
    }
}

}  // namespace
