/*
 * Ties the lab report to the command line in three steps. addLabReportOptions binds the options to
 * the caller's struct, labReportUsageError checks after parsing what the parser cannot, and
 * writeLabReport picks the writer by the file's ending and prints the paths. The usage check has
 * to come before the writing, since writeLabReport treats every ending other than .svg as PDF.
 */
#include "lab_report_option.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <vector>

#include "document/lab_report_pdf.h"
#include "document/layout.h"
#include "gfx/cp437.h"
#include "report_data.h"

namespace report {
namespace {

// Only the path is lowered, so the suffix must be given in lower case: "A.PDF" matches ".pdf",
// compared from index 1. The size test keeps the start of the comparison inside the path.
bool endsWith(const std::string& path, const std::string& suffix) {
    if (path.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), path.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// A heading field must be text as it will be printed.
std::string printableText(const std::string& value) {
    // CLI11 takes an empty string as valid and anything else as the error message. A value passes
    // only if cleaning leaves it unchanged, so bad text is refused rather than silently altered.
    return document::cleanText(value) == value ? "" : "not UTF-8 text, or holds control characters";
}

}  // namespace

void addLabReportOptions(CLI::App& app, LabReportOptions& options) {
    // The parser keeps references into `options`, which must outlive the parsing.
    auto* relazione = app.add_option(
        "--relazione", options.path,
        "write the lab report (relazione di laboratorio) of one motor instead of the text report: FILE.pdf, or "
        "FILE.svg for one SVG file a page (FILE-1.svg, FILE-2.svg, ...); prints the files written, one a line; "
        "exit 5 when a file cannot be written");
    // The exclusion is made only if --png is already registered on the app, so that option has to
    // be added first.
    if (CLI::Option* png = app.get_option_no_throw("--png")) relazione->excludes(png);
    const struct {
        const char* name;
        const char* meaning;
        std::string* target;
    } fields[] = {{"--scuola", "school", &options.heading.school},
                  {"--classe", "class", &options.heading.className},
                  {"--studente", "student", &options.heading.student},
                  {"--data", "date", &options.heading.date}};
    // Through needs(), a heading field given without --relazione is a parse error instead of being
    // ignored.
    for (const auto& field : fields) {
        app.add_option(field.name, *field.target,
                       std::string("with --relazione: the ") + field.meaning +
                           " in the heading, UTF-8 (without it, a line to write on)")
            ->check(CLI::Validator(printableText, ""))
            ->needs(relazione);
    }
}

std::optional<std::string> labReportUsageError(const LabReportOptions& options, std::size_t motors) {
    // Without a path no lab report is wanted, so any number of motors is fine.
    if (options.path.empty()) return std::nullopt;
    if (motors > 1) return "--relazione writes the report of one motor; give one ARCHIVE or --sample";
    if (!endsWith(options.path, ".pdf") && !endsWith(options.path, ".svg"))
        return "--relazione: give a file name ending in .pdf or .svg";
    return std::nullopt;
}

int writeLabReport(std::ostream& out, const LabReportOptions& options, const motor::MotorRecord& r,
                   const std::string& archivePath) {
    // A copy, because the options are const and the archive name is filled in here; only the last
    // part of the path is shown.
    document::Heading heading = options.heading;
    // The archive's name is code page 437 bytes, as the program saves it.
    heading.archive = archivePath.empty() ? "motore di esempio"
                                          : platform::cp437ToUtf8(std::filesystem::path(archivePath).filename().string());
    std::vector<std::string> written;
    const document::WriteResult result =
        endsWith(options.path, ".svg") ? document::writeLabReportSvg(r, heading, options.path, &written)
                                       : document::writeLabReportPdf(r, heading, options.path);
    // The PDF writer is not handed the list, so its single path is added here, and only on
    // success.
    if (result && written.empty()) written.push_back(options.path);
    // Printed before the result is looked at, so paths the SVG writer listed before a failure are
    // still reported.
    for (const std::string& path : written) out << path << "\n";
    out.flush();
    if (!result) {
        std::cerr << "asincrono-report: " << result.error << "\n";
        return exitUnreadable;
    }
    return exitOk;
}

}  // namespace report
