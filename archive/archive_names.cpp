#include "archive/archive_names.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>
#include <utility>

namespace archive {

namespace {

// The small letters of code page 437 above 127 that have a capital in it, and
// that capital. archive/ sees none of the drawing code, where the code page's
// table of characters lives, so the few pairs a name needs are here.
constexpr std::array<std::pair<unsigned char, unsigned char>, 8> accentedCapitals{{
    {0x81, 0x9A},  // ü Ü
    {0x82, 0x90},  // é É
    {0x84, 0x8E},  // ä Ä
    {0x86, 0x8F},  // å Å
    {0x87, 0x80},  // ç Ç
    {0x91, 0x92},  // æ Æ
    {0x94, 0x99},  // ö Ö
    {0xA4, 0xA5},  // ñ Ñ
}};

// "MAT" and the typed bytes up to the first byte 0; nothing when they hold a
// "/", which would make them a path rather than a name in the folder.
std::optional<std::string> typedFileName(std::string_view typed) {
    typed = typed.substr(0, typed.find('\0'));
    if (typed.find('/') != std::string_view::npos) return std::nullopt;
    return std::string(namePrefix) + std::string(typed);
}

// A plain file, or a link to one: what the loader reads.
bool isPlainFile(const std::string& name) {
    struct stat info {};
    return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The names of the plain files in the current folder, in byte order.
std::vector<std::string> plainFilesInFolder() {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator entries(".", error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        std::string name = entries->path().filename().string();
        if (isPlainFile(name)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

char capitalOf(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    if (b >= 'a' && b <= 'z') return static_cast<char>(b - 'a' + 'A');
    for (const auto& [small, capital] : accentedCapitals)
        if (b == small) return static_cast<char>(capital);
    return byte;
}

std::string inCapitals(std::string_view text) {
    std::string capitals(text);
    for (char& c : capitals) c = capitalOf(c);
    return capitals;
}

std::optional<std::string> savedFileName(std::string_view typed) {
    const std::optional<std::string> name = typedFileName(typed);
    if (!name) return std::nullopt;
    return inCapitals(*name);
}

std::optional<std::string> foundArchiveFile(std::string_view typed) {
    const std::optional<std::string> exact = typedFileName(typed);
    if (!exact) return std::nullopt;
    if (isPlainFile(*exact)) return exact;
    const std::string capitals = inCapitals(*exact);
    if (isPlainFile(capitals)) return capitals;
    for (const std::string& name : plainFilesInFolder())
        if (inCapitals(name) == capitals) return name;
    return std::nullopt;
}

bool archiveExists(std::string_view typed) {
    const std::optional<std::string> name = savedFileName(typed);
    return name && isPlainFile(*name);
}

std::vector<std::string> archiveNamesStartingWith(std::string_view typedPrefix) {
    const std::optional<std::string> start = savedFileName(typedPrefix);
    if (!start) return {};
    std::vector<std::string> found;
    for (const std::string& name : plainFilesInFolder())
        if (inCapitals(name).starts_with(*start)) found.push_back(name.substr(namePrefix.size()));
    std::stable_sort(found.begin(), found.end(),
                     [](const std::string& a, const std::string& b) { return inCapitals(a) < inCapitals(b); });
    return found;
}

}  // namespace archive
