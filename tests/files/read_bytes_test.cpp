// Reading the start of an open file: every piece a pipe delivers is taken
// until enough bytes are in, a shorter file gives what it holds, and a failed
// read is told apart from an empty file.
#include "files/read_bytes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

namespace files {
namespace {

std::string readFrom(int fd, std::size_t size, ssize_t& got) {
    std::string bytes(size, '\0');
    got = readUpTo(fd, bytes.data(), size);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

TEST(ReadUpTo, TakesEveryPieceUntilEnoughAreIn) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::thread writer([&] {
        for (const char* piece : {"abc", "defg", "hij"}) {
            (void)!write(ends[1], piece, std::char_traits<char>::length(piece));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        close(ends[1]);
    });
    ssize_t got = 0;
    EXPECT_EQ(readFrom(ends[0], 8, got), "abcdefgh");
    EXPECT_EQ(got, 8);
    EXPECT_EQ(readFrom(ends[0], 8, got), "ij") << "the rest, once the writer has closed its end";
    EXPECT_EQ(readFrom(ends[0], 8, got), "");
    EXPECT_EQ(got, 0);
    writer.join();
    close(ends[0]);
}

TEST(ReadUpTo, AFailedReadIsMinusOne) {
    const int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ssize_t got = 0;
    readFrom(fd, 8, got);
    EXPECT_EQ(got, -1);
    EXPECT_EQ(errno, EISDIR);
    close(fd);
}

}  // namespace
}  // namespace files
