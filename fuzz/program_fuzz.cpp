// The whole program on the in-memory machine, driven by fuzzed key and mouse
// input. The bytes are decoded into a replay script (see decodeScript) and the
// program runs from start-up until the script runs out (exit code 3) or the
// exit button is clicked (0). Any other end, a crash, an assertion or a
// sanitizer report is a finding; so is a file left in the working folder that
// is not an archive "MAT..." or a picture "SCHERMOnn.png", a tone other than
// 220 Hz for 100 or 400 ms (or a refusal's cut short by a click's), and
// an input field that no archive could store.
//
// The archive dialogs work in the current directory: the target moves once
// into a fresh temporary folder of its own and empties it before every input,
// so one input cannot load what an earlier one saved. Relative paths on the
// command line (corpus folders, the artifact prefix) are made absolute first,
// and crash files go to the folder the target was started in unless
// -artifact_prefix says otherwise.
//
// Set ASINCRONO_FUZZ_SCRIPT=FILE to have the decoded script written to FILE,
// for a look at an input or a replay with asincrono-replay.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "backends/memory/memory_backend.h"
#include "fuzz/fuzz_check.h"
#include "machine/keyboard.h"
#include "machine/program_exit.h"
#include "motor/motor_record.h"
#include "shell/main_program.h"

