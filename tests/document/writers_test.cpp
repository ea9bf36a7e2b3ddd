// The two writers of a page list: what the SVG text says for each primitive
// (arcs turn the way the page description says, texts are escaped), file
// names of the pages, and both writers failing without leaving a file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "document/pdf_writer.h"
#include "document/svg_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace document;

// Wraps one primitive in a document of a single page, so a test sees only what that primitive
// adds. Page size and everything else but the title keep their defaults. The primitive is taken by
// value and moved on into the page.
Document onePage(Primitive primitive) {
    Document doc;
    doc.title = "prova";
    doc.pages.emplace_back();
    doc.pages[0].items.push_back(std::move(primitive));
    return doc;
}

// The text of the only page; at() throws if the writer returned no page, so the test fails instead
// of reading past the end.
std::string svgOf(Primitive primitive) { return svgPages(onePage(std::move(primitive))).at(0); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct SvgCase {
    // Becomes the last part of the test's name through the generator lambda below, so it must be
    // unique among the cases and hold only letters, digits and underscores, as GoogleTest
    // requires.
    const char* name;
    Primitive primitive;
    const char* expected;  // a piece of the element written
};

class SvgElements : public testing::TestWithParam<SvgCase> {};

TEST_P(SvgElements, SayWhatThePrimitiveIs) {
    const std::string svg = svgOf(GetParam().primitive);
    EXPECT_TRUE(contains(svg, GetParam().expected)) << svg;
}

// Angles are in degrees from +x. With centre (100,100) and radius 10, 0 degrees is (110,100) and
// 90 degrees is (100,90), since y grows downwards. From 90 to 360 the arc spans 270 degrees, more
// than a half turn, so its large-arc flag is 1; the half turn of filledSector keeps 0. A full turn
// is expected as a circle element, because an SVG arc whose ends coincide draws nothing. Font
// sizes go from points to millimetres: 5 x 25.4 / 72 = 1.764, written 1.76. In textEscaped the
// control character \x01, which XML 1.0 forbids, must vanish.
INSTANTIATE_TEST_SUITE_P(
    Cases, SvgElements,
    testing::Values(
        SvgCase{"line", Line{{10, 20.5}, {30.25, 40}, Stroke{0.25, {255, 0, 16}}},
                "<line x1=\"10\" y1=\"20.5\" x2=\"30.25\" y2=\"40\" stroke=\"#ff0010\" stroke-width=\"0.25\"/>"},
        SvgCase{"dashed", Line{{0, 0}, {1, 1}, Stroke{0.2, black, Dash::dashed}}, "stroke-dasharray=\"2 1\""},
        SvgCase{"dotted", Line{{0, 0}, {1, 1}, Stroke{0.2, black, Dash::dotted}}, "stroke-dasharray=\"0.3 0.7\""},
        // A quarter counter-clockwise as seen from +x: from the right to the
        // top (y downwards), sweep flag 0, small arc.
        SvgCase{"quarterArc", Arc{{100, 100}, 10, 0, 90, Stroke{}, std::nullopt}, "M110,100 A10,10 0 0 0 100,90"},
        SvgCase{"threeQuarterArc", Arc{{100, 100}, 10, 90, 360, Stroke{}, std::nullopt}, "M100,90 A10,10 0 1 0 110,100"},
        SvgCase{"filledSector", Arc{{50, 50}, 5, 0, 180, std::nullopt, black}, "M50,50 L55,50 A5,5 0 0 0 45,50 Z"},
        SvgCase{"circle", Arc{{50, 60}, 0.6, 0, 360, std::nullopt, black}, "<circle cx=\"50\" cy=\"60\" r=\"0.6\" fill=\"#000000\" stroke=\"none\"/>"},
        SvgCase{"filledPolygon", Polyline{{{1, 2}, {3, 4}, {5, 2}}, std::nullopt, black, true},
                "<polygon points=\"1,2 3,4 5,2\" fill=\"#000000\" stroke=\"none\" fill-rule=\"evenodd\"/>"},
        SvgCase{"openPolyline", Polyline{{{1, 2}, {3, 4}}, Stroke{}, std::nullopt, false}, "<polyline points=\"1,2 3,4\" fill=\"none\""},
        SvgCase{"rect", Rect{{20, 30}, 175, 5.5, std::nullopt, Colour{232, 232, 232}},
                "<rect x=\"20\" y=\"30\" width=\"175\" height=\"5.5\" fill=\"#e8e8e8\" stroke=\"none\"/>"},
        // 10 points are 3.53 mm.
        SvgCase{"textEnd", Text{{195, 287}, "pagina 1 di 6", 10, Anchor::end, Weight::bold, black},
                "<text x=\"195\" y=\"287\" font-size=\"3.53\" text-anchor=\"end\" font-weight=\"bold\">pagina 1 di 6</text>"},
        SvgCase{"textEscaped", Text{{0, 0}, "a<b & \"c\" 'd'\x01", 9, Anchor::start, Weight::normal, {0, 70, 190}},
                "fill=\"#0046be\">a&lt;b &amp; &quot;c&quot; &apos;d&apos;</text>"},
        SvgCase{"textMono", Text{{20, 40}, "aB-_9", 5, Anchor::start, Weight::normal, black, Family::mono},
                "font-size=\"1.76\" font-family=\"'DejaVu Sans Mono', monospace\">aB-_9</text>"},
        SvgCase{"noMinusZero", Line{{-0.001, 0}, {1, 1}, Stroke{}}, "x1=\"0\""}),
    [](const testing::TestParamInfo<SvgCase>& info) { return std::string(info.param.name); });

TEST(SvgPages, OneStandaloneFileAPage) {
    Document doc;
    doc.title = "Relazione \u2014 MAT<1>";
    // Pages without items still have to give one complete file each.
    doc.pages.resize(3);
    const auto pages = svgPages(doc);
    ASSERT_EQ(pages.size(), 3u);
    for (const std::string& svg : pages) {
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the text begins with this header.
        EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
        EXPECT_TRUE(contains(svg, "width=\"210mm\" height=\"297mm\" viewBox=\"0 0 210 297\""));
        EXPECT_TRUE(contains(svg, "<title>Relazione \u2014 MAT&lt;1&gt;</title>"));
        EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    }
}

TEST(SvgPages, FileNamesOfThePages) {
    // The page number goes in before the extension, without padding. One final .svg is taken off
    // in either case, so a.svg.svg keeps its first one, and a name without an extension gains
    // .svg.
    EXPECT_EQ(svgPagePath("relazione.svg", 1), "relazione-1.svg");
    EXPECT_EQ(svgPagePath("out/relazione.svg", 12), "out/relazione-12.svg");
    EXPECT_EQ(svgPagePath("RELAZIONE.SVG", 2), "RELAZIONE-2.svg");
    EXPECT_EQ(svgPagePath("relazione", 3), "relazione-3.svg");
    EXPECT_EQ(svgPagePath("a.svg.svg", 1), "a.svg-1.svg");
}

class WriterFiles : public testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run in parallel out of each other's
        // folder.
        dir_ = fs::temp_directory_path() /
               ("asincrono-writers-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left; the tests rely on
        // starting from an empty folder.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(WriterFiles, EveryPageWrittenAndNamed) {
    Document doc;
    doc.pages.resize(2);
    std::vector<std::string> written;
    ASSERT_TRUE(writeSvgPages(doc, (dir_ / "r.svg").string(), &written));
    EXPECT_EQ(written, (std::vector<std::string>{(dir_ / "r-1.svg").string(), (dir_ / "r-2.svg").string()}));
    EXPECT_TRUE(fs::exists(dir_ / "r-2.svg"));
}

TEST_F(WriterFiles, AMissingFolderLeavesNoFileAndNamesThePath) {
    Document doc = onePage(Text{{20, 20}, "x", 10, Anchor::start, Weight::normal, black});
    const std::string svgPath = (dir_ / "missing" / "r.svg").string();
    const WriteResult svg = writeSvgPages(doc, svgPath);
    EXPECT_FALSE(svg);
    // The error must name the first page's own file, r-1.svg, rather than the r.svg passed in.
    EXPECT_TRUE(contains(svg.error, svgPagePath(svgPath, 1))) << svg.error;
    const WriteResult pdf = writePdf(doc, (dir_ / "missing" / "r.pdf").string());
    EXPECT_FALSE(pdf);
    EXPECT_TRUE(contains(pdf.error, "No such file or directory")) << pdf.error;
    // Still empty means that neither writer created the missing folder or left a partial file
    // beside it.
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST(Pdf, AWholeFileOrAReason) {
    Document doc = onePage(Text{{20, 20}, "Rilievo \u03C6 \u03A9", 10, Anchor::middle, Weight::bold, black});
    doc.pages.emplace_back();
    std::string error;
    const std::string bytes = pdfBytes(doc, error);
    EXPECT_EQ(bytes.rfind("%PDF-1.", 0), 0u) << error;
    // The marker has five characters; looking at the last eight bytes leaves room for a line end
    // after it.
    EXPECT_TRUE(contains(bytes.substr(bytes.size() - 8), "%%EOF"));

    // Text that is not UTF-8 stops cairo; the writer says so and gives nothing.
    const Document broken = onePage(Text{{20, 20}, "Citt\xE0", 10, Anchor::start, Weight::normal, black});
    // A string of its own, so the message checked can come only from the failing call.
    std::string reason;
    EXPECT_TRUE(pdfBytes(broken, reason).empty());
    EXPECT_TRUE(contains(reason, "UTF-8")) << reason;
}

}  // namespace
