// Whole-file replacement among other writers and on file systems that refuse
// a new file: the temporaries of other writes are judged by their locks, never
// by the process id in their names, so that no write fails because of
// another's; and a file that cannot be created is reported as such, whichever
// temporary the write uses.
#include "files/replace_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "support/file_testing.h"

namespace files {
namespace {

using namespace file_testing;

// A process that has ended and been reaped: its id runs nothing (until the
// system hands it out again, which takes a full round of process ids).
pid_t endedProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

std::string temporary(pid_t pid, int attempt) {
    return ".MAT-" + std::to_string(pid) + "-" + std::to_string(attempt) + ".tmp";
}

// Another process holding the locks of the files `paths`, as a write holds
// its temporary's, until the object goes.
class LockHolder {
public:
    explicit LockHolder(const std::vector<std::string>& paths) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(release_) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            close(ready[0]);
            close(release_[1]);
            for (const std::string& path : paths) {
                const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) _exit(1);
            }
            const char byte = 1;
            if (write(ready[1], &byte, 1) != 1) _exit(1);
            char ignored;
            while (read(release_[0], &ignored, 1) > 0) {
            }
            _exit(0);
        }
        close(ready[1]);
        close(release_[0]);
        char byte = 0;
        holding_ = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
    }
    ~LockHolder() {
        close(release_[1]);
        int status = 0;
        if (child_ > 0) waitpid(child_, &status, 0);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool holding() const { return holding_; }

private:
    int release_[2] = {-1, -1};
    pid_t child_ = -1;
    bool holding_ = false;
};

