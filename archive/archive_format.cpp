#include "archive/archive_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "motor/number_text.h"

namespace archive {

using motor::MotorRecord;
using motor::Real;

namespace {

// The record image the blocks are cut from: every Real takes 6 bytes, every
// text 256 (length byte and 255 character places). It reaches as far as the
// last text place; blocks 7 to 9 use the first half of their text's place.
constexpr int textPlace = 256;
constexpr int imageSize = 860 + textPlace;

// Image offset of the field at the start of each block, by field number 1..20.
// The numbers are not in field order in the image: polePairs follows
// referenceTemp, and ratedSpeed lies beyond the computed quantities.
constexpr int blockOffset[blockCount + 1] = {
    -1,
    0,    // 1 ratedPower
    6,    // 2 ratedVoltage
    12,   // 3 ratedCurrent
    18,   // 4 frequency
    90,   // 5 polePairs
    330,  // 6 ratedSpeed
    348,  // 7 manufacturer
    604,  // 8 serialNumber
    860,  // 9 lastTestDate
    24,   // 10 noLoadCurrent
    30,   // 11 noLoadPower
    36,   // 12 reducedVoltage
    42,   // 13 reducedCurrent
    48,   // 14 reducedPower
    54,   // 15 scVoltage
    60,   // 16 scCurrent
    66,   // 17 scPower
    72,   // 18 statorResistance
    78,   // 19 measureTemp
    84,   // 20 referenceTemp
};

using Image = std::array<std::uint8_t, imageSize>;

void putReal(Image& image, int offset, Real value) {
    Real48 bytes = encodeReal48(value);
    std::copy(bytes.begin(), bytes.end(), image.begin() + offset);
}

void putText(Image& image, int offset, const std::string& text) {
    std::size_t length = std::min<std::size_t>(text.size(), storedTextLength);
    image[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(length);
    std::memcpy(image.data() + offset + 1, text.data(), length);
}

// The image as far as the blocks reach. Bytes 222 to 329 (computed quantities
// that fall in no block) and every character place beyond a text stay zero.
Image recordImage(const MotorRecord& r) {
    Image image{};
    putReal(image, 0, r.ratedPower);
    putReal(image, 6, r.ratedVoltage);
    putReal(image, 12, r.ratedCurrent);
    putReal(image, 18, r.frequency);
    putReal(image, 24, r.noLoadCurrent);
    putReal(image, 30, r.noLoadPower);
    putReal(image, 36, r.reducedVoltage);
    putReal(image, 42, r.reducedCurrent);
    putReal(image, 48, r.reducedPower);
    putReal(image, 54, r.scVoltage);
    putReal(image, 60, r.scCurrent);
    putReal(image, 66, r.scPower);
    putReal(image, 72, r.statorResistance);
    putReal(image, 78, r.measureTemp);
    putReal(image, 84, r.referenceTemp);
    putReal(image, 90, r.polePairs);
    putReal(image, 96, r.mechLosses);
    putReal(image, 102, r.ironLosses);
    putReal(image, 108, r.noLoadPf);
    putReal(image, 114, r.shuntResistance);
    putReal(image, 120, r.shuntReactance);
    putReal(image, 126, r.scVoltageRated);
    putReal(image, 132, r.copperLosses);
    putReal(image, 138, r.scPf);
    putReal(image, 144, r.startCurrent);
    // 150: six zero bytes.
    putReal(image, 156, r.seriesResistance);
    putReal(image, 162, r.seriesReactance);
    // The efficiency estimate is worked out from the record as it stands now.
    // When its divisor is 0 (ratedPower and the losses all 0, or losses that
    // cancel the rated power) the quotient is not finite: encodeReal48 writes
    // a NaN as zero and an infinity as the largest magnitude, so the filler is
    // still a valid 48-bit real. It is never read back.
    Real effEstimate =
        r.ratedPower / ((((r.ratedPower + r.ironLosses) + r.mechLosses) + r.copperLosses) / 0.995);
    putReal(image, 168, effEstimate);
    putReal(image, 174, r.phi0);
    putReal(image, 180, r.phiSc);
    putReal(image, 186, r.startStatorLossI);
    putReal(image, 192, r.startTorque);
    putReal(image, 198, r.powerScale);
    putReal(image, 204, r.torqueScale);
    putReal(image, 210, r.ratedTorque);
    putReal(image, 216, r.ratedOutputPower);
    putReal(image, 330, r.ratedSpeed);
    putReal(image, 336, r.torqueLineSlope);
    putReal(image, 342, r.powerLineSlope);
    putText(image, 348, r.manufacturer);
    putText(image, 604, r.serialNumber);
    putText(image, 860, r.lastTestDate);
    return image;
}

constexpr std::uint64_t fractionSpan = std::uint64_t{1} << 39;

}  // namespace

Real48 encodeReal48(Real value) {
    Real48 bytes{};
    if (std::isnan(value)) return bytes;
    Real stored = motor::roundToReal48(value);
    if (stored == 0) return bytes;
    bool negative = std::signbit(stored);
    std::uint64_t fraction = fractionSpan - 1;
    int exponentByte = 255;
    if (!std::isinf(stored)) {
        int exponent = 0;
        Real mantissa = std::frexp(std::fabs(stored), &exponent);  // [0.5, 1)
        // |stored| = 2^(exponent - 1) * (1 + f / 2^39), and stored has at most
        // 40 significant bits, so the conversion below is exact.
        auto significand = static_cast<std::uint64_t>(std::ldexp(mantissa, 40));
        fraction = significand - fractionSpan;
        exponentByte = exponent - 1 + 129;
    }
    bytes[0] = static_cast<std::uint8_t>(exponentByte);
    for (int i = 1; i <= 5; ++i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(fraction >> (8 * (i - 1)));
    }
    if (negative) bytes[5] |= 0x80;
    return bytes;
}

Real decodeReal48(const Real48& bytes) {
    if (bytes[0] == 0) return 0;
    std::uint64_t fraction = 0;
    for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | bytes[static_cast<std::size_t>(i)];
    bool negative = (fraction & (std::uint64_t{1} << 39)) != 0;
    fraction &= fractionSpan - 1;
    Real magnitude = std::ldexp(static_cast<Real>(fractionSpan + fraction), bytes[0] - 129 - 39);
    return negative ? -magnitude : magnitude;
}

bool writeArchive(std::ostream& out, const MotorRecord& r) {
    const Image image = recordImage(r);
    for (int field = 1; field <= blockCount; ++field) {
        out.write(reinterpret_cast<const char*>(image.data() + blockOffset[field]), blockSize);
    }
    out.flush();
    return static_cast<bool>(out);
}

ReadResult readArchive(std::istream& in, MotorRecord& r) {
    ReadResult result;
    std::array<char, blockSize> block{};
    for (int field = 1; field <= blockCount; ++field) {
        in.read(block.data(), blockSize);
        if (in.gcount() != blockSize) break;
        if (motor::isTextField(field)) {
            // A length byte above 127 (never written by the program) is cut to
            // the 127 character places the block holds.
            std::size_t length = std::min<std::size_t>(static_cast<std::uint8_t>(block[0]), storedTextLength);
            motor::textField(r, field).assign(block.data() + 1, length);
        } else {
            Real48 bytes;
            std::memcpy(bytes.data(), block.data(), bytes.size());
            motor::numericField(r, field) = decodeReal48(bytes);
        }
        ++result.completeBlocks;
    }
    return result;
}

}  // namespace archive
