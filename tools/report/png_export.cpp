// Pictures for lab reports: the results table, the finished circle diagram
// with its cursor on entry 81, the mechanical characteristic with its cursor
// on entry 110, and the two curve screens, each as a 640x480 PNG with the menu
// panel beside it as a user sees it.
//
// Every picture is drawn by the program's own code on the in-memory machine,
// into a canvas of its own: the menu draws its panel with every button up,
// then the screen draws the motor in the work area with the keys it needs
// already queued, and the picture is what the canvas holds where the screen
// waits for its next key.
#include <signal.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <future>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "png_export.h"

#include "backends/memory/memory_backend.h"
#include "files/replace_file.h"
#include "gfx/canvas.h"
#include "gfx/graphics.h"
#include "gfx/png_writer.h"
#include "machine/keyboard.h"
#include "machine/program_exit.h"
#include "motor/motor_record.h"
#include "screens/circle_diagram_screen.h"
#include "screens/mechanical_screen.h"
#include "screens/power_curves_screen.h"
#include "screens/results_screen.h"
#include "screens/slip_pf_efficiency_screen.h"
#include "shell/menu.h"

namespace report {

namespace {

struct Picture {
    const char* file;
    void (*screen)(const motor::MotorRecord&, screens::ReadingCursor&);
    int constructionKeys;  // keys queued before the screen opens
};

// The circle diagram needs its seven construction keys to reach the reading
// phase; the other screens are complete when they first wait.
constexpr Picture pictures[] = {
    {"results.png", [](const motor::MotorRecord& r, screens::ReadingCursor&) { screens::showResultsScreen(r); }, 0},
    {"circle_diagram.png", screens::showCircleDiagram, 7},
    {"mechanical_characteristic.png", screens::showMechanicalCharacteristic, 0},
    {"slip_pf_efficiency.png",
     [](const motor::MotorRecord& r, screens::ReadingCursor&) { screens::showSlipPfEfficiency(r); }, 0},
    {"power_curves.png", [](const motor::MotorRecord& r, screens::ReadingCursor&) { screens::showPowerCurves(r); },
     0},
};

// The work area, (0, 0)-(469, 430): left of the menu panel, above the prompt
// strip.
constexpr int workAreaWidth = 470;
constexpr int workAreaHeight = 431;

// The part of the screen that is written, made `scale` times larger by
// repeating each pixel.
std::vector<std::uint8_t> framePixels(const std::uint8_t* screen, const PictureOptions& options, int& width,
                                      int& height) {
    const int sourceWidth = options.cropWork ? workAreaWidth : platform::screenWidth;
    const int sourceHeight = options.cropWork ? workAreaHeight : platform::screenHeight;
    width = sourceWidth * options.scale;
    height = sourceHeight * options.scale;
    const auto rowBytes = static_cast<std::size_t>(width);
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(height));
    // Each source row is widened once, then copied for the other rows it covers.
    for (int sy = 0; sy < sourceHeight; ++sy) {
        const std::uint8_t* sourceRow = screen + static_cast<std::size_t>(sy) * platform::screenWidth;
        std::uint8_t* row = pixels.data() + static_cast<std::size_t>(sy) * static_cast<std::size_t>(options.scale) * rowBytes;
        if (options.scale == 1) {
            std::memcpy(row, sourceRow, rowBytes);
            continue;
        }
        for (int x = 0; x < sourceWidth; ++x)
            std::memset(row + static_cast<std::size_t>(x) * static_cast<std::size_t>(options.scale), sourceRow[x],
                        static_cast<std::size_t>(options.scale));
        for (int copy = 1; copy < options.scale; ++copy) std::memcpy(row + static_cast<std::size_t>(copy) * rowBytes, row, rowBytes);
    }
    return pixels;
}

// Runs the screen until the script runs out where it waits; true when it did.
bool runUntilWaiting(const Picture& picture, const motor::MotorRecord& r) {
    screens::ReadingCursor cursor;
    try {
        picture.screen(r, cursor);
    } catch (const platform::ProgramExit&) {
        return true;
    }
    return false;  // the screen returned without waiting
}

// Why the pictures cannot be drawn with these data and options, or nothing.
std::string refusal(const motor::MotorRecord& r, const PictureOptions& options) {
    if (r.dataValid != 1) return "the motor data are not valid; no pictures drawn";
    if (options.scale < 1 || options.scale > maxPictureScale)
        return "the scale must be 1 to " + std::to_string(maxPictureScale);
    return {};
}

// Draws one picture into its own canvas: the menu panel, then the screen with
// the keys it needs queued, up to where it waits for its next key. False with
// the reason when the screen did not wait.
bool drawPicture(const Picture& picture, const motor::MotorRecord& r, platform::Canvas& into, std::string& error) {
    platform::memory::reset();
    const platform::DrawingTarget target(into);
    shell::drawMenu();
    for (int i = 0; i < picture.constructionKeys; ++i) platform::queueKeyByte(' ');
    if (runUntilWaiting(picture, r)) return true;
    error = std::string("the screen of ") + picture.file + " did not wait for a key";
    return false;
}

// Encodes the picture and puts it at `path`; why it could not, or nothing.
std::string writePicture(const std::string& path, const std::uint8_t* pixels, int width, int height) {
    const std::string png = platform::encodeIndexedPng(pixels, width, height);
    if (png.empty()) return "cannot encode " + path;
    const files::ReplaceResult result = files::replaceFile(path, png);
    if (!result) return "cannot write " + path + ": " + std::strerror(result.error);
    return "";
}

// Writes each canvas as its picture's file, compressed and written side by
// side, adding the paths written to `written`. Each file is put in place
// through a temporary and a rename, so a link planted under a picture's name
// is replaced rather than written through, and a picture that cannot be
// written leaves the earlier one as it was. False with the first failure.
bool writePictures(const std::vector<platform::Canvas>& canvases, const std::string& dir,
                   const PictureOptions& options, std::string& error, std::vector<std::string>* written) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < canvases.size(); ++i)
        paths.push_back((std::filesystem::path(dir) / pictures[i].file).string());
    std::vector<std::future<std::string>> done;
    // replaceFile ignores SIGXFSZ while it writes, then puts back what it
    // found; with several writes at once one could put it back under another,
    // so it stays ignored until all are done.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    const bool restore = ::sigaction(SIGXFSZ, &ignore, &previous) == 0;
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        done.push_back(std::async(std::launch::async, [&canvas = canvases[i], &path = paths[i], &options] {
            // The whole screen at scale 1 is the canvas itself.
            if (options.scale == 1 && !options.cropWork)
                return writePicture(path, canvas.pixels().data(), platform::screenWidth, platform::screenHeight);
            int width = 0;
            int height = 0;
            const std::vector<std::uint8_t> pixels = framePixels(canvas.pixels().data(), options, width, height);
            return writePicture(path, pixels.data(), width, height);
        }));
    }
    for (auto& d : done) d.wait();
    if (restore) ::sigaction(SIGXFSZ, &previous, nullptr);
    for (std::size_t i = 0; i < done.size(); ++i) {
        const std::string failure = done[i].get();
        if (failure.empty() && written) written->push_back(paths[i]);
        if (!failure.empty() && error.empty()) error = failure;
    }
    return error.empty();
}

}  // namespace

bool exportPictures(const motor::MotorRecord& r, const std::string& dir, std::string& error,
                    const PictureOptions& options, std::vector<std::string>* written) {
    error = refusal(r, options);
    if (!error.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create " + dir + ": " + ec.message();
        return false;
    }
    // Every picture in a canvas of its own, all of them kept while the files
    // are written.
    std::vector<platform::Canvas> canvases(std::size(pictures));
    for (std::size_t i = 0; i < canvases.size(); ++i)
        if (!drawPicture(pictures[i], r, canvases[i], error)) return false;
    return writePictures(canvases, dir, options, error, written);
}

}  // namespace report
