// asincrono-exercise: a class set of motor exercises with the teacher's answers.
#include <CLI/CLI.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <sstream>
#include <thread>

#include "document/pdf_writer.h"
#include "tools/common/checked_output.h"
#include "tools/exercise/answers.h"
#include "tools/exercise/exercise_set.h"
#include "tools/exercise/handouts.h"
#include "tools/exercise/motor_link.h"
#include "tools/exercise/set_folder.h"
#include "tools/report/png_export.h"

namespace {

namespace fs = std::filesystem;

// Exit codes, also listed by --help.
constexpr int exitOk = 0;
constexpr int exitUsage = 2;  // also: a folder of other MAT files, or the range gives no N valid motors
// Also returned when a PDF cannot be made.
constexpr int exitWrite = 5;

// The command line as typed, next to the options the draw uses. The optional members tell an
// option that was not given from one given with an empty text, which the checks in parseSettings
// rely on.
struct Settings {
    exercise::Options options;
    // Kept as text so that parseSeed can refuse signs, blanks and fractions itself over the full
    // 64-bit range.
    std::optional<std::string> seed;
    std::optional<std::string> date;
    // Goes through parsePower like a typed range, so the default must follow the same form.
    std::string power = "0.75:110";
    std::string classe = "IE3";
    std::optional<std::string> out;
    bool png = false;
    std::string format;  // empty: both answer files
    bool italian = false;
    bool force = false;
    bool summary = false;
    std::optional<std::string> sheets;  // --consegne: the students' sheets, a PDF of the set
    std::optional<std::string> key;     // --soluzioni: the teacher's key
    std::optional<std::string> link;    // --link: the web page's address
};

// The codes listed at the end repeat the constants above and have to change with them.
const char* const helpFooter =
    "Draws COUNT true machines (rated power from the standard series, voltage\n"
    "class and pole pairs as the market has them, a T equivalent circuit with a\n"
    "double-cage rotor fitted to the efficiency class and to a design N start),\n"
    "works out what a test bench would read (two no-load tests, the locked-rotor\n"
    "test at rated current, the stator resistance measured cold, the nameplate),\n"
    "and keeps only motors whose archive passes the program's twelve checks and\n"
    "model. Writes DIR/MAT01... (load them by typing 01... in the program's load\n"
    "dialog), answers.csv and answers.json; with --png the five screen pictures of\n"
    "each motor in DIR/01/...; with --consegne a PDF of one sheet a student, with\n"
    "--soluzioni a PDF of the teacher's key, both in DIR. The folder also gets\n"
    "asincrono-exercise.list, the files written: a later run into it removes\n"
    "those it does not write again.\n"
    "The same seed and date give the same files, byte for byte.\n"
    "\n"
    "Exit codes:\n"
    "  0  exercises written\n"
    "  2  wrong command line, a folder holding MAT files this tool did not write\n"
    "     (without --force), or the range cannot give COUNT valid motors\n"
    "  5  a file or the standard output cannot be written";

// The length is tested before any position is read, and all eight digits before std::stoi, which
// would throw on other text.
bool validDate(const std::string& date) {
    if (date.size() != 10 || date[2] != '/' || date[5] != '/') return false;
    for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u})
        if (date[i] < '0' || date[i] > '9') return false;
    const int day = std::stoi(date.substr(0, 2));
    const int month = std::stoi(date.substr(3, 2));
    const int year = std::stoi(date.substr(6, 4));
    if (month < 1 || month > 12) return false;
    constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2028 divides by 4 and is a leap year, 1900 divides by 100 but not by 400 and is not, 2000
    // is. So 29/02/2028 passes and 29/02/2026 does not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days = monthDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day >= 1 && day <= days;
}