namespace {

namespace fs = std::filesystem;

// Inputs longer than this are cut: with every byte a command, one input then
// still runs in milliseconds.
constexpr std::size_t maxInputBytes = 1024;
// Once the script is spent and no key waits, a program that still delays can
// only be blinking a prompt or a warning until a key comes. The in-memory
// machine would let it blink for a minute of virtual time before it ends the
// run with code 3; that is most of an input's time, so the run ends with the
// same code after this much instead.
constexpr std::uint64_t idleBlinkMs = 2000;
// Waits beyond this much virtual time in all are dropped: a program may blink
// through every millisecond of them.
constexpr int maxWaitMs = 30000;

const char* const namedKeys[] = {"ESC",  "ENTER", "TAB", "BS",   "UP", "DOWN", "LEFT", "RIGHT",
                                 "HOME", "END",   "PGUP", "PGDN", "INS", "DEL", "F1",  "F2",
                                 "F3",   "F4",    "F5",  "F6",   "F7", "F8",   "F9",   "F10"};
const char* const buttonNames[] = {"left", "right", "middle"};
// The characters of a typed number, and Enter to end it.
const char numberKeys[] = "0123456789.E-+ \r";

// The first byte chooses the machine: 15 no graphics, 14 no mouse, otherwise
// an odd value a two-button mouse, an even one three buttons (low four bits).
platform::memory::Options machineFor(std::uint8_t b) {
    platform::memory::Options o;
    const int kind = b & 15;
    o.graphicsFail = kind == 15;
    o.mousePresent = kind != 14;
    o.mouseButtons = kind % 2 == 1 ? 2 : 3;
    return o;
}

// One line of the decoded script.
struct ScriptLine {
    std::string text;
    bool forTheMouse;  // a press or a click: handed over only while the program reads the mouse
};

// One command a byte, some with one or two argument bytes after it:
//   00-09  click menu button 1-10         0A-21  a named key (namedKeys)
//   22-7E  that character as a key        7F-8F  the next byte as a raw key byte
//   90-9F  move to X = b1*5/2, Y = b2*15/8
//   A0-A2  press left/right/middle        A3-A5  release left/right/middle
//   A6-AF  click at X = b1*5/2, Y = b2*15/8
//   B0-BF  wait b1*20 ms                  C0-FF  numberKeys[byte & 15]
// A command whose argument bytes are missing at the end is dropped, and so is
// a wait past maxWaitMs in all.
std::vector<ScriptLine> decodeScript(const std::uint8_t* data, std::size_t size) {
    std::vector<ScriptLine> lines;
    int waited = 0;
    auto add = [&lines](std::string text, bool forTheMouse = false) { lines.push_back({std::move(text), forTheMouse}); };
    auto key = [&add](int byte) { add("key #" + std::to_string(byte)); };
    auto point = [](std::uint8_t x, std::uint8_t y) { return std::to_string(x * 5 / 2) + " " + std::to_string(y * 15 / 8); };
    std::size_t i = 0;
    auto arg = [&](std::size_t n) { return i + n <= size; };
    while (i < size) {
        const int op = data[i++];
        if (op <= 0x09) {
            add("click 555 " + std::to_string(55 + 35 * op), true);
        } else if (op <= 0x21) {
            add(std::string("key ") + namedKeys[op - 0x0A]);
        } else if (op <= 0x7E) {
            key(op);
        } else if (op <= 0x8F) {
            if (!arg(1)) break;
            key(data[i++]);
        } else if (op <= 0x9F) {
            if (!arg(2)) break;
            add("move " + point(data[i], data[i + 1]));
            i += 2;
        } else if (op <= 0xA2) {
            add(std::string("press ") + buttonNames[op - 0xA0], true);
        } else if (op <= 0xA5) {
            add(std::string("release ") + buttonNames[op - 0xA3]);
        } else if (op <= 0xAF) {
            if (!arg(2)) break;
            add("click " + point(data[i], data[i + 1]), true);
            i += 2;
        } else if (op <= 0xBF) {
            if (!arg(1)) break;
            const int ms = data[i++] * 20;
            if (waited + ms > maxWaitMs) continue;
            waited += ms;
            add("wait " + std::to_string(ms));
        } else {
            key(static_cast<unsigned char>(numberKeys[op & 15]));
        }
    }
    return lines;
}

fs::path workFolder;
fs::path scriptCopy;  // where ASINCRONO_FUZZ_SCRIPT asks for the decoded script

void removeWorkFolder() {
    std::error_code ignored;
    fs::remove_all(workFolder, ignored);
}

void emptyWorkFolder() {
    for (const auto& entry : fs::directory_iterator(workFolder)) fs::remove_all(entry.path());
}

// The program may leave archives and pictures of the screen (F12,
// "SCHERMOnn.png"), and nothing else.
void checkWorkFolder() {
    for (const auto& entry : fs::directory_iterator(workFolder)) {
        const std::string name = entry.path().filename().string();
        const bool picture = name.rfind("SCHERMO", 0) == 0 && name.size() > 11 && name.ends_with(".png");
        if (!entry.is_regular_file() || (name.rfind("MAT", 0) != 0 && !picture))
            fuzz::fail("program: left '" + name + "' in the working folder");
    }
}

// The run's script, and since when the program has delayed with nothing more
// to come; both set anew for every input.
struct Run {
    std::vector<ScriptLine> script;
    bool idle = false;
    std::uint64_t idleSince = 0;
} run;

// Nothing more reaches a program that delays: the script is spent, or its next
// line is for the mouse, which a screen blinking for a key does not read.
bool nothingMoreToCome() {
    if (platform::queuedKeyCount() > 0) return false;
    const auto pending = static_cast<std::size_t>(platform::memory::pendingScriptLines());
    return pending == 0 || run.script[run.script.size() - pending].forTheMouse;
}

// Ends the run once the program has delayed for idleBlinkMs with nothing more
// to come.
void endIdleBlinking(int) {
    if (!nothingMoreToCome()) {
        run.idle = false;
        return;
    }
    const std::uint64_t now = platform::memory::clockMs();
    if (!run.idle) {
        run.idle = true;
        run.idleSince = now;
    } else if (now - run.idleSince >= idleBlinkMs) {
        throw platform::ProgramExit{3};
    }
}

// Every tone of the program: 220 Hz, 100 ms for a menu click, 400 ms for a
// refusal or a warning.
void checkTones() {
    for (const auto& t : platform::memory::tones()) {
        if (t.hz != 220 || (t.durationMs != 100 && t.durationMs != 400))
            fuzz::fail("program: a tone of " + std::to_string(t.hz) + " Hz for " + std::to_string(t.durationMs) +
                       " ms at " + std::to_string(t.startMs) + " ms");
    }
}

// The form and the load dialog let only values into the input fields that an
// archive can store, and texts it can hold.
void checkInputFields(motor::MotorRecord& r) {
    for (int field = 1; field <= motor::fieldCount; ++field) {
        const std::string where = "program: input field " + std::to_string(field);
        if (motor::isTextField(field)) {
            if (motor::textField(r, field).size() > archive::storedTextLength)
                fuzz::fail(where + " holds a text no archive holds");
            continue;
        }
        if (!fuzz::storable(motor::numericField(r, field))) fuzz::fail(where + " holds a value no archive stores");
    }
}

// Frees what an input leaves behind (its script, the machine's lines and
// tones, queued keys), so that every input frees as much as it allocates:
// whenever one allocates more, libFuzzer runs it again and then searches the
// whole heap for a leak, which cost a sixth of the time.
void forgetRun(const platform::memory::Options& options) {
    run = Run{};
    platform::memory::reset(options);  // the key queue with it
}

bool expectedExit(const platform::memory::Options& o, int code) {
    if (code == 3) return true;  // the script ran out
    if (o.graphicsFail) return code == 1;
    if (!o.mousePresent) return code == 2;
    return code == 0;
}

std::vector<std::string> arguments;
std::vector<char*> argumentPointers;

// libFuzzer reads its options after this, so paths can still be changed.
void makePathsAbsolute(int* argc, char*** argv, const fs::path& startFolder) {
    bool artifactPrefix = false;
    arguments.assign(*argv, *argv + *argc);
    for (std::size_t k = 1; k < arguments.size(); ++k) {
        std::string& a = arguments[k];
        for (const char* option :
             {"-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-features_dir=", "-merge_control_file="}) {
            const std::string o = option;
            if (a.rfind(o, 0) == 0 && a.size() > o.size() && a[o.size()] != '/') {
                const std::string value = a.substr(o.size());
                // A prefix ending in '/' names a folder; keep that slash.
                a = o + (startFolder / value).string();
            }
        }
        if (a.rfind("-artifact_prefix=", 0) == 0) artifactPrefix = true;
        if (!a.empty() && a[0] != '-' && a[0] != '/') a = (startFolder / a).string();
    }
    if (!artifactPrefix) arguments.push_back("-artifact_prefix=" + startFolder.string() + "/");
    argumentPointers.clear();
    for (auto& a : arguments) argumentPointers.push_back(a.data());
    argumentPointers.push_back(nullptr);
    *argc = static_cast<int>(arguments.size());
    *argv = argumentPointers.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const fs::path startFolder = fs::current_path();
    makePathsAbsolute(argc, argv, startFolder);
    if (const char* path = std::getenv("ASINCRONO_FUZZ_SCRIPT")) scriptCopy = startFolder / path;
    // In memory (/dev/shm) where the machine has it: every save syncs and
    // renames a file, which on a disk's file system cost a tenth of the time.
    for (const fs::path& base : {fs::path("/dev/shm"), fs::temp_directory_path()}) {
        std::string pattern = (base / "asincrono-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) continue;
        workFolder = pattern;
        break;
    }
    if (workFolder.empty()) fuzz::fail("program: cannot make a temporary folder");
    fs::current_path(workFolder);
    std::atexit(removeWorkFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (size > maxInputBytes) size = maxInputBytes;
    const platform::memory::Options options = machineFor(data[0]);
    run = Run{decodeScript(data + 1, size - 1)};
    std::string script;
    for (const auto& line : run.script) script += line.text + "\n";
    if (!scriptCopy.empty()) std::ofstream(scriptCopy) << script;

    emptyWorkFolder();
    platform::memory::reset(options);
    platform::memory::setShotHandler([](const std::string&, const platform::memory::Frame&) {});
    platform::memory::setDelayHandler(endIdleBlinking);
    std::string error;
    if (!platform::memory::appendScript(script, error)) fuzz::fail("program: the decoded script is refused: " + error);
    std::ostringstream out;
    shell::Session session;
    const int code = shell::runProgram(session, out);
    if (!expectedExit(options, code)) fuzz::fail("program: ended with exit code " + std::to_string(code));
    checkWorkFolder();
    checkTones();
    checkInputFields(session.record);
    forgetRun(options);
    return 0;
}
