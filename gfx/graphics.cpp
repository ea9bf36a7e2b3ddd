/*
 * Free functions in the style of a classic graphics library, passing each call on to a Canvas.
 * Drawing and state calls look up canvas() each time, so they follow whichever DrawingTarget is
 * alive, while InitGraph resets the screen's own canvas. The outcome of opening the display stays
 * in two file-level variables until it is read or InitGraph runs again.
 */
#include "gfx/graphics.h"

#include "gfx/canvas.h"
#include "gfx/display.h"

namespace platform {

namespace {
int lastResult = grOk;
std::string displayError;
}  // namespace

void InitGraph() {
    screenCanvas().reset();
    displayError.clear();
    // The backend may write to the error text even when it succeeds, so the text is kept only on
    // failure.
    lastResult = backend::openDisplay(displayError) ? grOk : grNotDetected;
    if (lastResult == grOk) displayError.clear();
}

const std::string& lastDisplayError() { return displayError; }

// Reading the result resets it: after a failed InitGraph the first call gives grNotDetected and
// the next grOk. The text from lastDisplayError stays.
int GraphResult() {
    const int result = lastResult;
    lastResult = grOk;
    return result;
}

// In Italian like every other text the user sees.
std::string GraphErrorMsg(int code) {
    switch (code) {
        case grOk: return "Nessun errore";
        case grNotDetected: return "Hardware grafico non rilevato";
        default: return "Errore grafico n. " + std::to_string(code);
    }
}

void CloseGraph() { backend::closeDisplay(); }

int GetMaxX() { return screenWidth - 1; }
int GetMaxY() { return screenHeight - 1; }

void SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
    canvas().viewPort = ViewPortType{x1, y1, x2, y2, clip};
}
void GetViewSettings(ViewPortType& viewPort) { viewPort = canvas().viewPort; }

// Only the low four bits count, so 17 selects colour 1.
void SetColor(int colour) { canvas().colour = colour & 15; }
int GetColor() { return canvas().colour; }
void SetFillStyle(int /*pattern*/, int colour) { canvas().fillColour = colour & 15; }

void Bar(int x1, int y1, int x2, int y2) { canvas().bar(x1, y1, x2, y2); }
void Line(int x1, int y1, int x2, int y2) { canvas().line(x1, y1, x2, y2); }
void Rectangle(int x1, int y1, int x2, int y2) { canvas().rectangle(x1, y1, x2, y2); }
void PutPixel(int x, int y, int colour) { canvas().putPixel(x, y, colour); }
int GetPixel(int x, int y) { return canvas().getPixel(x, y); }

void SetLineStyle(int style, unsigned pattern, int thickness) {
    // Any thickness other than ThickWidth is stored as NormWidth.
    canvas().lineSettings = LineSettingsType{style, pattern, thickness == ThickWidth ? ThickWidth : NormWidth};
}
void GetLineSettings(LineSettingsType& settings) { settings = canvas().lineSettings; }

void SetTextStyle(int font, int direction, int charSize) {
    auto& t = canvas().textSettings;
    t.font = font;
    t.direction = direction;
    t.charSize = charSize < 1 ? 1 : charSize;
}
void SetTextJustify(int horiz, int vert) {
    canvas().textSettings.horiz = horiz;
    canvas().textSettings.vert = vert;
}
void GetTextSettings(TextSettingsType& settings) { settings = canvas().textSettings; }
void OutTextXY(int x, int y, const std::string& text) { canvas().outText(x, y, text); }

unsigned ImageSize(int x1, int y1, int x2, int y2) { return canvas().imageSize(x1, y1, x2, y2); }
void GetImage(int x1, int y1, int x2, int y2, void* bitmap) { canvas().getImage(x1, y1, x2, y2, bitmap); }
void PutImage(int x, int y, const void* bitmap, int /*op*/) { canvas().putImage(x, y, bitmap); }

// canvas_ has to be initialised before the members that read their saved values from it.
GraphicsStateSaver::GraphicsStateSaver(Fill fill)
    : canvas_(canvas()),
      viewPort_(canvas_.viewPort),
      colour_(canvas_.colour),
      fillColour_(canvas_.fillColour),
      fill_(fill),
      line_(canvas_.lineSettings),
      text_(canvas_.textSettings) {}

// Restores through canvas_, chosen at construction, so a DrawingTarget that has begun or ended
// since does not redirect it.
GraphicsStateSaver::~GraphicsStateSaver() {
    canvas_.viewPort = viewPort_;
    canvas_.colour = colour_;
    // Without Fill::restore, a fill colour set during the saver's life remains in force.
    if (fill_ == Fill::restore) canvas_.fillColour = fillColour_;
    canvas_.lineSettings = line_;
    canvas_.textSettings = text_;
}

}  // namespace platform