void makeOld(const std::string& path) {
    const std::time_t twoHoursAgo = std::time(nullptr) - 2 * 60 * 60;
    const utimbuf times{twoHoursAgo, twoHoursAgo};
    ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

class ReplaceFile : public TestFolder {};

// A write removes the temporaries in its folder that nobody holds, left by
// writes that were killed, whatever process id their names carry: one that
// ended, one that runs, the writer's own, 1 (which runs in every PID
// namespace). It keeps those whose lock is held, under any id and of any age:
// a write in progress, perhaps in another PID namespace. A temporary it cannot
// open to try the lock (another user's) is judged by its age alone. Other
// names, links and other folders are not touched. The write runs as an
// unprivileged user, so that the other user's files are out of its reach.
TEST_F(ReplaceFile, TemporariesNobodyHoldsAreRemoved) {
    const pid_t ended = endedProcess();
    const struct {
        std::string name;
        bool held;
        bool unreadable;
        bool old;
        bool removed;
    } cases[] = {
        {temporary(ended, 0), false, false, false, true},
        {temporary(getpid(), 0), false, false, false, true},
        {temporary(getpid() + 1, 0), false, false, true, true},
        {temporary(1, 0), false, false, false, true},
        {temporary(ended, 1), true, false, false, false},
        {temporary(getpid(), 1), true, false, false, false},
        {temporary(1, 1), true, false, true, false},
        {temporary(ended, 2), false, true, false, false},
        {temporary(ended, 3), false, true, true, true},
    };
    const std::string others[] = {".MAT-12x-0.tmp", ".MAT--0.tmp", ".MAT-1-.tmp", "MAT-1-0.tmp", ".MAT-1-0.tmpx"};
    std::vector<std::string> held;
    for (const auto& c : cases) {
        writeBytes(path(c.name), "partial");
        if (c.unreadable) fs::permissions(path(c.name), geteuid() == 0 ? fs::perms::owner_read | fs::perms::owner_write
                                                                      : fs::perms::none);
        if (c.old) makeOld(path(c.name));
        if (c.held) held.push_back(path(c.name));
    }
    for (const auto& name : others) writeBytes(path(name), "partial");
    fs::create_directory(path("SUB"));
    writeBytes(path("SUB/" + temporary(ended, 0)), "partial");
    fs::create_symlink("MAT-1-0.tmp", path(temporary(ended, 4)));
    fs::permissions(folder_, fs::perms::all);

    const LockHolder holder(held);
    ASSERT_TRUE(holder.holding());
    const int written = inChild([&] {
        if (!becomeUnprivileged()) return childSkipped;
        return replaceFile(path("MAT1"), "new") ? 0 : 1;
    });
    ASSERT_NE(written, childSkipped) << "cannot give up root";
    ASSERT_EQ(written, 0);
    for (const auto& c : cases) EXPECT_EQ(fs::exists(path(c.name)), !c.removed) << c.name;
    for (const auto& name : others) EXPECT_TRUE(fs::exists(path(name))) << name;
    EXPECT_TRUE(fs::exists(path("SUB/" + temporary(ended, 0)))) << "only the target's folder is cleaned";
    EXPECT_TRUE(fs::is_symlink(path(temporary(ended, 4))));
    EXPECT_EQ(fileBytes(path("MAT1")), "new");
}

// Writes a share of `rounds` times, alternating `a` and `b`, once `start`
// reaches its end. 0 when every write succeeded.
int writeMany(const std::string& target, const std::string& a, const std::string& b, int rounds, int start) {
    char ignored;
    while (read(start, &ignored, 1) > 0) {
    }
    for (int i = 0; i < rounds; ++i) {
        const ReplaceResult result = replaceFile(target, i % 2 == 0 ? a : b);
        if (!result) {
            std::fprintf(stderr, "process %d, write %d: outcome %d, %s\n", static_cast<int>(getpid()), i,
                         static_cast<int>(result.outcome), std::strerror(result.error));
            return 1;
        }
    }
    return 0;
}

// Many processes write one file at once, half of them in a PID namespace of
// their own where one can be made (as root), so that their process ids mean
// nothing in ours and ours nothing in theirs; as a container or another
// machine on a shared folder would. Every write succeeds, the file ends as one
// of the writes, whole; the temporaries held by a live process stay, whatever
// id their names carry, and those nobody holds are gone.
TEST_F(ReplaceFile, ConcurrentWritesFromTwoPidNamespacesAllSucceed) {
    constexpr int writers = 8;  // in each namespace
    constexpr int rounds = 100;
    const std::string target = path("MATSHARED");
    const std::string a(2560, 'a');
    const std::string b(3000, 'b');
    const pid_t ended = endedProcess();
    const std::vector<std::string> held = {temporary(ended, 0), temporary(getppid(), 7)};
    const std::vector<std::string> leftovers = {temporary(1, 5), temporary(ended, 6), temporary(2, 0)};
    std::vector<std::string> heldPaths;
    for (const auto& name : held) heldPaths.push_back(path(name));
    for (const auto& name : held) writeBytes(path(name), "in use");
    for (const auto& name : leftovers) writeBytes(path(name), "left over");
    const LockHolder holder(heldPaths);
    ASSERT_TRUE(holder.holding());

    int start[2];
    ASSERT_EQ(pipe(start), 0);
    auto spawnWriters = [&](std::vector<pid_t>& children) {
        for (int i = 0; i < writers; ++i) {
            const pid_t child = fork();
            if (child == 0) {
                close(start[1]);  // (for the writers of this namespace)
                _exit(writeMany(target, a, b, rounds, start[0]));
            }
            children.push_back(child);
        }
    };
    auto allSucceeded = [](const std::vector<pid_t>& children) {
        bool all = true;
        for (const pid_t child : children) {
            int status = 0;
            all = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && all;
        }
        return all;
    };
    std::vector<pid_t> here;
    spawnWriters(here);
    // The other namespace: its first process is its init, which starts the
    // writers and waits for them.
    const pid_t other = fork();
    if (other == 0) {
        close(start[1]);
        if (unshare(CLONE_NEWPID) != 0) _exit(childSkipped);
        const pid_t init = fork();
        if (init == 0) {
            std::vector<pid_t> there;
            spawnWriters(there);
            _exit(allSucceeded(there) ? 0 : 1);
        }
        int status = 0;
        waitpid(init, &status, 0);
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    }
    close(start[0]);
    close(start[1]);  // all start now

    EXPECT_TRUE(allSucceeded(here)) << "a write in this namespace failed (see above)";
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == childSkipped)
        std::printf("note: no PID namespace can be made here; all writers ran in this one\n");
    else
        EXPECT_EQ(WEXITSTATUS(status), 0) << "a write in the other namespace failed (see above)";

    const std::string now = fileBytes(target);
    EXPECT_TRUE(now == a || now == b) << now.size() << " bytes";
    std::vector<std::string> expected = held;
    expected.push_back("MATSHARED");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);
}

