/*
 * Writes a file through files::replaceFile and turns a failure into a message naming the path.
 */
#include "document/output_file.h"

#include <cstring>

#include "files/replace_file.h"

namespace document {

WriteResult writeWholeFile(const std::string& path, std::string_view bytes) {
    const files::ReplaceResult replaced = files::replaceFile(path, bytes);
    if (replaced) return {};
    // Every failure other than cannotCreate is reported as "cannot write".
    const char* action = replaced.outcome == files::Replaced::cannotCreate ? "cannot create" : "cannot write";
    return {false, std::string(action) + " '" + path + "': " + std::strerror(replaced.error)};
}

}  // namespace document
