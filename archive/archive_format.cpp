#include "archive/archive_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "motor/number_text.h"
#include "motor/real48.h"
#include "motor/record_fields.h"

namespace archive {

using motor::MotorRecord;
using motor::Real;

namespace {

// The record image the blocks are cut from: every Real takes 6 bytes, every
// text 256 (length byte and 255 character places). It reaches as far as the
// last text place; blocks 7 to 9 use the first half of their text's place.
constexpr int textPlace = 256;
constexpr int imageSize = 860 + textPlace;

using Image = std::array<std::uint8_t, imageSize>;

// The efficiency estimate's place, where the image holds it worked out anew.
constexpr int effEstimateOffset = [] {
    for (const motor::ComputedQuantity& quantity : motor::computedQuantities)
        if (quantity.member == &MotorRecord::effEstimate) return quantity.imageOffset;
    return -1;
}();
static_assert(effEstimateOffset >= 0);

void putReal(Image& image, int offset, Real value) {
    Real48 bytes = encodeReal48(value);
    std::copy(bytes.begin(), bytes.end(), image.begin() + offset);
}

void putText(Image& image, int offset, const std::string& text) {
    std::size_t length = std::min<std::size_t>(text.size(), storedTextLength);
    image[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(length);
    std::memcpy(image.data() + offset + 1, text.data(), length);
}

// The image as far as the blocks reach: the input fields and the computed
// quantities at their places (motor/record_fields.h). Bytes 150 to 155, bytes
// 222 to 329 (computed quantities that fall in no block) and every character
// place beyond a text stay zero.
Image recordImage(const MotorRecord& r) {
    Image image{};
    for (const motor::InputField& field : motor::inputFields) {
        if (field.kind == motor::FieldKind::text)
            putText(image, field.imageOffset, r.*field.textMember);
        else
            putReal(image, field.imageOffset, r.*field.realMember);
    }
    for (const motor::ComputedQuantity& quantity : motor::computedQuantities)
        if (quantity.imageOffset >= 0) putReal(image, quantity.imageOffset, r.*quantity.member);
    // The efficiency estimate is worked out from the record as it stands now.
    // When its divisor is 0 (ratedPower and the losses all 0, or losses that
    // cancel the rated power) the quotient is not finite: encodeReal48 writes
    // a NaN as zero and an infinity as the largest magnitude, so the filler is
    // still a valid 48-bit real. It is never read back.
    putReal(image, effEstimateOffset, r.ratedPower / motor::effEstimateDivisor(r));
    return image;
}

constexpr int fractionBits = motor::real48FractionBits;
constexpr int bias = motor::real48ExponentBias;
constexpr std::uint64_t fractionSpan = std::uint64_t{1} << fractionBits;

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
        auto significand = static_cast<std::uint64_t>(std::ldexp(mantissa, fractionBits + 1));
        fraction = significand - fractionSpan;
        exponentByte = exponent - 1 + bias;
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
    bool negative = (fraction & fractionSpan) != 0;
    fraction &= fractionSpan - 1;
    Real magnitude = std::ldexp(static_cast<Real>(fractionSpan + fraction), bytes[0] - bias - fractionBits);
    return negative ? -magnitude : magnitude;
}

bool writeArchive(std::ostream& out, const MotorRecord& r) {
    const Image image = recordImage(r);
    for (int field = 1; field <= blockCount; ++field) {
        out.write(reinterpret_cast<const char*>(image.data() + motor::inputField(field).imageOffset), blockSize);
    }
    out.flush();
    return static_cast<bool>(out);
}

ReadResult readArchive(std::string_view bytes, MotorRecord& r) {
    const int wholeBlocks = static_cast<int>(std::min<std::size_t>(bytes.size() / blockSize, blockCount));
    if (wholeBlocks < blockCount) return {wholeBlocks};
    for (int field = 1; field <= blockCount; ++field) {
        const char* block = bytes.data() + static_cast<std::size_t>(blockSize) * static_cast<std::size_t>(field - 1);
        if (motor::isTextField(field)) {
            // A length byte above 127 (never written by the program) is cut to
            // the 127 character places the block holds.
            std::size_t length = std::min<std::size_t>(static_cast<std::uint8_t>(block[0]), storedTextLength);
            motor::textField(r, field).assign(block + 1, length);
        } else {
            Real48 real;
            std::memcpy(real.data(), block, real.size());
            motor::numericField(r, field) = decodeReal48(real);
        }
    }
    return {blockCount};
}

ReadResult readArchive(std::istream& in, MotorRecord& r) {
    std::array<char, archiveSize> bytes{};
    in.read(bytes.data(), archiveSize);
    return readArchive(std::string_view(bytes.data(), static_cast<std::size_t>(in.gcount())), r);
}

}  // namespace archive
