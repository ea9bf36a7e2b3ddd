#include "motor/number_text.h"

#include "motor/real48.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

namespace motor {

namespace {

// The guard digits: to_chars prints the exact decimal value of a double,
// correctly rounded (half to even) at the last digit it prints. We ask for
// `guardDigits` more digits than we keep. Unless the guard digits read
// exactly 50...0, they tell on which side of the half the exact tail lies,
// whatever their own rounding did (a tail of nines that rounded up has
// already carried into the kept digits and left guard zeros). When they do
// read 50...0 the value may be an exact half or a near neighbour of one; then
// we print every digit the value has (a double's binary fraction ends, so its
// decimal one does) and decide on the exact tail, where a 5 means round up:
// exactly a half, away from zero, or more than a half.
constexpr int guardDigits = 3;

// Room for the longest text printed: no double has more than 309 integer
// digits, 1074 decimals or 767 significant digits.
constexpr int textRoom = 310 + 1074 + 16;

// The decimals the exact value of `magnitude` (finite, nonzero) has: the
// binary exponent of its lowest set bit, when negative, counts them.
int exactDecimals(Real magnitude) {
    int exponent = 0;
    const Real fraction = std::frexp(magnitude, &exponent);  // 0.5 <= fraction < 1
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int lowestBit = exponent - 53 + std::countr_zero(mantissa);
    return lowestBit < 0 ? -lowestBit : 0;
}

bool isExactHalfCandidate(const char* guard) {
    if (guard[0] != '5') return false;
    for (int i = 1; i < guardDigits; ++i)
        if (guard[i] != '0') return false;
    return true;
}

// Adds one unit in the last place of `count` decimal digits, passing over a
// point. Returns true when the carry ran out of the front (all nines became
// zeros).
bool incrementDigits(char* digits, std::size_t count) {
    for (std::size_t i = count; i-- > 0;) {
        if (digits[i] == '.') continue;
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    return true;
}

char* printDecimal(char* text, Real value, std::chars_format form, int precision) {
    const auto [end, error] = std::to_chars(text, text + textRoom, value, form, precision);
    assert(error == std::errc() && "printDecimal: buffer too small");
    return end;
}

// Reads a scientific text "d.ddde±xx" of to_chars: copies its mantissa's
// digits to `digits` (without the point) and returns the decimal exponent.
int splitScientific(const char* text, const char* end, char* digits) {
    const char* e = end;
    while (*--e != 'e') {
    }
    int exponent = 0;
    for (const char* p = e + 2; p < end; ++p) exponent = exponent * 10 + (*p - '0');
    digits[0] = text[0];
    std::memcpy(digits + 1, text + 2, static_cast<std::size_t>(e - text - 2));
    return e[1] == '-' ? -exponent : exponent;
}

// |value| (finite, nonzero) rounded to `significant` digits, exact halves
// away from zero: writes the digits (the first nonzero) to `digits` and
// returns the decimal exponent of the first one.
int roundScientific(Real magnitude, int significant, char* digits) {
    char text[textRoom];
    char all[textRoom];
    int exponent = splitScientific(
        text, printDecimal(text, magnitude, std::chars_format::scientific, significant - 1 + guardDigits), all);
    if (isExactHalfCandidate(all + significant)) {
        // The guard digits did not carry, so `exponent` is the exact value's.
        const int precision = exponent + exactDecimals(magnitude);
        exponent = splitScientific(text, printDecimal(text, magnitude, std::chars_format::scientific, precision), all);
    }
    const bool roundUp = all[significant] >= '5';
    std::memcpy(digits, all, static_cast<std::size_t>(significant));
    if (roundUp && incrementDigits(digits, static_cast<std::size_t>(significant))) {
        digits[0] = '1';
        ++exponent;
    }
    return exponent;
}

// |value| (finite) rounded to `decimals` places, exact halves away from zero,
// written as digits with the point in place ("0.50", "12", "1000.0") to
// `out`; returns the end of what it wrote.
char* roundFixed(Real magnitude, int decimals, char* out) {
    char text[textRoom];
    char* end = printDecimal(text, magnitude, std::chars_format::fixed, decimals + guardDigits);
    char* point = std::find(text, end, '.');
    if (isExactHalfCandidate(point + 1 + decimals)) {
        end = printDecimal(text, magnitude, std::chars_format::fixed, exactDecimals(magnitude));
        point = std::find(text, end, '.');
    }
    const bool roundUp = point[1 + decimals] >= '5';
    // The kept text ("ddd.dd", or "ddd" without decimals) one place to the
    // right, so that a carry out of the front has room.
    const auto kept = static_cast<std::size_t>(decimals);
    const std::size_t length = static_cast<std::size_t>(point - text) + (decimals > 0 ? 1 + kept : 0);
    std::memcpy(out + 1, text, length);
    if (roundUp && incrementDigits(out + 1, length)) {
        out[0] = '1';
        return out + 1 + length;
    }
    std::memmove(out, out + 1, length);
    return out + length;
}

// Appends `length` characters of `text` right-aligned in at least `width`.
void appendPadded(std::string& out, const char* text, std::size_t length, int width) {
    if (static_cast<int>(length) < width) out.append(static_cast<std::size_t>(width) - length, ' ');
    out.append(text, length);
}

std::string nonFiniteText(Real value, int width) {
    const char* text = std::isnan(value) ? "NaN" : value < 0 ? "-Inf" : "Inf";
    std::string padded;
    appendPadded(padded, text, std::strlen(text), width);
    return padded;
}

// Appends the fixed form w:d of a finite value (see fixedText).
void appendFixed(std::string& out, Real value, int width, int decimals) {
    // A minus sign, the 309 integer digits of the largest double and a carry,
    // the point and the decimals.
    char text[1 + 310 + 1 + 30];
    char* start = text + 1;
    char* const end = roundFixed(std::fabs(value), decimals, start);
    // A value that rounds to zero shows no minus sign, like -0.0 itself.
    const bool allZero = std::all_of(start, end, [](char c) { return c == '0' || c == '.'; });
    if (value < 0 && !allZero) *--start = '-';
    appendPadded(out, start, static_cast<std::size_t>(end - start), width);
}

}  // namespace

std::string scientificText(Real value, int width) {
    assert(width >= 8 && width <= 30 && "scientificText: width out of range");
    if (!std::isfinite(value)) return nonFiniteText(value, width);
    const int significant = width - 6;
    char digits[32];
    int exponent = 0;
    if (value == 0) {
        std::memset(digits, '0', static_cast<std::size_t>(significant));
    } else {
        exponent = roundScientific(std::fabs(value), significant, digits);
    }
    // Two exponent digits are all the form has room for.
    if (exponent > 99 || exponent < -99) return std::string(static_cast<std::size_t>(width), '*');
    std::string text(static_cast<std::size_t>(width), ' ');
    char* p = text.data();
    p[0] = std::signbit(value) && value != 0 ? '-' : ' ';
    p[1] = digits[0];
    p[2] = '.';
    std::memcpy(p + 3, digits + 1, static_cast<std::size_t>(significant - 1));
    p += significant + 2;
    const int size = std::abs(exponent);
    p[0] = 'E';
    p[1] = exponent < 0 ? '-' : '+';
    p[2] = static_cast<char>('0' + size / 10);
    p[3] = static_cast<char>('0' + size % 10);
    return text;
}

std::string fixedText(Real value, int width, int decimals) {
    assert(decimals >= 0 && decimals <= 30 && "fixedText: decimals out of range");
    if (!std::isfinite(value)) return nonFiniteText(value, width);
    std::string text;
    appendFixed(text, value, width, decimals);
    return text;
}

std::string percentText(Real value) {
    std::string text = "(";
    if (std::isfinite(value)) {
        appendFixed(text, value, 5, 1);
    } else {
        text += nonFiniteText(value, 5);
    }
    text += "%)";
    return text;
}

bool parseNumber(const std::string& text, Real& value) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ') ++i;
    const std::size_t start = i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t numberStart = i;
    auto digitRun = [&] {
        std::size_t first = i;
        while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
        return i - first;
    };
    std::size_t mantissaDigits = digitRun();
    if (i < n && text[i] == '.') {
        ++i;
        mantissaDigits += digitRun();
    }
    if (mantissaDigits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (digitRun() == 0) return false;
    }
    if (i != n || start == n) return false;