// The day in the local time zone. Two runs with one seed on different days differ unless --date is
// given.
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
    // Only the first colon splits the text. In "1:2:3" the upper part is "2:3", of which stod
    // reads one character, so the length test below refuses it.
    const auto colon = text.find(':');
    if (colon == std::string::npos) return false;
    try {
        std::size_t used = 0;
        const std::string low = text.substr(0, colon), high = text.substr(colon + 1);
        // stod stops quietly at the first character it cannot use, so "5kW" would read as 5;
        // comparing the characters used with the length catches that. A text without a number, or
        // one too large, throws and ends in the catch below.
        const double min = std::stod(low, &used);
        if (used != low.size()) return false;
        const double max = std::stod(high, &used);
        if (used != high.size()) return false;
        // Written as a negated condition because stod also accepts "nan": every comparison with
        // NaN is false, so it is refused here. The upper limit refuses infinity.
        if (!(min > 0 && max >= min && max < 1e6)) return false;
        // Set only after all checks, so a refused text leaves the options unchanged. 0.75 becomes
        // 750 W.
        options.minPower = min * 1000;
        options.maxPower = max * 1000;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A whole number 0 to 2^64 - 1 in decimal digits, nothing else.
std::optional<std::uint64_t> parseSeed(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Only digits get this far, so what can still fail is the size: 18446744073709551616 is one
    // too many and is refused rather than wrapped. Leading zeros are accepted.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Help and usage texts go to standard output through CLI11; a failed write
// there is told like any other.
bool standardOutputWritten(std::string& error) {
    // Cleared first so that a failure is not explained by an errno left from some earlier call. If
    // it is still 0 after a failed flush, the message goes out without a cause.
    errno = 0;
    std::cout.flush();
    if (!std::cout.fail()) return true;
    error = std::string("cannot write the standard output") + (errno ? std::string(": ") + std::strerror(errno) : "");
    return false;
}

// Writes all of `text` to standard output; false with the cause in `error`.
bool writeStandardOutput(const std::string& text, std::string& error) {
    // Writes to the descriptor directly, beside std::cout and its buffer.
    tools::CheckedOutput output(STDOUT_FILENO);
    std::ostream out(&output);
    out << text;
    // Needed before error() is asked: a text shorter than the buffer is only held in memory until
    // now, so a full disk would not show yet.
    out.flush();
    if (output.error() == 0) return true;
    error = std::string("cannot write the standard output: ") + std::strerror(output.error());
    return false;
}

// Returns the exit code so that a check can report and leave in one statement.
int usage(const std::string& message) {
    std::cerr << "asincrono-exercise: " << message << "\n";
    return exitUsage;
}

// Gives the exit code to stop with, or nothing when the run should go on. CLI11 checks each option
// alone first; the code after the parse converts texts and refuses combinations, and everything in
// `s.options` is set by the time it returns nothing.
std::optional<int> parseSettings(int argc, char** argv, Settings& s) {
    CLI::App app{"A class set of induction-motor exercises with the answers.", "asincrono-exercise"};
    app.add_option("--count", s.options.count, "number of motors, 1 to 9999 (default 30)")
        ->check(CLI::Range(1, 9999));
    app.add_option("--seed", s.seed, "seed of the draws, 0 to 18446744073709551615 (default: from the clock, printed)");
    app.add_option("--power", s.power, "range of rated powers MIN:MAX in kW, within 0.12 to 1000 (default 0.75:110)");
    app.add_option("--classe", s.classe, "efficiency class of the motors: IE1, IE2 or IE3 (default IE3)")
        ->check(CLI::IsMember({"IE1", "IE2", "IE3"}));
    app.add_option("--frequency", s.options.frequency, "50 or 60 Hz (default 50)")
        ->check(CLI::IsMember({50, 60}));
    app.add_option("--out", s.out, "folder of the files, made if missing (default: the current folder)");
    app.add_flag("--png", s.png, "also the five screen pictures of each motor, in DIR/NN/");
    app.add_option("--format", s.format, "write only answers.csv or only answers.json (default both)")
        ->check(CLI::IsMember({"csv", "json"}));
    app.add_flag("--italian", s.italian,
                 "answers.csv for a spreadsheet set to Italian: ';' between fields and a decimal comma");
    app.add_flag("--force", s.force, "write into a folder that holds MAT files this tool did not write");
    app.add_option("--noise", s.options.noisePercent,
                   "instrument error, +- percent of reading (default 0.5, class 0.5)")
        ->check(CLI::Range(0.0, 5.0));
    app.add_option("--date", s.date, "test date written in the archives, DD/MM/YYYY (default: today)");
    // The pointer is kept so that --link below can require this option.
    auto* sheets = app.add_option("--consegne", s.sheets,
                                  "also write FILE.pdf in DIR: one A4 sheet a student with the nameplate, the readings "
                                  "and the tasks");
    app.add_option("--soluzioni", s.key,
                   "also write FILE.pdf in DIR: the teacher's key, a page a motor and the class summary");
    app.add_option("--link", s.link,
                   "with --consegne: the web page's address; each sheet prints URL#motore=... that opens its motor "
                   "there, and its QR code")
        ->needs(sheets);
    app.add_flag("--summary", s.summary,
                 "print the median and worst difference between circle diagram and exact circuit, and the "
                 "catalogue figures of the machines, over the motors drawn; write no files");
    app.footer(helpFooter);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 reports --help through the same exception as a mistake. exit() prints the text and
        // gives 0 for help; every other code it returns becomes 2 here.
        const int code = app.exit(error);
        std::string failure;
        if (!standardOutputWritten(failure)) {
            std::cerr << "asincrono-exercise: " << failure << "\n";
            return exitWrite;
        }
        return code == 0 ? exitOk : exitUsage;
    }
    if (!parsePower(s.power, s.options))
        return usage("--power wants MIN:MAX in kW with 0 < MIN <= MAX, such as 0.75:110");
    // The parser has let through only IE1, IE2 or IE3, so the dereference holds as long as
    // efficiencyClassNamed knows those three. A class added to the option must be known there too.
    s.options.efficiencyClass = *exercise::efficiencyClassNamed(s.classe);
    if (s.date && !validDate(*s.date)) return usage("--date wants DD/MM/YYYY, such as 23/12/2026");
    s.options.date = s.date ? *s.date : today();
    if (s.out && s.out->empty()) return usage("--out wants the name of a folder");
    // Options that ask for something another option rules out.
    if (s.summary && (s.out || s.png || !s.format.empty() || s.italian || s.force || s.sheets || s.key))
        return usage("--summary writes no files: --out, --png, --format, --italian, --force, --consegne and "
                     "--soluzioni do not go with it");
    // The pair holds a pointer to the optional, so *name asks whether the option was given and
    // **name is its text.
    for (const auto& [option, name] : {std::pair{"--consegne", &s.sheets}, std::pair{"--soluzioni", &s.key}}) {
        if (*name && !exercise::isPdfName(**name))
            return usage(std::string(option) + " wants a file name ending in .pdf, written into the --out folder: "
                         "no folder in it, not starting with '.' or MAT, no control characters");
    }
    // Both PDFs go into the same folder, so equal names would mean two contents for one file.
    if (s.sheets && s.key && *s.sheets == *s.key) return usage("--consegne and --soluzioni name the same file");
    // The parser accepts --link only together with --consegne, so the combination with --summary
    // has already been refused above.
    if (s.link) {
        if (auto problem = exercise::linkUrlProblem(*s.link)) return usage(*problem);
    }
    if (s.italian && s.format == "json") return usage("--italian sets out answers.csv, which --format json does not write");
    if (s.seed) {
        const std::optional<std::uint64_t> seed = parseSeed(*s.seed);
        if (!seed) return usage("--seed wants a whole number from 0 to 18446744073709551615");
        s.options.seed = *seed;
    } else {
        // Microseconds since the epoch. The seed chosen is printed at the end of the run, or with
        // the error if the draw fails, so that the set can be drawn again with --seed.
        s.options.seed = static_cast<std::uint64_t>(
            std::chrono::system_clock::now().time_since_epoch() / std::chrono::microseconds(1));
    }
    return std::nullopt;
}

// The pictures take nearly all the time of a run (five screens drawn and
// compressed a motor), and the drawing works on the one in-memory machine, so
// they are made by child processes, each taking every
// k-th motor. The files are the same whatever the number of processes.
// They go to `dir`, the run's private folder; messages name `shownDir`, the
// folder they are meant for.
bool writePictures(const fs::path& dir, const std::string& shownDir, const std::vector<exercise::Exercise>& set,
                   std::string& error) {
    // hardware_concurrency may return 0 when the number is unknown, which the clamp turns into 1.
    // The limit by set size keeps a child from starting with no motor to draw.
    const unsigned processes =
        std::min<unsigned>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u), static_cast<unsigned>(set.size()));
    // Text still buffered at the fork would exist in every child as well, and a child's message to
    // std::cerr, which is tied to std::cout, would write that copy out again.
    std::cout.flush();
    std::cerr.flush();
    std::vector<pid_t> children;
    for (unsigned first = 0; first < processes; ++first) {
        const pid_t child = fork();
        if (child == 0) {
            // With 30 motors and 8 processes, the first child draws indexes 0, 8, 16 and 24 and
            // the sixth draws 5, 13, 21 and 29; no motor is drawn twice.
            for (std::size_t i = first; i < set.size(); i += processes) {
                std::string failure;
                if (!report::exportPictures(set[i].record, (dir / set[i].name).string(), failure)) {
                    // The cause names files in the private folder, so every mention of it is
                    // replaced by the folder the user knows.
                    for (std::size_t at; (at = failure.find(dir.string())) != std::string::npos;)
                        failure.replace(at, dir.string().size(), shownDir);
                    std::cerr << "asincrono-exercise: " << failure << "\n";
                    std::cerr.flush();
                    // _exit leaves without running the exit handlers and destructors that belong
                    // to the parent. The child stops at its first failure; the others carry on.
                    _exit(1);
                }
            }
            _exit(0);
        }
        // Children already started are still running, so this leaves only the loop and goes on to
        // wait for them.
        if (child < 0) {
            error = "cannot start a process for the pictures";
            break;
        }
        children.push_back(child);
    }
    bool done = error.empty();
    // Every child is waited for, even after one has failed, so none is still writing into the
    // folder when this returns. A child killed by a signal counts as failed, like one with a code
    // other than 0.
    for (pid_t child : children) {
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) done = false;
    }
    // A child has already told its own cause on standard error, and only its exit code reaches
    // this process, so the message here is general. An error from starting a process is kept.
    if (!done && error.empty()) error = "the pictures could not all be written";
    return done;
}

