// Loading and saving an archive file by name: no drawing, no keyboard.
#pragma once

#include <string>

#include "motor/motor_record.h"

namespace archive {

enum class SaveResult {
    saved,
    cannotCreate,  // the name cannot be used: a folder, a device, no write permission, a missing folder
    writeFailed,   // the file could not be written whole (full disk, I/O error); an earlier archive is kept
};

// Writes the twenty input fields of `r` to the archive at `path`. The bytes go
// to a new file beside it, which is put in its place only once all 2,560 bytes
// are on disk, so an earlier archive of that name survives any failure.
SaveResult saveArchiveFile(const std::string& path, const motor::MotorRecord& r);

// Reads the archive at `path` into the input fields of `r`. True only for a
// plain file holding a complete archive. A missing or unreadable file, or
// anything but a plain file, changes nothing; a short file replaces the fields
// of the blocks read whole and leaves the rest as they were.
bool loadArchiveFile(const std::string& path, motor::MotorRecord& r);

}  // namespace archive
