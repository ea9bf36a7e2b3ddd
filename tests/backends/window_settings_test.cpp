// The window program's one setting, from the command line, the environment
// and the settings file, and what it says about what it cannot use.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "backends/sdl/window_settings.h"

using namespace platform;

namespace {

// One row of the table below. The name becomes the test's suffix, so it must be unique and made of
// letters, digits or underscores, as GoogleTest requires.
struct SettingsCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* environment;  // ASINCRONO_INTEGER_SCALE, or null
    const char* file;         // the settings file's text, or null when there is none
    bool integerScale;
    const char* warning;  // a part of what goes to standard error, "" for nothing
};

class WindowSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(WindowSettingsTest, ReadsInOrderOfPrecedence) {
    const SettingsCase& c = GetParam();
    // A std::string cannot be built from a null pointer, so a missing file gets an empty stream
    // here; the null stream pointer passed below is what marks it as missing.
    std::istringstream file(c.file != nullptr ? c.file : "");
    std::ostringstream warnings;
    // The file's name goes in beside its stream because warnings quote it: the bad value on the
    // second line must give "asincrono.conf:2:".
    const WindowSettings s =
        readWindowSettings(c.arguments, c.environment, c.file != nullptr ? &file : nullptr, "asincrono.conf", warnings);
    EXPECT_EQ(s.integerScale, c.integerScale);
    // Silence needs its own check: find("") succeeds in any string, so the search below would pass
    // whatever was written.
    if (*c.warning == '\0')
        EXPECT_EQ(warnings.str(), "");
    else
        EXPECT_NE(warnings.str().find(c.warning), std::string::npos) << warnings.str();
}

// A valid higher source wins even when it says no: "0" in the environment beats yes in the file.
// An unusable one gives way: "maybe" is warned about and the file's yes still counts.
INSTANTIATE_TEST_SUITE_P(
    Sources, WindowSettingsTest,
    ::testing::Values(
        SettingsCase{"Nothing", {}, nullptr, nullptr, false, ""},
        SettingsCase{"Option", {"--integer-scale"}, nullptr, nullptr, true, ""},
        SettingsCase{"Environment", {}, "1", nullptr, true, ""},
        SettingsCase{"FileYes", {}, nullptr, "# projector in room 12\n  integer-scale = yes  # sharp\n", true, ""},
        SettingsCase{"FileSi", {}, nullptr, "integer-scale=S\xC3\xAC\n", true, ""},
        SettingsCase{"EnvironmentOverridesFile", {}, "0", "integer-scale = yes\n", false, ""},
        SettingsCase{"OptionOverridesEnvironment", {"--integer-scale"}, "no", nullptr, true, ""},
        SettingsCase{"UnknownArgumentIgnored", {"--fast"}, nullptr, nullptr, false, "unknown argument '--fast'"},
        SettingsCase{"BadEnvironmentIgnored", {}, "maybe", "integer-scale = yes\n", true, "ASINCRONO_INTEGER_SCALE='maybe'"},
        SettingsCase{"BadValueNamesTheLine", {}, nullptr, "\ninteger-scale = big\n", false, "asincrono.conf:2:"},
        SettingsCase{"UnknownKeyNamesTheLine", {}, nullptr, "colours = 256\n", false, "unknown setting 'colours'"}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

TEST(WindowSettingsTest, SettingsFileFollowsTheDesktopConvention) {
    EXPECT_EQ(settingsFilePath("/x/config", "/home/ada"), "/x/config/asincrono/asincrono.conf");
    EXPECT_EQ(settingsFilePath(nullptr, "/home/ada"), "/home/ada/.config/asincrono/asincrono.conf");
    // A relative first folder counts as unset, giving the same path as null above.
    EXPECT_EQ(settingsFilePath("relative", "/home/ada"), "/home/ada/.config/asincrono/asincrono.conf");
    EXPECT_EQ(settingsFilePath(nullptr, nullptr), "");
}

}  // namespace