// Creates empty files named from `stem` in `where` until that fails; the
// errno of the failure.
int createUntilRefused(const fs::path& where, const std::string& stem) {
    for (int i = 0;; ++i) {
        const int fd = open((where / (stem + std::to_string(i))).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) return errno;
        close(fd);
    }
}

// Appends to `path` until the file system has no room left, in smaller and
// smaller pieces, flushing in between so that no reservation is left over.
void fillDisk(const fs::path& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ASSERT_GE(fd, 0);
    const std::string chunk(65536, 'x');
    for (int round = 0; round < 3; ++round) {
        for (std::size_t size = chunk.size(); size >= 1; size /= 4) {
            while (write(fd, chunk.data(), size) == static_cast<ssize_t>(size)) {
            }
        }
        fsync(fd);
    }
    close(fd);
}

// Leaves the writer (the user nobody when we are root, else ourselves) only
// `access` (owner_read or owner_write) on the folder `where`, and the right to
// go through it.
void allowOnly(const fs::path& where, fs::perms access) {
    using fs::perms;
    if (geteuid() != 0) {
        fs::permissions(where, access | perms::owner_exec);
        return;
    }
    const perms others = access == perms::owner_read ? perms::group_read | perms::others_read
                                                     : perms::group_write | perms::others_write;
    fs::permissions(where, perms::owner_all | others | perms::group_exec | perms::others_exec);
}

// Where a write is refused a new file or not: the folder `where`, holding the
// file OLD with "earlier" in it, prepared thus.
enum class Place {
    noFreeInode,          // a tmpfs whose inodes are all used
    oneFreeInode,         // the same with one inode free again
    readOnly,             // a read-only file system
    noWritePermission,    // a folder the writer may not write (OLD may be written)
    writableNotReadable,  // a folder the writer may write but not list or open
    fullFolderFullDisk,   // ext4 with no block left, and no room for an entry in the folder's blocks
    fullDisk,             // a tmpfs with no room for data, but inodes to spare
};

struct Refusal {
    const char* name;
    Place place;
    Replaced outcome;
};

