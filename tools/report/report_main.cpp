// asincrono-report: checks a motor data set and prints what the program would
// show for it, for teachers who go through many lab archives.
#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_format.h"
#include "files/read_bytes.h"
#include "lab_report_option.h"
#include "motor/consistency_checks.h"
#include "report_data.h"
#include "png_export.h"
#include "report_formats.h"
#include "tools/common/checked_output.h"

namespace {

using report::exitInconsistent;
using report::exitOk;
using report::exitUnreadable;
using report::exitUsage;

struct Options {
    std::vector<std::string> archivePaths;
    bool sample = false;
    std::string format = "text";
    std::string csvSeparator = ",";
    bool decimalComma = false;
    bool italian = false;
    bool png = false;    // pictures of the screens into pngDir instead of a report
    std::string pngDir;
    int pngScale = 1;
    std::string pngCrop = "screen";
    report::LabReportOptions labReport;
};

const char* const helpFooter =
    "Reads an archive of the program (2,560 bytes: twenty 128-byte blocks) or\n"
    "takes the built-in sample motor, treats it as leaving the data-entry\n"
    "screen does (numbers kept at the four significant digits of their field\n"
    "texts), runs the twelve consistency rules and the motor model, and prints\n"
    "the nameplate, the nineteen results of the results screen with their\n"
    "texts and percentages, every computed quantity at full precision, and the\n"
    "130 operating points (current, powerFactor, slip, speed, torque,\n"
    "outputPower, inputPower, efficiency). Texts are printed in UTF-8.\n"
    "\n"
    "Formats: text (readable), csv (one table: section,entry,name,label,value,\n"
    "text,percentage,percentageText), json (keys are the record's field names).\n"
    "Data that fail a rule give, in csv, a row of section warning with the code\n"
    "and, in json, an object with warningCode and the warning's lines.\n"
    "\n"
    "Several archives: text gives one report after the other, and a line that\n"
    "says why for an archive without one; csv one table with a row per archive\n"
    "(archive,exitCode,warningCode, the nineteen results and the reason of a\n"
    "failure); json an array with one item per archive. An archive that fails\n"
    "does not stop the others; the exit code is the worst one met. Archive\n"
    "names and texts are code page 437 bytes, printed as UTF-8; only regular\n"
    "files are read.\n"
    "\n"
    "Exit codes:\n"
    "  0  report printed\n"
    "  2  wrong command line\n"
    "  4  the data fail a consistency rule, or the model cannot be computed\n"
    "     from them (code 13); the warning's two lines go to standard error\n"
    "  5  the archive cannot be opened or read, is not a regular file or is\n"
    "     shorter than 2,560 bytes; (with --png) a picture cannot be written;\n"
    "     or standard output cannot be written (a full disk)";

// Parses the command line; returns an exit code when the program should stop
// at once (help shown or a usage error), nothing when it should go on.
std::optional<int> parseOptions(int argc, char** argv, Options& options) {
    CLI::App app{"Report on an induction motor data set: checks, model results and operating points.",
                 "asincrono-report"};
    auto* archiveOption = app.add_option("ARCHIVE", options.archivePaths, "archive files to read");
    auto* sampleOption = app.add_flag("--sample", options.sample, "use the built-in sample motor");
    archiveOption->excludes(sampleOption);
    app.add_option("--format", options.format, "output format: text, csv or json (default text)")
        ->check(CLI::IsMember({"text", "csv", "json"}));
    app.add_option("--csv-separator", options.csvSeparator, "CSV field separator: ',' (default) or ';'")
        ->check(CLI::IsMember({",", ";"}));
    app.add_flag("--decimal-comma", options.decimalComma, "CSV numbers with a decimal comma");
    app.add_flag("--italian", options.italian,
                 "CSV for a spreadsheet set to Italian: the same as --csv-separator ';' --decimal-comma");
    auto* pngOption = app.add_option("--png", options.pngDir,
                                     "write pictures of the results, circle diagram, mechanical characteristic "
                                     "and curve screens as PNG files into DIR (made if missing), and print "
                                     "their paths, one a line");
    app.add_option("--scale", options.pngScale, "with --png: pictures N times larger, whole pixels (1 to 8)")
        ->check(CLI::Range(1, report::maxPictureScale))
        ->needs(pngOption);
    app.add_option("--crop", options.pngCrop,
                   "with --png: 'screen' (default) the whole 640x480 screen, 'work' only the work area "
                   "(0,0)-(469,430), without the menu and the prompt strip")
        ->check(CLI::IsMember({"screen", "work"}))
        ->needs(pngOption);
    report::addLabReportOptions(app, options.labReport);
    app.footer(helpFooter);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        int code = app.exit(error);
        return code == 0 ? exitOk : exitUsage;
    }
    if (!options.sample && options.archivePaths.empty()) {
        std::cerr << "asincrono-report: give an ARCHIVE or --sample (see --help)\n";
        return exitUsage;
    }
    if (std::find(options.archivePaths.begin(), options.archivePaths.end(), "") != options.archivePaths.end()) {
        std::cerr << "asincrono-report: an ARCHIVE name is empty\n";
        return exitUsage;
    }
    options.png = pngOption->count() > 0;
    if (options.png && options.pngDir.empty()) {
        std::cerr << "asincrono-report: --png needs a folder name\n";
        return exitUsage;
    }
    if (options.png && options.archivePaths.size() > 1) {
        std::cerr << "asincrono-report: --png draws one motor; give one ARCHIVE or --sample\n";
        return exitUsage;
    }
    if (auto error = report::labReportUsageError(options.labReport, options.archivePaths.size())) {
        std::cerr << "asincrono-report: " << *error << "\n";
        return exitUsage;
    }
    if (options.italian) {
        options.csvSeparator = ";";
        options.decimalComma = true;
    }
    return std::nullopt;
}

