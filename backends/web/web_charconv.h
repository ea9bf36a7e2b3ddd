// The web build's C++ library (libc++ 13 of emscripten 3.1.6) declares
// std::from_chars and std::to_chars for integers only. The program reads and
// writes its numbers with the floating-point forms, so the web build adds
// them here, included ahead of every source file. strtod and snprintf in
// emscripten's C library (musl) are exact and correctly rounded at any
// precision and always use the "C" locale, as from_chars and to_chars do.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
    // Only the decimal forms; strtod would also take "inf", "nan" and hex.
    const std::string text(first, last);
    const bool decimal = format != chars_format::hex && !text.empty() &&
                         text.find_first_not_of("+-.0123456789eE") == std::string::npos && text[0] != '+';
    if (!decimal) return {first, errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc{}};
}

// The forms with a precision: scientific "d.ddde+xx", fixed, and general
// (hex, which nothing here writes, is refused rather than written wrongly).
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
    if (format == chars_format::hex) return {first, errc::invalid_argument};
    const char* pattern = format == chars_format::scientific ? "%.*e" : format == chars_format::fixed ? "%.*f" : "%.*g";
    const auto room = static_cast<std::size_t>(last - first);
    const int length = std::snprintf(first, room, pattern, precision, value);
    // snprintf needs a byte for its terminating zero as well.
    if (length < 0 || static_cast<std::size_t>(length) >= room) return {last, errc::value_too_large};
    return {first + length, errc{}};
}

}  // namespace std
