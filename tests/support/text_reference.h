// Text references kept in the tree (a document's primitives as text, one a
// line): a missing reference is written and the test fails, so that a new one
// is looked at before it is committed; a reference that differs gets
// NAME-ACTUAL.txt beside it and the test names its first changed line.
// ASINCRONO_GOLDEN_UPDATE=1 (make golden-update) rewrites it on purpose.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

inline bool updatingReferences() {
    const char* update = std::getenv("ASINCRONO_GOLDEN_UPDATE");
    return update != nullptr && std::string(update) == "1";
}

inline std::string readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// `actual` against DIR/NAME.txt.
inline testing::AssertionResult matchesTextReference(const std::filesystem::path& dir, const std::string& name,
                                                     const std::string& actual) {
    const std::filesystem::path reference = dir / (name + ".txt");
    const std::filesystem::path actualPath = dir / (name + "-ACTUAL.txt");
    std::filesystem::remove(actualPath);
    const bool present = std::filesystem::exists(reference);
    const std::string expected = present ? readWholeFile(reference) : "";
    const auto write = [&](const std::filesystem::path& path) { std::ofstream(path, std::ios::binary) << actual; };
    if (present && expected == actual) return testing::AssertionSuccess();
    if (!present || updatingReferences()) {
        write(reference);
        if (updatingReferences()) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "no reference " << reference << ": written now; look at it";
    }
    write(actualPath);
    std::istringstream e(expected), a(actual);
    std::string expectedLine, actualLine;
    for (int line = 1;; ++line) {
        const bool moreExpected = static_cast<bool>(std::getline(e, expectedLine));
        const bool moreActual = static_cast<bool>(std::getline(a, actualLine));
        if (!moreExpected && !moreActual) break;
        if (expectedLine != actualLine || moreExpected != moreActual) {
            return testing::AssertionFailure() << name << " differs first at line " << line << ":\n  reference: "
                                               << (moreExpected ? expectedLine : "(end)") << "\n  now:       "
                                               << (moreActual ? actualLine : "(end)") << "\nsee " << actualPath;
        }
    }
    return testing::AssertionFailure() << name << " differs; see " << actualPath;
}

}  // namespace testing_support
