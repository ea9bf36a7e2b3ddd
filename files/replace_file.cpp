#include "files/replace_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

namespace files {

namespace {

constexpr std::string_view temporaryPrefix = ".MAT-";
constexpr std::string_view temporarySuffix = ".tmp";

// A temporary that no write can be seen to hold is taken for a leftover only
// once it is this old, where the file system has no locks or the temporary
// cannot be opened to try one (another user's). A write takes milliseconds;
// an hour leaves room for slow network folders and clocks that disagree.
constexpr std::time_t staleAfterSeconds = 60 * 60;

// The folder part of a path, with its slash; empty for a name alone.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Our temporary number `attempt` in `folder`: the name starts with a dot and
// carries the process id, so that hardly anybody else tries the same name.
// Whether it is in use is told by its lock, never by that number: a process
// in another PID namespace (a container, another machine on a shared folder)
// may run under any number.
std::string temporaryName(const std::string& folder, int attempt) {
    return folder + std::string(temporaryPrefix) + std::to_string(::getpid()) + "-" + std::to_string(attempt) +
           std::string(temporarySuffix);
}

// Whether `name` is one of those: ".MAT-<digits>-<digits>.tmp".
bool isTemporaryName(std::string_view name) {
    if (name.size() <= temporaryPrefix.size() + temporarySuffix.size() || !name.starts_with(temporaryPrefix) ||
        !name.ends_with(temporarySuffix))
        return false;
    name.remove_prefix(temporaryPrefix.size());
    name.remove_suffix(temporarySuffix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos) return false;
    auto digits = [](std::string_view text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return digits(name.substr(0, dash)) && digits(name.substr(dash + 1));
}

bool isOld(const struct stat& info) { return std::time(nullptr) - info.st_mtime > staleAfterSeconds; }

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the temporary at `path` if it is a leftover of a write that was
// killed. A write holds the lock of its temporary from before the file has
// its name until it is renamed, and a killed process's locks are released:
// a temporary whose lock we can take is a leftover, one whose lock is taken is
// in use. While we hold the lock nobody else removes or renames the file, so
// if the name still leads to it, it is the file we judged. Where no lock can
// be tried (the file system has none, or the temporary is another user's and
// cannot be opened) its age alone tells.
void removeIfStale(const std::string& path) {
    struct stat info {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && isOld(info)) ::unlink(path.c_str());
        return;
    }
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const bool stale = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && isOld(info));
        struct stat named {};
        if (stale && ::lstat(path.c_str(), &named) == 0 && sameFile(named, info)) ::unlink(path.c_str());
    }
    ::close(fd);
}

