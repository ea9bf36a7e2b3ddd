/*
 * Works out the window's setting from three sources and keeps the result in one process-wide
 * object. configureWindow gathers the arguments, the environment and the file and hands them to
 * readWindowSettings, which starts from the defaults and applies the weakest source first, so a
 * later one overwrites an earlier. A value that cannot be understood only draws a warning, leaving
 * what the weaker source chose.
 */
#include "backends/sdl/window_settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

namespace platform {

namespace {

constexpr const char* integerScaleOption = "--integer-scale";
constexpr const char* integerScaleVariable = "ASINCRONO_INTEGER_SCALE";
constexpr const char* integerScaleKey = "integer-scale";

std::string trimmed(const std::string& s) {
    // Stripping \r lets files with CRLF line ends work, since getline removes only the \n.
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

}  // namespace

WindowSettings& windowSettings() {
    static WindowSettings settings;
    return settings;
}

std::optional<bool> parseSwitch(const std::string& word) {
    std::string w = trimmed(word);
    // tolower needs a non-negative value, hence the unsigned char.
    std::transform(w.begin(), w.end(), w.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // In the default "C" locale tolower leaves the UTF-8 bytes of an accented letter alone, so
    // both cases of sì are listed.
    for (const char* yes : {"1", "yes", "true", "on", "si", "s\xC3\xAC", "s\xC3\x8C"})
        if (w == yes) return true;
    for (const char* no : {"0", "no", "false", "off"})
        if (w == no) return false;
    return std::nullopt;
}

void readSettingsFile(std::istream& in, const std::string& name, WindowSettings& settings, std::ostream& warnings) {
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string content = trimmed(line.substr(0, line.find('#')));
        if (content.empty()) continue;
        const auto equals = content.find('=');
        // Without an '=' the whole content becomes the key, so a bare "integer-scale" gets the
        // yes-or-no warning, not the unknown-setting one.
        const std::string key = trimmed(content.substr(0, equals));
        const std::optional<bool> value =
            equals == std::string::npos ? std::nullopt : parseSwitch(content.substr(equals + 1));
        if (key == integerScaleKey && value) {
            settings.integerScale = *value;
        } else if (key == integerScaleKey) {
            warnings << "asincrono: " << name << ":" << number << ": '" << integerScaleKey
                     << "' wants yes or no; line ignored\n";
        } else {
            warnings << "asincrono: " << name << ":" << number << ": unknown setting '" << key
                     << "' (the only one is '" << integerScaleKey << "'); line ignored\n";
        }
    }
}

std::string settingsFilePath(const char* xdgConfigHome, const char* home) {
    // A relative XDG_CONFIG_HOME is passed over and HOME is tried instead.
    if (xdgConfigHome != nullptr && *xdgConfigHome == '/') return std::string(xdgConfigHome) + "/asincrono/asincrono.conf";
    if (home != nullptr && *home != '\0') return std::string(home) + "/.config/asincrono/asincrono.conf";
    return "";
}

WindowSettings readWindowSettings(const std::vector<std::string>& arguments, const char* environmentValue,
                                  std::istream* file, const std::string& fileName, std::ostream& warnings) {
    WindowSettings settings;
    if (file != nullptr) readSettingsFile(*file, fileName, settings, warnings);
    if (environmentValue != nullptr) {
        if (const auto value = parseSwitch(environmentValue))
            settings.integerScale = *value;
        else
            warnings << "asincrono: " << integerScaleVariable << "='" << environmentValue
                     << "' wants 1 or 0; ignored\n";
    }
    for (const std::string& argument : arguments) {
        // The option can only switch the setting on; without it, the file's or environment's
        // choice stands.
        if (argument == integerScaleOption)
            settings.integerScale = true;
        else
            warnings << "asincrono: unknown argument '" << argument << "' ignored (the only option is "
                     << integerScaleOption << ")\n";
    }
    return settings;
}

void configureWindow(int argc, const char* const* argv, std::ostream& warnings) {
    // With argc 0 the min keeps the range empty instead of starting past its end.
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    const std::string path = settingsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    std::ifstream file;
    if (!path.empty()) file.open(path);
    // A file that did not open is passed as null, so a missing one gives no warning.
    windowSettings() = readWindowSettings(arguments, std::getenv(integerScaleVariable),
                                          file.is_open() ? &file : nullptr, path, warnings);
}

}  // namespace platform