// What a file that is not a regular one is, for the message refusing it.
const char* fileKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Fills the record from the archive at `path` (`shown` is its name as
// printed); on failure returns why, naming the file. Only a regular file is
// read: it is opened without waiting, since opening a FIFO would wait for a
// writer, and anything else is refused at once.
std::optional<std::string> loadArchive(const std::string& path, const std::string& shown, motor::MotorRecord& r) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return "cannot open archive '" + shown + "': " + std::strerror(errno);
    struct stat info {};
    std::array<char, archive::archiveSize> bytes{};
    ssize_t size = -1;
    std::optional<std::string> error;
    if (::fstat(fd, &info) != 0) {
        error = "cannot read archive '" + shown + "': " + std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        error = "'" + shown + "' is not an archive: " + fileKind(info.st_mode) + ", not a regular file";
    } else if ((size = files::readUpTo(fd, bytes.data(), bytes.size())) < 0) {
        error = "cannot read archive '" + shown + "': " + std::strerror(errno);
    }
    ::close(fd);
    if (error) return error;
    const archive::ReadResult result =
        archive::readArchive(std::string_view(bytes.data(), static_cast<std::size_t>(size)), r);
    if (!result.complete()) {
        return "archive '" + shown + "' is too short: " + std::to_string(result.completeBlocks) + " of " +
               std::to_string(archive::blockCount) + " blocks complete (an archive has " +
               std::to_string(archive::archiveSize) + " bytes)";
    }
    return std::nullopt;
}

// Which motor was refused, and by which rule: "'MAT01': data rejected, code 12".
std::string refusal(const report::Rejection& rejection, bool sample) {
    return (sample ? "sample motor" : "'" + rejection.source + "'") + ": data rejected, code " +
           std::to_string(rejection.code);
}

// The warning the data-entry screen would blink, without its padding.
void printWarning(const report::Rejection& rejection, bool sample) {
    std::cerr << "asincrono-report: " << refusal(rejection, sample) << "\n";
    for (const auto& line : rejection.lines) std::cerr << line << "\n";
}

// One motor, loaded, checked and computed: a report, a rejection, or an
// archive that could not be read.
struct Motor {
    std::string source;
    int exitCode = exitOk;
    motor::MotorRecord record;
    std::optional<report::Rejection> rejection;
    std::string error;  // when exitCode is exitUnreadable
};

// Loads and prepares one motor; the reason of a failure goes to standard
// error at once (after what `out` holds), as a single report has always done.
Motor prepare(std::ostream& out, bool sample, const std::string& path) {
    Motor m;
    m.source = report::sourceName(sample, path);
    if (sample) {
        motor::initSampleMotor(m.record);
    } else if (auto error = loadArchive(path, m.source, m.record)) {
        m.exitCode = exitUnreadable;
        m.error = *error;
        out.flush();
        std::cerr << "asincrono-report: " << m.error << "\n";
        return m;
    }
    if (int code = report::prepareMotor(m.record); code != 0) {
        m.exitCode = exitInconsistent;
        m.rejection = report::rejectionFor(m.source, code);
        out.flush();
        printWarning(*m.rejection, sample);
    }
    return m;
}

