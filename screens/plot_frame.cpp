/*
 * Holds the drawing steps the plot screens share and the key loop that moves a cursor along a
 * curve. startPlot comes first, as it selects the viewport and text anchor the other drawing
 * relies on; a curve screen then draws frame and curves and ends in finishCurveScreen, while a
 * cursor screen ends in readWithCursor. That loop knows nothing of the plot: it asks one callback
 * for the pixel of an entry and another to write its values. Line style and colour carry over from
 * one call to the next, so the order of calls matters.
 */
#include "screens/plot_frame.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "gfx/graphics.h"
#include "machine/keyboard.h"
#include "model/motor_model.h"
#include "motor/number_text.h"

namespace screens {

namespace {

// Entries count from 1, which lets readWithCursor use 0 for "no jump".
constexpr int firstEntry = 1;
constexpr int lastEntry = motor::motorRegionEnd;
constexpr int cursorArm = 9;     // the cross reaches 9 pixels each way
// Must not be smaller than cursorArm, or erase() would leave the tips of the cross on the picture.
constexpr int cursorMargin = 10;  // the saved block reaches 10: 21 x 21 pixels
constexpr int pageStep = 10;      // entries a PgUp or PgDn moves

}  // namespace

int roundPixel(Real value) {
    // std::round rounds halves away from zero; the clamp keeps the conversion
    // defined and the clipped lines short when a value maps far off screen.
    const Real r = std::round(value);
    // Written as a negation because every comparison with NaN is false: a plain r < -30000.0 would
    // let NaN through to the cast. An axis whose vMin equals vMax can produce one, as 0 / 0.
    if (!(r > -30000.0)) return -30000;  // also catches NaN
    if (r > 30000.0) return 30000;
    return static_cast<int>(r);
}

void startPlot() {
    // The viewport comes first, since the bar's coordinates count from its corner.
    useWorkArea();
    platform::SetFillStyle(platform::SolidFill, platform::Cyan);
    platform::Bar(0, 0, workRight, workBottom);
    platform::SetColor(platform::Black);
    platform::SetLineStyle(platform::SolidLn, 0, platform::NormWidth);
    platform::SetTextStyle(platform::DefaultFont, platform::HorizDir, 1);
    platform::SetTextJustify(platform::LeftText, platform::TopText);
}

void drawLegend(const motor::MotorRecord& r, int top) {
    // Indexed by the form's field numbers, so the legend shows the values as the form writes them,
    // not reformatted numbers.
    const auto& text = r.fieldText;
    platform::SetColor(platform::White);
    platform::OutTextXY(3, top, "V = " + text[2] + " [Volt] costante");
    platform::OutTextXY(3, top + 15, "f = " + text[4] + " [Hz] costante");
    // The literal is split after \xF8 because C is a hexadecimal digit too: written together, the
    // escape would read on as \xF8C.
    platform::OutTextXY(3, top + 30, "t = " + text[20] + " [" "\xF8" "C] costante");
    platform::OutTextXY(3, top + 45, "Modello a flusso per polo costante");
}

void drawRightArrowhead(int tipX, int tipY) {
    platform::Line(tipX - 5, tipY + 5, tipX, tipY);
    platform::Line(tipX - 5, tipY - 5, tipX, tipY);
}

void drawUpArrowhead(int tipX, int tipY) {
    platform::Line(tipX - 5, tipY + 5, tipX, tipY);
    platform::Line(tipX + 5, tipY + 5, tipX, tipY);
}

void drawCurrentFrame(const motor::MotorRecord& r, const PlotAxis& current, const PlotAxis& level,
                      const std::string& unit) {
    const int xZero = current.toPixel(0);
    const int xEnd = current.toPixel(current.vMax);
    const int yZero = level.toPixel(0);
    const int yTop = level.toPixel(level.vMax);
    platform::Line(current.toPixel(current.vMin / 3), yZero, xEnd, yZero);
    platform::OutTextXY(xEnd - 12, yZero + 6, "I");
    platform::OutTextXY(xEnd - 22, yZero + 16, "[A]");
    drawRightArrowhead(xEnd, yZero);
    platform::Line(xZero, level.toPixel(level.vMin), xZero, yTop);
    // An empty unit leaves the space beside the axis free for the caller.
    if (!unit.empty()) platform::OutTextXY(xZero - 55, yTop + 6, unit);
    drawUpArrowhead(xZero, yTop);
    platform::OutTextXY(xZero - 10, yZero + 3, "0");

    platform::SetLineStyle(platform::DottedLn, 0, platform::NormWidth);
    struct Marker {
        Real current;
        int decimals;
    };
    const std::array<Marker, 3> markers{{{r.noLoadCurrent, 2}, {r.ratedCurrent, 1}, {r.startCurrent, 2}}};
    for (const Marker& m : markers) {
        const int x = current.toPixel(m.current);
        platform::Line(x, yTop, x, yZero);
        // Six characters of 8 pixels run from x - 30 to x + 18, so a value with one leading blank,
        // such as " 12.34", stands roughly centred under its marker.
        platform::OutTextXY(x - 30, yZero + 3, motor::fixedText(m.current, 6, m.decimals));
    }
}

void drawCurrentCurve(const PlotAxis& current, const PlotAxis& level,
                      const std::array<Real, motor::motorRegionEnd + 1>& currents,
                      const std::array<Real, motor::motorRegionEnd + 1>& values) {
    // Each pass joins entry k to the one before it, so the loop starts at 2; from 1 it would draw
    // a line from element 0, which is no point of the curve.
    for (std::size_t k = 2; k <= motor::motorRegionEnd; ++k)
        platform::Line(current.toPixel(currents[k - 1]), level.toPixel(values[k - 1]), current.toPixel(currents[k]),
                       level.toPixel(values[k]));
}

void drawThreeCurves(const PlotAxis& current, const PlotAxis& level, const Samples& currents, const Samples& yellow,
                     const Samples& blue, const Samples& lightRed) {
    // drawCurrentFrame leaves the lines dotted, and drawCurrentCurve uses whatever style is set.
    // Where curves meet, the one drawn later covers the earlier.
    platform::SetLineStyle(platform::SolidLn, 0, platform::NormWidth);
    platform::SetColor(platform::Yellow);
    drawCurrentCurve(current, level, currents, yellow);
    platform::SetColor(platform::Blue);
    drawCurrentCurve(current, level, currents, blue);
    platform::SetColor(platform::LightRed);
    drawCurrentCurve(current, level, currents, lightRed);
}

void finishCurveScreen(const motor::MotorRecord& r, const std::array<CurveName, 3>& names) {
    constexpr std::array<int, 3> nameRow{40, 60, 75};
    platform::SetLineStyle(platform::SolidLn, 0, platform::NormWidth);
    drawLegend(r, 30);
    // Each name brings its own colour, so the names need not follow the drawing order, but the
    // caller must match each colour to the curve drawThreeCurves gave it.
    for (std::size_t i = 0; i < names.size(); ++i) {
        platform::SetColor(names[i].colour);
        platform::OutTextXY(300, nameRow[i], names[i].text);
    }
    drawPromptStrip({"", "", "Per tornare al menu premi un tasto ... "});
    // Whatever key it is, and one already waiting ends the screen at once.
    platform::ReadKey();
}

void ReadingCursor::drawAt(int px, int py) {
    discard();
    platform::SetColor(platform::LightMagenta);
    const int x1 = px - cursorMargin, y1 = py - cursorMargin;
    const int x2 = px + cursorMargin, y2 = py + cursorMargin;
    // GetImage fills as many bytes as ImageSize reports for the same rectangle, so both calls must
    // take the same corners.
    block_ = std::make_unique<std::uint8_t[]>(platform::ImageSize(x1, y1, x2, y2));
    // Taken before the two lines are drawn; otherwise the cross would be part of the saved block
    // and erase() would put it back.
    platform::GetImage(x1, y1, x2, y2, block_.get());
    px_ = px;
    py_ = py;
    platform::Line(px - cursorArm, py, px + cursorArm, py);
    platform::Line(px, py - cursorArm, px, py + cursorArm);
}

void ReadingCursor::erase() {
    if (!block_) return;
    // The position counts from the current viewport, so this must run under the same one as
    // drawAt. Releasing the block afterwards makes a second call harmless.
    platform::PutImage(px_ - cursorMargin, py_ - cursorMargin, block_.get(), platform::NormalPut);
    block_.reset();
}

void readWithCursor(const motor::MotorRecord& r, ReadingCursor& cursor, int firstIndex, CursorCentre centre,
                    CursorReadout readout) {
    // The starting entry is used as it comes, without the clamp below, so the caller must pass one
    // from 1 to 130.
    int cursorIndex = firstIndex;
    // Moves cross and readout together, so the panel describes the entry the cross stands on.
    auto place = [&] {
        const auto [px, py] = centre(r, cursorIndex);
        cursor.drawAt(px, py);
        readout(r, cursorIndex);
    };
    place();
    for (;;) {
        const Key k = readWholeKey();
        if (isByte(k, platform::keyEscape)) {
            // The cross stays on the picture beside the menu; its block is dropped.
            cursor.discard();
            return;
        }
        // Up and down only sound the tone. The arrows' scan codes are compared
        // whether they come after a 0 or not, so the letters K, M, H and P act
        // as the arrows do.
        if (k.code == platform::scanUp || k.code == platform::scanDown) refusalTone();
        int step = 0;  // a move along the curve, held at its ends with the tone
        int target = 0;  // or a jump to an entry
        if (k.code == platform::scanLeft || k.code == platform::scanRight)
            step = k.code == platform::scanLeft ? -1 : 1;
        else if (isExtended(k, platform::scanPageUp) || isExtended(k, platform::scanPageDown))
            step = k.code == platform::scanPageUp ? -pageStep : pageStep;
        else if (isExtended(k, platform::scanHome))
            target = firstEntry;
        else if (isExtended(k, platform::scanEnd))
            target = lastEntry;
        else if (isByte(k, 'N') || isByte(k, 'n'))
            target = model::ratedEntry;
        // Up, down and keys without a meaning stop here, before the cross is touched.
        if (step == 0 && target == 0) continue;
        cursorIndex = target != 0 ? target : cursorIndex + step;
        // The clamp runs before the callbacks use the entry as an index. PgUp from entry 5 gives
        // -5, sounds the tone and lands on 1; PgDn from 125 gives 135 and lands on 130.
        if (cursorIndex < firstEntry) {
            refusalTone();
            cursorIndex = firstEntry;
        }
        if (cursorIndex > lastEntry) {
            refusalTone();
            cursorIndex = lastEntry;
        }
        // Must come before place(), because drawAt drops the saved block without restoring it, and
        // the old cross would stay on the picture.
        cursor.erase();
        place();
    }
}

}  // namespace screens
