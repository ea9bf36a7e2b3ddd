// How long saving one archive takes: the record image, the temporary beside
// the target flushed to disk, the rename over the earlier archive and what
// makes it durable. The folder is a fresh one under ASINCRONO_BENCH_FOLDER
// (default /tmp), so the figure is that of the disk it lies on.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "archive/archive_file.h"
#include "motor/motor_record.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own, removed when the benchmark ends.
class BenchFolder {
public:
    BenchFolder() {
        const char* base = std::getenv("ASINCRONO_BENCH_FOLDER");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/asincrono-bench-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void saveArchiveOverAnEarlierOne(benchmark::State& state) {
    BenchFolder folder;
    if (folder.path().empty()) {
        state.SkipWithError("cannot make a folder for the archives");
        return;
    }
    motor::MotorRecord r;
    motor::initSampleMotor(r);
    const std::string target = folder.path() + "/MATBENCH";
    for (auto _ : state) {
        if (archive::saveArchiveFile(target, r) != archive::SaveResult::saved) {
            state.SkipWithError("the save failed");
            return;
        }
    }
}
BENCHMARK(saveArchiveOverAnEarlierOne)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