// The set's files in memory: the archives and the answers.
exercise::SetFiles setFiles(const Settings& s, const std::string& folder, const std::vector<exercise::Exercise>& set,
                            const std::vector<exercise::SetFile>& handouts) {
    exercise::SetFiles files;
    for (const auto& e : set) files.files.push_back({"MAT" + e.name, e.archive});
    if (s.format != "json") {
        std::ostringstream csv;
        // The Italian style pairs ';' with the decimal comma, since a comma could not serve as
        // both separator and decimal sign.
        const report::CsvStyle style = s.italian ? report::CsvStyle{';', true} : report::CsvStyle{};
        exercise::writeAnswersCsv(csv, set, style);
        files.files.push_back({"answers.csv", csv.str()});
    }
    if (s.format != "csv") {
        std::ostringstream json;
        exercise::writeAnswersJson(json, set, s.options);
        files.files.push_back({"answers.json", json.str()});
    }
    for (const auto& [name, bytes] : handouts) files.files.push_back({name, bytes});
    // Pictures are not held in memory: this function makes them later, in the staging folder it is
    // given. It refers to the set, which must outlive the call, but copies the folder name.
    // Without --png it stays empty.
    if (s.png)
        files.extra = [&set, folder](const std::string& staging, std::string& error) {
            return writePictures(staging, folder, set, error);
        };
    return files;
}

