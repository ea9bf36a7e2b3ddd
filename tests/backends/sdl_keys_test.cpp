// What the window program makes of the host's keys and how it sounds the
// tone, without a display or an audio device: the key mapping (SDL2 key codes
// and modifiers to key-queue bytes, text input to code page 437) and the
// square-wave generator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/key_mapping.h"
#include "backends/sdl/square_wave.h"

using platform::SquareWave;
using platform::keys::KeyDown;

namespace {

std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (const int b : list) s += static_cast<char>(b);
    return s;
}

struct KeyCase {
    const char* name;
    KeyDown key;
    std::string expected;  // bytes queued by the key-down
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

namespace k = platform::keys;
constexpr bool shift = true, ctrl = true, alt = true, numLock = true;

const KeyCase keyCases[] = {
    // The ordinary control keys give their one byte.
    {"Enter", {k::enter}, "\r"},
    {"KeypadEnter", {k::keypadEnter}, "\r"},
    {"KeypadEnterWithNumLock", {k::keypadEnter, false, false, false, numLock}, "\r"},
    {"Escape", {k::escape}, "\x1B"},
    {"Backspace", {k::backspace}, "\b"},
    {"Tab", {k::tab}, "\t"},
    {"ShiftTabIsBackTab", {k::tab, shift}, bytes({0, 15})},
    // Extended keys: 0 and the PC scan code.
    {"Up", {k::up}, bytes({0, 72})},
    {"Down", {k::down}, bytes({0, 80})},
    {"Left", {k::left}, bytes({0, 75})},
    {"Right", {k::right}, bytes({0, 77})},
    {"Home", {k::home}, bytes({0, 71})},
    {"End", {k::end}, bytes({0, 79})},
    {"PageUp", {k::pageUp}, bytes({0, 73})},
    {"PageDown", {k::pageDown}, bytes({0, 81})},
    {"Insert", {k::insert}, bytes({0, 82})},
    {"Delete", {k::deleteKey}, bytes({0, 83})},
    {"ShiftUpIsUp", {k::up, shift}, bytes({0, 72})},
    {"CtrlLeftIsLeft", {k::left, false, ctrl}, bytes({0, 75})},
    {"F1", {k::f1}, bytes({0, 59})},
    {"F5", {k::f1 + 4}, bytes({0, 63})},
    {"F10", {k::f10}, bytes({0, 68})},
    {"F11IsNothing", {k::f10 + 1}, ""},
    {"F12", {k::f12}, bytes({0, 134})},
    // Ctrl+letter gives 1-26 (and swallows the letter's text).
    {"CtrlA", {'a', false, ctrl}, "\x01"},
    {"CtrlShiftC", {'c', shift, ctrl}, "\x03"},
    {"CtrlZ", {'z', false, ctrl}, "\x1A"},
    {"CtrlDigitIsNothing", {'1', false, ctrl}, ""},
    // Ctrl+Alt is AltGr on some systems: its character comes as text.
    {"CtrlAltLetterIsText", {'e', false, ctrl, alt}, ""},
    // Printable keys come only through text input.
    {"LetterIsText", {'a'}, ""},
    {"ShiftLetterIsText", {'a', shift}, ""},
    {"DigitIsText", {'7'}, ""},
    {"SpaceIsText", {' '}, ""},
    {"KeypadDigitWithNumLockIsText", {k::keypad1 + 7, false, false, false, numLock}, ""},
    {"KeypadPeriodWithNumLockIsText", {k::keypadPeriod, false, false, false, numLock}, ""},
    // Without Num Lock the keypad is a cursor block.
    {"Keypad8IsUp", {k::keypad1 + 7}, bytes({0, 72})},
    {"Keypad2IsDown", {k::keypad1 + 1}, bytes({0, 80})},
    {"Keypad4IsLeft", {k::keypad1 + 3}, bytes({0, 75})},
    {"Keypad6IsRight", {k::keypad1 + 5}, bytes({0, 77})},
    {"Keypad7IsHome", {k::keypad1 + 6}, bytes({0, 71})},
    {"Keypad1IsEnd", {k::keypad1}, bytes({0, 79})},
    {"Keypad9IsPageUp", {k::keypad9}, bytes({0, 73})},
    {"Keypad3IsPageDown", {k::keypad1 + 2}, bytes({0, 81})},
    {"Keypad0IsInsert", {k::keypad0}, bytes({0, 82})},
    {"KeypadPeriodIsDelete", {k::keypadPeriod}, bytes({0, 83})},
    {"Keypad5IsNothing", {k::keypad1 + 4}, ""},
    // Alt+Enter belongs to the window (full screen), never to the program.
    {"AltEnterIsNotAKey", {k::enter, false, false, alt}, ""},
    {"AltKeypadEnterIsNotAKey", {k::keypadEnter, false, false, alt}, ""},
};

class KeyDownTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyDownTest, QueuesTheBytesOfThePcKeyboard) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(k::keyDownBytes(c.key), c.expected);
    // A key that gives bytes by itself must not give its text as well.
    EXPECT_EQ(k::swallowsText(c.key), !c.expected.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyDownTest, ::testing::ValuesIn(keyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FullScreenToggleTest, OnlyAltEnter) {
    EXPECT_TRUE(k::isFullScreenToggle({k::enter, false, false, alt}));
    EXPECT_TRUE(k::isFullScreenToggle({k::keypadEnter, shift, false, alt}));
    EXPECT_FALSE(k::isFullScreenToggle({k::enter}));
    EXPECT_FALSE(k::isFullScreenToggle({k::enter, false, ctrl}));
    EXPECT_FALSE(k::isFullScreenToggle({k::escape, false, false, alt}));
}

struct TextCase {
    const char* name;
    std::string utf8;
    std::string expected;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

const TextCase textCases[] = {
    {"Letter", "a", "a"},
    {"CapitalAndDigits", "A380", "A380"},
    {"Punctuation", ".,-+?", ".,-+?"},
    {"Space", " ", " "},
    // The Italian keyboard's own keys arrive as their PC bytes.
    {"EGrave", "\xC3\xA8", bytes({138})},
    {"AGrave", "\xC3\xA0", bytes({133})},
    {"UGrave", "\xC3\xB9", bytes({151})},
    {"EAcute", "\xC3\xA9", bytes({130})},
    {"IGrave", "\xC3\xAC", bytes({141})},
    {"OGrave", "\xC3\xB2", bytes({149})},
    {"Degree", "\xC2\xB0", bytes({248})},
    // An input method may commit several characters at once.
    {"SeveralCharacters", "p\xC3\xB9 1", bytes({'p', 151, ' ', '1'})},
    // A character the PC set lacks is dropped, not turned into '?'.
    {"EuroIsDropped", "\xE2\x82\xAC", ""},
    {"EuroBetweenLetters", "a\xE2\x82\xAC" "b", "ab"},
    // Glyphs that share a byte with control keys would read as keys.
    {"SmileyIsDropped", "\xE2\x98\xBA", ""},
    {"HouseIsDropped", "\xE2\x8C\x82", ""},
    {"ControlCharacterIsDropped", "\t", ""},
    {"BrokenUtf8IsDropped", "\xC3", ""},
};

class TextInputTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextInputTest, GivesCodePage437Bytes) {
    const TextCase& c = GetParam();
    EXPECT_EQ(k::textInputBytes(c.utf8), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Text, TextInputTest, ::testing::ValuesIn(textCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Sign changes of a sample run, counting the start of the first period.
int edges(const std::vector<std::int16_t>& samples) {
    int count = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if ((samples[i] > 0) != (samples[i - 1] > 0)) ++count;
    return count;
}

TEST(SquareWaveTest, OneSecondOf220HzHas220Periods) {
    SquareWave wave(44100);
    std::vector<std::int16_t> samples(44100);
    wave.fill(samples.data(), samples.size(), 220, 1000);
    // 220 periods of a high half and a low half: 440 edges but the first.
    EXPECT_EQ(edges(samples), 439);
    for (const auto s : samples) EXPECT_TRUE(s == 1000 || s == -1000);
    // Each half period is 44100 / 440 = 100.2 samples long: 100 or 101.
    long high = 0;
    for (const auto s : samples) high += s > 0;
    EXPECT_NEAR(high, 22050, 101);
}

TEST(SquareWaveTest, StartsHighAtTheBeginningOfAPeriod) {
    SquareWave wave(8000);
    std::vector<std::int16_t> samples(40);
    wave.fill(samples.data(), samples.size(), 400, 5);  // 20 samples a period
    for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(samples[i], (i % 20) < 10 ? 5 : -5) << "sample " << i;
}

TEST(SquareWaveTest, BufferSizeDoesNotChangeTheWave) {
    SquareWave whole(44100), pieces(44100);
    std::vector<std::int16_t> a(10000), b(10000);
    whole.fill(a.data(), a.size(), 220, 3000);
    std::size_t done = 0;
    for (const std::size_t size : {1u, 7u, 512u, 333u, 4096u}) {
        pieces.fill(b.data() + done, size, 220, 3000);
        done += size;
    }
    pieces.fill(b.data() + done, b.size() - done, 220, 3000);
    EXPECT_EQ(a, b);
}

struct SilentCase {
    const char* name;
    int hz;
};

class SquareWaveSilenceTest : public ::testing::TestWithParam<SilentCase> {};

TEST_P(SquareWaveSilenceTest, WritesZeros) {
    SquareWave wave(44100);
    std::vector<std::int16_t> samples(1000, 77);
    wave.fill(samples.data(), samples.size(), GetParam().hz, 3000);
    for (const auto s : samples) EXPECT_EQ(s, 0);
}

INSTANTIATE_TEST_SUITE_P(Frequencies, SquareWaveSilenceTest,
                         ::testing::Values(SilentCase{"Off", 0}, SilentCase{"Negative", -220},
                                           SilentCase{"AboveHalfTheRate", 30000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SquareWaveTest, RestartAndSilenceBeginANewPeriod) {
    SquareWave wave(8000);
    std::vector<std::int16_t> first(15), again(20);
    wave.fill(first.data(), first.size(), 400, 5);  // stops in the low half
    wave.restart();
    wave.fill(again.data(), again.size(), 400, 5);
    EXPECT_EQ(again[0], 5);
    EXPECT_EQ(again[10], -5);
    wave.fill(first.data(), first.size(), 400, 5);
    wave.fill(again.data(), 1, 0, 5);  // silence in between
    wave.fill(again.data(), again.size(), 400, 5);
    EXPECT_EQ(again[0], 5);
    EXPECT_EQ(again[9], 5);
    EXPECT_EQ(again[10], -5);
}

}  // namespace
