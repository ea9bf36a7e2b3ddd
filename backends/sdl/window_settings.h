// The window program's one user setting: whether full screen keeps whole
// scaling factors (`integer-scale`) instead of filling the screen. Read from,
// in order of precedence, the command line (`--integer-scale`), the
// environment (ASINCRONO_INTEGER_SCALE=1 or 0) and the settings file
// ($XDG_CONFIG_HOME/asincrono/asincrono.conf, else ~/.config/asincrono/asincrono.conf,
// a line `integer-scale = yes` or `no`; `#` starts a comment).
// SDL-free; the window backend reads windowSettings() when it places the picture.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace platform {

struct WindowSettings {
    bool integerScale = false;  // full screen: whole factors, black bars around
};

// The settings the window program runs with (defaults until configureWindow).
WindowSettings& windowSettings();

// A yes/no word (yes, no, true, false, on, off, 1, 0, si, sì; any case); nothing when it is none of them.
std::optional<bool> parseSwitch(const std::string& word);

// Applies a settings file's lines to `settings`. Each line that cannot be
// used is reported on `warnings` with its file name and line number, and skipped.
void readSettingsFile(std::istream& in, const std::string& name, WindowSettings& settings, std::ostream& warnings);

// Where the settings file is, from XDG_CONFIG_HOME and HOME (either may be
// null); empty when neither is set.
std::string settingsFilePath(const char* xdgConfigHome, const char* home);

// The whole reading: file, then environment value (may be null), then the
// arguments after the program's name. Unknown arguments are reported and ignored.
WindowSettings readWindowSettings(const std::vector<std::string>& arguments, const char* environmentValue,
                                  std::istream* file, const std::string& fileName, std::ostream& warnings);

// readWindowSettings over this process's own command line, environment and
// settings file, stored in windowSettings(); warnings go to `warnings`.
void configureWindow(int argc, const char* const* argv, std::ostream& warnings);

}  // namespace platform