class CreatingAFile : public ReplaceFile, public testing::WithParamInterface<std::tuple<Refusal, bool>> {
protected:
    void TearDown() override {
        tmpfs_.reset();
        loop_.reset();
        ReplaceFile::TearDown();
    }
    // Empty, or why the place cannot be made here.
    std::string prepare(Place place, const fs::path& where) {
        // Another user must reach the folder to be refused by its bits.
        fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        const bool tmpfs = place == Place::noFreeInode || place == Place::oneFreeInode ||
                           place == Place::readOnly || place == Place::fullDisk;
        if (tmpfs) {
            tmpfs_ = std::make_unique<SmallFileSystem>(where, place == Place::fullDisk ? "size=8k" : "size=1m,nr_inodes=8");
            if (!tmpfs_->mounted()) return "cannot mount a tmpfs here";
        } else if (place == Place::fullFolderFullDisk) {
            loop_ = std::make_unique<SmallFileSystem>(where, folder_ / "image", 1024);
            if (!loop_->mounted()) return "cannot make and mount an ext4 image here (root, mkfs.ext4, a loop device)";
        }
        writeBytes(where / "OLD", "earlier");
        fs::permissions(where / "OLD", fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec |
                                                            fs::perms::others_exec));
        switch (place) {
            case Place::noFreeInode:
            case Place::oneFreeInode:
                if (createUntilRefused(where, "FILL") != ENOSPC) return "the tmpfs did not run out of inodes";
                if (place == Place::oneFreeInode) fs::remove(where / "FILL0");
                break;
            case Place::readOnly:
                if (::mount("tmpfs", where.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                    return "cannot make the tmpfs read-only";
                break;
            case Place::noWritePermission:
                allowOnly(where, fs::perms::owner_read);
                break;
            case Place::writableNotReadable:
                allowOnly(where, fs::perms::owner_write);
                break;
            case Place::fullFolderFullDisk: {
                fs::create_directory(where / "full");
                fs::rename(where / "OLD", where / "full" / "OLD");
                fillDisk(where / "FILL");
                // Long names first, then ever shorter ones into what is left.
                for (const std::size_t length : {200, 50, 12, 1})
                    if (createUntilRefused(where / "full", std::string(length, 'E')) != ENOSPC)
                        return "the folder did not run out of room";
                struct statvfs info {};
                if (statvfs(where.c_str(), &info) != 0 || info.f_ffree == 0) return "no inode left either";
                break;
            }
            case Place::fullDisk:
                fillDisk(where / "FILL");
                break;
        }
        return "";
    }
    std::unique_ptr<SmallFileSystem> tmpfs_;
    std::unique_ptr<SmallFileSystem> loop_;
};

// Where no new file can be created in the folder (no free inode, a read-only
// file system, no permission, no room for another entry), the write reports
// it as cannotCreate, the name's failure, both for a new name and over an
// earlier file, with an unnamed temporary and with a named one (the one used
// where /proc is missing): the earlier file is kept and nothing is left
// behind. Where the file can be created but its bytes find no room, it is a
// failed write. Room for exactly one more file, or a folder that may be
// written but not read (so not flushed either), is enough.
TEST_P(CreatingAFile, IsRefusedAsTheNamesFailureWhicheverTemporary) {
    const auto& [refusal, named] = GetParam();
    fs::path where = folder_ / "place";
    fs::create_directory(where);
    const std::string reason = prepare(refusal.place, where);
    if (!reason.empty()) GTEST_SKIP() << reason;
    if (refusal.place == Place::fullFolderFullDisk) where /= "full";
    auto list = [&] {
        std::error_code readOnly;
        fs::permissions(where, fs::perms::owner_all, fs::perm_options::add, readOnly);
        return namesIn(where);
    };
    const fs::perms mode = fs::status(where).permissions();
    const std::vector<std::string> before = list();
    // Permission bits count only for somebody else than root.
    const bool byBits = refusal.place == Place::noWritePermission || refusal.place == Place::writableNotReadable;

    for (const char* target : {"NEW", "OLD"}) {
        SCOPED_TRACE(target);
        std::error_code readOnly;
        fs::permissions(where, mode, readOnly);
        const int outcome = inChild([&] {
            if (named && !hideProc()) return childSkipped;
            if (byBits && !becomeUnprivileged()) return childSkipped;
            return static_cast<int>(replaceFile((where / target).string(), "replacement").outcome);
        });
        if (outcome == childSkipped) GTEST_SKIP() << "cannot hide /proc or give up root here";
        EXPECT_EQ(outcome, static_cast<int>(refusal.outcome));
        if (refusal.outcome == Replaced::yes) {
            EXPECT_EQ(fileBytes(where / target), "replacement");
            if (std::string(target) == "NEW") fs::remove(where / target);
        } else {
            EXPECT_EQ(fileBytes(where / "OLD"), "earlier");
        }
        EXPECT_EQ(list(), before) << "a file left behind, or one lost";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, CreatingAFile,
    testing::Combine(testing::Values(Refusal{"NoFreeInode", Place::noFreeInode, Replaced::cannotCreate},
                                     Refusal{"ReadOnlyFileSystem", Place::readOnly, Replaced::cannotCreate},
                                     Refusal{"NoWritePermission", Place::noWritePermission, Replaced::cannotCreate},
                                     Refusal{"NoEntryLeft", Place::fullFolderFullDisk, Replaced::cannotCreate},
                                     Refusal{"FullDisk", Place::fullDisk, Replaced::writeFailed},
                                     Refusal{"OneFreeInode", Place::oneFreeInode, Replaced::yes},
                                     Refusal{"WritableNotReadable", Place::writableNotReadable, Replaced::yes}),
                     testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Named" : "Unnamed");
    });

}  // namespace
}  // namespace files
