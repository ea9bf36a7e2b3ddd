/*
 * Fills a buffer from a descriptor with as many reads as it takes, since a single read may return
 * fewer bytes than asked.
 */
#include "files/read_bytes.h"

#include <unistd.h>

#include <cerrno>

namespace files {

ssize_t readUpTo(int fd, char* bytes, std::size_t size) {
    std::size_t total = 0;
    while (total < size) {
        const ssize_t got = ::read(fd, bytes + total, size - total);
        if (got < 0 && errno == EINTR) continue;
        // Bytes read before the failure stay in the buffer, but their count is not reported.
        if (got < 0) return -1;
        if (got == 0) break;
        total += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(total);
}

}  // namespace files
