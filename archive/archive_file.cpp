#include "archive/archive_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cassert>
#include <optional>
#include <sstream>
#include <string>

#include "archive/archive_format.h"
#include "archive/archive_names.h"
#include "files/read_bytes.h"
#include "files/replace_file.h"

namespace archive {

// The archive goes to a temporary file in the target's folder and is renamed
// over the target only after all 2,560 bytes were written, so a full disk, a
// file-size limit or an I/O error never destroys an earlier archive.
SaveResult saveArchiveFile(const std::string& target, const motor::MotorRecord& r) {
    std::ostringstream image;
    const bool imageMade = writeArchive(image, r);
    assert(imageMade && image.str().size() == static_cast<std::size_t>(archiveSize) &&
           "writeArchive into memory must give the whole archive");
    if (!imageMade || image.str().size() != static_cast<std::size_t>(archiveSize)) return SaveResult::writeFailed;
    switch (files::replaceFile(target, image.str()).outcome) {
        case files::Replaced::yes: return SaveResult::saved;
        case files::Replaced::cannotCreate: return SaveResult::cannotCreate;
        case files::Replaced::writeFailed: break;
    }
    return SaveResult::writeFailed;
}

bool loadArchiveFile(const std::string& path, motor::MotorRecord& r) {
    // Only a plain file can be an archive: anything else is not even opened
    // (a pipe would wait for a writer, a device might act). Should the name
    // change in between, the open does not wait and what it opened is
    // checked again.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    // All 2,560 bytes are read before any field changes; a short file gives
    // fewer and changes nothing, and so does an error on the way.
    std::array<char, archiveSize> bytes{};
    const ssize_t done = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? files::readUpTo(fd, bytes.data(), bytes.size())
                                                                          : -1;
    ::close(fd);
    return done >= 0 && readArchive(std::string_view(bytes.data(), static_cast<std::size_t>(done)), r).complete();
}

SaveResult saveNamedArchive(std::string_view typed, const motor::MotorRecord& r) {
    const std::optional<std::string> name = savedFileName(typed);
    return name ? saveArchiveFile(*name, r) : SaveResult::cannotCreate;
}

bool loadNamedArchive(std::string_view typed, motor::MotorRecord& r) {
    const std::optional<std::string> name = foundArchiveFile(typed);
    return name && loadArchiveFile(*name, r);
}

}  // namespace archive
