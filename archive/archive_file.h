// Loading and saving an archive file: by path, and by the name the user types
// (archive_names.h). No drawing, no keyboard.
#pragma once

#include <string>
#include <string_view>

#include "motor/motor_record.h"

namespace archive {

enum class SaveResult {
    saved,
    cannotCreate,  // the name cannot be used: not one file name, a folder, a device, no write permission,
                   // no free inode or entry left in the folder
    writeFailed,   // the file could not be written whole (full disk, I/O error): an earlier archive is kept;
                   // or the folder could not be flushed after the rename: the new one is in place, but may
                   // not outlast a power cut
};

// Writes the twenty input fields of `r` to the archive at `path`. The bytes go
// to a new file beside it, which is put in its place only once all 2,560 bytes
// are on disk, so an earlier archive of that name survives any failure.
SaveResult saveArchiveFile(const std::string& path, const motor::MotorRecord& r);

// Reads the archive at `path` into the input fields of `r`. True only for a
// plain file holding a complete archive; the whole file is read before any
// field changes, so anything else (a missing, unreadable or short file, a
// folder, a pipe) changes nothing.
bool loadArchiveFile(const std::string& path, motor::MotorRecord& r);

// Saves under the name typed in the save dialog, in the current folder:
// savedFileName(typed), "MAT" and the typed bytes in capitals. A name with a
// "/" is not one file name and gives cannotCreate, with nothing written.
SaveResult saveNamedArchive(std::string_view typed, const motor::MotorRecord& r);

// Loads the archive typed in the load dialog, found in the current folder as
// foundArchiveFile(typed) finds it, whatever the case of the typed name or of
// the file's. False, with nothing changed, when there is none or it does not
// load.
bool loadNamedArchive(std::string_view typed, motor::MotorRecord& r);

}  // namespace archive
