// The 48-bit real that the archives store: an exponent byte with bias 129
// (0 meaning the value 0), a 39-bit fraction below an implicit leading 1, and
// a sign bit. Its range is the range of every number the program keeps.
#pragma once

#include <cmath>

namespace motor {

using Real = double;

constexpr int real48ExponentBias = 129;
constexpr int real48FractionBits = 39;

// The smallest and largest magnitude it holds: exponent bytes 1 and 255,
// that is 2^-128 and 2^126 * (2 - 2^-39).
inline constexpr Real smallestReal48 = 0x1p-128;
inline constexpr Real largestReal48 = 0x1.fffffffffep126;

// True for 0 and for every finite value a 48-bit real can hold (about
// 2.9E-39 to 1.7E+38 in size), so that its texts keep their widths.
inline bool fitsReal48(Real value) {
    const Real size = std::fabs(value);
    return value == 0 || (size >= smallestReal48 && size <= largestReal48);
}

}  // namespace motor
