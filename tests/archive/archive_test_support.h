// What the archive tests share: two motors unlike in every field and their
// archives, beside the file helpers of support/file_testing.h.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "archive/archive_format.h"
#include "motor/motor_record.h"
#include "support/file_testing.h"

namespace archive_testing {

using namespace file_testing;

inline motor::MotorRecord sampleMotor() {
    motor::MotorRecord r;
    motor::initSampleMotor(r);
    return r;
}

// The sample motor with every number doubled and other texts.
inline motor::MotorRecord otherMotor() {
    motor::MotorRecord r = sampleMotor();
    for (int field = 1; field <= motor::fieldCount; ++field) {
        if (motor::isTextField(field))
            motor::textField(r, field) = "OTHER" + std::to_string(field);
        else
            motor::numericField(r, field) *= 2;
    }
    return r;
}

inline std::string archiveOf(const motor::MotorRecord& r) {
    std::ostringstream out;
    EXPECT_TRUE(archive::writeArchive(out, r));
    return out.str();
}

}  // namespace archive_testing
