// Helpers of the plot screen tests: a motor record prepared as leaving the
// data-entry form would leave it, a screen run on the in-memory machine with
// a script, the design's mapping written out independently, and text read
// back from the picture glyph by glyph.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <type_traits>

#include "backends/memory/memory_backend.h"
#include "gfx/font.h"
#include "gfx/graphics.h"
#include "machine/keyboard.h"
#include "machine/program_exit.h"
#include "model/motor_model.h"
#include "motor/consistency_checks.h"
#include "motor/motor_record.h"
#include "motor/number_text.h"
#include "screen_state.h"

namespace plot_testing {

using platform::memory::Frame;
using platform::memory::pixel;
using motor::Real;

// The sample motor with every current and power multiplied by `scale` and the
// stator resistance divided by it: the same machine, `scale` times the size.
// The field texts and values are then made as the form leaves them, the
// checks run, and the model is computed. A fresh machine, graphics open.
inline void prepareMotor(Real scale = 1) {
    platform::memory::reset();
    screen_testing::record = motor::MotorRecord{};
    auto& r = screen_testing::record;
    motor::initSampleMotor(r);
    for (Real* field : {&r.ratedPower, &r.ratedCurrent, &r.noLoadCurrent, &r.noLoadPower, &r.reducedCurrent,
                        &r.reducedPower, &r.scCurrent, &r.scPower})
        *field *= scale;
    r.statorResistance /= scale;
    for (int i = 1; i <= motor::fieldCount; ++i) {
        if (motor::isTextField(i)) {
            r.fieldText[static_cast<std::size_t>(i)] = motor::textField(r, i);
            continue;
        }
        auto& text = r.fieldText[static_cast<std::size_t>(i)];
        text = motor::scientificText(motor::numericField(r, i), 10);
        ASSERT_TRUE(motor::parseNumber(text, motor::numericField(r, i))) << text;
    }
    motor::checkMotorData(r);
    ASSERT_EQ(r.dataValid, 1) << "rule " << r.errorCode;
    ASSERT_TRUE(model::computeMotorModel(r));
    platform::InitGraph();
}

// A motor typed into the form as the twenty field texts (entries 1 to 20,
// entry 0 unused), with the checks passed and the model computed. A fresh
// machine, graphics open.
inline void prepareMotorFromTexts(const std::array<std::string, motor::fieldCount + 1>& texts) {
    platform::memory::reset();
    screen_testing::record = motor::MotorRecord{};
    auto& r = screen_testing::record;
    motor::initSampleMotor(r);
    for (int i = 1; i <= motor::fieldCount; ++i) {
        const auto& text = texts[static_cast<std::size_t>(i)];
        r.fieldText[static_cast<std::size_t>(i)] = text;
        if (motor::isTextField(i))
            motor::textField(r, i) = text;
        else
            ASSERT_TRUE(motor::parseNumber(text, motor::numericField(r, i))) << text;
    }
    motor::checkMotorData(r);
    ASSERT_EQ(r.dataValid, 1) << "rule " << r.errorCode;
    ASSERT_TRUE(model::computeMotorModel(r));
    platform::InitGraph();
}

// Runs `screen` with the script appended. True when the screen returned by
// itself, false when the script ran out while it waited.
template <class Screen>
bool runScreen(Screen screen, const std::string& script) {
    std::string error;
    EXPECT_TRUE(platform::memory::appendScript(script, error)) << error;
    try {
        if constexpr (std::is_invocable_v<Screen, motor::MotorRecord&, screens::ReadingCursor&>)
            screen(screen_testing::record, screen_testing::cursor);
        else if constexpr (std::is_invocable_v<Screen, motor::MotorRecord&>)
            screen(screen_testing::record);
        else
            screen();
    } catch (const platform::ProgramExit& e) {
        EXPECT_EQ(e.code, 3);
        return false;
    }
    return true;
}

inline const Frame& shot(const std::string& name) {
    const auto& shots = platform::memory::shots();
    auto it = shots.find(name);
    if (it == shots.end()) {
        ADD_FAILURE() << "no shot " << name;
        static const Frame blank(640 * 480, 0);
        return blank;
    }
    return it->second;
}

// The mapping of the design, written out again: Round((v - vMin) * span /
// (vMax - vMin) + origin), halves away from zero.
inline int mapped(Real v, Real vMin, Real vMax, Real span, Real origin) {
    return static_cast<int>(std::round((v - vMin) * span / (vMax - vMin) + origin));
}

// The text of `count` characters drawn in colour `ink` with its top-left
// corner at screen pixel (x, y), read back glyph by glyph ('?' where no glyph
// matches). Printable ASCII wins over other codes with the same bitmap.
inline std::string readText(const Frame& f, int x, int y, int count, int ink) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        platform::GlyphRows rows{};
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if (pixel(f, x + 8 * i + col, y + row) == ink)
                    rows[static_cast<std::size_t>(row)] |= static_cast<std::uint8_t>(0x80 >> col);
        char found = '?';
        for (int pass = 0; pass < 2 && found == '?'; ++pass)
            for (int c = pass == 0 ? 32 : 0; c < (pass == 0 ? 127 : 256); ++c)
                if (platform::glyph(static_cast<std::uint8_t>(c)) == rows) {
                    found = static_cast<char>(c);
                    break;
                }
        text += found;
    }
    return text;
}

