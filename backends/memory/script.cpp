/*
 * Turns replay script text into a queue of timed commands. Each line is split into a verb and its
 * words, readCommand fills in a command from them or returns the reason it cannot, and key names
 * become keyboard bytes on the way. A running time, moved on only by waits, is stamped on every
 * command. The commands gather in a local queue and reach the caller's queue only after the last
 * line has been read, so a bad line leaves the caller's script untouched.
 */
#include "backends/memory/script.h"

#include <charconv>
#include <map>
#include <sstream>
#include <system_error>
#include <vector>

#include "gfx/cp437.h"
#include "machine/keyboard.h"

namespace platform::memory {

namespace {

// No word means the left button; -1 marks an unknown word, which readCommand turns into an error.
int buttonNumber(const std::string& word) {
    if (word.empty() || word == "left") return 0;
    if (word == "right") return 1;
    if (word == "middle") return 2;
    return -1;
}

// The bytes a key name stands for, or an empty text when it is not a key name.
std::string keyBytes(const std::string& name) {
    static const std::map<std::string, std::string> named{
        {"ESC", std::string(1, static_cast<char>(keyEscape))},
        {"ENTER", std::string(1, static_cast<char>(keyEnter))},
        {"TAB", std::string(1, static_cast<char>(keyTab))},
        {"BS", std::string(1, static_cast<char>(keyBackspace))},
        {"UP", extendedKey(scanUp)},         {"DOWN", extendedKey(scanDown)},
        {"LEFT", extendedKey(scanLeft)},     {"RIGHT", extendedKey(scanRight)},
        {"HOME", extendedKey(scanHome)},     {"END", extendedKey(scanEnd)},
        {"PGUP", extendedKey(scanPageUp)},   {"PGDN", extendedKey(scanPageDown)},
        {"INS", extendedKey(scanInsert)},    {"DEL", extendedKey(scanDelete)},
    };
    if (auto it = named.find(name); it != named.end()) return it->second;
    if (name.size() >= 2 && name[0] == 'F') {
        // atoi stops at the first non-digit, so the number is spelled out again and compared: F5
        // passes, while F05 and F5x do not. F10 gives scanF1 + 9.
        const int n = std::atoi(name.c_str() + 1);
        if (n >= 1 && n <= 10 && name == "F" + std::to_string(n))
            return extendedKey(static_cast<std::uint8_t>(scanF1 + (n - 1)));
        if (name == "F12") return extendedKey(scanF12);
    }
    // A lone # is too short for this branch and is read as the character itself.
    if (name.size() >= 2 && name[0] == '#') {
        const std::string digits = name.substr(1);
        // At most three digits keeps stoi from overflowing. #65 gives the byte 65, #256 is
        // refused, and #0 gives one zero byte, which is not the empty text that means failure.
        if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() <= 3) {
            const int n = std::stoi(digits);
            if (n <= 255) return std::string(1, static_cast<char>(n));
        }
        return {};
    }
    // The length is tested after conversion, so è, two bytes in UTF-8, counts as one key.
    const std::string bytes = utf8ToCp437(name);
    if (bytes.size() == 1) return bytes;
    return {};
}

// A whole number in decimal, with an optional minus sign, and nothing else.
bool parseInt(const std::string& word, int& value) {
    const char* end = word.data() + word.size();
    // from_chars also fails on a number too large for int, and the check on stop refuses trailing
    // text such as 12px.
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    return error == std::errc() && stop == end;
}

// The command of one line: its verb, its words after the verb, and (for
// `type`) the rest of the line. Empty when it reads, else why it does not.
std::string readCommand(const std::string& verb, const std::vector<std::string>& args, const std::string& rest,
                        Command& c) {
    if (verb == "key") {
        if (args.empty()) return "key needs at least one key name";
        c.kind = Command::keys;
        for (const auto& a : args) {
            const std::string b = keyBytes(a);
            if (b.empty()) return "unknown key name '" + a + "'";
            c.bytes += b;
        }
    } else if (verb == "type") {
        c.kind = Command::keys;
        c.bytes = utf8ToCp437(rest);
        if (c.bytes.empty()) return "type needs text";
    } else if (verb == "move" || verb == "click") {
        c.kind = verb == "move" ? Command::move : Command::click;
        if (args.size() != 2 || !parseInt(args[0], c.x) || !parseInt(args[1], c.y)) return verb + " needs X and Y";
    } else if (verb == "press" || verb == "release") {
        c.kind = verb == "press" ? Command::press : Command::release;
        if (args.size() > 1) return verb + " takes at most one button name";
        c.button = buttonNumber(args.empty() ? std::string() : args[0]);
        // args[0] exists here, because a missing name has already given button 0.
        if (c.button < 0) return "unknown button '" + args[0] + "'";
    } else if (verb == "wait") {
        c.kind = Command::wait;
        // Refusing negative waits keeps the times from running backwards; the machine looks only
        // at the front command to see what is due.
        if (args.size() != 1 || !parseInt(args[0], c.ms) || c.ms < 0) return "wait needs milliseconds";
    } else if (verb == "close") {
        c.kind = Command::close;
        if (!args.empty()) return "close takes no arguments";
    } else if (verb == "shot") {
        c.kind = Command::shot;
        if (args.size() != 1 || args[0].find('/') != std::string::npos || args[0] == ".." || args[0] == ".")
            return "shot needs one plain name";
        c.name = args[0];
    } else {
        return "unknown command '" + verb + "'";
    }
    return {};
}

}  // namespace

bool parseScript(const std::string& text, std::uint64_t start, std::deque<Command>& commands, std::uint64_t& end,
                 std::string& error) {
    std::deque<Command> parsed;
    std::uint64_t time = start;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // In text with CRLF line ends getline leaves the carriage return, which `type` would
        // otherwise type.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line.substr(first));
        std::string verb;
        words >> verb;
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        // What `type` types: everything after the one character that follows the verb.
        const auto restStart = first + verb.size();
        // With two spaces after `type`, the second is typed. A bare verb ends at the line's end
        // and gets an empty rest.
        const std::string rest = restStart < line.size() ? line.substr(restStart + 1) : std::string();
        Command c{};
        if (const std::string why = readCommand(verb, args, rest, c); !why.empty()) {
            error = "line " + std::to_string(number) + ": " + why + ": " + line;
            return false;
        }
        // The wait is added before the stamp: from a start of 500, `wait 100` and the `shot` after
        // it both get 600.
        if (c.kind == Command::wait) time += static_cast<std::uint64_t>(c.ms);
        c.at = time;
        parsed.push_back(std::move(c));
    }
    for (auto& c : parsed) commands.push_back(std::move(c));
    // A wait on the last line counts too, so text appended later starts after it.
    end = time;
    return true;
}

}  // namespace platform::memory
