// asincrono-replay: runs the real program on the in-memory machine, fed by a
// script, and writes the screenshots the script asks for.
//
//   asincrono-replay SCRIPT --out DIR [--no-mouse] [--no-graphics] [--buttons N]
//
// Exits with the program's exit code, or 3 when the script ran out while the
// program waited (DIR/final.png is then the last picture), 5 when standard
// output cannot be written, 64 for bad usage, an unreadable script or a script
// line it cannot read. Tones are printed one a line when the program ends. The
// script format is described in README.md.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "backends/memory/memory_backend.h"
#include "files/replace_file.h"
#include "gfx/png_writer.h"
#include "shell/main_program.h"
#include "tools/common/checked_output.h"

namespace {

constexpr int usageError = 64;
constexpr int outputError = 5;

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit would end the tool with SIGXFSZ at a write; ignored,
    // the write fails with EFBIG and is reported like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    CLI::App app{"Runs asincrono on a scripted in-memory machine and writes its screenshots."};
    std::string scriptPath;
    std::string outDir;
    bool noMouse = false;
    bool noGraphics = false;
    bool withPointer = false;
    int buttons = 3;
    app.add_option("SCRIPT", scriptPath, "script file, one command a line")->required();
    app.add_option("--out", outDir, "folder for the screenshots (made if missing)")->required();
    app.add_flag("--no-mouse", noMouse, "no mouse driver answers");
    app.add_flag("--no-graphics", noGraphics, "the graphics mode cannot be opened");
    app.add_option("--buttons", buttons, "buttons the mouse driver reports (2 or 3)")->check(CLI::IsMember({2, 3}));
    app.add_flag("--pointer", withPointer, "draw the mouse pointer into the screenshots");
    app.footer(
        "The script format (commands, key names, when each line reaches the program) is described\n"
        "in the Tools section of asincrono's README.md.\n"
        "Exit code: the program's own; 3 when the script ran out while the program waited;\n"
        "5 when standard output (the program's lines and the tone lines) cannot be written;\n"
        "64 for a wrong command line, an unreadable script or a script line it cannot read.");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : usageError;
    }

    std::ifstream scriptFile(scriptPath, std::ios::binary);
    if (!scriptFile) {
        std::cerr << "asincrono-replay: cannot read script '" << scriptPath << "'\n";
        return usageError;
    }
    std::ostringstream text;
    text << scriptFile.rdbuf();

    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        std::cerr << "asincrono-replay: cannot make folder '" << outDir << "': " << ec.message() << "\n";
        return usageError;
    }

    platform::memory::reset(platform::memory::Options{!noMouse, buttons, noGraphics});
    std::string error;
    if (!platform::memory::appendScript(text.str(), error)) {
        std::cerr << "asincrono-replay: " << scriptPath << ": " << error << "\n";
        return usageError;
    }
    bool shotFailed = false;
    platform::memory::setShotHandler([&](const std::string& name, const platform::memory::Frame& frame) {
        const platform::memory::Frame picture = withPointer ? platform::memory::currentFrame(true) : frame;
        const std::string path = (std::filesystem::path(outDir) / (name + ".png")).string();
        // Through a temporary and a rename: a link planted under the shot's
        // name is replaced, and a shot that cannot be written whole leaves
        // the earlier file as it was.
        const std::string png = platform::encodeIndexedPng(picture.data(), 640, 480);
        const files::ReplaceResult written = png.empty() ? files::ReplaceResult{files::Replaced::writeFailed, ENOMEM}
                                                         : files::replaceFile(path, png);
        if (!written) {
            std::cerr << "asincrono-replay: cannot write '" << path << "': " << std::strerror(written.error) << "\n";
            shotFailed = true;
        }
    });

    tools::CheckedOutput output(STDOUT_FILENO);
    std::ostream out(&output);
    const int code = shell::runProgram(out);
    for (const auto& tone : platform::memory::tones())
        out << "tone " << tone.hz << " Hz " << tone.durationMs << " ms at " << tone.startMs << " ms\n";
    out.flush();
    if (output.error() != 0) {
        std::cerr << "asincrono-replay: " << tools::outputFailure(output.error()) << "\n";
        return outputError;
    }
    if (shotFailed && code == 0) return 1;
    return code;
}
