/*
 * Builds the lab report and writes it as a PDF, refusing a record whose data are unchecked.
 */
#include "document/lab_report_pdf.h"

#include "document/pdf_writer.h"

namespace document {

WriteResult writeLabReportPdf(const motor::MotorRecord& r, const Heading& heading, const std::string& path) {
    if (!hasCheckedData(r)) return {false, uncheckedDataError};
    return writePdf(buildLabReport(r, heading), path);
}

}  // namespace document
