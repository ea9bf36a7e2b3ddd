// Golden pictures: every screen of a whole session, for the sample motor and
// two other motors, compared with reference pictures on every pixel.
//
// Each pixel must have the reference's index and show the reference's colour
// (the index through the palette), and the PNG the program writes must carry
// the reference's palette. A missing reference is written and the test fails,
// so that a new picture is looked at before it is committed; a picture that
// differs is written beside its reference as NAME-ACTUAL.png and the test fails. To rewrite the
// references on purpose, run `make golden-update` (the test program with
// ASINCRONO_GOLDEN_UPDATE=1) and look at every changed picture before
// committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/palette.h"
#include "gfx/png_writer.h"
#include "support/png_reader.h"
#include "support/replay_harness.h"

namespace {

using testing_support::Frame;

const std::filesystem::path referenceDir = ASINCRONO_GOLDEN_DIR;

bool updating() {
    const char* update = std::getenv("ASINCRONO_GOLDEN_UPDATE");
    return update != nullptr && std::string(update) == "1";
}

// The picture as the program writes it: its PNG, written into the build
// tree, read back palette and all.
testing_support::IndexedPicture writtenPicture(const std::string& name, const Frame& frame) {
    const std::filesystem::path folder = std::filesystem::path(ASINCRONO_BINARY_DIR) / "tests" / "golden-written";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (name + ".png")).string();
    testing_support::IndexedPicture written;
    EXPECT_TRUE(platform::writeIndexedPng(path, frame.data(), 640, 480)) << "cannot write " << path;
    EXPECT_TRUE(testing_support::readIndexedPng(path, 640, 480, written)) << "cannot read back " << path;
    return written;
}

