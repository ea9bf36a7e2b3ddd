// The report tool's pieces that its script test cannot see well: every pixel
// of a scaled or cropped picture, CSV quoting for both separators, and the
// warning of a refused motor.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "motor/motor_record.h"
#include "png_export.h"
#include "report_data.h"
#include "report_formats.h"
#include "support/png_reader.h"

namespace {

namespace fs = std::filesystem;

constexpr int screenWidth = 640;
constexpr int screenHeight = 480;

// A folder of its own for each test, removed afterwards.
class PictureTest : public testing::TestWithParam<report::PictureOptions> {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("asincrono-report-test-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers of an earlier run that had the same process id; a folder that doesn't
        // exist is no error here.
        fs::remove_all(dir_);
        motor::initSampleMotor(motor_);
        // The motor has to be prepared before pictures are exported from it. A failure here is
        // fatal in SetUp, so the test body doesn't run.
        ASSERT_EQ(report::prepareMotor(motor_), 0);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes the pictures into dir_/NAME and returns the files written.
    std::vector<std::string> exportInto(const std::string& name, const report::PictureOptions& options) {
        std::vector<std::string> written;
        std::string error;
        // A failed export is recorded but doesn't stop the test here; the caller's check on the
        // number of files does that.
        EXPECT_TRUE(report::exportPictures(motor_, (dir_ / name).string(), error, options, &written)) << error;
        return written;
    }

    fs::path dir_;
    motor::MotorRecord motor_;
};

std::vector<std::uint8_t> readPicture(const std::string& path, int width, int height) {
    // The buffer has the full size even when reading fails, and is then compared as it stands, on
    // top of the failure reported below.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    EXPECT_TRUE(testing_support::readIndexedPng(path, pixels.data(), width, height))
        << path << " is not " << width << "x" << height;
    return pixels;
}

// Every pixel of a picture is the screen's pixel under it, each screen pixel
// a scale x scale square, and the crop keeps exactly (0, 0)-(469, 430).
TEST_P(PictureTest, EveryPixelIsTheScreensPixelUnderIt) {
    const report::PictureOptions options = GetParam();
    // The reference pictures use the default options and are read as plain 640 x 480 screens.
    // Everything else is compared with them, which is why scale 1 without the crop isn't among the
    // parameters.
    const std::vector<std::string> screens = exportInto("screen", {});
    const std::vector<std::string> pictures = exportInto("picture", options);
    ASSERT_EQ(screens.size(), 5u);
    ASSERT_EQ(pictures.size(), 5u);
    // The crop's corners are inclusive, so columns 0 to 469 make 470 and rows 0 to 430 make 431.
    // At scale 3 the cropped picture is 1410 x 1293.
    const int width = (options.cropWork ? 470 : screenWidth) * options.scale;
    const int height = (options.cropWork ? 431 : screenHeight) * options.scale;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // Both exports must list the same file names in the same order, since pictures are paired
        // with screens by index.
        EXPECT_EQ(fs::path(pictures[i]).filename(), fs::path(screens[i]).filename());
        EXPECT_EQ(fs::path(pictures[i]).parent_path(), dir_ / "picture");
        const auto screen = readPicture(screens[i], screenWidth, screenHeight);
        const auto picture = readPicture(pictures[i], width, height);
        if (screen.empty() || picture.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
            continue;
        // Mismatches are counted and checked once, so a wrong picture gives one failure rather
        // than one for each pixel.
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The divisions come first and drop the remainder, which maps a whole scale x
                // scale square to one screen pixel. At scale 3, x = 7 and y = 4 give column 2 of
                // row 1, index 642. The row length stays 640 for a cropped picture too, and no
                // offset is needed because the crop starts at the origin.
                const auto expected = screen[static_cast<std::size_t>(y / options.scale * screenWidth + x / options.scale)];
                if (picture[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] != expected)
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << pictures[i];
    }
}

// Scaling alone, cropping alone and both together, so a fault in one can be told from a fault in
// their combination.
INSTANTIATE_TEST_SUITE_P(ScaleAndCrop, PictureTest,
                         testing::Values(report::PictureOptions{2, false}, report::PictureOptions{1, true},
                                         report::PictureOptions{3, true}),
                         [](const testing::TestParamInfo<report::PictureOptions>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ from each other: scale 2 uncropped becomes scale2_screen.
                             return "scale" + std::to_string(info.param.scale) +
                                    (info.param.cropWork ? "_work" : "_screen");
                         });

TEST(PictureScale, OutsideOneToEightIsRefusedBeforeAnythingIsWritten) {
    motor::MotorRecord sample;
    motor::initSampleMotor(sample);
    ASSERT_EQ(report::prepareMotor(sample), 0);
    const fs::path dir = fs::temp_directory_path() / ("asincrono-report-scale-" + std::to_string(getpid()));
    // Zero, a negative and the first value above the limit.
    for (int scale : {0, -1, report::maxPictureScale + 1}) {
        std::vector<std::string> written;
        std::string error;
        EXPECT_FALSE(report::exportPictures(sample, dir.string(), error, {scale, false}, &written)) << scale;
        EXPECT_TRUE(written.empty());
        EXPECT_NE(error.find("scale"), std::string::npos) << error;
    }
    // Checked once after all the refusals: not even the folder may have been created.
    EXPECT_FALSE(fs::exists(dir));
}

struct CsvCase {
    const char* name;
    std::string text;
    char separator;
    // The text expected in the file, with its surrounding quotes if it needs them.
    std::string field;
};

class CsvFieldTest : public testing::TestWithParam<CsvCase> {};

TEST_P(CsvFieldTest, QuotesWhatWouldSplitOrLoseTheField) {
    EXPECT_EQ(report::csvField(GetParam().text, GetParam().separator), GetParam().field);
}

// A comma or semicolon forces quotes only when it is the separator in use, so 6,8 stays bare
// between semicolons. Quotes inside are doubled and the whole is wrapped: Ditta "Ohm" becomes
// "Ditta ""Ohm""". A line break or a leading blank also forces quotes, while an empty text stays
// empty.
INSTANTIATE_TEST_SUITE_P(
    Fields, CsvFieldTest,
    testing::Values(CsvCase{"plain", "ASGEN", ',', "ASGEN"},
                    CsvCase{"commaWithComma", "6,8", ',', "\"6,8\""},
                    CsvCase{"commaWithSemicolon", "6,8", ';', "6,8"},
                    CsvCase{"semicolonWithSemicolon", "a;b", ';', "\"a;b\""},
                    CsvCase{"semicolonWithComma", "a;b", ',', "a;b"},
                    CsvCase{"quoteDoubled", "Ditta \"Ohm\"", ';', "\"Ditta \"\"Ohm\"\"\""},
                    CsvCase{"lineBreak", "a\nb", ';', "\"a\nb\""},
                    CsvCase{"leadingBlank", " 9,200E+03", ';', "\" 9,200E+03\""},
                    CsvCase{"empty", "", ';', ""}),
    [](const testing::TestParamInfo<CsvCase>& info) { return std::string(info.param.name); });

TEST(CsvNumber, DecimalCommaOnlyWhenAsked) {
    EXPECT_EQ(report::csvNumber(6.80000000000291, {}), "6.80000000000291");
    // The flag changes the decimal point alone: all digits stay, and so does the exponent in the
    // next case. 9200 has no point, so it reads the same either way.
    EXPECT_EQ(report::csvNumber(6.80000000000291, {';', true}), "6,80000000000291");
    EXPECT_EQ(report::csvNumber(-4.676508069678675e-12, {';', true}), "-4,676508069678675e-12");
    EXPECT_EQ(report::csvNumber(9200, {';', true}), "9200");
}

// The warning of the data-entry screen, trimmed and in UTF-8: one line or two.
TEST(Rejection, HoldsTheWarningsLinesTrimmedInUtf8) {
    const report::Rejection speed = report::rejectionFor("MAT01", 4);
    EXPECT_EQ(speed.source, "MAT01");
    EXPECT_EQ(speed.code, 4);
    // Asserted, not just expected, because the lines are indexed right after; a shorter list would
    // be read past its end.
    ASSERT_EQ(speed.lines.size(), 1u);
    EXPECT_EQ(speed.lines[0], "Velocità non compatibile col numero di coppie polari.");
    const report::Rejection uncomputable = report::rejectionFor("MAT02", 13);
    ASSERT_EQ(uncomputable.lines.size(), 2u);
    EXPECT_EQ(uncomputable.lines[0], "Dati non congrui tra di loro: il modello del motore non è");
    EXPECT_EQ(uncomputable.lines[1], "calcolabile. Correggere i valori inseriti.");
}

TEST(SourceName, OnlyTheSampleMotorIsCalledSample) {
    EXPECT_EQ(report::sourceName(true, ""), "sample");
    // An archive that is really called sample gets ./ in front, so it can't be mistaken for the
    // built-in motor. A name that already has the prefix, or another folder, is left alone.
    EXPECT_EQ(report::sourceName(false, "sample"), "./sample");
    EXPECT_EQ(report::sourceName(false, "./sample"), "./sample");
    EXPECT_EQ(report::sourceName(false, "lab/MAT01"), "lab/MAT01");
}

// Archive names are code page 437 bytes, as the program saves them: shown as
// UTF-8, control bytes as the symbols the PC font draws (nothing that could
// drive a terminal).
TEST(SourceName, ShowsCodePage437BytesAsUtf8) {
    EXPECT_EQ(report::sourceName(false, "MATPROVA\x8A"), "MATPROVAè");
    EXPECT_EQ(report::sourceName(false, "lab/MATcitt\x85X"), "lab/MATcittàX");
    // The escape byte 1B becomes an arrow and 7F a house, so the [1m between them is left as plain
    // text. A hex escape in a C++ string takes every hex digit that follows, so the character
    // after one must not be 0-9 or A-F.
    EXPECT_EQ(report::sourceName(false, "MAT\x1B[1m\x7F"), "MAT←[1m⌂");
}

}  // namespace
