// The replay script read into commands: one command a line, each with the
// script's time it happens at. The format and the rule for when each line
// reaches the program are described once, in the Tools section of the
// top-level README.md; the in-memory machine hands the commands over.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace platform::memory {

struct Command {
    enum Kind { keys, move, press, release, click, wait, shot, close } kind;
    std::string bytes;  // keys
    int x = 0, y = 0;   // move, click
    int button = 0;     // press, release: 0 left, 1 right, 2 middle
    int ms = 0;         // wait
    std::string name;   // shot
    // The script's time of the line: the sum of the waits before it (for a
    // wait, its end), counted from where the script starts.
    std::uint64_t at = 0;
};

// Reads script text whose time starts at `start` (ms) into `commands`, and its
// time after the last line into `end`. False with "line N: reason: text" in
// `error` for the first line it cannot read; `commands` and `end` are then
// left as they were.
bool parseScript(const std::string& text, std::uint64_t start, std::deque<Command>& commands, std::uint64_t& end,
                 std::string& error);

}  // namespace platform::memory
