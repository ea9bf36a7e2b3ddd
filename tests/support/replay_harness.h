// Runs the real program on the in-memory machine with a script, for tests.
//
//   auto run = testing_support::replay("click 555 55\nkey ESC\nshot form\n");
//   EXPECT_EQ(run.exitCode, 3);  // the script ran out while the program waited
//   EXPECT_EQ(pixel(run.shots.at("form"), 202, 35), platform::Red);
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "backends/memory/memory_backend.h"
#include "shell/main_program.h"
#include "shell/session.h"

namespace testing_support {

using platform::memory::Frame;
using platform::memory::pixel;

struct ReplayResult {
    int exitCode = -1;
    shell::Session session;  // as the program left it: its record, the kind of mouse, ...
    std::map<std::string, Frame> shots;  // every shot line, and "final"
    std::vector<platform::memory::Tone> tones;
    std::string output;  // what the program wrote to standard output
};

// A fresh machine and a fresh session, the script, then the program from start-up.
inline ReplayResult replay(const std::string& script, const platform::memory::Options& options = {}) {
    platform::memory::reset(options);
    std::string error;
    EXPECT_TRUE(platform::memory::appendScript(script, error)) << error;
    std::ostringstream out;
    ReplayResult result;
    result.exitCode = shell::runProgram(result.session, out);
    result.shots = platform::memory::shots();
    result.tones = platform::memory::tones();
    result.output = out.str();
    return result;
}

// Screen coordinates of the centre of menu button i (1 to 10).
inline std::string clickButton(int i) {
    return "click 555 " + std::to_string(55 + 35 * (i - 1)) + "\n";
}

// Counts the pixels of colour `c` in the rectangle, both corners included.
inline int countColour(const Frame& f, int x1, int y1, int x2, int y2, int c) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += pixel(f, x, y) == c;
    return n;
}

}  // namespace testing_support
