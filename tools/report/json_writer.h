// JSON written straight into a string, laid out as nlohmann's dump(2) lays it
// out (two blanks a level, "key": value, empty containers as {} and []), so
// that a report is never built as a tree first.
//
// Usage: `JsonWriter json(text); json.beginObject(); json.key("x").number(1.5);
// json.endObject();`. Every value in an object follows its key(); strings
// must be UTF-8 (the report converts code page 437 texts before).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace report {

class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}

    JsonWriter& key(std::string_view name);  // the key of the next value, in an object: a field name, letters and digits
    void string(std::string_view text);      // quotes, backslashes and control characters escaped
    void number(double value);               // shortest text that reads back as `value`; null when not finite
    void integer(int value);
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();

private:
    void startValue();  // the comma, line break and indent before a value
    void quoted(std::string_view text);
    void open(char bracket);
    void close(char bracket);

    std::string& out_;
    int depth_ = 0;
    bool afterKey_ = false;
    std::array<bool, 16> empty_{};  // per open container: nothing in it yet
};

}  // namespace report