// Removes from `folder` the temporaries of writes that were killed half way.
void removeStaleTemporaries(const std::string& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(std::filesystem::path(folder.empty() ? "." : folder), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (isTemporaryName(entries->path().filename().native())) removeIfStale(entries->path().native());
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

// Permissions, the bytes and a flush to disk. A replaced file keeps its
// permissions (`mode` >= 0); a new one gets the usual ones.
bool fill(int fd, std::string_view bytes, int mode) {
    return (mode < 0 || ::fchmod(fd, static_cast<mode_t>(mode)) == 0) && writeAll(fd, bytes) && ::fsync(fd) == 0;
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

// Our temporary: its descriptor, which holds its lock, and its name once it
// has one. Unless it was renamed, it is removed when this object goes: the
// name first, then the descriptor and with it the lock.
class Temporary {
public:
    Temporary() = default;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() { discard(); }

    void discard() {
        if (!path.empty()) ::unlink(path.c_str());
        path.clear();
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    // The temporary has become the target: nothing of it is to be removed.
    // Every byte was flushed to disk by fsync, which reported any failure,
    // and nothing was written since, so the close has nothing left to report.
    void renamed() {
        path.clear();
        discard();
    }

    int fd = -1;
    std::string path;  // empty while it has no name
};

// Takes the lock of the open temporary. False only when another process
// holds it, which is a sweep judging the file (see removeIfStale). Where the
// file system has no locks the temporary goes without one, and the sweeps of
// other writes judge it by its age.
bool lockTemporary(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK; }

enum class Outcome { ready, cannotCreate, writeFailed, unsupported };

// Gives the unnamed file `fd` a temporary name beside the target. False when
// it cannot (no /proc, no entry left in the folder).
bool nameTemporary(int fd, const std::string& folder, std::string& named) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = temporaryName(folder, attempt);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            named = path;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

// The bytes in a file that has no name until they are all on disk, then
// named: a write killed before that leaves nothing behind. `unsupported` when
// the file system has no unnamed files, this one cannot be given a name, or
// there was no room for its bytes: the caller then writes a named temporary,
// whose creation tells whether the folder takes a new file at all (no free
// inode, no entry left, no permission) before its bytes meet the full disk.
Outcome writeUnnamedTemporary(const std::string& folder, std::string_view bytes, int mode, Temporary& temporary,
                              int& error) {
    temporary.fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (temporary.fd < 0) return Outcome::unsupported;
    (void)lockTemporary(temporary.fd);  // nobody else can reach a file without a name
    if (!fill(temporary.fd, bytes, mode)) {
        error = errno;
        temporary.discard();
        return error == ENOSPC || error == EDQUOT ? Outcome::unsupported : Outcome::writeFailed;
    }
    if (!nameTemporary(temporary.fd, folder, temporary.path)) {
        temporary.discard();
        return Outcome::unsupported;
    }
    return Outcome::ready;
}

// The bytes in a new file beside the target under a name nobody else uses,
// locked before anything is written to it. A sweep of another write may find
// the file in the moment between its creation and the lock, take it for a
// leftover and remove it: then the next name is tried.
Outcome writeNamedTemporary(const std::string& folder, std::string_view bytes, int mode, Temporary& temporary,
                            int& error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = temporaryName(folder, attempt);
        temporary.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (temporary.fd < 0 && errno == EEXIST) continue;
        if (temporary.fd < 0) {
            error = errno;
            return Outcome::cannotCreate;
        }
        struct stat opened {}, named {};
        if (!lockTemporary(temporary.fd) || ::fstat(temporary.fd, &opened) != 0 ||
            ::lstat(path.c_str(), &named) != 0 || !sameFile(opened, named)) {
            temporary.discard();  // the sweep removes (or has removed) that name
            continue;
        }
        temporary.path = path;
        if (!fill(temporary.fd, bytes, mode)) {
            error = errno;
            temporary.discard();
            return Outcome::writeFailed;
        }
        return Outcome::ready;
    }
    error = EEXIST;
    return Outcome::cannotCreate;
}

// Makes the rename last through a power cut: the folder's entries are flushed
// to disk. 0 when that worked, and also where the file system does not flush
// folders or the folder cannot be opened for it (one we may write but not
// read); the cause when the flush failed.
int syncFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return isWriteError(error) ? error : 0;
}

}  // namespace

// The temporary is renamed over the target only after every byte was written
// and flushed to disk, and the folder is flushed after the rename. Where the
// file system allows it the temporary has no name while it is written, so a
// write killed then leaves nothing behind; the temporaries of writes killed at
// any other moment are removed by the next write into the same folder.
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

    // A file that cannot be created (no permission, no free inode, no entry
    // left in the folder) is the name's failure, whichever temporary it was;
    // once created, a file that cannot be filled is a failed write.
    Temporary temporary;
    int error = 0;
    Outcome made = writeUnnamedTemporary(folder, bytes, mode, temporary, error);
    if (made == Outcome::unsupported) made = writeNamedTemporary(folder, bytes, mode, temporary, error);
    if (made == Outcome::cannotCreate) return {Replaced::cannotCreate, error};
    if (made == Outcome::writeFailed) return {Replaced::writeFailed, error};

    if (::rename(temporary.path.c_str(), target.c_str()) != 0) {
        // An I/O error is a failed write; anything else (no entry left in the
        // folder for the name among them) means the name cannot be used.
        error = errno;
        return {error == EIO ? Replaced::writeFailed : Replaced::cannotCreate, error};
    }
    temporary.renamed();
    error = syncFolder(folder);
    if (error != 0) return {Replaced::writeFailed, error};
    return {};
}

}  // namespace files
