// Arbitrary bytes as a replay script. appendScript either takes every line
// that is not blank or a comment, or none at all and names a line that is
// neither; a second append of an accepted script queues its lines again.
#include <cstdint>
#include <sstream>
#include <string>

#include "backends/memory/memory_backend.h"
#include "fuzz/fuzz_check.h"

namespace {

struct Lines {
    int total = 0;    // lines as std::getline splits the text
    int commands = 0;  // lines that are neither blank nor a comment
};

bool isCommandLine(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = line.find_first_not_of(" \t");
    return first != std::string::npos && line[first] != '#';
}

Lines countLines(const std::string& text, int& badLine, int wantedLine) {
    Lines n;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        ++n.total;
        if (isCommandLine(line)) ++n.commands;
        if (n.total == wantedLine) badLine = isCommandLine(line) ? 1 : 0;
    }
    return n;
}

// The N of an error "line N: reason", or 0 when the error is not of that form.
int errorLine(const std::string& error) {
    if (error.rfind("line ", 0) != 0) return 0;
    std::size_t end = 5;
    int n = 0;
    while (end < error.size() && error[end] >= '0' && error[end] <= '9' && n < 100000000)
        n = n * 10 + (error[end++] - '0');
    if (end == 5 || error.compare(end, 2, ": ") != 0 || end + 2 >= error.size()) return 0;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::memory::reset();
    std::string error;
    const bool accepted = platform::memory::appendScript(text, error);
    const int pending = platform::memory::pendingScriptLines();
    const int reported = accepted ? 0 : errorLine(error);
    int reportedIsCommand = -1;
    const Lines lines = countLines(text, reportedIsCommand, reported);
    if (accepted) {
        if (pending != lines.commands) fuzz::fail("script: accepted, but not every command line was queued");
        std::string again;
        if (!platform::memory::appendScript(text, again) || platform::memory::pendingScriptLines() != 2 * pending)
            fuzz::fail("script: an accepted script is not accepted and queued a second time");
    } else {
        if (pending != 0) fuzz::fail("script: refused, but some lines were queued");
        if (reported < 1 || reported > lines.total)
            fuzz::fail("script: the error does not name a line of the script: '" + error + "'");
        if (reportedIsCommand != 1) fuzz::fail("script: the error names a blank or comment line: '" + error + "'");
    }
    return 0;
}
