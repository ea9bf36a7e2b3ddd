// The archive file: twenty 128-byte blocks, one input field at the start of
// each, 2,560 bytes in all; and the 48-bit real the numbers are stored in.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string_view>

#include "motor/motor_record.h"

namespace archive {

constexpr int blockSize = 128;
constexpr int blockCount = 20;
constexpr int archiveSize = blockSize * blockCount;  // 2,560 bytes

constexpr int storedTextLength = 127;  // characters of a text a block holds

using Real48 = std::array<std::uint8_t, 6>;

// Exponent byte (bias 129), then the 39-bit fraction least significant byte
// first, sign in bit 7 of byte 5. 380 encodes as 89 00 00 00 00 3E.
// The value is first rounded with motor::roundToReal48 (halves to even). Zero,
// values below the 48-bit range and NaN encode as six zero bytes; values above
// it as the largest magnitude of their sign. Only computed filler can be out of
// range: the input fields always are in range (parseNumber and readArchive
// make them so).
Real48 encodeReal48(motor::Real value);
// Exact: every 48-bit real is a double. Exponent byte 0 reads 0 whatever the
// other bytes hold.
motor::Real decodeReal48(const Real48& bytes);

// Writes all 2,560 bytes, each block filled from the record image: block k is
// the 128 image bytes from field k's offset, so the filler repeats the fields
// and computed quantities that follow it (effEstimate worked out from the
// record now). Image bytes the blocks reach but nothing defines (the six at
// offset 150, character places beyond a text) are zero. A text longer than 127
// characters is stored cut to its first 127, all a block can hold. Flushes;
// false when the stream fails.
bool writeArchive(std::ostream& out, const motor::MotorRecord& r);

struct ReadResult {
    int completeBlocks = 0;  // whole blocks in the input, 0 to 20
    bool complete() const { return completeBlocks == blockCount; }
};

// Reads an archive from the first 2,560 bytes of `bytes`; bytes after them are
// ignored. Only when all 2,560 are there is the input field of every block
// replaced from its start, and nothing else; a shorter input changes nothing
// (completeBlocks tells how many whole blocks it holds). A text's length byte
// above 127 reads as 127.
ReadResult readArchive(std::string_view bytes, motor::MotorRecord& r);
// The same from a stream: reads up to 2,560 bytes, all of them before any
// field changes. A stream that fails or ends before them changes nothing.
ReadResult readArchive(std::istream& in, motor::MotorRecord& r);

}  // namespace archive
