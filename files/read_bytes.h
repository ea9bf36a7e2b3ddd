// Reading the start of a file already open.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace files {

// Reads from `fd` until `size` bytes are in `bytes` or the file ends, going
// on after a read a signal interrupted. The count read, or -1 with errno set
// when a read fails.
ssize_t readUpTo(int fd, char* bytes, std::size_t size);

}  // namespace files
