#include "archive/archive_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <fstream>
#include <sstream>

#include "archive/archive_format.h"

namespace archive {

namespace {

// Writes all of `bytes` to the open file.
bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A new file beside the target, which nobody else uses: its name starts with
// a dot and carries the process id and a count. -1 when the folder does not
// let us create a file.
int createTemporary(const std::string& target, std::string& path) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = folder + ".MAT-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

SaveResult saveArchiveFile(const std::string& target, const motor::MotorRecord& r) {
    std::ostringstream image;
    const bool imageMade = writeArchive(image, r);
    assert(imageMade && image.str().size() == static_cast<std::size_t>(archiveSize) &&
           "writeArchive into memory must give the whole archive");
    if (!imageMade || image.str().size() != static_cast<std::size_t>(archiveSize)) return SaveResult::writeFailed;

    // What could not be created or emptied under that name is refused before
    // anything is written: something other than a plain file (a folder, a
    // device), a file we may not write, a path through a missing folder.
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) return SaveResult::cannotCreate;
    if (exists && (!S_ISREG(existing.st_mode) || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0))
        return SaveResult::cannotCreate;

    std::string temporary;
    const int fd = createTemporary(target, temporary);
    if (fd < 0) return SaveResult::cannotCreate;

    // A replaced archive keeps its permissions; a new one gets the usual ones.
    bool written = !exists || ::fchmod(fd, existing.st_mode & 07777) == 0;
    written = written && writeAll(fd, image.str());
    written = written && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written) {
        ::unlink(temporary.c_str());
        return SaveResult::writeFailed;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        // No room or an I/O error while entering the name is a failed write;
        // anything else means the name itself cannot be used.
        return error == ENOSPC || error == EIO || error == EDQUOT ? SaveResult::writeFailed : SaveResult::cannotCreate;
    }
    return SaveResult::saved;
}

bool loadArchiveFile(const std::string& path, motor::MotorRecord& r) {
    // Only a plain file can be an archive; anything else (a folder, a pipe
    // that would wait for a writer) is missing as far as the user is concerned.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    std::ifstream in(path, std::ios::binary);
    return in.is_open() && readArchive(in, r).complete();
}

}  // namespace archive
