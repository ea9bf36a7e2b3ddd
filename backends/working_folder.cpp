// The desktop's and the in-memory machine's way of handing the user a file:
// it is written into the working folder (the archives' folder), whole or not
// at all.
#include <cstring>

#include "files/replace_file.h"
#include "machine/storage.h"

namespace platform {

bool offerFile(const std::string& name, std::string_view bytes, std::string& error) {
    const files::ReplaceResult written = files::replaceFile(name, bytes);
    if (!written) error = std::strerror(written.error);
    return static_cast<bool>(written);
}

}  // namespace platform
