// The results rows' units: where a label names its unit in brackets, as the
// screen shows it, the unit the documents print beside the value is the same.
#include <gtest/gtest.h>

#include <string>

#include "motor/result_rows.h"

namespace {

TEST(ResultRows, UnitsAgreeWithTheLabels) {
    for (const motor::ResultRow& row : motor::resultRows) {
        const std::string label = row.label;
        const auto open = label.find('[');
        if (open == std::string::npos) continue;
        const auto close = label.find(']', open);
        ASSERT_NE(close, std::string::npos) << row.name;
        EXPECT_EQ(label.substr(open + 1, close - open - 1), row.unit) << row.name;
    }
}

}  // namespace
