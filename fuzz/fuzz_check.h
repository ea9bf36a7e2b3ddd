// What the fuzz targets share: the abort when a property fails, which says
// which one, so libFuzzer keeps the input as a crash file; and what a value
// must be for an archive to store it.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "motor/number_text.h"
#include "motor/real48.h"

namespace fuzz {

[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "FUZZ CHECK FAILED: %s\n", what.c_str());
    std::abort();
}

// A value a 48-bit real holds exactly: finite, already rounded, 0 or in range.
inline bool storable(motor::Real v) {
    return std::isfinite(v) && motor::roundToReal48(v) == v && motor::fitsReal48(v);
}

}  // namespace fuzz
