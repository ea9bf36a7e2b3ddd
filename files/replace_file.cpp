#include "files/replace_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string>
#include <system_error>

namespace files {

namespace {

constexpr std::string_view temporaryPrefix = ".MAT-";
constexpr std::string_view temporarySuffix = ".tmp";

// The folder part of a path, with its slash; empty for a name alone.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Our temporary number `attempt` in `folder`: the name starts with a dot and
// carries the process id, so that nobody else uses it and a later save can
// tell whether its owner still runs.
std::string temporaryName(const std::string& folder, int attempt) {
    return folder + std::string(temporaryPrefix) + std::to_string(::getpid()) + "-" + std::to_string(attempt) +
           std::string(temporarySuffix);
}

// The process id of a name ".MAT-<pid>-<n>.tmp", or 0 for any other name.
pid_t temporaryOwner(std::string_view name) {
    if (name.size() <= temporaryPrefix.size() + temporarySuffix.size() || !name.starts_with(temporaryPrefix) ||
        !name.ends_with(temporarySuffix))
        return 0;
    name.remove_prefix(temporaryPrefix.size());
    name.remove_suffix(temporarySuffix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos) return 0;
    const std::string_view pidText = name.substr(0, dash);
    const std::string_view countText = name.substr(dash + 1);
    auto whole = [](std::string_view digits) {
        return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!whole(pidText) || !whole(countText)) return 0;
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
    return error == std::errc() && end == pidText.data() + pidText.size() && pid > 0 ? pid : 0;
}

// Removes from `folder` the temporaries of saves that were killed half way:
// those whose process no longer runs. One whose process runs (or exists but
// may not be signalled by us) may be in the middle of a save and is kept.
void removeStaleTemporaries(const std::string& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(std::filesystem::path(folder.empty() ? "." : folder), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const pid_t owner = temporaryOwner(entries->path().filename().native());
        if (owner == 0 || owner == ::getpid()) continue;
        if (entries->is_symlink(error) || !entries->is_regular_file(error)) continue;
        if (::kill(owner, 0) != 0 && errno == ESRCH) ::unlink(entries->path().c_str());
    }
}

// Writes all of `bytes` to the open file.
bool writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Permissions, the bytes and a flush to disk. A replaced archive keeps its
// permissions (`mode` >= 0); a new one gets the usual ones.
bool fill(int fd, std::string_view bytes, int mode) {
    return (mode < 0 || ::fchmod(fd, static_cast<mode_t>(mode)) == 0) && writeAll(fd, bytes) && ::fsync(fd) == 0;
}

// A new file beside the target under a name nobody else uses. -1 when the
// folder does not let us create a file.
int createNamedTemporary(const std::string& folder, std::string& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = temporaryName(folder, attempt);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Gives the unnamed file `fd` a temporary name beside the target. False with
// errno set when it cannot.
bool nameTemporary(int fd, const std::string& folder, std::string& path) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = temporaryName(folder, attempt);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

// No room, a file-size limit or an I/O error: the bytes did not get onto the disk.
bool isWriteError(int error) { return error == ENOSPC || error == EIO || error == EDQUOT || error == EFBIG; }

// A file-size limit would end the program with SIGXFSZ in the middle of the
// write. While this object lives the signal is ignored, so that the write
// fails with EFBIG instead and is reported like a full disk.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        restore_ = ::sigaction(SIGXFSZ, &ignore, &previous_) == 0;
    }
    ~FileSizeSignalIgnored() {
        if (restore_) ::sigaction(SIGXFSZ, &previous_, nullptr);
    }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

private:
    struct sigaction previous_ {};
    bool restore_ = false;
};

enum class Outcome { named, writeFailed, unsupported };

// The bytes in a file that has no name until they are all on disk, then named
// `temporary`. `unsupported` when the file system has no unnamed files or we
// cannot name one: the caller then writes a named temporary. `error` is the
// cause of a failed write.
Outcome writeUnnamedTemporary(const std::string& folder, std::string_view bytes, int mode, std::string& temporary,
                              int& error) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return Outcome::unsupported;
    if (!fill(fd, bytes, mode)) {
        error = errno;
        ::close(fd);  // the unnamed file goes with its last descriptor
        return Outcome::writeFailed;
    }
    const bool named = nameTemporary(fd, folder, temporary);
    error = errno;
    const bool closed = ::close(fd) == 0;
    if (!closed) error = errno;
    if (!closed || (!named && isWriteError(error))) {
        if (named) ::unlink(temporary.c_str());
        return Outcome::writeFailed;
    }
    return named ? Outcome::named : Outcome::unsupported;
}

}  // namespace

// The temporary is renamed over the target only after every byte was written
// and the file was closed. Where the file system allows it the temporary has
// no name while it is written, so a write killed then leaves nothing behind;
// the temporaries of writes killed at any other moment are removed by the
// next write into the same folder.
ReplaceResult replaceFile(const std::string& target, std::string_view bytes) {
    // What could not be created or emptied under that name is refused before
    // anything is written: something other than a plain file (a folder, a
    // device), a file we may not write, a path through a missing folder.
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) return {Replaced::cannotCreate, errno};
    if (exists && !S_ISREG(existing.st_mode)) return {Replaced::cannotCreate, EISDIR};
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return {Replaced::cannotCreate, errno};
    const int mode = exists ? static_cast<int>(existing.st_mode & 07777) : -1;

    const std::string folder = folderOf(target);
    removeStaleTemporaries(folder);
    const FileSizeSignalIgnored noFileSizeSignal;

    std::string temporary;
    int error = 0;
    const Outcome unnamed = writeUnnamedTemporary(folder, bytes, mode, temporary, error);
    if (unnamed == Outcome::writeFailed) return {Replaced::writeFailed, error};
    if (unnamed == Outcome::unsupported) {
        const int fd = createNamedTemporary(folder, temporary);
        if (fd < 0) return {isWriteError(errno) ? Replaced::writeFailed : Replaced::cannotCreate, errno};
        const bool written = fill(fd, bytes, mode);
        error = errno;
        const bool closed = ::close(fd) == 0;
        if (!closed || !written) {
            if (written) error = errno;
            ::unlink(temporary.c_str());
            return {Replaced::writeFailed, error};
        }
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
        ::unlink(temporary.c_str());
        // No room or an I/O error while entering the name is a failed write;
        // anything else means the name itself cannot be used.
        return {isWriteError(error) ? Replaced::writeFailed : Replaced::cannotCreate, error};
    }
    return {};
}

}  // namespace files
