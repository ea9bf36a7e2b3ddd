// The lab report a student hands in after the motor tests (relazione di
// laboratorio): one A4 document with the heading, the nameplate and the
// readings, the method worked out with the numbers put in, the results, the
// circle diagram on millimetre paper at a stated scale, the curves, the
// operating points at 25 to 125 % of the rated output and ruled lines for the
// conclusions; every page numbered.
//
// Usage, once the data are checked (hasCheckedData):
//   the window:   writeLabReportPdf(record, heading, folder + "/" + labReportFileName(archive))
//                 (lab_report_pdf.h, in the document_pdf library, which needs cairo);
//   the web page: labReportSvgPages(record, heading), one SVG text a page;
//   the tools:    either, or buildLabReport and a writer of their own choice.
// The record is the one the results screens show: its results belong to its
// inputs.
#pragma once

#include <string>
#include <vector>

#include "document/output_file.h"
#include "document/page.h"
#include "motor/motor_record.h"

namespace document {

// What heads the first page. Texts are UTF-8, cleaned of anything that is not
// text and cut, with "…", to the characters their room holds at the width of
// a capital letter (the school and the student some 60, the class and the date
// some 25, the archive's name, like the record's texts, some 30); an empty
// field leaves a line to write on.
struct Heading {
    std::string school;     // "Scuola"
    std::string className;  // "Classe"
    std::string student;    // "Studente"
    std::string date;       // "Data"
    std::string archive;    // the data's archive, "MATSAMPLE"; shown as "—" when empty
};

// True when the record's results belong to its inputs: the checks passed and
// the model was committed (dataValid 1), as for the results screens.
bool hasCheckedData(const motor::MotorRecord& r);

// The document. Precondition: hasCheckedData(r).
Document buildLabReport(const motor::MotorRecord& r, const Heading& heading);

// The SVG text of each page; none when the data are not checked.
std::vector<std::string> labReportSvgPages(const motor::MotorRecord& r, const Heading& heading);

// The SVG pages as files (svgPagePath: "x.svg" gives "x-1.svg", "x-2.svg", ...).
WriteResult writeLabReportSvg(const motor::MotorRecord& r, const Heading& heading, const std::string& path,
                              std::vector<std::string>* written = nullptr);

// "RELAZIONE-<archive>.pdf", "RELAZIONE-MOTORE.pdf" without an archive.
std::string labReportFileName(const std::string& archive);

// What a refusal says when the data are not checked.
inline constexpr const char* uncheckedDataError = "the motor data are not checked: leave the data-entry form with valid data first";

}  // namespace document
