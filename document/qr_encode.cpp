// The QR symbol through libqrencode, in the document_qr library.
#include <qrencode.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "document/qr_code.h"

namespace document {

std::optional<QrCode> encodeQrCode(const std::string& text, std::string& error) {
    if (text.find('\0') != std::string::npos) {
        error = "a QR code of text with a zero byte";
        return std::nullopt;
    }
    const std::pair<QRecLevel, char> levels[] = {{QR_ECLEVEL_H, 'H'}, {QR_ECLEVEL_Q, 'Q'}, {QR_ECLEVEL_M, 'M'}, {QR_ECLEVEL_L, 'L'}};
    int cause = 0;
    for (const auto& [level, letter] : levels) {
        errno = 0;
        const std::unique_ptr<QRcode, void (*)(QRcode*)> symbol(
            QRcode_encodeString(text.c_str(), 0, level, QR_MODE_8, 1), QRcode_free);
        if (!symbol) {
            cause = errno;
            if (cause == ERANGE) continue;  // too long at this level: try a weaker one
            break;
        }
        QrCode code;
        code.version = symbol->version;
        code.level = letter;
        code.size = symbol->width;
        code.modules.resize(static_cast<std::size_t>(code.size) * static_cast<std::size_t>(code.size));
        // Bit 0 of each byte is the module's colour; the others say what the
        // module is for.
        for (std::size_t i = 0; i < code.modules.size(); ++i) code.modules[i] = (symbol->data[i] & 1) != 0;
        return code;
    }
    error = cause == ERANGE ? "the text is " + std::to_string(text.size()) + " bytes, more than a QR code holds"
                            : std::string("cannot make the QR code: ") + std::strerror(cause ? cause : EINVAL);
    return std::nullopt;
}

}  // namespace document
