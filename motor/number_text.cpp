#include "motor/number_text.h"

#include "motor/real48.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <system_error>

namespace motor {

namespace {

// glibc prints the exact decimal value of a double when asked for enough
// digits, correctly rounded (half to even) at the last digit printed. We ask
// for `guardDigits` more digits than we keep: the rounding of those extra
// digits cannot change whether the kept ones round up, unless they read
// exactly 500...0, which might be an exact half or a rounded neighbour of it.
// Only then do we print all digits (a double never has more than 767
// significant ones, nor more than 1074 decimals) and decide on the exact tail.
constexpr int guardDigits = 20;
constexpr int exactSignificant = 800;
constexpr int exactDecimals = 1100;

// The decimal text of `value` in scientific ("d.ddde+xx") or fixed form with
// `precision` digits after the point, correctly rounded as printf does it,
// without printf's cost (every screen and report draws hundreds of numbers).
std::string printDecimal(std::chars_format form, int precision, Real value) {
    // Room for the longest text asked for: a fixed form of the largest double
    // with exactDecimals decimals.
    std::array<char, 310 + exactDecimals + 8> text;
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, form, precision);
    assert(error == std::errc() && "printDecimal: buffer too small");
    return {text.data(), end};
}

bool isExactHalfCandidate(const std::string& tail) {
    if (tail.empty() || tail[0] != '5') return false;
    return tail.find_first_not_of('0', 1) == std::string::npos;
}

// Adds one unit in the last place of a string of decimal digits. Returns true
// when the carry ran out of the front (all nines became zeros).
bool incrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

struct ScientificDigits {
    std::string digits;  // `significant` digits, the first nonzero
    int exponent = 0;    // decimal exponent of the first digit
};

// |value| (finite, nonzero) rounded to `significant` digits, exact halves away
// from zero.
ScientificDigits roundScientific(Real magnitude, int significant) {
    auto split = [](const std::string& text, std::string& digits, int& exponent) {
        // text reads d.ddddde±xx
        std::size_t e = text.find('e');
        digits = text.substr(0, 1) + text.substr(2, e - 2);
        exponent = std::stoi(text.substr(e + 1));
    };
    std::string digits;
    int exponent = 0;
    split(printDecimal(std::chars_format::scientific, significant - 1 + guardDigits, magnitude), digits, exponent);
    if (isExactHalfCandidate(digits.substr(static_cast<std::size_t>(significant)))) {
        split(printDecimal(std::chars_format::scientific, exactSignificant, magnitude), digits, exponent);
    }
    bool roundUp = digits[static_cast<std::size_t>(significant)] >= '5';
    digits.resize(static_cast<std::size_t>(significant));
    if (roundUp && incrementDigits(digits)) {
        digits = "1" + std::string(static_cast<std::size_t>(significant - 1), '0');
        ++exponent;
    }
    return {digits, exponent};
}

// |value| (finite) rounded to `decimals` places, exact halves away from zero,
// as digits with the point in place ("0.50", "12", "1000.0").
std::string roundFixed(Real magnitude, int decimals) {
    std::string text = printDecimal(std::chars_format::fixed, decimals + guardDigits, magnitude);
    std::size_t point = text.find('.');
    if (isExactHalfCandidate(text.substr(point + 1 + static_cast<std::size_t>(decimals)))) {
        text = printDecimal(std::chars_format::fixed, exactDecimals, magnitude);
        point = text.find('.');
    }
    std::string digits = text.substr(0, point) + text.substr(point + 1, static_cast<std::size_t>(decimals));
    bool roundUp = text[point + 1 + static_cast<std::size_t>(decimals)] >= '5';
    if (roundUp && incrementDigits(digits)) digits.insert(digits.begin(), '1');
    std::size_t integerDigits = digits.size() - static_cast<std::size_t>(decimals);
    if (decimals == 0) return digits;
    return digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

std::string padLeft(std::string text, int width) {
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

std::string nonFiniteText(Real value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Inf" : "Inf";
}

}  // namespace

std::string scientificText(Real value, int width) {
    assert(width >= 8 && width <= 30 && "scientificText: width out of range");
    if (!std::isfinite(value)) return padLeft(nonFiniteText(value), width);
    const int significant = width - 6;
    std::string sign = std::signbit(value) && value != 0 ? "-" : " ";
    ScientificDigits rounded;
    if (value == 0) {
        rounded.digits = std::string(static_cast<std::size_t>(significant), '0');
    } else {
        rounded = roundScientific(std::fabs(value), significant);
    }
    // Two exponent digits are all the form has room for.
    if (rounded.exponent > 99 || rounded.exponent < -99) {
        return std::string(static_cast<std::size_t>(width), '*');
    }
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "E%c%02d", rounded.exponent < 0 ? '-' : '+',
                  std::abs(rounded.exponent));
    return sign + rounded.digits.substr(0, 1) + "." + rounded.digits.substr(1) + exponent;
}

std::string fixedText(Real value, int width, int decimals) {
    assert(decimals >= 0 && decimals <= 30 && "fixedText: decimals out of range");
    if (!std::isfinite(value)) return padLeft(nonFiniteText(value), width);
    std::string digits = roundFixed(std::fabs(value), decimals);
    // A value that rounds to zero shows no minus sign, like -0.0 itself.
    bool allZero = digits.find_first_not_of("0.") == std::string::npos;
    if (value < 0 && !allZero) digits.insert(digits.begin(), '-');
    return padLeft(digits, width);
}

std::string percentText(Real value) { return "(" + fixedText(value, 5, 1) + "%)"; }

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
