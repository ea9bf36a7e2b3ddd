// Arbitrary bytes as an archive file. What readArchive makes of them must be
// written back by writeArchive and read again to the same twenty fields. Then
// the checks and the model run on the loaded data, as after a load and ESC in
// the form, and every operating point of a committed model must be finite.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "archive/archive_format.h"
#include "fuzz/fuzz_check.h"
#include "model/motor_model.h"
#include "motor/consistency_checks.h"
#include "motor/number_text.h"

namespace {

using motor::MotorRecord;
using motor::Real;

bool sameBits(Real a, Real b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameField(MotorRecord& a, MotorRecord& b, int field) {
    if (motor::isTextField(field)) return motor::textField(a, field) == motor::textField(b, field);
    return sameBits(motor::numericField(a, field), motor::numericField(b, field));
}

std::string written(const MotorRecord& r) {
    std::ostringstream out;
    if (!archive::writeArchive(out, r)) fuzz::fail("archive: writeArchive failed on a string stream");
    return out.str();
}

void runModel(MotorRecord& r) {
    motor::checkMotorData(r);
    if (r.dataValid != 1 || !model::computeMotorModel(r)) return;
    for (int entry = 1; entry <= motor::motorRegionEnd; ++entry) {
        const model::OperatingPoint p = model::evaluateOperatingPoint(r, entry);
        for (Real v : {p.current, p.powerFactor, p.slip, p.speed, p.torque, p.outputPower, p.inputPower,
                       p.efficiency}) {
            if (!std::isfinite(v)) fuzz::fail("model: operating point " + std::to_string(entry) + " is not finite");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The load dialog reads into the record as it stands: a short file
    // changes none of the fields of the motor before it, here the sample motor.
    MotorRecord before{};
    motor::initSampleMotor(before);
    MotorRecord loaded = before;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const archive::ReadResult read = archive::readArchive(in, loaded);
    const int wholeBlocks = static_cast<int>(std::min<std::size_t>(size / archive::blockSize, archive::blockCount));
    if (read.completeBlocks != wholeBlocks) fuzz::fail("archive: completeBlocks is not the number of whole blocks");

    for (int field = 1; field <= motor::fieldCount; ++field) {
        const std::string where = "archive: field " + std::to_string(field);
        // Block k holds field k; a short input keeps every field as it was.
        if (!read.complete() && !sameField(loaded, before, field)) fuzz::fail(where + " changed, the input is short");
        if (motor::isTextField(field)) {
            if (motor::textField(loaded, field).size() > archive::storedTextLength)
                fuzz::fail(where + " is longer than a block holds");
        } else if (!fuzz::storable(motor::numericField(loaded, field))) {
            fuzz::fail(where + " read as a value no 48-bit real holds");
        }
    }

    // Written out, the data read back to the same fields, and writing those
    // again gives the very same bytes.
    const std::string archiveBytes = written(loaded);
    if (archiveBytes.size() != static_cast<std::size_t>(archive::archiveSize))
        fuzz::fail("archive: writeArchive did not write 2,560 bytes");
    MotorRecord reread{};
    std::istringstream back(archiveBytes);
    if (!archive::readArchive(back, reread).complete()) fuzz::fail("archive: a written archive reads short");
    for (int field = 1; field <= motor::fieldCount; ++field) {
        if (!sameField(loaded, reread, field))
            fuzz::fail("archive: field " + std::to_string(field) + " reads back differently");
    }
    if (written(reread) != archiveBytes) fuzz::fail("archive: rewriting the read-back data gives other bytes");

    runModel(loaded);
    return 0;
}