inline std::string readText(const Frame& f, int x, int y, const std::string& like, int ink) {
    return readText(f, x, y, static_cast<int>(like.size()), ink);
}

// Whether every ink pixel of `text`, drawn with its top-left corner at (x, y),
// has colour `ink` in the frame; other pixels may be anything (for labels that
// touch an axis or a neighbouring label).
inline bool inkAt(const Frame& f, int x, int y, const std::string& text, int ink) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto& rows = platform::glyph(static_cast<std::uint8_t>(text[i]));
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if (((rows[static_cast<std::size_t>(row)] >> (7 - col)) & 1) &&
                    pixel(f, x + 8 * static_cast<int>(i) + col, y + row) != ink)
                    return false;
    }
    return true;
}

// A cursor walk: the keys, the entry the cursor must end on and the number of
// refusal tones on the way.
struct MoveCase {
    const char* name;
    std::string script;
    int entry;
    int tones;
};

inline void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

// Pixels of colour `c` in the rectangle, both corners included.
inline int countColour(const Frame& f, int x1, int y1, int x2, int y2, int c) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += pixel(f, x, y) == c;
    return n;
}

// Pixels that differ between two frames in the rectangle, both corners included.
inline int countDifferences(const Frame& a, const Frame& b, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += pixel(a, x, y) != pixel(b, x, y);
    return n;
}

// The reading cursor's light-magenta cross centred on (px, py), arms 9
// pixels long, and no other light-magenta pixel in the work area.
inline ::testing::AssertionResult crossAt(const Frame& f, int px, int py, int entry) {
    for (int d = -9; d <= 9; ++d)
        if (pixel(f, px + d, py) != platform::LightMagenta || pixel(f, px, py + d) != platform::LightMagenta)
            return ::testing::AssertionFailure() << "no cross arm at offset " << d << " of entry " << entry;
    if (countColour(f, 0, 0, 469, 430, platform::LightMagenta) != 37)
        return ::testing::AssertionFailure() << "other light-magenta pixels besides the cross";
    return ::testing::AssertionSuccess();
}

// Whether colour `c` is within two pixels of (x, y): a dotted line drawn
// from a curve's end covers the curve's last two pixels.
inline bool nextTo(const Frame& f, int x, int y, int c) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if ((dx != 0 || dy != 0) && pixel(f, x + dx, y + dy) == c) return true;
    return false;
}

// The refusal tones logged so far (220 Hz, 400 ms each).
inline int refusalTones() {
    int n = 0;
    for (const auto& t : platform::memory::tones()) {
        EXPECT_EQ(t.hz, 220);
        EXPECT_EQ(t.durationMs, 400u);
        ++n;
    }
    return n;
}

// A script line with `n` presses of one key.
inline std::string keys(const std::string& name, int n) {
    if (n <= 0) return "";
    std::string line = "key";
    for (int i = 0; i < n; ++i) line += " " + name;
    return line + "\n";
}

}  // namespace plot_testing
