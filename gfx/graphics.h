// The graphics layer every screen draws through: a 640x480 picture of colour
// indices 0-15 with the operations, names and semantics of the classic PC
// graphics interface the screens were designed for.
//
// Usage: InitGraph() once (check GraphResult()), then set the viewport, colour,
// fill, line and text settings and draw. All coordinates after SetViewPort are
// relative to the viewport's top-left corner, and nothing is ever drawn
// outside the viewport. CloseGraph() ends the mode. Nothing here touches SDL;
// the backend linked into the program presents the picture. Everything draws
// into the screen's canvas, or into another while a DrawingTarget (canvas.h)
// says so.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The standard 16 colours, by number.
enum Colour : int {
    Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6, LightGray = 7,
    DarkGray = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11, LightRed = 12,
    LightMagenta = 13, Yellow = 14, White = 15,
};

// Line styles and thicknesses for SetLineStyle.
constexpr int SolidLn = 0;
constexpr int DottedLn = 1;
constexpr int NormWidth = 1;
constexpr int ThickWidth = 3;

// Fill pattern for SetFillStyle: only the solid fill exists.
constexpr int SolidFill = 1;

// Text justification for SetTextJustify: horizontal LeftText / CenterText /
// RightText, vertical BottomText / CenterText / TopText.
constexpr int LeftText = 0;
constexpr int CenterText = 1;
constexpr int RightText = 2;
constexpr int BottomText = 0;
constexpr int TopText = 2;

// The only font: the 8x8 bitmap font of the PC character set.
constexpr int DefaultFont = 0;
constexpr int HorizDir = 0;

// GraphResult codes.
constexpr int grOk = 0;
constexpr int grNotDetected = -2;

constexpr int screenWidth = 640;
constexpr int screenHeight = 480;

struct ViewPortType {
    int x1 = 0, y1 = 0, x2 = screenWidth - 1, y2 = screenHeight - 1;
    bool clip = true;
};

struct LineSettingsType {
    int lineStyle = SolidLn;
    unsigned upattern = 0;
    int thickness = NormWidth;
};

struct TextSettingsType {
    int font = DefaultFont;
    int direction = HorizDir;
    int charSize = 1;
    int horiz = LeftText;
    int vert = TopText;
};

// Opens the 640x480 16-colour mode (driver and mode detected, path unused).
// On failure GraphResult() is non-zero; either way the screen's picture and
// settings start as after a reset.
void InitGraph();
// 0 after a successful InitGraph, otherwise an error code; reading clears it.
int GraphResult();
// A text describing a GraphResult code.
std::string GraphErrorMsg(int code);
// Why the last InitGraph could not open the display, as the backend told it
// (English, for standard error); empty after a successful InitGraph.
const std::string& lastDisplayError();
// Ends the graphics mode.
void CloseGraph();

int GetMaxX();  // 639
int GetMaxY();  // 479

// Later coordinates are relative to (x1, y1); drawing is clipped to the
// rectangle, both corners included. `clip` is accepted but clipping is always on.
void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
void GetViewSettings(ViewPortType& viewPort);

// Colour of lines, outlines and text.
void SetColor(int colour);
int GetColor();
// Colour used by Bar.
void SetFillStyle(int pattern, int colour);

// Fills the rectangle, both corners included, with the fill colour; no outline.
void Bar(int x1, int y1, int x2, int y2);
// A line with both end pixels, in the current colour, style and thickness.
void Line(int x1, int y1, int x2, int y2);
// The four sides of the rectangle as lines.
void Rectangle(int x1, int y1, int x2, int y2);
// A single pixel in the given colour (clipped like everything else).
void PutPixel(int x, int y, int colour);
// The colour at a viewport-relative pixel; 0 outside the screen.
int GetPixel(int x, int y);

// Style SolidLn or DottedLn, pattern ignored, thickness NormWidth or ThickWidth.
void SetLineStyle(int style, unsigned pattern, int thickness);
void GetLineSettings(LineSettingsType& settings);

// Font 0, horizontal, size 1 (8 pixels a character) or 2 (16).
void SetTextStyle(int font, int direction, int charSize);
void SetTextJustify(int horiz, int vert);
void GetTextSettings(TextSettingsType& settings);
// Draws the glyph pixels of `text` (code page 437 bytes) in the current colour,
// anchored by the justification: left/top puts the top-left corner at (x, y),
// centre/centre the text's centre, centre/top the middle of its top edge.
void OutTextXY(int x, int y, const std::string& text);

// Bytes needed by GetImage for the rectangle, both corners included.
unsigned ImageSize(int x1, int y1, int x2, int y2);
// Copies the rectangle (viewport-relative, read from the screen without
// clipping to the viewport) into `bitmap`, which holds ImageSize bytes.
void GetImage(int x1, int y1, int x2, int y2, void* bitmap);
// Copies a GetImage block back with its top-left corner at (x, y), clipped to
// the viewport. Only the normal (copy) put exists.
constexpr int NormalPut = 0;
void PutImage(int x, int y, const void* bitmap, int op);

class Canvas;

// Saves viewport, colours, line and text settings of the canvas drawn into on
// construction and puts them back into that canvas when it goes out of scope;
// the fill colour too unless told to leave it as the drawing left it.
class GraphicsStateSaver {
public:
    enum class Fill { restore, keep };
    explicit GraphicsStateSaver(Fill fill = Fill::restore);
    ~GraphicsStateSaver();
    GraphicsStateSaver(const GraphicsStateSaver&) = delete;
    GraphicsStateSaver& operator=(const GraphicsStateSaver&) = delete;

private:
    Canvas& canvas_;
    ViewPortType viewPort_;
    int colour_;
    int fillColour_;
    Fill fill_;
    LineSettingsType line_;
    TextSettingsType text_;
};

}  // namespace platform