    // from_chars is exact (correctly rounded) and ignores the locale; it takes
    // no '+' sign, so the sign is applied here.
    Real magnitude = 0;
    auto [end, error] = std::from_chars(text.data() + numberStart, text.data() + n, magnitude,
                                        std::chars_format::general);
    if (error != std::errc() || end != text.data() + n) return false;
    if (magnitude == 0) {
        value = 0;
        return true;
    }
    Real stored = roundToReal48(magnitude);
    if (stored == 0 || std::isinf(stored)) return false;
    value = negative ? -stored : stored;
    return true;
}

Real roundToReal48(Real value) {
    if (!std::isfinite(value) || value == 0) return value;
    int exponent = 0;
    Real mantissa = std::frexp(value, &exponent);  // 0.5 <= |mantissa| < 1
    // The implicit 1 and the fraction's bits are significant. nearbyint
    // rounds halves to even in the default rounding mode, as IEEE does.
    constexpr int significantBits = real48FractionBits + 1;
    Real rounded = std::ldexp(std::nearbyint(std::ldexp(mantissa, significantBits)), exponent - significantBits);
    if (std::fabs(rounded) < smallestReal48) return 0;
    if (std::fabs(rounded) > largestReal48) return std::copysign(HUGE_VAL, value);
    return rounded;
}

}  // namespace motor
