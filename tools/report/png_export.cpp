// Pictures for lab reports: the results table, the finished circle diagram
// with its cursor on entry 81, the mechanical characteristic with its cursor
// on entry 110, and the two curve screens, each as a 640x480 PNG with the menu
// panel beside it as a user sees it.
//
// Every picture is drawn by the program's own screen code on the in-memory
// machine: the menu draws its panel and waits for the mouse (the empty script
// ends that wait), then the screen draws in the work area with the keys it
// needs already queued, and the picture is taken where the screen waits for
// its next key.
#include <filesystem>
#include <string>
#include <system_error>

#include "png_export.h"

#include "motor/motor_record.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/memory_backend.h"
#include "platform/png_writer.h"
#include "platform/program_exit.h"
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
    void (*screen)(const motor::MotorRecord&);
    int constructionKeys;  // keys queued before the screen opens
};

// The circle diagram needs its seven construction keys to reach the reading
// phase; the other screens are complete when they first wait.
constexpr Picture pictures[] = {
    {"results.png", screens::showResultsScreen, 0},
    {"circle_diagram.png", screens::showCircleDiagram, 7},
    {"mechanical_characteristic.png", screens::showMechanicalCharacteristic, 0},
    {"slip_pf_efficiency.png", screens::showSlipPfEfficiency, 0},
    {"power_curves.png", screens::showPowerCurves, 0},
};

// Runs the screen until the script runs out where it waits; true when it did.
bool runUntilWaiting(const Picture& picture, const motor::MotorRecord& r) {
    try {
        picture.screen(r);
    } catch (const platform::ProgramExit&) {
        return true;
    }
    return false;  // the screen returned without waiting
}

}  // namespace

// Writes the five pictures of motor::record into `dir` (created if missing).
// The record must hold a motor whose model was computed (dataValid 1), with
// its field texts made as the data-entry screen makes them. False with a
// reason in `error` when that is not so or a file cannot be written.
bool exportPictures(const std::string& dir, std::string& error) {
    if (motor::record.dataValid != 1) {
        error = "the motor data are not valid; no pictures drawn";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create " + dir + ": " + ec.message();
        return false;
    }
    const motor::MotorRecord motorData = motor::record;
    for (const Picture& picture : pictures) {
        platform::memory::reset();
        motor::record = motorData;
        platform::InitGraph();
        if (platform::GraphResult() != platform::grOk) {
            error = "the in-memory graphics did not open";
            return false;
        }
        shell::drawMenu();
        for (int i = 0; i < picture.constructionKeys; ++i) platform::queueKeyByte(' ');
        std::string scriptError;
        if (!platform::memory::appendScript("shot picture\n", scriptError)) {
            error = scriptError;
            return false;
        }
        if (!runUntilWaiting(picture, motorData)) {
            error = std::string("the screen of ") + picture.file + " did not wait for a key";
            return false;
        }
        const auto& shots = platform::memory::shots();
        const auto it = shots.find("picture");
        if (it == shots.end()) {
            error = std::string("no picture taken for ") + picture.file;
            return false;
        }
        const std::string path = (std::filesystem::path(dir) / picture.file).string();
        if (!platform::writeIndexedPng(path, it->second.data(), platform::screenWidth, platform::screenHeight)) {
            error = "cannot write " + path;
            return false;
        }
    }
    motor::record = motorData;
    return true;
}

}  // namespace report
