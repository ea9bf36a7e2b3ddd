// asincrono-exercise: a class set of motor exercises with the teacher's answers.
#include <CLI/CLI.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <sstream>
#include <system_error>
#include <thread>

#include "tools/exercise/answers.h"
#include "tools/exercise/exercise_set.h"
#include "tools/report/png_export.h"

namespace {

namespace fs = std::filesystem;

// Exit codes, also listed by --help.
constexpr int exitOk = 0;
constexpr int exitUsage = 2;  // also: the range gives no N valid motors
constexpr int exitWrite = 5;

struct Settings {
    exercise::Options options;
    std::optional<std::uint64_t> seed;
    std::string power = "0.75:110";
    std::string out = ".";
    bool png = false;
    std::string format;  // empty: both answer files
    bool summary = false;
};

const char* const helpFooter =
    "Draws COUNT true machines (rated power from the standard series, voltage\n"
    "class and pole pairs as the market has them, a T equivalent circuit with\n"
    "per-unit values typical of the size), works out what a test bench would\n"
    "read (two no-load tests, the locked-rotor test at rated current, the stator\n"
    "resistance measured cold, the nameplate), and keeps only motors whose\n"
    "archive passes the program's twelve checks and model. Writes DIR/MAT01...\n"
    "(load them by typing 01... in the program's load dialog), answers.csv and\n"
    "answers.json; with --png the five screen pictures of each motor in DIR/01/...\n"
    "The same seed and date give the same files, byte for byte.\n"
    "\n"
    "Exit codes:\n"
    "  0  exercises written\n"
    "  2  wrong command line, or the range cannot give COUNT valid motors\n"
    "  5  a file cannot be written";

bool validDate(const std::string& date) {
    if (date.size() != 10 || date[2] != '/' || date[5] != '/') return false;
    for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u})
        if (date[i] < '0' || date[i] > '9') return false;
    const int day = std::stoi(date.substr(0, 2));
    const int month = std::stoi(date.substr(3, 2));
    const int year = std::stoi(date.substr(6, 4));
    if (month < 1 || month > 12) return false;
    constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days = monthDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day >= 1 && day <= days;
}

std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%d/%m/%Y", &local);
    return text;
}

// "MIN:MAX" in kW into watts.
bool parsePower(const std::string& text, exercise::Options& options) {
    const auto colon = text.find(':');
    if (colon == std::string::npos) return false;
    try {
        std::size_t used = 0;
        const std::string low = text.substr(0, colon), high = text.substr(colon + 1);
        const double min = std::stod(low, &used);
        if (used != low.size()) return false;
        const double max = std::stod(high, &used);
        if (used != high.size()) return false;
        if (!(min > 0 && max >= min && max < 1e6)) return false;
        options.minPower = min * 1000;
        options.maxPower = max * 1000;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<int> parseSettings(int argc, char** argv, Settings& s) {
    CLI::App app{"A class set of induction-motor exercises with the answers.", "asincrono-exercise"};
    app.add_option("--count", s.options.count, "number of motors, 1 to 9999 (default 30)")
        ->check(CLI::Range(1, 9999));
    app.add_option("--seed", s.seed, "seed of the draws (default: from the clock, printed)");
    app.add_option("--power", s.power, "range of rated powers MIN:MAX in kW (default 0.75:110)");
    app.add_option("--frequency", s.options.frequency, "50 or 60 Hz (default 50)")
        ->check(CLI::IsMember({50, 60}));
    app.add_option("--out", s.out, "folder of the files, made if missing (default: the current folder)");
    app.add_flag("--png", s.png, "also the five screen pictures of each motor, in DIR/NN/");
    app.add_option("--format", s.format, "write only answers.csv or only answers.json (default both)")
        ->check(CLI::IsMember({"csv", "json"}));
    app.add_option("--noise", s.options.noisePercent,
                   "instrument error, +- percent of reading (default 0.5, class 0.5)")
        ->check(CLI::Range(0.0, 5.0));
    app.add_option("--date", s.options.date, "test date written in the archives, DD/MM/YYYY (default: today)");
    app.add_flag("--summary", s.summary,
                 "print the median and worst difference between circle diagram and exact circuit "
                 "over the motors drawn, and write no files");
    app.footer(helpFooter);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        return code == 0 ? exitOk : exitUsage;
    }
    if (!parsePower(s.power, s.options)) {
        std::cerr << "asincrono-exercise: --power wants MIN:MAX in kW with 0 < MIN <= MAX, such as 0.75:110\n";
        return exitUsage;
    }
    if (s.options.date.empty()) s.options.date = today();
    if (!validDate(s.options.date)) {
        std::cerr << "asincrono-exercise: --date wants DD/MM/YYYY, such as 23/12/2026\n";
        return exitUsage;
    }
    if (s.seed) {
        s.options.seed = *s.seed;
    } else {
        s.options.seed = static_cast<std::uint64_t>(
            std::chrono::system_clock::now().time_since_epoch() / std::chrono::microseconds(1));
    }
    return std::nullopt;
}

bool writeFile(const fs::path& path, const std::string& bytes, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        error = "cannot write '" + path.string() + "'";
        return false;
    }
    return true;
}

