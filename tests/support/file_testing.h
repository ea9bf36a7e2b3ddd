// Files for tests: bytes in and out, a private folder for each test, a small
// file system mounted for a test, and code run in a child process (as another
// user, or without /proc).
#pragma once

#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace file_testing {

namespace fs = std::filesystem;

inline std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The names in `folder`, sorted.
inline std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

// A fresh folder under /tmp, removed with everything in it at the end of the
// test; with `enter` it is the current folder meanwhile, as the program's
// archives folder is.
class TestFolder : public testing::Test {
protected:
    explicit TestFolder(bool enter = false) : enter_(enter) {}
    void SetUp() override {
        char pattern[] = "/tmp/asincrono-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        if (enter_) {
            previous_ = fs::current_path();
            fs::current_path(folder_);
        }
    }
    void TearDown() override {
        if (enter_) fs::current_path(previous_);
        std::error_code ignored;
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder_, ignored);
    }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    std::vector<std::string> names() const { return namesIn(folder_); }
    fs::path folder_;

private:
    bool enter_;
    fs::path previous_;
};

// While it lives, a write of this process past `bytes` into any file fails
// (EFBIG; the file size limit, RLIMIT_FSIZE, which binds root too), and the
// signal that would otherwise end the process is ignored.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : previousSignal_(signal(SIGXFSZ, SIG_IGN)) {
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &previous_), 0);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    ~FileSizeLimit() {
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &previous_), 0);
        signal(SIGXFSZ, previousSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    sighandler_t previousSignal_;
};

// A small file system mounted on the folder `where` (made if missing) until
// the object goes: a tmpfs with `options` ("size=4k", "nr_inodes=3"), or an
// ext4 of `kib` KiB in the file `image` (1 KiB blocks, none kept for root)
// through a loop device. Mounting needs root outside a container that forbids
// it, and the ext4 mkfs.ext4 and a loop device: mounted() then says no, and
// the test skips.
class SmallFileSystem {
public:
    SmallFileSystem(const fs::path& where, const std::string& options) : where_(made(where)) {
        mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    SmallFileSystem(const fs::path& where, const fs::path& image, int kib) : where_(made(where)) {
        const std::string make = "mkfs.ext4 -q -F -b 1024 -m 0 -N 64 '" + image.string() + "' " +
                                 std::to_string(kib) + " >/dev/null 2>&1";
        const std::string attach = "mount -o loop '" + image.string() + "' '" + where_.string() + "' >/dev/null 2>&1";
        mounted_ = ::geteuid() == 0 && std::system(make.c_str()) == 0 && std::system(attach.c_str()) == 0;
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return mounted_; }

private:
    static fs::path made(const fs::path& where) {
        std::error_code ignored;
        fs::create_directories(where, ignored);
        return fs::absolute(where);
    }
    fs::path where_;
    bool mounted_ = false;
};

// What a child returns when what it needs cannot be had here.
constexpr int childSkipped = 77;

// Runs `body` in a child process; its result is the child's exit code, -1
// when the child ended by a signal.
inline int inChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) ::_exit(body());
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In a child: as root, becomes the user nobody (65534) for good, so that
// permission bits count; anybody else they count for already. The process
// stays readable in /proc for itself.
inline bool becomeUnprivileged() {
    if (::geteuid() != 0) return true;
    const gid_t nobody = 65534;
    return ::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0 &&
           ::prctl(PR_SET_DUMPABLE, 1) == 0;
}

// In a child: hides /proc from this process (in a mount namespace of its
// own), as on a system without it. False where that is not allowed.
inline bool hideProc() {
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::umount2("/proc", MNT_DETACH) == 0;
}

}  // namespace file_testing
