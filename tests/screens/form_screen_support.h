// Helpers of the data-entry, results and archive dialog tests and of the
// program's key tests: key scripts for the form and the dialogs, archives of
// test motors, text read back from the picture glyph by glyph, frame
// outlines, tones, and a screen run on its own on the in-memory machine.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "archive/archive_format.h"
#include "backends/memory/memory_backend.h"
#include "gfx/font.h"
#include "gfx/graphics.h"
#include "machine/program_exit.h"
#include "motor/motor_record.h"
#include "screen_state.h"
#include "screens/data_entry_screen.h"

namespace form_testing {

using platform::memory::Frame;
using platform::memory::pixel;
using platform::memory::Tone;

// A click on menu button i (1 to 10) that reaches the menu itself: a click is
// handed over only when the program reads the mouse, so one given while a
// screen still runs waits for the menu. The waits keep the script's time of
// the lines after it where tests expect them.
inline std::string menuClick(int i) {
    return "wait 1\nclick 555 " + std::to_string(55 + 35 * (i - 1)) + "\nwait 301\n";
}

// Moves the form's highlight from field 1 down to `field`.
inline std::string downTo(int field) {
    std::string s;
    for (int i = 1; i < field; ++i) s += "key DOWN\n";
    return s;
}

// A dialog from the menu: the click, time for its animation to end, then what
// the user types and Enter.
inline std::string dialog(int button, const std::string& typed) {
    return menuClick(button) + "wait 1000\n" + (typed.empty() ? "" : "type " + typed + "\n") + "key ENTER\n";
}

// The archive of the motor `fill` sets, under another manufacturer when one
// is given.
inline std::string archiveOf(void (*fill)(motor::MotorRecord&), const std::string& manufacturer = "") {
    motor::MotorRecord r;
    fill(r);
    if (!manufacturer.empty()) r.manufacturer = manufacturer;
    std::ostringstream out;
    EXPECT_TRUE(archive::writeArchive(out, r));
    return out.str();
}

// The screen y of the prompt strip's top row: strip coordinates + 431.
constexpr int strip = 431;

// True when `text` stands with its top-left corner at screen (x, y) in
// `colour`: every ink pixel of every glyph has that colour and no other pixel
// of the character cells has it. Size 2 doubles each pixel.
inline testing::AssertionResult textAt(const Frame& f, int x, int y, const std::string& text, int colour,
                                       int size = 1) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto& g = platform::glyph(static_cast<std::uint8_t>(text[i]));
        for (int gy = 0; gy < 8 * size; ++gy)
            for (int gx = 0; gx < 8 * size; ++gx) {
                const int px = x + static_cast<int>(i) * 8 * size + gx;
                const int py = y + gy;
                if (px < 0 || px >= 640 || py < 0 || py >= 480) continue;
                const bool ink = (g[gy / size] >> (7 - gx / size)) & 1;
                if (ink != (pixel(f, px, py) == colour))
                    return testing::AssertionFailure()
                           << "\"" << text << "\" at (" << x << ", " << y << "): character " << i << " pixel ("
                           << px << ", " << py << ") has colour " << int(pixel(f, px, py)) << ", ink " << ink;
            }
    }
    return testing::AssertionSuccess();
}

// True when the four sides of the rectangle (x1, y1)-(x2, y2) are all `colour`.
inline testing::AssertionResult outlineIs(const Frame& f, int x1, int y1, int x2, int y2, int colour) {
    for (int x = x1; x <= x2; ++x)
        for (int y : {y1, y2})
            if (pixel(f, x, y) != colour)
                return testing::AssertionFailure() << "(" << x << ", " << y << ") is " << int(pixel(f, x, y));
    for (int y = y1; y <= y2; ++y)
        for (int x : {x1, x2})
            if (pixel(f, x, y) != colour)
                return testing::AssertionFailure() << "(" << x << ", " << y << ") is " << int(pixel(f, x, y));
    return testing::AssertionSuccess();
}

// The data-entry form's frame around field row y (a text field's is wider).
inline testing::AssertionResult fieldFrameIs(const Frame& f, int y, int colour) {
    int right = 300;
    for (int field = 1; field <= motor::fieldCount; ++field)
        if (screens::fieldRow[static_cast<std::size_t>(field)] == y) right = screens::fieldFrameRight(field);
    return outlineIs(f, 200, y - 4, right, y + 9, colour);
}

// Tones of that length, in order of their start.
inline int countTones(const std::vector<Tone>& tones, unsigned long long durationMs) {
    return static_cast<int>(std::count_if(tones.begin(), tones.end(), [&](const Tone& t) {
        return t.hz == 220 && t.durationMs == durationMs;
    }));
}

struct ScreenRun {
    bool returned = false;  // false: the script ran out while the screen waited
    std::map<std::string, Frame> shots;
    std::vector<Tone> tones;
    Frame final;  // the picture when it ended
};

// Runs `screen` alone on a fresh machine with the graphics open and the
// script appended. The motor record is left as the caller prepared it.
template <class Screen>
ScreenRun runScreen(Screen screen, const std::string& script) {
    platform::memory::reset();
    platform::InitGraph();
    std::string error;
    EXPECT_TRUE(platform::memory::appendScript(script, error)) << error;
    ScreenRun run;
    try {
        if constexpr (std::is_invocable_v<Screen, motor::MotorRecord&>)
            screen(screen_testing::record);
        else
            screen();
        run.returned = true;
    } catch (const platform::ProgramExit& e) {
        EXPECT_EQ(e.code, 3);
    }
    run.shots = platform::memory::shots();
    run.tones = platform::memory::tones();
    run.final = platform::memory::currentFrame();
    return run;
}

inline const Frame& shotNamed(const std::map<std::string, Frame>& shots, const std::string& name) {
    static const Frame blank(640 * 480, 0);
    auto it = shots.find(name);
    if (it == shots.end()) {
        ADD_FAILURE() << "no shot " << name;
        return blank;
    }
    return it->second;
}

}  // namespace form_testing
