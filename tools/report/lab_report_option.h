// The report tool's --relazione: the lab report of one motor as a PDF, or as
// SVG pages, with the heading's four fields from the command line.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <ostream>
#include <string>

#include "document/lab_report.h"
#include "motor/motor_record.h"

namespace report {

struct LabReportOptions {
    std::string path;  // FILE.pdf or FILE.svg; empty: no lab report
    document::Heading heading;
};

// Adds --relazione, --scuola, --classe, --studente and --data to the app.
void addLabReportOptions(CLI::App& app, LabReportOptions& options);

// Why the options cannot be used for `motors` motors, or nothing.
std::optional<std::string> labReportUsageError(const LabReportOptions& options, std::size_t motors);

// Writes the lab report of `r` (checked data) for the archive at
// `archivePath` (empty for the sample motor) and prints each file written,
// one a line, to `out`. Returns the exit code: 0, or 5 with the reason on
// standard error when nothing or not every page could be written.
int writeLabReport(std::ostream& out, const LabReportOptions& options, const motor::MotorRecord& r,
                   const std::string& archivePath);

}  // namespace report
