/*
 * Appends JSON text piece by piece to the caller's string, with no tree in between. Keys and
 * values alike pass through startValue, which puts the separator in front, while open and close
 * move depth_ and write the brackets. Two pieces of state carry the layout: afterKey_ keeps a
 * value on its key's line, and empty_ tells whether the container at a given depth has had its
 * first element. Calls must therefore nest properly, each key followed by its value.
 */
#include "json_writer.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

namespace report {

// A comma, a line break and the indent of the deepest level, to cut from.
constexpr std::string_view lineBreak = ",\n                                ";

void JsonWriter::startValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // A top-level value has no container around it, so it gets no separator.
    if (depth_ == 0) return;
    const bool first = empty_[static_cast<std::size_t>(depth_)];
    empty_[static_cast<std::size_t>(depth_)] = false;
    // Starting at 1 drops the comma: at depth 2 a first element gets substr(1, 5), the newline and
    // four blanks, a later one substr(0, 6), the comma too.
    out_.append(lineBreak.substr(first ? 1 : 0, (first ? 1 : 2) + 2 * static_cast<std::size_t>(depth_)));
}

JsonWriter& JsonWriter::key(std::string_view name) {
    assert(std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }) &&
           "JsonWriter: a key is a field name, letters and digits");
    // The key takes the separator; afterKey_ then makes the value's own startValue add none.
    startValue();
    out_ += '"';
    out_.append(name);
    out_.append("\": ");
    afterKey_ = true;
    return *this;
}

void JsonWriter::string(std::string_view text) {
    startValue();
    quoted(text);
}

// As nlohmann escapes: the quote, the backslash and the control characters;
// every other byte as it is.
void JsonWriter::quoted(std::string_view text) {
    out_ += '"';
    std::size_t plain = 0;  // start of the bytes not yet appended
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, or UTF-8 bytes from 0x80 up could compare as negative and be escaped as
        // control characters.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
        // Flushes the run before the escaped byte: for a"b this appends a, and b follows after the
        // loop.
        out_.append(text.substr(plain, i - plain));
        plain = i + 1;
        switch (byte) {
            case '"': out_.append("\\\""); break;
            case '\\': out_.append("\\\\"); break;
            case '\b': out_.append("\\b"); break;
            case '\f': out_.append("\\f"); break;
            case '\n': out_.append("\\n"); break;
            case '\r': out_.append("\\r"); break;
            case '\t': out_.append("\\t"); break;
            default: {
                const char hex[] = "0123456789abcdef";
                const char escape[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 15]};
                out_.append(escape, sizeof escape);
            }
        }
    }
    out_.append(text.substr(plain));
    out_ += '"';
}

void JsonWriter::number(double value) {
    startValue();
    if (!std::isfinite(value)) {
        out_ += "null";
        return;
    }
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    assert(error == std::errc() && "JsonWriter: a double's shortest text fits 32 characters");
    out_.append(text, end);
}

void JsonWriter::integer(int value) {
    startValue();
    char text[16];
    out_.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void JsonWriter::open(char bracket) {
    // Before depth_ grows, because the separator and the cleared flag belong to the parent.
    startValue();
    out_ += bracket;
    ++depth_;
    assert(depth_ < static_cast<int>(empty_.size()) && 2 * depth_ + 2 <= static_cast<int>(lineBreak.size()) &&
           "JsonWriter: nested too deep");
    // Set anew, as an earlier container at this depth may have left it false.
    empty_[static_cast<std::size_t>(depth_)] = true;
}

void JsonWriter::close(char bracket) {
    assert(depth_ > 0 && !afterKey_ && "JsonWriter: close without open, or a key without its value");
    const bool wasEmpty = empty_[static_cast<std::size_t>(depth_)];
    --depth_;
    // With depth_ already lowered, the bracket lines up with the line that opened it; an empty
    // container stays {} or [].
    if (!wasEmpty) out_.append(lineBreak.substr(1, 1 + 2 * static_cast<std::size_t>(depth_)));
    out_ += bracket;
}

void JsonWriter::beginObject() { open('{'); }
void JsonWriter::endObject() { close('}'); }
void JsonWriter::beginArray() { open('['); }
void JsonWriter::endArray() { close(']'); }

}  // namespace report
