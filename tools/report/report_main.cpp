// asincrono-report: checks a motor data set and prints what the program would
// show for it, for teachers who go through many lab archives.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "lab_report_option.h"
#include "motor/consistency_checks.h"
#include "report_data.h"
#include "png_export.h"
#include "report_formats.h"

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
    std::string pngDir;  // when set: pictures of the screens instead of the text report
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
    "Several archives: text gives one report after the other; csv one table\n"
    "with a row per archive (archive,exitCode,warningCode and the nineteen\n"
    "results); json an array with one item per archive. An archive that fails\n"
    "does not stop the others; the exit code is the worst one met.\n"
    "\n"
    "Exit codes:\n"
    "  0  report printed\n"
    "  2  wrong command line\n"
    "  4  the data fail a consistency rule, or the model cannot be computed\n"
    "     from them (code 13); the warning's two lines go to standard error\n"
    "  5  the archive cannot be opened or read, or is shorter than 2,560 bytes,\n"
    "     or (with --png) a picture cannot be written";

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
    if (!options.pngDir.empty() && options.archivePaths.size() > 1) {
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

// Fills the record from the archive; on failure returns why, naming the file.
std::optional<std::string> loadArchive(const std::string& path, motor::MotorRecord& r) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot open archive '" + path + "': " + std::strerror(errno);
    archive::ReadResult result = archive::readArchive(in, r);
    if (in.bad()) return "cannot read archive '" + path + "'";
    if (!result.complete()) {
        return "archive '" + path + "' is too short: " + std::to_string(result.completeBlocks) + " of " +
               std::to_string(archive::blockCount) + " blocks complete (an archive has " +
               std::to_string(archive::archiveSize) + " bytes)";
    }
    return std::nullopt;
}

// The warning the data-entry screen would blink, without its padding.
void printWarning(const report::Rejection& rejection, bool sample) {
    std::cerr << "asincrono-report: " << (sample ? "sample motor" : "'" + rejection.source + "'")
              << ": data rejected, code " << rejection.code << "\n";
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
// error at once, as a single report has always done.
Motor prepare(bool sample, const std::string& path) {
    Motor m;
    m.source = report::sourceName(sample, path);
    if (sample) {
        motor::initSampleMotor(m.record);
    } else if (auto error = loadArchive(path, m.record)) {
        m.exitCode = exitUnreadable;
        m.error = *error;
        std::cout.flush();
        std::cerr << "asincrono-report: " << m.error << "\n";
        return m;
    }
    if (int code = report::prepareMotor(m.record); code != 0) {
        m.exitCode = exitInconsistent;
        m.rejection = report::rejectionFor(m.source, code);
        std::cout.flush();
        printWarning(*m.rejection, sample);
    }
    return m;
}

int writePictures(const Options& options, const Motor& m) {
    report::PictureOptions pictureOptions{options.pngScale, options.pngCrop == "work"};
    std::vector<std::string> written;
    std::string error;
    bool done = report::exportPictures(m.record, options.pngDir, error, pictureOptions, &written);
    for (const auto& path : written) std::cout << path << "\n";
    std::cout.flush();
    if (!done) {
        std::cerr << "asincrono-report: " << error << "\n";
        return exitUnreadable;
    }
    return exitOk;
}

// One motor in the chosen format: exactly the single report of earlier
// versions, with rejections now written in csv and json as well.
void writeSingle(const Options& options, const report::CsvStyle& style, const Motor& m) {
    if (m.exitCode == exitUnreadable) return;
    if (m.rejection) {
        if (options.format == "csv") report::writeCsv(std::cout, *m.rejection, style);
        if (options.format == "json") report::writeJson(std::cout, *m.rejection);
        return;
    }
    const report::Report report = report::buildReport(m.record, m.source);
    if (options.format == "csv") {
        report::writeCsv(std::cout, report, style);
    } else if (options.format == "json") {
        report::writeJson(std::cout, report);
    } else {
        report::writeText(std::cout, report);
    }
}

// Many archives, one after the other, each written as soon as it is done.
int writeBatch(const Options& options, const report::CsvStyle& style) {
    int worst = exitOk;
    std::optional<report::BatchCsv> table;
    std::optional<report::BatchJson> array;
    if (options.format == "csv") table.emplace(std::cout, style);
    if (options.format == "json") array.emplace(std::cout);
    bool firstText = true;
    for (const auto& path : options.archivePaths) {
        const Motor m = prepare(false, path);
        worst = std::max(worst, m.exitCode);
        if (m.exitCode == exitUnreadable) {
            if (table) table->addUnreadable(m.source);
            if (array) array->addUnreadable(m.source, m.error);
        } else if (m.rejection) {
            if (table) table->add(*m.rejection);
            if (array) array->add(*m.rejection);
        } else {
            const report::Report report = report::buildReport(m.record, m.source);
            if (table) table->add(report);
            if (array) array->add(report);
            if (!table && !array) {
                if (!firstText) std::cout << "\n";
                firstText = false;
                report::writeText(std::cout, report);
            }
        }
    }
    if (array) array->finish();
    return worst;
}

}  // namespace

int main(int argc, char** argv) {
    // Standard output is written only through std::cout, and flushed before
    // every message on standard error, so it need not wait on C's stdio.
    std::ios::sync_with_stdio(false);
    Options options;
    if (auto stop = parseOptions(argc, argv, options)) return *stop;
    const report::CsvStyle style{options.csvSeparator[0], options.decimalComma};

    int exitCode = exitOk;
    if (options.sample || options.archivePaths.size() == 1) {
        const Motor m = prepare(options.sample, options.sample ? "" : options.archivePaths.front());
        exitCode = m.exitCode;
        if (!options.pngDir.empty()) return exitCode != exitOk ? exitCode : writePictures(options, m);
        if (!options.labReport.path.empty()) {
            const std::string archive = options.sample ? "" : options.archivePaths.front();
            return exitCode != exitOk ? exitCode : report::writeLabReport(options.labReport, m.record, archive);
        }
        writeSingle(options, style, m);
    } else {
        exitCode = writeBatch(options, style);
    }
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "asincrono-report: cannot write the report\n";
        return exitUnreadable;
    }
    return exitCode;
}
