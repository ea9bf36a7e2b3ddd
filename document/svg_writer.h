// SVG pages of a document, written by our own code: one file a page, A4 in
// millimetres, texts as text in DejaVu Sans (or the nearest the viewer has).
// The web page shows and prints these; they need no library.
#pragma once

#include <string>
#include <vector>

#include "document/output_file.h"
#include "document/page.h"

namespace document {

// The text of one standalone SVG file for each page, in order.
std::vector<std::string> svgPages(const Document& doc);

// The file of page `page` (from 1) for the name given: "relazione.svg" gives
// "relazione-1.svg", "relazione-2.svg", ... (".SVG" alike); a name without
// ".svg" gets the number and ".svg" added.
std::string svgPagePath(const std::string& path, int page);

// Writes every page to svgPagePath(path, n), each whole or not at all, and
// adds each path written to `written` (when given). Stops at the first page
// that cannot be written; the pages before it stay written.
WriteResult writeSvgPages(const Document& doc, const std::string& path, std::vector<std::string>* written = nullptr);

}  // namespace document
