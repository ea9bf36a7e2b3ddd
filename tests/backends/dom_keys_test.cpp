// The web page's keys: a DOM key-down (KeyboardEvent.key and modifiers) must
// queue the very bytes the window queues for the same key, through the one
// key table of key_mapping.
#include <gtest/gtest.h>

#include <string>

#include "backends/key_mapping.h"

namespace {

namespace k = platform::keys;
using k::DomKeyDown;

// Builds a string from byte values, zeros included: the extended keys start with byte 0, and a
// plain literal such as "\0H" would convert to an empty std::string. Values above 127, such as
// 138, keep their eight bits through the cast to char.
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (const int b : list) s += static_cast<char>(b);
    return s;
}

// One key press and the bytes it must queue. The braces of `key` take the key's text, then shift,
// ctrl and alt by position; an empty `expected` means that the press queues nothing.
struct DomCase {
    const char* name;
    DomKeyDown key;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of DomCase;
// a failure then shows the case's name instead of a dump of the object.
void PrintTo(const DomCase& c, std::ostream* os) { *os << c.name; }

// All three are plain true, so the position in the braces decides which modifier is held, not the
// name: {"c", ctrl} would press shift.
constexpr bool shift = true, ctrl = true, alt = true;

// Extended keys give 0 and then a second byte, so F1 to F10 run from 59 to 59 + 9 = 68. A
// character arrives as UTF-8 and leaves as one byte: C3 A8 (è) becomes 138. Ctrl with a letter
// gives its place in the alphabet, c being 3, with or without shift. F0 and F01 check that a name
// is not read loosely as F and a number.
const DomCase domCases[] = {
    {"Enter", {"Enter"}, "\r"},
    {"Escape", {"Escape"}, "\x1B"},
    {"Backspace", {"Backspace"}, "\b"},
    {"Tab", {"Tab"}, "\t"},
    {"ShiftTabIsBackTab", {"Tab", shift}, bytes({0, 15})},
    {"Up", {"ArrowUp"}, bytes({0, 72})},
    {"Down", {"ArrowDown"}, bytes({0, 80})},
    {"Left", {"ArrowLeft"}, bytes({0, 75})},
    {"Right", {"ArrowRight"}, bytes({0, 77})},
    {"Home", {"Home"}, bytes({0, 71})},
    {"End", {"End"}, bytes({0, 79})},
    {"PageUp", {"PageUp"}, bytes({0, 73})},
    {"PageDown", {"PageDown"}, bytes({0, 81})},
    {"Insert", {"Insert"}, bytes({0, 82})},
    {"Delete", {"Delete"}, bytes({0, 83})},
    {"F1", {"F1"}, bytes({0, 59})},
    {"F10", {"F10"}, bytes({0, 68})},
    {"F11IsNothing", {"F11"}, ""},
    {"F0IsNothing", {"F0"}, ""},
    {"F01IsNothing", {"F01"}, ""},
    {"Digit", {"7"}, "7"},
    {"Letter", {"a"}, "a"},
    {"CapitalLetter", {"A", shift}, "A"},
    {"Space", {" "}, " "},
    {"Point", {"."}, "."},
    {"AccentedIsItsPcByte", {"\xC3\xA8"}, bytes({138})},
    {"DegreeSign", {"\xC2\xB0"}, bytes({248})},
    {"CharacterOutsideTheSetIsDropped", {"\xE2\x82\xAC"}, ""},
    {"CtrlLetterIsControlByte", {"c", false, ctrl}, bytes({3})},
    {"CtrlShiftLetterIsControlByte", {"C", shift, ctrl}, bytes({3})},
    {"AltGrCharacterIsTheCharacter", {"@", false, ctrl, alt}, "@"},
    {"AltEnterIsNotAKey", {"Enter", false, false, alt}, ""},
    {"ModifierAloneIsNothing", {"Shift", shift}, ""},
    {"DeadKeyIsNothing", {"Dead"}, ""},
    {"UnidentifiedIsNothing", {"Unidentified"}, ""},
    {"EmptyIsNothing", {""}, ""},
};

class DomKeys : public ::testing::TestWithParam<DomCase> {};

TEST_P(DomKeys, GiveTheWindowsBytes) { EXPECT_EQ(k::domKeyBytes(GetParam().key), GetParam().expected); }

// The case names become part of the test names, so each must be unique and hold only letters,
// digits and underscores. These run as Keys/DomKeys, apart from the plain DomKeys tests below.
INSTANTIATE_TEST_SUITE_P(Keys, DomKeys, ::testing::ValuesIn(domCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every named key the page knows is the window's key of the same meaning.
TEST(DomKeys, NamedKeysAreTheWindowsKeys) {
    const struct {
        const char* dom;
        int keycode;
    } same[] = {{"Enter", k::enter},   {"Escape", k::escape}, {"ArrowUp", k::up},      {"ArrowDown", k::down},
                {"ArrowLeft", k::left}, {"ArrowRight", k::right}, {"Home", k::home}, {"End", k::end},
                {"PageUp", k::pageUp}, {"PageDown", k::pageDown}, {"F1", k::f1},    {"F10", k::f10}, {"F12", k::f12}};
    for (const auto& s : same) {
        EXPECT_EQ(k::fromDomKey({s.dom}).keycode, s.keycode) << s.dom;
        // Compares the page's path with the window's own, so a change to the bytes of one alone
        // fails here.
        EXPECT_EQ(k::domKeyBytes({s.dom}), k::keyDownBytes({s.keycode})) << s.dom;
    }
}

TEST(DomKeys, AltEnterTogglesFullScreen) {
    // The table above expects no bytes for this same press, so the toggle does not also reach the
    // program as Enter.
    EXPECT_TRUE(k::isDomFullScreenToggle({"Enter", false, false, alt}));
    EXPECT_FALSE(k::isDomFullScreenToggle({"Enter"}));
    EXPECT_FALSE(k::isDomFullScreenToggle({"a", false, false, alt}));
}

// `browsers` is true where the press is left to the browser and false where it is the program's or
// plain typing.
struct ShortcutCase {
    const char* name;
    DomKeyDown key;
    bool browsers;
};

void PrintTo(const ShortcutCase& c, std::ostream* os) { *os << c.name; }

// Shift changes the key's text, so Ctrl+R is tested as "r" and, with shift, as "R". Ctrl with alt
// counts as AltGr, which makes "0" a character and not a zoom reset. Ctrl+C must stay false, since
// domCases expects byte 3 from it.
const ShortcutCase shortcutCases[] = {
    {"F5Reloads", {"F5"}, true},
    {"CtrlF5Reloads", {"F5", false, ctrl}, true},
    {"ShiftF5Reloads", {"F5", shift}, true},
    {"F11FullScreen", {"F11"}, true},
    {"CtrlPlusZooms", {"+", false, ctrl}, true},
    {"CtrlShiftPlusZooms", {"+", shift, ctrl}, true},
    {"CtrlEqualsZooms", {"=", false, ctrl}, true},
    {"CtrlMinusZooms", {"-", false, ctrl}, true},
    {"CtrlUnderscoreZooms", {"_", shift, ctrl}, true},
    {"CtrlZeroResetsZoom", {"0", false, ctrl}, true},
    {"CtrlRReloads", {"r", false, ctrl}, true},
    {"CtrlShiftRReloads", {"R", shift, ctrl}, true},
    {"CtrlLAddressBar", {"l", false, ctrl}, true},
    {"CtrlFFinds", {"f", false, ctrl}, true},
    {"CtrlTNewTab", {"t", false, ctrl}, true},
    {"CtrlShiftTReopensTab", {"T", shift, ctrl}, true},
    {"CtrlWClosesTab", {"w", false, ctrl}, true},
    {"CtrlCIsTheProgramsByte", {"c", false, ctrl}, false},
    {"CtrlOneIsNot", {"1", false, ctrl}, false},
    {"PlusAloneIsTyped", {"+"}, false},
    {"RAloneIsTyped", {"r"}, false},
    {"ZeroAloneIsTyped", {"0"}, false},
    {"AltGrZeroIsACharacter", {"0", false, ctrl, alt}, false},
    {"F1IsTheProgramsHelpKey", {"F1"}, false},
    {"F10IsTheProgramsKey", {"F10"}, false},
    {"F12IsTheProgramsPicture", {"F12"}, false},
    {"CtrlArrowIsNot", {"ArrowLeft", false, ctrl}, false},
};

class DomShortcuts : public ::testing::TestWithParam<ShortcutCase> {};

TEST_P(DomShortcuts, StayTheBrowsers) { EXPECT_EQ(k::isDomBrowserShortcut(GetParam().key), GetParam().browsers); }

INSTANTIATE_TEST_SUITE_P(Keys, DomShortcuts, ::testing::ValuesIn(shortcutCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
