// The lab report as a PDF file, for the window's F9 and the tools. In the
// document_pdf library with the PDF writer, as it needs cairo.
#pragma once

#include <string>

#include "document/lab_report.h"

namespace document {

// buildLabReport and writePdf: the document whole at `path`, or nothing and
// the reason (data not checked, fonts missing, the file cannot be written).
WriteResult writeLabReportPdf(const motor::MotorRecord& r, const Heading& heading, const std::string& path);

}  // namespace document
