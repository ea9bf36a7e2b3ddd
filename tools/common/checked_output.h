// Standard output for the tools, keeping the reason of a write that failed,
// so that a full disk or a closed output is reported instead of lost.
//
// Usage: `tools::CheckedOutput output(STDOUT_FILENO); std::ostream out(&output);`,
// write to `out`, then `out.flush()`; `output.error()` is 0 when every byte
// went out, else the errno of the first write that failed (ENOSPC on a full
// disk), and `out` is bad from then on.
#pragma once

#include <array>
#include <streambuf>
#include <string>

namespace tools {

class CheckedOutput : public std::streambuf {
public:
    explicit CheckedOutput(int fd);
    ~CheckedOutput() override;  // writes what is still buffered
    CheckedOutput(const CheckedOutput&) = delete;
    CheckedOutput& operator=(const CheckedOutput&) = delete;

    int error() const { return error_; }

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    bool drain();  // writes the buffer out; false (with error_ set) when a write failed
    int fd_;
    int error_ = 0;
    std::array<char, 1 << 16> buffer_;
};

// "cannot write standard output: " and the cause, for a tool's message.
std::string outputFailure(int error);

}  // namespace tools
