// The archive file: the 48-bit real, the block layout cut from the record
// image, loading any 2,560 bytes, and short files.
#include "archive/archive_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/motor_model.h"
#include "motor/consistency_checks.h"
#include "motor/number_text.h"

namespace archive {
namespace {

using motor::MotorRecord;
using motor::Real;

std::string hex(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    char part[4];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(part, sizeof part, i ? " %02X" : "%02X", bytes[i]);
        text += part;
    }
    return text;
}

std::string hex(const Real48& bytes) { return hex(bytes.data(), bytes.size()); }

std::vector<std::uint8_t> archiveBytes(const MotorRecord& r) {
    std::ostringstream out;
    EXPECT_TRUE(writeArchive(out, r));
    std::string text = out.str();
    return {text.begin(), text.end()};
}

ReadResult loadBytes(const std::vector<std::uint8_t>& bytes, MotorRecord& r) {
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    return readArchive(in, r);
}

// The sample motor after a successful model pass, as saving finds it.
MotorRecord computedSample() {
    MotorRecord r;
    motor::initSampleMotor(r);
    motor::checkMotorData(r);
    EXPECT_EQ(r.dataValid, 1);
    EXPECT_TRUE(model::computeMotorModel(r));
    return r;
}

bool sameBits(Real a, Real b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(Real48, ByteExamples) {
    struct Case {
        Real value;
        const char* bytes;
    };
    const Case cases[] = {
        {380, "89 00 00 00 00 3E"},
        {9200, "8E 00 00 00 C0 0F"},
        {1, "81 00 00 00 00 00"},
        {6.8, "83 9A 99 99 99 59"},
        {-1, "81 00 00 00 00 80"},
        {0, "00 00 00 00 00 00"},
        {-0.0, "00 00 00 00 00 00"},
        {std::ldexp(1.0, -128), "01 00 00 00 00 00"},  // smallest magnitude
        {std::ldexp(1.0, -130), "00 00 00 00 00 00"},  // below the range: zero
        {1e300, "FF FF FF FF FF 7F"},                  // above the range: largest
        {-1e300, "FF FF FF FF FF FF"},
        {std::nan(""), "00 00 00 00 00 00"},
    };
    for (const auto& c : cases) EXPECT_EQ(hex(encodeReal48(c.value)), c.bytes) << c.value;
}

TEST(Real48, DecodesExactlyAndIgnoresFractionOfZeroExponent) {
    EXPECT_EQ(decodeReal48({0x83, 0x9A, 0x99, 0x99, 0x99, 0x59}), motor::roundToReal48(6.8));
    EXPECT_EQ(decodeReal48({0x89, 0, 0, 0, 0, 0x3E}), 380);
    EXPECT_EQ(decodeReal48({0x00, 0x12, 0x34, 0x56, 0x78, 0x9A}), 0);
    EXPECT_EQ(decodeReal48({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
              std::ldexp(2.0 - std::ldexp(1.0, -39), 126));

    // Every byte pattern decodes to a value that encodes back to it (zero
    // exponent aside), so loaded numbers are saved bit for bit.
    std::mt19937 random(1992);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 20000; ++i) {
        Real48 bytes;
        for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(random));
        if (bytes[0] == 0) continue;
        Real value = decodeReal48(bytes);
        ASSERT_EQ(encodeReal48(value), bytes) << hex(bytes);
        ASSERT_EQ(motor::roundToReal48(value), value);
    }
}

TEST(ArchiveLayout, SampleArchiveBlocksComeFromTheRecordImage) {
    MotorRecord r = computedSample();
    std::vector<std::uint8_t> file = archiveBytes(r);
    ASSERT_EQ(file.size(), static_cast<std::size_t>(archiveSize));
    auto block = [&](int k) { return file.data() + blockSize * (k - 1); };

    EXPECT_EQ(hex(block(1), 6), "8E 00 00 00 C0 0F");
    EXPECT_EQ(hex(block(2), 6), "89 00 00 00 00 3E");
    EXPECT_EQ(hex(block(20) + 6, 6), "81 00 00 00 00 00");  // polePairs repeated
    EXPECT_EQ(hex(block(10), 6), "83 9A 99 99 99 59");      // noLoadCurrent 6.8

    // Block 20 is image bytes 84-211: referenceTemp, polePairs, then the
    // computed quantities, the six zero bytes at image offset 150 and
    // effEstimate worked out at writing time.
    auto realAt = [&](int k, int offset) {
        Real48 bytes;
        std::memcpy(bytes.data(), block(k) + offset, 6);
        return decodeReal48(bytes);
    };
    EXPECT_EQ(realAt(20, 96 - 84), motor::roundToReal48(r.mechLosses));
    EXPECT_EQ(realAt(20, 102 - 84), motor::roundToReal48(r.ironLosses));
    EXPECT_EQ(realAt(20, 144 - 84), motor::roundToReal48(r.startCurrent));
    EXPECT_EQ(hex(block(20) + (150 - 84), 6), "00 00 00 00 00 00");
    EXPECT_EQ(realAt(20, 156 - 84), motor::roundToReal48(r.seriesResistance));
    EXPECT_NEAR(realAt(20, 168 - 84), 0.82811, 0.000005);
    EXPECT_EQ(realAt(20, 204 - 84), motor::roundToReal48(r.torqueScale));
    Real48 torque = encodeReal48(r.ratedTorque);  // image 210: two bytes fall in
    EXPECT_EQ(hex(block(20) + 126, 2), hex(torque.data(), 2));
    // Block 1 is image bytes 0-127: the fifteen numbers in image order.
    EXPECT_EQ(realAt(1, 6), 380);
    EXPECT_EQ(realAt(1, 60), motor::roundToReal48(19.5));  // scCurrent
    EXPECT_EQ(realAt(1, 90), 1);                          // polePairs
    EXPECT_EQ(realAt(1, 120), motor::roundToReal48(r.shuntReactance));
    // Block 5 (image 90-217) ends with the first two bytes of ratedOutputPower.
    Real48 output = encodeReal48(r.ratedOutputPower);
    EXPECT_EQ(hex(block(5) + 126, 2), hex(output.data(), 2));
    // Block 6 (image 330-457): ratedSpeed, the two slopes, then the start of
    // the manufacturer's place.
    EXPECT_EQ(realAt(6, 0), 2935);
    EXPECT_EQ(realAt(6, 6), motor::roundToReal48(r.torqueLineSlope));
    EXPECT_EQ(realAt(6, 12), motor::roundToReal48(r.powerLineSlope));
    EXPECT_EQ(block(6)[18], 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block(6) + 19), 5), "ASGEN");
    // Text blocks: length byte and characters, zero beyond.
    EXPECT_EQ(block(8)[0], 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block(8) + 1), 8), "00127609");
    EXPECT_EQ(block(8)[9], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block(9) + 1), 10), "24/10/1992");
}