template <typename Writer>
bool writeText(const fs::path& path, Writer writer, std::string& error) {
    std::ostringstream text;
    writer(text);
    return writeFile(path, text.str(), error);
}

// The pictures take nearly all the time of a run (five screens drawn and
// compressed a motor), and the drawing works on the one in-memory machine, so
// they are made by child processes, each taking every
// k-th motor. The files are the same whatever the number of processes.
bool writePictures(const fs::path& dir, const std::vector<exercise::Exercise>& set, std::string& error) {
    const unsigned processes =
        std::min<unsigned>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u), static_cast<unsigned>(set.size()));
    std::cout.flush();
    std::cerr.flush();
    std::vector<pid_t> children;
    for (unsigned first = 0; first < processes; ++first) {
        const pid_t child = fork();
        if (child == 0) {
            for (std::size_t i = first; i < set.size(); i += processes) {
                std::string failure;
                if (!report::exportPictures(set[i].record, (dir / set[i].name).string(), failure)) {
                    std::cerr << "asincrono-exercise: " << failure << "\n";
                    std::cerr.flush();
                    _exit(1);
                }
            }
            _exit(0);
        }
        if (child < 0) {
            error = "cannot start a process for the pictures";
            break;
        }
        children.push_back(child);
    }
    bool done = error.empty();
    for (pid_t child : children) {
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) done = false;
    }
    if (!done && error.empty()) error = "the pictures could not all be written";
    return done;
}

bool writeSet(const Settings& s, const std::vector<exercise::Exercise>& set, std::string& error) {
    const fs::path dir = s.out;
    std::error_code made;
    fs::create_directories(dir, made);
    if (made) {
        error = "cannot make folder '" + dir.string() + "': " + made.message();
        return false;
    }
    for (const auto& e : set) {
        if (!writeFile(dir / ("MAT" + e.name), e.archive, error)) return false;
    }
    if (s.png && !writePictures(dir, set, error)) return false;
    if (s.format != "json" &&
        !writeText(dir / "answers.csv", [&](std::ostream& o) { exercise::writeAnswersCsv(o, set); }, error))
        return false;
    if (s.format != "csv" &&
        !writeText(dir / "answers.json",
                   [&](std::ostream& o) { exercise::writeAnswersJson(o, set, s.options); }, error))
        return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    if (auto stop = parseSettings(argc, argv, s)) return *stop;

    std::string error;
    const auto set = exercise::drawExerciseSet(s.options, error);
    if (!set) {
        std::cerr << "asincrono-exercise: " << error << " (seed " << s.options.seed << ")\n";
        return exitUsage;
    }
    if (s.summary) {
        exercise::writeSummary(std::cout, *set, s.options);
        return exitOk;
    }
    if (!writeSet(s, *set, error)) {
        std::cerr << "asincrono-exercise: " << error << "\n";
        return exitWrite;
    }
    std::cout << "asincrono-exercise: " << set->size() << (set->size() == 1 ? " motor" : " motors") << " in '" << s.out << "', seed " << s.options.seed
              << "\n";
    return exitOk;
}
