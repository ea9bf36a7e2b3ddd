// Archive files by name: loading only what is a whole archive, and saving so
// that an earlier archive survives a file-size limit or a killed program, with
// no temporary file left beside it.
#include "archive/archive_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "archive_test_support.h"
#include "motor/motor_record.h"

namespace archive {
namespace {

using namespace archive_testing;
using motor::MotorRecord;

// Each test in a folder of its own.
class ArchiveFile : public TestFolder {};

TEST_F(ArchiveFile, SavedArchiveLoadsBack) {
    ASSERT_EQ(saveArchiveFile(path("MAT1"), otherMotor()), SaveResult::saved);
    EXPECT_EQ(names(), std::vector<std::string>{"MAT1"});
    EXPECT_EQ(fileBytes(path("MAT1")), archiveOf(otherMotor()));

    MotorRecord loaded = sampleMotor();
    EXPECT_TRUE(loadArchiveFile(path("MAT1"), loaded));
    EXPECT_EQ(archiveOf(loaded), archiveOf(otherMotor()));
}

// What is not a whole archive in a plain file loads as a failure and changes
// nothing: a missing file, a folder, a pipe, an empty or short file, and one
// byte short of an archive, kept in tests/data/archives/malformed (it once
// replaced 19 fields, so that the next save mixed two motors).
TEST_F(ArchiveFile, OnlyAWholeArchiveInAPlainFileLoads) {
    fs::create_directory(path("MATDIR"));
    ASSERT_EQ(mkfifo(path("MATPIPE").c_str(), 0600), 0);
    writeBytes(path("MATEMPTY"), "");
    writeBytes(path("MATSHORT"), archiveOf(otherMotor()).substr(0, blockSize * 2 + 10));
    const std::string cut = std::string(ASINCRONO_TEST_DATA) + "/archives/malformed/MATCUT2559";
    ASSERT_EQ(fs::file_size(cut), static_cast<std::uintmax_t>(archiveSize - 1));
    for (const std::string& name :
         {path("MATNONE"), path("MATDIR"), path("MATPIPE"), path("MATEMPTY"), path("MATSHORT"), cut}) {
        MotorRecord r = otherMotor();
        EXPECT_FALSE(loadArchiveFile(name, r)) << name;
        EXPECT_EQ(archiveOf(r), archiveOf(otherMotor())) << name << ": a failed load changed the record";
    }
}

// Under a file-size limit below 2,560 bytes the write fails with EFBIG, as on
// a full disk: a write failure, the earlier archive (if any) untouched and no
// temporary file left. The save runs in a child, whose SIGXFSZ is the
// default, which ends a process: the child must still exit on its own.
TEST_F(ArchiveFile, FileSizeLimitIsAWriteFailure) {
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier archive" : "a new archive");
        const std::string target = path("MATLIMIT");
        if (earlier) writeBytes(target, archiveOf(otherMotor()));

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            signal(SIGXFSZ, SIG_DFL);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 2048;  // ulimit -f 2
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(100);
            const SaveResult result = saveArchiveFile(target, sampleMotor());
            struct sigaction after {};
            sigaction(SIGXFSZ, nullptr, &after);
            _exit(after.sa_handler == SIG_DFL ? static_cast<int>(result) : 101);  // 101: the action was not restored
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(SaveResult::writeFailed));
        if (earlier) {
            EXPECT_EQ(fileBytes(target), archiveOf(otherMotor()));
            EXPECT_EQ(names(), std::vector<std::string>{"MATLIMIT"});
        } else {
            EXPECT_TRUE(names().empty());
        }
    }
}

// Saves killed at moments spread over their whole course: the archive is
// always the earlier one or the new one, whole, and after one more save no
// temporary file is left in the folder.
TEST_F(ArchiveFile, KilledSavesLeaveTheOldOrTheNewArchive) {
    const std::string target = path("MATKILL");
    const std::string before = archiveOf(otherMotor());
    const std::string after = archiveOf(sampleMotor());
    writeBytes(target, before);
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    for (int kill = 0; kill < 30; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) saveArchiveFile(target, i % 2 == 0 ? sampleMotor() : otherMotor());
        }
        usleep(static_cast<useconds_t>(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::string now = fileBytes(target);
        ASSERT_TRUE(now == before || now == after) << "kill " << kill << ": " << now.size() << " bytes";
    }
    ASSERT_EQ(saveArchiveFile(target, sampleMotor()), SaveResult::saved);
    EXPECT_EQ(names(), std::vector<std::string>{"MATKILL"});
    EXPECT_EQ(fileBytes(target), after);
}

}  // namespace
}  // namespace archive
