// The web build's C++ library (libc++ 13 of emscripten 3.1.6) declares
// std::from_chars for integers only. The program reads its numbers with the
// floating-point form, so the web build adds it here, included ahead of every
// source file. strtod in emscripten's C library is correctly rounded and
// always uses the "C" locale, as from_chars does.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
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

}  // namespace std
