// QR codes on a page: the symbol of a text, made by libqrencode, and drawn as
// filled squares of the page description, so that every writer prints it as
// vector shapes at the size the layout gives it.
//
//   std::string error;
//   if (auto code = encodeQrCode("https://...", error))
//       drawQrCode(page, *code, {20, 200}, 0.4);   // leave 4 modules of white around it
//
// encodeQrCode is in the document_qr library (it needs libqrencode); drawQrCode
// in document.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "document/page.h"

namespace document {

struct QrCode {
    int version = 0;              // 1 to 40
    char level = 'L';             // error correction: 'L', 'M', 'Q' or 'H'
    int size = 0;                 // modules a side, 17 + 4 * version
    std::vector<bool> modules;    // row by row from the top, true for dark
    bool dark(int x, int y) const { return modules[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)]; }
};

// The light margin a reader needs around the symbol, in modules.
inline constexpr int qrQuietZone = 4;

// The symbol of `text` (its bytes as they are, the shortest mix of numeric,
// alphanumeric and byte modes) at the strongest error correction that still
// fits a symbol of version 40 or less; nothing, with the reason in `error`,
// when not even the weakest does.
std::optional<QrCode> encodeQrCode(const std::string& text, std::string& error);

// The dark modules as black squares of `module` mm from the symbol's top-left
// corner (without its quiet zone): one rectangle for each run of dark modules
// along a row, joined with the same run of the rows below it.
void drawQrCode(Page& page, const QrCode& code, Point corner, double module);

}  // namespace document
