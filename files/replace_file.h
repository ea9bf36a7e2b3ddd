// Writing a whole file in place of another without ever leaving half of it:
// the archives the program saves and every file the tools and documents write.
//
// Usage: `replaceFile(path, bytes)`. The bytes go to a temporary file in the
// target's folder, flushed to disk, and are renamed over the target only once
// all of them are there; the folder is then flushed too, so that the new name
// survives a power cut. On any failure the temporary is removed and an
// earlier file of that name stays as it was. A symbolic link at the target is
// replaced by the new file, never written through.
//
// Temporaries are named ".MAT-<process id>-<n>.tmp" and locked (flock) while
// a write uses them. Each write first removes the temporaries in its folder
// whose lock nobody holds, left by writes that were killed; where the file
// system has no locks, those older than an hour. Any number of processes may
// write into one folder at once, also from other PID namespaces or machines.
#pragma once

#include <string>
#include <string_view>

namespace files {

enum class Replaced {
    yes,
    cannotCreate,  // the file cannot be created: a folder, a device, no write permission, a missing folder,
                   // no free inode, no entry left in the folder
    writeFailed,   // the bytes could not be written whole (full disk, I/O error, file-size limit); or, the
                   // one case where the new file is in place, flushing the folder after the rename failed
};

struct ReplaceResult {
    Replaced outcome = Replaced::yes;
    int error = 0;  // the errno that caused a failure, 0 on success
    explicit operator bool() const { return outcome == Replaced::yes; }
};

// Puts a file holding exactly `bytes` at `path` (see the top of this header).
// A replaced file keeps its permissions; a new one gets the usual ones.
ReplaceResult replaceFile(const std::string& path, std::string_view bytes);

}  // namespace files