int writePictures(std::ostream& out, const Options& options, const Motor& m) {
    report::PictureOptions pictureOptions{options.pngScale, options.pngCrop == "work"};
    std::vector<std::string> written;
    std::string error;
    bool done = report::exportPictures(m.record, options.pngDir, error, pictureOptions, &written);
    for (const auto& path : written) out << path << "\n";
    out.flush();
    if (!done) {
        std::cerr << "asincrono-report: " << error << "\n";
        return exitUnreadable;
    }
    return exitOk;
}

// One motor in the chosen format: exactly the single report of earlier
// versions, with rejections now written in csv and json as well.
void writeSingle(std::ostream& out, const Options& options, const report::CsvStyle& style, const Motor& m) {
    if (m.exitCode == exitUnreadable) return;
    if (m.rejection) {
        if (options.format == "csv") report::writeCsv(out, *m.rejection, style);
        if (options.format == "json") report::writeJson(out, *m.rejection);
        return;
    }
    const report::Report report = report::buildReport(m.record, m.source);
    if (options.format == "csv") {
        report::writeCsv(out, report, style);
    } else if (options.format == "json") {
        report::writeJson(out, report);
    } else {
        report::writeText(out, report);
    }
}

// Many archives, one after the other, each written as soon as it is done;
// the run stops early once standard output cannot be written. In text, an
// archive without a report gets a line that says why.
int writeBatch(std::ostream& out, const Options& options, const report::CsvStyle& style) {
    int worst = exitOk;
    std::optional<report::BatchCsv> table;
    std::optional<report::BatchJson> array;
    if (options.format == "csv") table.emplace(out, style);
    if (options.format == "json") array.emplace(out);
    bool firstText = true;
    for (const auto& path : options.archivePaths) {
        if (!out) break;
        const Motor m = prepare(out, false, path);
        worst = std::max(worst, m.exitCode);
        if (table) {
            if (m.exitCode == exitUnreadable) table->addUnreadable(m.source, m.error);
            else if (m.rejection) table->add(*m.rejection);
            else table->add(m.source, m.record);
            continue;
        }
        if (array) {
            if (m.exitCode == exitUnreadable) array->addUnreadable(m.source, m.error);
            else if (m.rejection) array->add(*m.rejection);
            else array->add(report::buildReport(m.record, m.source));
            continue;
        }
        if (!firstText) out << "\n";
        firstText = false;
        if (m.exitCode == exitUnreadable) {
            out << m.error << "\n";
        } else if (m.rejection) {
            out << refusal(*m.rejection, false) << ": " << report::warningText(*m.rejection) << "\n";
        } else {
            report::writeText(out, report::buildReport(m.record, m.source));
        }
    }
    if (array) array->finish();
    return worst;
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit would end the tool with SIGXFSZ at a write; ignored,
    // the write fails with EFBIG and is reported like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    Options options;
    if (auto stop = parseOptions(argc, argv, options)) return *stop;
    const report::CsvStyle style{options.csvSeparator[0], options.decimalComma};

    // Everything for standard output goes through `out`, flushed before every
    // message on standard error, so that a failed write is seen with its cause.
    tools::CheckedOutput output(STDOUT_FILENO);
    std::ostream out(&output);
    int exitCode = exitOk;
    if (options.sample || options.archivePaths.size() == 1) {
        const Motor m = prepare(out, options.sample, options.sample ? "" : options.archivePaths.front());
        exitCode = m.exitCode;
        if (options.png) {
            if (exitCode == exitOk) exitCode = writePictures(out, options, m);
        } else if (!options.labReport.path.empty()) {
            const std::string archive = options.sample ? "" : options.archivePaths.front();
            if (exitCode == exitOk) exitCode = report::writeLabReport(out, options.labReport, m.record, archive);
        } else {
            writeSingle(out, options, style, m);
        }
    } else {
        exitCode = writeBatch(out, options, style);
    }
    out.flush();
    if (output.error() != 0) {
        std::cerr << "asincrono-report: " << tools::outputFailure(output.error()) << "\n";
        return exitUnreadable;
    }
    return exitCode;
}