// A golden copy of the sample archive: any change in the layout or in the
// record image shows here. A missing golden file is written as a candidate.
TEST(ArchiveLayout, SampleArchiveMatchesGoldenFile) {
    std::vector<std::uint8_t> file = archiveBytes(computedSample());
    const std::string golden = std::string(ASINCRONO_TEST_DATA) + "/archives/MATSAMPLE";
    std::ifstream in(golden, std::ios::binary);
    if (!in) {
        std::ofstream candidate(golden + "-CANDIDATE", std::ios::binary);
        candidate.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        FAIL() << "no golden archive; wrote " << golden << "-CANDIDATE";
    }
    std::vector<std::uint8_t> expected{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(file, expected);
}

MotorRecord randomRecord(std::mt19937_64& random) {
    std::uniform_real_distribution<Real> exponent(-30.0, 30.0);
    std::uniform_int_distribution<int> length(0, storedTextLength);
    std::uniform_int_distribution<int> byte(0, 255);
    MotorRecord r;
    for (int field = 1; field <= motor::fieldCount; ++field) {
        if (motor::isTextField(field)) {
            std::string text(static_cast<std::size_t>(length(random)), ' ');
            for (char& ch : text) ch = static_cast<char>(byte(random));
            motor::textField(r, field) = text;
        } else {
            Real value = std::pow(10.0, exponent(random)) * (byte(random) < 64 ? -1 : 1);
            motor::numericField(r, field) = motor::roundToReal48(value);
        }
    }
    return r;
}

void expectSameInputs(MotorRecord& loaded, MotorRecord& saved) {
    for (int field = 1; field <= motor::fieldCount; ++field) {
        if (motor::isTextField(field)) {
            EXPECT_EQ(motor::textField(loaded, field), motor::textField(saved, field)) << field;
        } else {
            EXPECT_TRUE(sameBits(motor::numericField(loaded, field), motor::numericField(saved, field)))
                << "field " << field;
        }
    }
}

TEST(ArchiveRoundTrip, GivesTheTwentyFieldsBackExactly) {
    MotorRecord sample = computedSample();
    // The sample values are kept at the 48-bit real's precision, as the
    // program keeps its input fields.
    for (int field = 1; field <= motor::fieldCount; ++field) {
        if (!motor::isTextField(field)) {
            Real& value = motor::numericField(sample, field);
            value = motor::roundToReal48(value);
        }
    }
    std::vector<MotorRecord> records{sample};
    std::mt19937_64 random(42);
    for (int i = 0; i < 200; ++i) records.push_back(randomRecord(random));
    for (MotorRecord& saved : records) {
        MotorRecord loaded;
        ReadResult result = loadBytes(archiveBytes(saved), loaded);
        EXPECT_TRUE(result.complete());
        expectSameInputs(loaded, saved);
    }
}

TEST(ArchiveRoundTrip, LoadingChangesOnlyTheInputFields) {
    MotorRecord source;
    motor::initSampleMotor(source);
    source.ratedPower = 7500;
    std::vector<std::uint8_t> file = archiveBytes(source);
    MotorRecord r = computedSample();
    MotorRecord before = r;
    ASSERT_TRUE(loadBytes(file, r).complete());
    EXPECT_EQ(r.ratedPower, 7500);
    EXPECT_EQ(r.dataValid, before.dataValid);
    EXPECT_EQ(r.fieldText, before.fieldText);
    EXPECT_TRUE(sameBits(r.maxTorque, before.maxTorque));
    EXPECT_TRUE(sameBits(r.circlePoints[90].y, before.circlePoints[90].y));
}

TEST(ArchiveRead, AnyContentOfFullLengthLoads) {
    std::mt19937 random(2560);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::vector<std::uint8_t>> files;
    files.emplace_back(archiveSize, 0x00);
    files.emplace_back(archiveSize, 0xFF);
    for (int i = 0; i < 50; ++i) {
        std::vector<std::uint8_t> file(archiveSize + (i % 3) * 100);  // longer files too
        for (auto& b : file) b = static_cast<std::uint8_t>(byte(random));
        files.push_back(file);
    }
    for (const auto& file : files) {
        MotorRecord r;
        ReadResult result = loadBytes(file, r);
        EXPECT_TRUE(result.complete());
        for (int field = 1; field <= motor::fieldCount; ++field) {
            if (motor::isTextField(field)) {
                std::size_t length = std::min<std::size_t>(file[static_cast<std::size_t>(blockSize * (field - 1))], storedTextLength);
                EXPECT_EQ(motor::textField(r, field).size(), length);
            } else {
                Real value = motor::numericField(r, field);
                EXPECT_TRUE(std::isfinite(value));
                EXPECT_EQ(motor::roundToReal48(value), value);
            }
        }
        // Whatever was loaded, the checks decide without crashing.
        motor::checkMotorData(r);
    }
}

TEST(ArchiveRead, LengthByteAbove127ReadsOnlyTheBlocksCharacters) {
    std::vector<std::uint8_t> file(archiveSize, 'x');
    file[blockSize * 6] = 255;  // manufacturer, block 7
    for (int k = 1; k <= blockCount; ++k) {
        if (!motor::isTextField(k)) file[static_cast<std::size_t>(blockSize * (k - 1))] = 0;
    }
    file[blockSize * 7] = 3;  // serialNumber
    MotorRecord r;
    ASSERT_TRUE(loadBytes(file, r).complete());
    EXPECT_EQ(r.manufacturer, std::string(127, 'x'));
    EXPECT_EQ(r.serialNumber, "xxx");
}

TEST(ArchiveWrite, TextLongerThanABlockIsCutTo127Characters) {
    MotorRecord r;
    motor::initSampleMotor(r);
    r.lastTestDate = std::string(100, 'a') + std::string(100, 'b');
    MotorRecord loaded;
    ASSERT_TRUE(loadBytes(archiveBytes(r), loaded).complete());
    EXPECT_EQ(loaded.lastTestDate, r.lastTestDate.substr(0, 127));
}

// A short input changes nothing, not even the fields of the blocks it holds
// whole (a file one byte short once replaced 19 of them); it tells how many
// whole blocks it holds. The same from a stream and from bytes.
TEST(ArchiveRead, ShortInputChangesNothing) {
    MotorRecord source = computedSample();
    source.measureTemp = 30;
    source.referenceTemp = 115;
    const std::vector<std::uint8_t> file = archiveBytes(source);
    const struct {
        std::size_t size;
        int completeBlocks;
    } cases[] = {{archiveSize - 1, 19}, {blockSize * 3 + 5, 3}, {blockSize, 1}, {blockSize - 1, 0}, {0, 0}};
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(c.size));
        MotorRecord r;
        r.referenceTemp = 75;
        const std::vector<std::uint8_t> before = archiveBytes(r);
        ReadResult result = loadBytes(cut, r);
        EXPECT_FALSE(result.complete()) << c.size;
        EXPECT_EQ(result.completeBlocks, c.completeBlocks) << c.size;
        result = readArchive(std::string_view(reinterpret_cast<const char*>(cut.data()), cut.size()), r);
        EXPECT_EQ(result.completeBlocks, c.completeBlocks) << c.size;
        EXPECT_EQ(archiveBytes(r), before) << c.size << " bytes changed the record";
    }

    // A stream that fails part way changes nothing either.
    std::istringstream failing(std::string(file.begin(), file.end()));
    failing.setstate(std::ios::badbit);
    MotorRecord r;
    EXPECT_FALSE(readArchive(failing, r).complete());
    EXPECT_EQ(archiveBytes(r), archiveBytes(MotorRecord{}));
}

// Broken inputs kept as files: an archive with a zero in scCurrent, which the
// rules would divide by.
TEST(ArchiveRead, LoadedZeroInScCurrentGivesCode13) {
    const std::string path = std::string(ASINCRONO_TEST_DATA) + "/archives/malformed/MATZEROSC";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    MotorRecord r;
    motor::initSampleMotor(r);
    ASSERT_TRUE(readArchive(in, r).complete());
    EXPECT_EQ(r.scCurrent, 0);
    motor::checkMotorData(r);
    EXPECT_EQ(r.dataValid, 0);
    EXPECT_EQ(r.errorCode, motor::uncomputableCode);
}

TEST(ArchiveWrite, ReportsAFailedStream) {
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    MotorRecord r;
    EXPECT_FALSE(writeArchive(out, r));
}

}  // namespace
}  // namespace archive
