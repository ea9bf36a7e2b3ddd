// The link that opens an exercise's motor in the web page: the page's address
// and, after "#motore=", the archive's 2,560 bytes in base64url (RFC 4648
// section 5: A-Z a-z 0-9 - _, no padding), which the page decodes back.
//
//   if (auto why = linkUrlProblem(url)) refuse with *why
//   const std::string link = motorLink(url, exercise.archive);
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace exercise {

// The bytes in base64url without the padding "=".
std::string base64url(std::string_view bytes);

// `url` + "#motore=" + base64url(archive).
std::string motorLink(const std::string& url, std::string_view archive);

// Why `url` cannot start a sheet's link, or nothing when it can: it must be an
// http:// or https:// address with a host, of printable ASCII characters (no
// blanks, no control bytes: other characters percent-encoded), and without a
// "#", as the link adds its own.
std::optional<std::string> linkUrlProblem(const std::string& url);

}  // namespace exercise
