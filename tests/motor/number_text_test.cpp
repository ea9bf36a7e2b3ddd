// Number texts: exact decimal rounding of the binary value with halves away
// from zero, the fixed widths, and the reading of typed numbers.
#include "motor/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace motor {
namespace {

const Real nan = std::numeric_limits<Real>::quiet_NaN();
const Real inf = std::numeric_limits<Real>::infinity();

struct ScientificCase {
    Real value;
    int width;
    const char* text;
};

TEST(ScientificText, FormsAndRounding) {
    const ScientificCase cases[] = {
        {9200, 10, " 9.200E+03"},
        {0.3446, 10, " 3.446E-01"},
        {313.44, 10, " 3.134E+02"},
        {3000, 10, " 3.000E+03"},
        {9.9996, 10, " 1.000E+01"},  // the carry moves into the exponent
        {9.9994, 10, " 9.999E+00"},
        {0, 10, " 0.000E+00"},
        {-0.0, 10, " 0.000E+00"},  // no minus for a negative zero
        {-1234.5, 10, "-1.235E+03"},  // exact half in binary: away from zero
        {1234.5, 10, " 1.235E+03"},
        {1.0625, 10, " 1.063E+00"},  // exact half
        {1.0005, 10, " 1.000E+00"},  // binary value lies just below the half
        {1e23, 10, " 1.000E+23"},    // binary value 9.99999999999999991611E+22
        {-3.3e-15, 10, "-3.300E-15"},
        {2.938735877055719e-39, 10, " 2.939E-39"},
        {1.7e38, 10, " 1.700E+38"},
        {9200, 9, " 9.20E+03"},
        {-0.5, 9, "-5.00E-01"},
        {0.125, 9, " 1.25E-01"},
        {0.1255, 9, " 1.26E-01"},  // 0.12550000000000000044
        {2.25, 8, " 2.3E+00"},
        {1e100, 10, "**********"},
        {9.9996e99, 10, "**********"},  // rounds up to an exponent of 100
        {9.9994e99, 10, " 9.999E+99"},
        {1e-100, 9, "*********"},
        {5e-324, 10, "**********"},
        {nan, 10, "       NaN"},
        {-inf, 10, "      -Inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scientificText(c.value, c.width), c.text) << c.value << " width " << c.width;
    }
}

struct FixedCase {
    Real value;
    int width;
    int decimals;
    const char* text;
};

TEST(FixedText, FormsAndRounding) {
    const FixedCase cases[] = {
        {6.125, 6, 2, "  6.13"},   // exact half in binary
        {-6.125, 6, 2, " -6.13"},
        {6.135, 6, 2, "  6.13"},   // 6.13499999999999978684
        {0.16293, 7, 4, " 0.1629"},
        {34.872, 5, 1, " 34.9"},
        {3.407, 5, 1, "  3.4"},
        {0.25, 5, 1, "  0.3"},
        {0.35, 5, 1, "  0.3"},     // 0.34999999999999997780
        {0.05, 5, 1, "  0.1"},     // 0.05000000000000000277
        {9.96, 5, 1, " 10.0"},
        {99.96, 5, 1, "100.0"},
        {999.96, 5, 1, "1000.0"},  // wider than 5 when it must be
        {75, 2, 0, "75"},
        {115, 2, 0, "115"},
        {0.5, 2, 0, " 1"},
        {2.5, 2, 0, " 3"},
        {2251799813685248.5, 2, 0, "2251799813685249"},  // 2^51 + 0.5, exact
        {-0.4, 2, 0, " 0"},        // rounds to zero: no minus
        {-0.00001, 7, 4, " 0.0000"},
        {-0.0, 7, 4, " 0.0000"},
        {0, 7, 4, " 0.0000"},
        {1, 7, 4, " 1.0000"},
        {1e20, 5, 1, "100000000000000000000.0"},
        {nan, 7, 4, "    NaN"},
        {inf, 7, 4, "    Inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fixedText(c.value, c.width, c.decimals), c.text)
            << c.value << " in " << c.width << ":" << c.decimals;
    }
}

TEST(PercentText, IsFixedFiveOneInParentheses) {
    EXPECT_EQ(percentText(34.872), "( 34.9%)");
    EXPECT_EQ(percentText(3.407), "(  3.4%)");
    EXPECT_EQ(percentText(100), "(100.0%)");
    EXPECT_EQ(percentText(86.607), "( 86.6%)");
}

// The forms' structure over many seeded values: exact width, the digit
// layout, and that the text reads back to a value within half a unit of its
// last digit.
TEST(ScientificText, WidthAndLayoutOverRandomValues) {
    std::mt19937_64 random(20240607);
    std::uniform_real_distribution<Real> exponent(-38.0, 38.0);
    std::uniform_real_distribution<Real> sign(-1.0, 1.0);
    for (int i = 0; i < 20000; ++i) {
        Real value = std::pow(10.0, exponent(random)) * (sign(random) < 0 ? -1 : 1);
        for (int width : {9, 10}) {
            std::string text = scientificText(value, width);
            ASSERT_EQ(static_cast<int>(text.size()), width) << value;
            ASSERT_EQ(text[0], value < 0 ? '-' : ' ');
            ASSERT_EQ(text[2], '.');
            ASSERT_EQ(text[static_cast<std::size_t>(width - 4)], 'E');
            Real back = 0;
            ASSERT_TRUE(parseNumber(text, back)) << text;
            int shownExponent = std::stoi(text.substr(static_cast<std::size_t>(width - 3)));
            Real unit = std::pow(10.0, shownExponent + 6 - width + 1);
            ASSERT_LE(std::fabs(back - value), unit * 0.5000001) << value << " -> " << text;
        }
    }
}

// Exact halves and the doubles next to them: the guard digits of both read
// 50...0, so only the value's every digit tells them apart.
TEST(NumberTexts, ExactHalvesAndTheirNeighbours) {
    const ScientificCase scientific[] = {
        {1.0625, 10, " 1.063E+00"},
        {std::nextafter(1.0625, 0.0), 10, " 1.062E+00"},
        {std::nextafter(1.0625, 2.0), 10, " 1.063E+00"},
        {12345, 10, " 1.235E+04"},
        {std::nextafter(12345.0, 0.0), 10, " 1.234E+04"},
        {-12345, 10, "-1.235E+04"},
        {0.0009765625, 8, " 9.8E-04"},  // 2^-10 = 0.0009765625
        {std::nextafter(0.0009765625, 0.0), 8, " 9.8E-04"},
        {9.9995, 10, " 9.999E+00"},  // 9.99949999999999938893
        {std::ldexp(1.0, -1074) * 1e16, 10, "**********"},
    };
    for (const auto& c : scientific) {
        EXPECT_EQ(scientificText(c.value, c.width), c.text) << std::hexfloat << c.value << " width " << c.width;
    }
    const FixedCase fixed[] = {
        {0.03125, 7, 4, " 0.0313"},
        {std::nextafter(0.03125, 0.0), 7, 4, " 0.0312"},
        {-0.03125, 7, 4, "-0.0313"},
        {std::nextafter(-0.03125, 0.0), 7, 4, "-0.0312"},
        {99.95, 5, 1, "100.0"},   // 99.9500000000000028422
        {99.75, 5, 1, " 99.8"},
        {std::nextafter(99.75, 0.0), 5, 1, " 99.7"},
        {4503599627370495.5, 2, 0, "4503599627370496"},  // 2^52 - 0.5
        {std::ldexp(1.0, -31), 7, 30, "0.000000000465661287307739257813"},  // 31 decimals, the last a 5
    };
    for (const auto& c : fixed) {
        EXPECT_EQ(fixedText(c.value, c.width, c.decimals), c.text)
            << std::hexfloat << c.value << " in " << c.width << ":" << c.decimals;
    }
}

// The texts against a reference that asks printf for every digit of the value
// (glibc prints the exact decimal expansion) and rounds that by hand, over
// seeded values of every kind: any bit pattern, values of the screens' range,
// the 48-bit reals of typed decimals, exact halves and their neighbours, and
// decimal halves that binary cannot hold.
struct ExactDigits {
    std::string scientific;  // "d.ddd...e±xx", 800 digits after the point
    std::string fixed;       // "ddd.ddd...", 1100 digits after the point
};

ExactDigits exactDigits(Real magnitude) {
    std::vector<char> text(1500);
    std::snprintf(text.data(), text.size(), "%.800e", magnitude);
    ExactDigits exact{text.data(), ""};
    std::snprintf(text.data(), text.size(), "%.1100f", magnitude);
    exact.fixed = text.data();
    return exact;
}

// Adds one in the last place of a digit string; true when it carried out of
// the front.
bool carry(std::string& digits) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) return true;
    ++digits[i - 1];
    return false;
}

std::string referenceScientific(const ExactDigits& exact, bool negative, int width) {
    const std::size_t significant = static_cast<std::size_t>(width - 6);
    const std::string& text = exact.scientific;
    std::string digits = text.substr(0, 1) + text.substr(2, significant - 1);
    const bool isZero = text.find_first_not_of("0.", 0) == text.find('e');
    int exponent = isZero ? 0 : std::atoi(text.c_str() + text.find('e') + 1);
    if (text[significant + 1] >= '5' && carry(digits)) {
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++exponent;
    }
    if (std::abs(exponent) > 99) return std::string(static_cast<std::size_t>(width), '*');
    char exponentText[8];
    std::snprintf(exponentText, sizeof exponentText, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return (negative && !isZero ? "-" : " ") + digits.substr(0, 1) + "." + digits.substr(1) + exponentText;
}

std::string referenceFixed(const ExactDigits& exact, bool negative, int width, int decimals) {
    const std::size_t point = exact.fixed.find('.');
    const std::size_t kept = static_cast<std::size_t>(decimals);
    std::string digits = exact.fixed.substr(0, point) + exact.fixed.substr(point + 1, kept);
    if (exact.fixed[point + 1 + kept] >= '5' && carry(digits)) digits.insert(digits.begin(), '1');
    if (decimals > 0) digits.insert(digits.size() - kept, ".");
    if (negative && digits.find_first_not_of("0.") != std::string::npos) digits.insert(digits.begin(), '-');
    if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
    return digits;
}

TEST(NumberTexts, AgreeWithEveryDigitRoundedByHand) {
    std::mt19937_64 random(20250611);
    std::uniform_real_distribution<Real> decade(-42.0, 42.0);
    std::uniform_real_distribution<Real> unit(0.0, 1.0);
    auto check = [](Real value) {
        const ExactDigits exact = exactDigits(std::fabs(value));
        for (Real v : {value, -value}) {
            for (int width : {8, 9, 10, 16, 30}) {
                ASSERT_EQ(scientificText(v, width), referenceScientific(exact, v < 0, width))
                    << std::hexfloat << v << " width " << width;
            }
            for (int decimals : {0, 1, 2, 4, 30}) {
                ASSERT_EQ(fixedText(v, 7, decimals), referenceFixed(exact, v < 0, 7, decimals))
                    << std::hexfloat << v << " in 7:" << decimals;
            }
        }
    };
    for (int i = 0; i < 2000; ++i) {
        const std::uint64_t bits = random();
        Real any = 0;
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any)) check(any);
        check(std::pow(10.0, decade(random)));
        const Real typed = std::floor(unit(random) * 1e5) * std::pow(10.0, static_cast<int>(random() % 13) - 8);
        check(roundToReal48(typed));
        // An odd number of units of a power of two is an exact half at some
        // place; so is an integer ending in 5.
        const Real odd = static_cast<Real>((random() % (1ULL << 40)) | 1);
        const Real half = std::ldexp(odd, -static_cast<int>(random() % 70));
        check(half);
        check(std::nextafter(half, 0.0));
        check(std::nextafter(half, inf));
        check(static_cast<Real>((random() % 100000) * 10 + 5) * std::pow(10.0, static_cast<int>(random() % 8)));
        const Real decimalHalf =
            (static_cast<Real>(random() % 100000) + 0.5) * std::pow(10.0, -static_cast<int>(random() % 8));
        check(decimalHalf);
        check(std::nextafter(decimalHalf, 0.0));
        check(std::nextafter(decimalHalf, inf));
    }
    check(0);
}