bool sameColour(const platform::Rgb& a, const platform::Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The colour a picture shows at a pixel: its index through its palette
// (black where the index lies beyond the palette, as no PNG viewer agrees).
platform::Rgb colourAt(const testing_support::IndexedPicture& picture, std::size_t i) {
    const std::size_t index = picture.pixels[i];
    return index < picture.palette.size() ? picture.palette[index] : platform::Rgb{0, 0, 0};
}

// The frame matches its reference when every pixel has the reference's
// index and shows the reference's colour, and the PNG the program writes of
// it carries the reference's palette.
testing::AssertionResult matchesReference(const std::string& name, const Frame& frame) {
    const std::filesystem::path reference = referenceDir / (name + ".png");
    const std::filesystem::path actual = referenceDir / (name + "-ACTUAL.png");
    std::filesystem::remove(actual);
    testing_support::IndexedPicture expected;
    const bool present = std::filesystem::exists(reference) &&
                         testing_support::readIndexedPng(reference.string(), 640, 480, expected);
    if (!present || updating()) {
        if (!platform::writeIndexedPng(reference.string(), frame.data(), 640, 480))
            return testing::AssertionFailure() << "cannot write " << reference;
        if (updating()) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "no reference " << reference << ": written now; look at it";
    }
    const testing_support::IndexedPicture written = writtenPicture(name, frame);
    int differing = 0;
    int firstX = -1, firstY = -1;
    for (std::size_t i = 0; i < frame.size(); ++i)
        if (frame[i] != expected.pixels[i] || !sameColour(platform::paletteColour(frame[i]), colourAt(expected, i)))
            if (differing++ == 0) firstX = static_cast<int>(i % 640), firstY = static_cast<int>(i / 640);
    const bool samePalette = written.palette.size() == expected.palette.size() &&
                             std::equal(written.palette.begin(), written.palette.end(), expected.palette.begin(),
                                        sameColour);
    if (differing == 0 && samePalette) return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure() << name << ": ";
    if (differing > 0)
        failure << differing << " pixels differ in index or colour, the first at (" << firstX << ", " << firstY
                << "); ";
    if (!samePalette) failure << "the PNG's palette is not the reference's; ";
    if (!platform::writeIndexedPng(actual.string(), frame.data(), 640, 480))
        return failure << "and " << actual << " cannot be written";
    return failure << "see " << actual;
}

// Menu buttons 1 to 10, clicked at their centre.
std::string click(int button) { return testing_support::clickButton(button); }

// Types new texts into the form's fields, in increasing field order: the
// highlight starts on field 1 and moves down one field per arrow key.
struct FieldText {
    int field;
    const char* text;
};
std::string typeFields(const std::vector<FieldText>& fields) {
    std::string script;
    int at = 1;
    for (const FieldText& f : fields) {
        for (; at < f.field; ++at) script += "key DOWN\n";
        script += std::string("type ") + f.text + "\nkey ENTER\n";
    }
    return script;
}

// Every screen of a session with motor data valid: the form, the results, the
// seven steps of the circle diagram and its cursor, the mechanical
// characteristic and its cursor, the two curve screens.
std::string sessionScript(const std::string& prefix, const std::vector<FieldText>& fields) {
    std::string s = click(1) + typeFields(fields) + "shot " + prefix + "form\nkey ESC\n";
    s += click(2) + "shot " + prefix + "results\nkey ESC\n";
    s += click(3);
    for (int step = 1; step <= 7; ++step) s += "shot " + prefix + "circle-step" + std::to_string(step) + "\nkey #32\n";
    s += "shot " + prefix + "circle-cursor\n";
    s += "key LEFT LEFT LEFT LEFT LEFT LEFT LEFT LEFT LEFT LEFT\nshot " + prefix + "circle-cursor-moved\nkey ESC\n";
    s += click(4) + "shot " + prefix + "mechanical\n";
    s += "key RIGHT RIGHT RIGHT RIGHT RIGHT\nshot " + prefix + "mechanical-cursor-moved\nkey ESC\n";
    s += click(5) + "shot " + prefix + "slip-pf-efficiency\nkey ESC\n";
    s += click(6) + "shot " + prefix + "power-curves\nkey ESC\n";
    return s;
}

struct Session {
    const char* name;
    std::string script;
    std::vector<std::string> shots;
};

std::vector<std::string> sessionShots(const std::string& prefix) {
    std::vector<std::string> names{"form", "results"};
    for (int step = 1; step <= 7; ++step) names.push_back("circle-step" + std::to_string(step));
    for (const char* n : {"circle-cursor", "circle-cursor-moved", "mechanical", "mechanical-cursor-moved",
                          "slip-pf-efficiency", "power-curves"})
        names.emplace_back(n);
    for (auto& n : names) n = prefix + n;
    return names;
}

// A four-pole 30 kW motor at 400 V.
const std::vector<FieldText> fourPoleMotor{
    {1, "30000"}, {2, "400"}, {3, "55"},   {5, "2"},    {6, "1470"},  {7, "ELETTROTECNICA"}, {8, "A-30-4"},
    {9, "03/03/2003"}, {10, "18"}, {11, "1100"}, {12, "250"},  {13, "10.5"}, {14, "600"},   {15, "85"},
    {16, "55"}, {17, "2600"}, {18, "0.1"}, {19, "20"},
};

// A six-pole 2.2 kW motor at 460 V, 60 Hz, insulation class for 115 degrees.
const std::vector<FieldText> sixPoleMotor{
    {1, "2200"}, {2, "460"}, {3, "4.2"}, {4, "60"},  {5, "3"},    {6, "1150"}, {7, "OFFICINA"}, {8, "6-2200"},
    {9, "11/11/2011"}, {10, "2.6"}, {11, "180"}, {12, "300"}, {13, "1.5"}, {14, "110"}, {15, "110"},
    {16, "4.2"}, {17, "420"}, {18, "3.1"}, {19, "22"}, {20, "115"},
};

std::vector<Session> sessions() {
    std::vector<Session> list;
    // The sample motor, with the start-up page, a warning and the archive dialogs.
    // A key that stops a blinking message stays queued for the next screen:
    // Enter, which the form ignores.
    Session sample{"sample", "shot startup\n", {"startup"}};
    sample.script += click(8) + "wait 600\nshot load-dialog\ntype NOSUCHFILE\nkey ENTER\nshot load-missing\nkey ENTER\n";
    sample.script += click(1) + "key DOWN DOWN DOWN\ntype 80\nkey ENTER\nkey ESC\nshot warning\nkey ENTER\n";
    sample.script += click(1) + "key DOWN DOWN DOWN\ntype 50\nkey ENTER\nkey ESC\n";
    sample.script += click(9) + "wait 600\nshot save-dialog\ntype NO/SUCH/FOLDER\nkey ENTER\nshot save-bad-name\nkey ENTER\n";
    sample.script += sessionScript("sample-", {});
    for (const char* n : {"load-dialog", "load-missing", "warning", "save-dialog", "save-bad-name"})
        sample.shots.emplace_back(n);
    for (const auto& n : sessionShots("sample-")) sample.shots.push_back(n);
    list.push_back(sample);
    list.push_back({"four-pole", sessionScript("four-pole-", fourPoleMotor), sessionShots("four-pole-")});
    list.push_back({"six-pole", sessionScript("six-pole-", sixPoleMotor), sessionShots("six-pole-")});
    return list;
}

void PrintTo(const Session& session, std::ostream* os) { *os << session.name; }

class GoldenPictures : public testing::TestWithParam<Session> {};

TEST_P(GoldenPictures, EveryScreenMatchesItsReference) {
    const Session& session = GetParam();
    const auto run = testing_support::replay(session.script);
    EXPECT_EQ(run.exitCode, 3);  // the script ran out at the menu
    for (const std::string& name : session.shots) {
        const auto it = run.shots.find(name);
        if (it == run.shots.end()) {
            ADD_FAILURE() << "no shot " << name;
            continue;
        }
        EXPECT_TRUE(matchesReference(name, it->second));
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, GoldenPictures, testing::ValuesIn(sessions()),
                         [](const testing::TestParamInfo<Session>& info) {
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
