// A document as plain text, one primitive a line, for reference files kept in
// the tree: any moved line, changed text or colour shows as a changed line.
//
//   page 1
//   line 20.00,30.00 195.00,30.00 w0.25 #000000 solid
//   text 20.00,28.00 start 9.0 bold #000000 "Scuola"
//   text 20.00,40.00 start 5.0 normal mono #000000 "https://..."
//
// ("mono" only for texts in the monospaced family.)
// Lengths in millimetres with two decimals, angles in degrees with two.
#pragma once

#include <string>

#include "document/page.h"

namespace document {

std::string dumpDocument(const Document& doc);

}  // namespace document
