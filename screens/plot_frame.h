// What the four plot screens share: the value-to-pixel mapping of an axis,
// the legend of the constant conditions, and the reading cursor with the one
// pixel block it saves. The work area, prompt strip and refusal tone are
// those of screen_frame.h.
//
// Usage: on entry a screen builds one PlotAxis per axis from its window and
// maps values with toPixel. The cursor screens read with a ReadingCursor,
// which saves the block under every cursor position and puts it back;
// readWithCursor runs their common key loop.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "motor/motor_record.h"
#include "screens/screen_frame.h"

namespace screens {

using motor::Real;

// Rounds to the nearest integer, halves away from zero. Values beyond
// +-30000 are held there, so a line far outside the viewport is only clipped.
int roundPixel(Real value);

// One axis of a plot: pixel = Round((v - vMin) * span / (vMax - vMin) + origin),
// evaluated in that order. Horizontal axes have span W and origin X0;
// vertical ones span -H and origin 428.
struct PlotAxis {
    Real vMin = 0;
    Real vMax = 1;
    Real span = 1;
    Real origin = 0;
    int toPixel(Real v) const { return roundPixel((v - vMin) * span / (vMax - vMin) + origin); }
};

// Work area as viewport, filled solid cyan, colour black, solid thin lines,
// 8x8 font at size 1 anchored top-left.
void startPlot();

// The white legend of the constant conditions at x = 3, four lines 15 pixels
// apart from `top`, with the field texts of the rated voltage, frequency and
// reference temperature of the record.
void drawLegend(const motor::MotorRecord& r, int top);

// Arrowheads: to a tip at the right end of a horizontal axis, and to the tip
// at the top of a vertical axis, each two lines of 5 pixels by 5.
void drawRightArrowhead(int tipX, int tipY);
void drawUpArrowhead(int tipX, int tipY);

// The frame of the two screens plotted against the line current, in black:
// the current axis from X(current.vMin / 3) to X(current.vMax) on Y(0) with
// "I", "[A]" and its arrowhead; the vertical axis on X(0) with its arrowhead
// and, when `unit` is not empty, that text left of its top; "0" at the
// crossing; then, dotted, the markers of the no-load, rated and starting
// currents from Y(level.vMax) down to the axis with their values (6:2, 6:1,
// 6:2) below it. The line style is left dotted.
void drawCurrentFrame(const motor::MotorRecord& r, const PlotAxis& current, const PlotAxis& level,
                      const std::string& unit);

// A polyline of 129 segments through the points (X(I(k)), Y(v(k))) of entries
// k = 1 to 130, in the current colour and line style.
void drawCurrentCurve(const PlotAxis& current, const PlotAxis& level,
                      const std::array<Real, motor::motorRegionEnd + 1>& currents,
                      const std::array<Real, motor::motorRegionEnd + 1>& values);

// The three curves of a current plot, in solid lines, drawn in this order:
// yellow, blue, light red.
using Samples = std::array<Real, motor::motorRegionEnd + 1>;
void drawThreeCurves(const PlotAxis& current, const PlotAxis& level, const Samples& currents, const Samples& yellow,
                     const Samples& blue, const Samples& lightRed);

// The end of the two curve screens: solid lines, the legend from row 30, the
// three curve names at x = 300 on rows 40, 60 and 75 in their colours, the
// prompt strip with the return prompt (left as the viewport), then one key.
struct CurveName {
    int colour;
    const char* text;
};
void finishCurveScreen(const motor::MotorRecord& r, const std::array<CurveName, 3>& names);

// The reading cursor: the light-magenta cross and the one 21x21 block of the
// picture under it, saved while the cross stands there. The loop that reads
// with it owns it (the program's session), and tests look at it.
class ReadingCursor {
public:
    // Saves the 21x21 block centred on (px, py) and draws the cross over it.
    // A block still saved from before is dropped first, so only one exists
    // at a time.
    void drawAt(int px, int py);
    // Puts the saved block back where it was taken and releases it; nothing
    // happens when no block is saved.
    void erase();
    // Releases the saved block without putting it back (the picture keeps the cross).
    void discard() { block_.reset(); }
    // Whether a block is saved at the moment.
    bool saved() const { return block_ != nullptr; }

private:
    std::unique_ptr<std::uint8_t[]> block_;
    int px_ = 0;  // the pixel the block is centred on
    int py_ = 0;
};

// Cursor centre of an entry (1..130) of the record and the readout of an entry.
using CursorCentre = std::pair<int, int> (*)(const motor::MotorRecord& r, int entry);
using CursorReadout = void (*)(const motor::MotorRecord& r, int entry);

// The reading phase of the circle diagram and the mechanical characteristic:
// the cursor starts on `firstEntry`; left and right arrow codes (75, 77) move
// it one entry and PgUp and PgDn ten, clamped to 1..130 with the refusal
// tone at the ends; Home and End jump to the two ends, N (or n) to the rated
// point, entry 20; up and down (72, 80) only sound the tone; ESC returns,
// leaving the cross on the picture. Other keys are ignored. The arrows' codes
// act also without the 0 of an extended key (the letters K, M, H, P); Home,
// End, PgUp and PgDn only as extended keys. The viewport must be the work
// area; the cursor's block is released when it returns.
void readWithCursor(const motor::MotorRecord& r, ReadingCursor& cursor, int firstEntry, CursorCentre centre,
                    CursorReadout readout);

}  // namespace screens
