// Pictures of the screens for lab reports and handouts.
#pragma once

#include <string>
#include <vector>

#include "motor/motor_record.h"

namespace report {

// How the pictures are written: `scale` times larger (each pixel a scale x
// scale square), and either the whole 640x480 screen or only the work area,
// (0, 0)-(469, 430), without the menu panel and the prompt strip.
struct PictureOptions {
    int scale = 1;  // 1 to maxPictureScale
    bool cropWork = false;
};
constexpr int maxPictureScale = 8;

// Draws the results table, the finished circle diagram (cursor on entry 81),
// the mechanical characteristic (cursor on entry 110) and the two curve
// screens of `r`, which must hold valid data with its model (prepareMotor
// returned 0), with the menu panel beside them, and writes them as palette
// PNG files into `dir` (made if missing), adding the path of each file
// written to `written` (when given). Each file is put in place through a
// temporary and a rename (files::replaceFile): a symbolic link under a
// picture's name is replaced, not written through, and a picture that cannot
// be written leaves the earlier file of its name as it was. False with a
// reason in `error` (the first failure, with its cause) when the data are not
// valid, the options are out of range or a file cannot be written.
bool exportPictures(const motor::MotorRecord& r, const std::string& dir, std::string& error,
                    const PictureOptions& options = {}, std::vector<std::string>* written = nullptr);

}  // namespace report
