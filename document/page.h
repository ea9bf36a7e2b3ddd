// The description of a printed document: pages of vector primitives in
// millimetres, which a layout builds once and small writers (PDF, SVG) only
// translate, so that every output shows the same lines at the same places.
//
// Usage: fill a Document with pages, add primitives to a page in the order
// they are to be painted (later ones over earlier ones), then hand the
// Document to writePdf (pdf_writer.h) or svgPages (svg_writer.h).
//
// Coordinates are millimetres from the page's top-left corner, x to the right
// and y downwards. Texts are UTF-8 and are placed by an anchor point on their
// baseline, so that no writer and no layout measures text: a layout keeps
// texts short enough for their places and breaks fixed long texts into lines
// where it writes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace document {

// A4 portrait.
inline constexpr double a4Width = 210;   // mm
inline constexpr double a4Height = 297;  // mm

struct Point {
    double x = 0;  // mm from the left edge
    double y = 0;  // mm from the top edge
};

struct Colour {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};
inline constexpr Colour black{0, 0, 0};
inline constexpr Colour white{255, 255, 255};

// Dashes are 2 mm on 1 mm off, dots 0.3 mm on 0.7 mm off, both from the start
// of each line.
enum class Dash { solid, dashed, dotted };

struct Stroke {
    double width = 0.25;  // mm
    Colour colour = black;
    Dash dash = Dash::solid;
};

struct Line {
    Point from, to;
    Stroke stroke;
};

// Straight segments through the points in order; `closed` joins the last to
// the first. A fill paints the inside first (even-odd), then the outline.
struct Polyline {
    std::vector<Point> points;
    std::optional<Stroke> stroke = Stroke{};
    std::optional<Colour> fill;
    bool closed = false;
};

// An arc of a circle from angle `start` to angle `end`, in degrees counter-
// clockwise as seen on the page from the direction of +x (so 90 points up);
// `end` above `start`, 0 to 360 is the whole circle. A fill paints the sector
// for a part of the circle (its centre joined to both ends), the disc for the
// whole.
struct Arc {
    Point centre;
    double radius = 0;  // mm
    double start = 0, end = 360;
    std::optional<Stroke> stroke = Stroke{};
    std::optional<Colour> fill;
};

struct Rect {
    Point corner;  // the top-left corner
    double width = 0, height = 0;
    std::optional<Stroke> stroke = Stroke{};
    std::optional<Colour> fill;
};

enum class Anchor { start, middle, end };  // the point is the text's left end, middle or right end
enum class Weight { normal, bold };
// DejaVu Sans, or DejaVu Sans Mono for codes and links, whose every character
// takes monoAdvance of the size: a layout knows the width of such a text.
enum class Family { sans, mono };

// The advance of every character of DejaVu Sans Mono, in units of the text's
// size (1233/2048 of an em).
inline constexpr double monoAdvance = 1233.0 / 2048;

// One line of text.
struct Text {
    Point at;  // on the baseline, at the anchor
    std::string text;  // UTF-8, one line, no control characters
    double size = 10;  // points (1/72 inch)
    Anchor anchor = Anchor::start;
    Weight weight = Weight::normal;
    Colour colour = black;
    Family family = Family::sans;
};

using Primitive = std::variant<Line, Polyline, Arc, Rect, Text>;

struct Page {
    std::vector<Primitive> items;  // painted in this order
    template <typename T>
    void add(T primitive) { items.emplace_back(std::move(primitive)); }
};

struct Document {
    std::string title;  // UTF-8, for the PDF's properties and each SVG page's title
    double width = a4Width, height = a4Height;  // every page's size, mm
    std::vector<Page> pages;
};

// Millimetres in points, the unit of text sizes and of PDF pages.
inline constexpr double pointsPerMm = 72 / 25.4;

}  // namespace document
