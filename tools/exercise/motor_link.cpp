/*
 * Packs an archive's bytes into text that can sit in a URL fragment and joins it to a page
 * address. The functions share no state, and motorLink does not check its address, so
 * linkUrlProblem has to pass it first.
 */
#include "tools/exercise/motor_link.h"

#include <cctype>

namespace exercise {

std::string base64url(std::string_view bytes) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    // Rounds 4n/3 up, the exact unpadded length: 2,560 bytes give 3,414 characters.
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    // Going through unsigned char keeps bytes from 0x80 up from sign-extending into the group's
    // other bits.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[k])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        for (int shift = 18; shift >= 0; shift -= 6) out += alphabet[(group >> shift) & 63];
    }
    // One or two bytes left give two or three characters, and no padding.
    if (const std::size_t left = bytes.size() - i; left > 0) {
        // Absent bytes count as zero bits: the single byte 0xFF becomes "_w".
        const unsigned group = byte(i) << 16 | (left == 2 ? byte(i + 1) << 8 : 0);
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        if (left == 2) out += alphabet[(group >> 6) & 63];
    }
    return out;
}

std::string motorLink(const std::string& url, std::string_view archive) { return url + "#motore=" + base64url(archive); }

std::optional<std::string> linkUrlProblem(const std::string& url) {
    for (unsigned char c : url) {
        if (c < 0x21 || c > 0x7E)
            return "--link wants the web page's address in printable ASCII, without blanks or control characters "
                   "(percent-encode others, as %20)";
    }
    if (url.find('#') != std::string::npos) return "--link wants an address without a '#': the link adds '#motore=...'";
    std::string lower;
    for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t scheme = lower.starts_with("https://") ? 8 : lower.starts_with("http://") ? 7 : 0;
    if (scheme == 0) return "--link wants an http:// or https:// address, such as https://example.org/asincrono/";
    // With no '/' or '?', npos less the prefix still exceeds what remains, so substr runs to the
    // end.
    const std::string host = url.substr(scheme, url.find_first_of("/?", scheme) - scheme);
    // A '[' opens an IPv6 literal.
    if (host.empty() || !(std::isalnum(static_cast<unsigned char>(host.front())) || host.front() == '['))
        return "--link wants an address with a host name after " + url.substr(0, scheme);
    return std::nullopt;
}

}  // namespace exercise