struct ParseCase {
    const char* text;
    bool converts;
    Real value;
};

TEST(ParseNumber, AcceptsTheDecimalFormOnly) {
    const ParseCase cases[] = {
        {"380", true, 380},
        {" 3.800E+02", true, 380},  // the field texts carry one leading blank
        {"   12", true, 12},
        {"1.5", true, 1.5},
        {"+5", true, 5},
        {"-5", true, -5},
        {"5.", true, 5},
        {".5", true, 0.5},
        {"1e3", true, 1000},
        {"1E+03", true, 1000},
        {"2.5e-1", true, 0.25},
        {"0", true, 0},
        {"-0", true, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"1,5", false, 0},
        {"12a", false, 0},
        {".", false, 0},
        {"+", false, 0},
        {"-.", false, 0},
        {"5e", false, 0},
        {"5e+", false, 0},
        {"e5", false, 0},
        {"5 ", false, 0},
        {"\t5", false, 0},
        {"--5", false, 0},
        {"1.2.3", false, 0},
        {"0x10", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {"1e400", false, 0},
        {"1e-400", false, 0},
        {"1e39", false, 0},       // beyond the 48-bit real
        {"1.8E+38", false, 0},
        {"-1.8E+38", false, 0},
        {"2.9E-39", false, 0},    // below its smallest magnitude
        {"1.7E+38", true, roundToReal48(1.7e38)},
        {"2.94E-39", true, roundToReal48(2.94e-39)},
    };
    for (const auto& c : cases) {
        Real value = -12345;
        bool converts = parseNumber(c.text, value);
        EXPECT_EQ(converts, c.converts) << '"' << c.text << '"';
        if (!c.converts) {
            EXPECT_EQ(value, -12345) << "failure must leave the value: " << c.text;
        } else {
            EXPECT_EQ(value, c.value) << c.text;
            if (c.value == 0) {
                EXPECT_FALSE(std::signbit(value)) << c.text;
            }
        }
    }
}

TEST(ParseNumber, GivesTheValueAtTheFortyEightBitRealsPrecision) {
    Real value = 0;
    ASSERT_TRUE(parseNumber("6.8", value));
    EXPECT_EQ(value, roundToReal48(6.8));
    EXPECT_NE(value, 6.8);
    // Every field text reads back as the number the form shows.
    ASSERT_TRUE(parseNumber(scientificText(1234.56, 10), value));
    EXPECT_EQ(value, 1235);
}

TEST(RoundToReal48, KeepsFortyBitsHalvesToEven) {
    const Real min48 = std::ldexp(1.0, -128);
    const Real max48 = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);
    struct Case {
        Real value;
        Real rounded;
    };
    const Case cases[] = {
        {1, 1},
        {380, 380},
        {6.8, std::ldexp(static_cast<Real>(0xD99999999AULL), 2 - 39)},  // stored 83 9A 99 99 99 59
        {1 + std::ldexp(1.0, -40), 1},                                    // half: to even
        {1 + 3 * std::ldexp(1.0, -40), 1 + std::ldexp(1.0, -38)},         // half: to even
        {1 + std::ldexp(1.0, -40) + std::ldexp(1.0, -52), 1 + std::ldexp(1.0, -39)},
        {-(1 + std::ldexp(1.0, -40)), -1},
        {0, 0},
        {min48, min48},
        {std::ldexp(1.0, -129), 0},
        {max48, max48},
        {std::ldexp(1.0, 127), inf},
        {-std::ldexp(1.0, 127), -inf},
    };
    for (const auto& c : cases) EXPECT_EQ(roundToReal48(c.value), c.rounded) << c.value;
    EXPECT_TRUE(std::isnan(roundToReal48(nan)));

    std::mt19937_64 random(7);
    std::uniform_real_distribution<Real> exponent(-120.0, 120.0);
    for (int i = 0; i < 10000; ++i) {
        Real value = std::exp2(exponent(random));
        Real rounded = roundToReal48(value);
        ASSERT_EQ(roundToReal48(rounded), rounded);
        ASSERT_LE(std::fabs(rounded - value), std::ldexp(std::fabs(value), -40));
    }
}

}  // namespace
}  // namespace motor
