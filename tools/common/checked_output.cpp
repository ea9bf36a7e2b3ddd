#include "tools/common/checked_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tools {

namespace {

// Writes all `count` bytes, resuming after short writes and signals; the
// errno of a failure, 0 when all went out. A write that takes nothing is an
// I/O error, not a reason to try again for ever.
int writeAll(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return 0;
}

}  // namespace

CheckedOutput::CheckedOutput(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

CheckedOutput::~CheckedOutput() { drain(); }

bool CheckedOutput::drain() {
    if (error_ == 0) error_ = writeAll(fd_, pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
}

CheckedOutput::int_type CheckedOutput::overflow(int_type ch) {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return ch;
}

// Large pieces go out at once, past the buffer.
std::streamsize CheckedOutput::xsputn(const char* text, std::streamsize count) {
    if (count < epptr() - pptr()) {
        std::memcpy(pptr(), text, static_cast<std::size_t>(count));
        pbump(static_cast<int>(count));
        return count;
    }
    if (!drain()) return 0;
    error_ = writeAll(fd_, text, static_cast<std::size_t>(count));
    return error_ == 0 ? count : 0;
}

int CheckedOutput::sync() { return drain() ? 0 : -1; }

std::string outputFailure(int error) { return std::string("cannot write standard output: ") + std::strerror(error); }

}  // namespace tools
