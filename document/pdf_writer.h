// The PDF of a document, drawn through cairo: lines as vector paths, texts as
// real text (searchable, copyable) in DejaVu Sans and DejaVu Sans Mono,
// normal and bold, whose glyphs are embedded as subsets, so the file shows
// the same everywhere.
//
// Usage: writePdf(doc, "relazione.pdf"), or pdfBytes for the file in memory.
// The fonts are Debian's fonts-dejavu-core, read from fontFile() once per
// process.
#pragma once

#include <string>

#include "document/output_file.h"
#include "document/page.h"

namespace document {

// The PDF file's bytes; empty, with the reason in `error`, when a font cannot
// be read or cairo fails (a text that is not UTF-8, no memory).
std::string pdfBytes(const Document& doc, std::string& error);

// The PDF, whole at `path` or not at all.
WriteResult writePdf(const Document& doc, const std::string& path);

// The TrueType file the texts of that weight and family are set in.
std::string fontFile(Weight weight, Family family = Family::sans);

}  // namespace document
