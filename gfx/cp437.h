// Conversion between Unicode text and the bytes of the PC character set
// (code page 437), which the font draws and the keyboard queue carries.
#pragma once

#include <string>

namespace platform {

// The code page 437 byte for a Unicode code point, or -1 when it has none.
// ASCII, control characters included, stands for itself; the symbols the PC
// font draws for bytes 1-31 and 127 give those bytes.
int unicodeToCp437(char32_t codePoint);
// The Unicode character the PC font draws for a code page 437 byte: the
// symbols for the control bytes 1-31 and 127 (so no text can drive a
// terminal), a blank for byte 0.
char32_t cp437ToUnicode(unsigned char byte);
// UTF-8 text to code page 437 bytes; characters without a byte become '?'.
std::string utf8ToCp437(const std::string& utf8);
// Code page 437 bytes to UTF-8 text, as cp437ToUnicode reads each byte.
std::string cp437ToUtf8(const std::string& cp437);

}  // namespace platform