// The PDFs asked for, in memory: exit 2 for a link too long for a QR code,
// 5 when a PDF cannot be made (its fonts missing).
int makeHandouts(const Settings& s, const std::vector<exercise::Exercise>& set, std::vector<exercise::SetFile>& out,
                 std::string& error) {
    std::vector<std::pair<std::string, document::Document>> documents;
    if (s.sheets) {
        // Without --link the address passed is empty.
        auto sheets = exercise::buildSheets(set, s.link.value_or(""), error);
        if (!sheets) return exitUsage;
        documents.emplace_back(*s.sheets, std::move(*sheets));
    }
    if (s.key) documents.emplace_back(*s.key, exercise::buildAnswerKey(set));
    for (const auto& [name, doc] : documents) {
        // An empty result is how pdfBytes reports a failure, with the cause left in `error`.
        std::string bytes = document::pdfBytes(doc, error);
        if (bytes.empty()) {
            // The right side is built before the assignment, so the old cause ends up behind the
            // file's name.
            error = "cannot make '" + name + "': " + error;
            return exitWrite;
        }
        out.push_back({name, std::move(bytes)});
    }
    return exitOk;
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    // A code of 0 stops the run as well, as after --help.
    if (auto stop = parseSettings(argc, argv, s)) return *stop;

    std::string error;
    const auto set = exercise::drawExerciseSet(s.options, error);
    // A range that cannot give enough valid motors ends with the same code as a wrong command
    // line.
    if (!set) {
        std::cerr << "asincrono-exercise: " << error << " (seed " << s.options.seed << ")\n";
        return exitUsage;
    }
    if (s.summary) {
        std::ostringstream summary;
        exercise::writeSummary(summary, *set, s.options);
        if (!writeStandardOutput(summary.str(), error)) {
            std::cerr << "asincrono-exercise: " << error << "\n";
            return exitWrite;
        }
        return exitOk;
    }
    std::vector<exercise::SetFile> handouts;
    // Done before the folder is touched, so a link that is too long or a PDF that fails leaves an
    // earlier set as it was.
    if (const int code = makeHandouts(s, *set, handouts, error); code != exitOk) {
        std::cerr << "asincrono-exercise: " << error << "\n";
        return code;
    }
    const std::string folder = s.out.value_or(".");
    const exercise::FolderResult written =
        exercise::writeSetFolder(folder, setFiles(s, folder, *set, handouts), s.force);
    // The code comes from writeSetFolder and is passed on unchanged as the exit code.
    if (written.code != 0) {
        std::cerr << "asincrono-exercise: " << written.message << "\n";
        return written.code;
    }
    std::ostringstream done;
    done << "asincrono-exercise: " << set->size() << (set->size() == 1 ? " motor" : " motors") << " in '" << folder
         << "', seed " << s.options.seed;
    if (!written.removed.empty())
        done << "; " << written.removed.size() << (written.removed.size() == 1 ? " file" : " files")
             << " of the earlier set removed";
    done << "\n";
    // The files are already in place at this point. If only this message cannot be written, they
    // stay and the run still ends with 5.
    if (!writeStandardOutput(done.str(), error)) {
        std::cerr << "asincrono-exercise: " << error << "\n";
        return exitWrite;
    }
    return exitOk;
}
