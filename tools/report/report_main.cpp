// asincrono-report: checks a motor data set and prints what the program would
// show for it, for teachers who go through many lab archives.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "archive/archive_format.h"
#include "motor/consistency_checks.h"
#include "report_data.h"
#include "png_export.h"
#include "report_formats.h"

namespace {

// Exit codes, also listed by --help.
constexpr int exitOk = 0;
constexpr int exitUsage = 2;
constexpr int exitInconsistent = 4;
constexpr int exitUnreadable = 5;

struct Options {
    std::string archivePath;
    bool sample = false;
    std::string format = "text";
    std::string pngDir;  // when set: pictures of the screens instead of the text report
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
    auto* archiveOption = app.add_option("ARCHIVE", options.archivePath, "archive file to read");
    auto* sampleOption = app.add_flag("--sample", options.sample, "use the built-in sample motor");
    archiveOption->excludes(sampleOption);
    app.add_option("--format", options.format, "output format: text, csv or json (default text)")
        ->check(CLI::IsMember({"text", "csv", "json"}));
    app.add_option("--png", options.pngDir,
                   "write pictures of the results, circle diagram, mechanical characteristic and curve "
                   "screens as 640x480 PNG files into DIR (made if missing)");
    app.footer(helpFooter);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        int code = app.exit(error);
        return code == 0 ? exitOk : exitUsage;
    }
    if (!options.sample && options.archivePath.empty()) {
        std::cerr << "asincrono-report: give an ARCHIVE or --sample (see --help)\n";
        return exitUsage;
    }
    return std::nullopt;
}

// Fills the record from the archive or the sample; on failure prints why,
// naming the file, and returns false.
bool loadMotor(const Options& options, motor::MotorRecord& r) {
    if (options.sample) {
        motor::initSampleMotor(r);
        return true;
    }
    std::ifstream in(options.archivePath, std::ios::binary);
    if (!in) {
        std::cerr << "asincrono-report: cannot open archive '" << options.archivePath
                  << "': " << std::strerror(errno) << "\n";
        return false;
    }
    archive::ReadResult result = archive::readArchive(in, r);
    if (in.bad()) {
        std::cerr << "asincrono-report: cannot read archive '" << options.archivePath << "'\n";
        return false;
    }
    if (!result.complete()) {
        std::cerr << "asincrono-report: archive '" << options.archivePath << "' is too short: "
                  << result.completeBlocks << " of " << archive::blockCount
                  << " blocks complete (an archive has " << archive::archiveSize << " bytes)\n";
        return false;
    }
    return true;
}

// The warning the data-entry screen would blink, without its padding.
void printWarning(const Options& options, int code) {
    auto trimmed = [](std::string line) {
        line.erase(line.find_last_not_of(' ') + 1);
        return report::cp437ToUtf8(line);
    };
    motor::WarningLines lines = motor::warningFor(code);
    std::cerr << "asincrono-report: " << (options.sample ? "sample motor" : "'" + options.archivePath + "'")
              << ": data rejected, code " << code << "\n";
    std::cerr << trimmed(lines.first) << "\n";
    if (*lines.second) std::cerr << trimmed(lines.second) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (auto stop = parseOptions(argc, argv, options)) return *stop;

    motor::MotorRecord record;
    if (!loadMotor(options, record)) return exitUnreadable;
    if (int code = report::prepareMotor(record); code != 0) {
        printWarning(options, code);
        return exitInconsistent;
    }

    if (!options.pngDir.empty()) {
        motor::record = record;
        std::string error;
        if (!report::exportPictures(options.pngDir, error)) {
            std::cerr << "asincrono-report: " << error << "\n";
            return exitUnreadable;
        }
        return exitOk;
    }

    const report::Report report =
        report::buildReport(record, options.sample ? "sample" : options.archivePath);
    if (options.format == "csv") {
        report::writeCsv(std::cout, report);
    } else if (options.format == "json") {
        report::writeJson(std::cout, report);
    } else {
        report::writeText(std::cout, report);
    }
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "asincrono-report: cannot write the report\n";
        return exitUnreadable;
    }
    return exitOk;
}
