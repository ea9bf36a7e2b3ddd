// Number texts shown on every screen, and the reading of typed numbers.
//
// All forms round the binary value exactly in decimal (no add-half-and-
// truncate), exact halves away from zero; -0.0 shows no minus sign.
#pragma once

#include <string>

#include "motor/motor_record.h"

namespace motor {

// Scientific form of exactly `width` characters (10 or 9): a blank or a minus
// sign, one digit, a point, width - 7 digits, 'E', the exponent's sign and two
// exponent digits. 9200 in width 10 reads " 9.200E+03". Widths 8 to 30 work.
// A value whose exponent needs three digits gives `width` asterisks; NaN and
// infinities give "NaN", "Inf", "-Inf" right-aligned (the model never lets
// such values reach a screen).
std::string scientificText(Real value, int width);

// Fixed form w:d: rounded to `decimals` places, right-aligned in at least
// `width` characters, blanks on the left. 6.125 in 6:2 reads "  6.13". No
// point when `decimals` is 0 (75 in 2:0 reads "75"). A negative value that
// rounds to zero shows no minus sign, like -0.0.
std::string fixedText(Real value, int width, int decimals);

// "(" + fixed form 5:1 + "%)".
std::string percentText(Real value);

// Reads a typed number: optional blanks, optional sign, digits with an optional
// point and fraction, an optional exponent with E or e; the whole text must be
// used. False for anything else, and for a value outside the 48-bit real's range.
// Only blanks (code 32) lead; nothing may trail. "5.", ".5" and "+5" are
// accepted, "." , "5e", "1,5", "0x10", "inf" are not. On success `value` is the
// number rounded to the 48-bit real (roundToReal48), so it can be stored in an
// input field and saved bit for bit; on failure `value` is left unchanged.
bool parseNumber(const std::string& text, Real& value);

// The nearest value a 48-bit real can hold (39-bit fraction), as the archives
// store it. Exact halves go to the even fraction, as IEEE rounding does.
// Values too small for it (below 2^-128, about 2.9E-39) become 0, values too
// large (above about 1.7E+38) become an infinity of their sign; NaN stays NaN.
Real roundToReal48(Real value);

}  // namespace motor
