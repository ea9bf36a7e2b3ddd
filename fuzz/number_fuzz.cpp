// Arbitrary bytes as a typed number. parseNumber is held against a reference
// made of the written grammar and the C library's strtod: it accepts exactly
// the texts of the grammar whose value, rounded to the 48-bit real, is 0 or in
// range, and gives that value. What it accepts is shown by scientificText in
// the widths the screens use, and those texts read back to the value within
// their rounding; a text with 16 digits reads back exactly.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

#include "fuzz/fuzz_check.h"
#include "motor/number_text.h"
#include "motor/real48.h"

namespace {

using motor::Real;

// Longer texts skip the comparison with the reference: std::regex recurses
// once per character and would run out of stack, not parseNumber.
constexpr std::size_t referenceLength = 400;

const std::regex& grammar() {
    static const std::regex g(" *[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?");
    return g;
}

// The mantissa has a digit other than 0: the text does not stand for zero.
bool nonzeroMantissa(const std::string& text) {
    for (char c : text) {
        if (c == 'e' || c == 'E') break;
        if (c >= '1' && c <= '9') return true;
    }
    return false;
}

void checkReference(const std::string& text, bool accepted, Real value) {
    if (text.size() > referenceLength) return;
    if (!std::regex_match(text, grammar())) {
        if (accepted) fuzz::fail("number: accepted a text outside the grammar: '" + text + "'");
        return;
    }
    const bool negative = text.find('-') != std::string::npos && text.find('-') < text.find_first_of("eE");
    const Real magnitude = motor::roundToReal48(std::fabs(std::strtod(text.c_str(), nullptr)));
    const bool inRange = std::isfinite(magnitude) && (magnitude != 0 || !nonzeroMantissa(text));
    if (accepted != inRange)
        fuzz::fail(std::string("number: ") + (accepted ? "accepted" : "refused") + " '" + text + "'");
    if (accepted && value != (negative ? -magnitude : magnitude))
        fuzz::fail("number: '" + text + "' read as another value than strtod's");
}

// The text of width `width` reads back to within half a unit of its last digit.
void checkReadsBack(Real value, int width) {
    const std::string text = motor::scientificText(value, width);
    if (static_cast<int>(text.size()) != width) fuzz::fail("number: '" + text + "' is not of width " + std::to_string(width));
    Real back = 0;
    if (!motor::parseNumber(text, back)) fuzz::fail("number: scientificText gave '" + text + "', which does not read back");
    const int significant = width - 6;
    const Real halfUnit = 0.5 * std::pow(10.0, 1 - significant);
    // The 48-bit rounding of the text's value adds at most 2^-40 of it.
    if (std::fabs(back - value) > (halfUnit + 1e-12) * std::fabs(value))
        fuzz::fail("number: '" + text + "' reads back too far from the value");
    if (significant >= 14 && back != value) fuzz::fail("number: '" + text + "' does not read back exactly");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Real untouched = 1234.5;
    Real value = untouched;
    const bool accepted = motor::parseNumber(text, value);
    if (!accepted) {
        if (value != untouched) fuzz::fail("number: a refused text changed the value");
    } else {
        if (!std::isfinite(value) || motor::roundToReal48(value) != value)
            fuzz::fail("number: accepted value is not a 48-bit real");
        if (value != 0 && (std::fabs(value) < motor::smallestReal48 || std::fabs(value) > motor::largestReal48))
            fuzz::fail("number: accepted value is out of the 48-bit range");
        for (int width : {10, 9, 22}) checkReadsBack(value, width);
        (void)motor::fixedText(value, 10, 3);
    }
    checkReference(text, accepted, value);
    return 0;
}
