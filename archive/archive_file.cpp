#include "archive/archive_file.h"

#include <sys/stat.h>

#include <cassert>
#include <fstream>
#include <sstream>
#include <string>

#include "archive/archive_format.h"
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
    // Only a plain file can be an archive; anything else (a folder, a pipe
    // that would wait for a writer) is missing as far as the user is concerned.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    std::ifstream in(path, std::ios::binary);
    return in.is_open() && readArchive(in, r).complete();
}

}  // namespace archive
