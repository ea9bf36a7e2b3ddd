// The in-memory machine: the backend of the tests and the tools.
//
// A real, scripted machine rather than a do-nothing stub: the picture stays in
// the canvas, keys and mouse events come from a script, Delay advances a
// virtual clock without sleeping, tones are logged, and `shot` lines capture
// the picture.
//
// The script format and the rule for when each line reaches the program
// are described once, in the Tools section of the top-level README.md. When
// the script runs out while the program blocks (or has a press or click next
// while the program waits for a key), a shot "final" is taken and the program
// ends with exit code 3 (ProgramExit).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform::memory {

struct Options {
    bool mousePresent = true;  // false: no mouse driver answers
    int mouseButtons = 3;      // buttons the driver reports (2 or 3; 0 for "other")
    bool graphicsFail = false;  // true: the graphics mode cannot be opened
};

struct Tone {
    int hz;
    std::uint64_t startMs;
    std::uint64_t durationMs;
};

using Frame = std::vector<std::uint8_t>;  // 640 x 480 colour indices, row-major

// A fresh machine: black canvas, empty key queue and script, clock 0, no
// tones, mouse driver installed as the options say, display closed.
void reset(const Options& options = {});

// Parses script text and appends it to what is still to come. False with
// "line N: reason" in `error` for a line it cannot read (nothing is appended).
bool appendScript(const std::string& text, std::string& error);
// Lines of the script not yet handed over.
int pendingScriptLines();

// Called for every `shot` line and for the final shot. Without a handler the
// shots are kept in shots().
using ShotHandler = std::function<void(const std::string& name, const Frame& frame)>;
void setShotHandler(ShotHandler handler);
const std::map<std::string, Frame>& shots();

// Called at the start of every Delay with its length, before the clock moves,
// so a test can look at what the program shows while it waits.
using DelayHandler = std::function<void(int ms)>;
void setDelayHandler(DelayHandler handler);

// The picture now, optionally with the mouse pointer drawn over it.
Frame currentFrame(bool withPointer = false);
// Virtual milliseconds since reset.
std::uint64_t clockMs();
// Tones in the order they started: those of Sound once NoSound ends them,
// those of Beep as soon as they start, with the length they sound (cut short
// when another tone starts first).
const std::vector<Tone>& tones();
// Whether the display is open (between a successful InitGraph and CloseGraph).
bool displayOpen();

// The colour index of screen pixel (x, y) of a frame.
inline std::uint8_t pixel(const Frame& frame, int x, int y) {
    return frame[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)];
}

}  // namespace platform::memory
