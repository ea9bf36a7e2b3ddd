/*
 * Turns a document into text with a heading for the title, size and page count, then for each page
 * its number and its primitives in drawing order. line chooses the layout by the primitive's type,
 * and the helpers fix how numbers, points, colours and strokes are spelt. Since the reference
 * files hold this output, a change to any helper alters them as well.
 */
#include "document/text_dump.h"

#include <cmath>
#include <cstdio>
#include <type_traits>

namespace document {
namespace {

// Two decimals, and no minus sign on a value that rounds to zero.
std::string number(double value) {
    char text[32];
    // Trailing zeros stay, so 3 prints as "3.00".
    std::snprintf(text, sizeof text, "%.2f", std::fabs(value) < 0.005 ? 0.0 : value);
    return text;
}

std::string point(Point p) { return number(p.x) + "," + number(p.y); }

std::string colour(Colour c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

std::string stroke(const std::optional<Stroke>& s) {
    if (!s) return "stroke none";
    // Indexed by the numeric value of Dash, so a new or reordered enum value needs the same change
    // here.
    static const char* const dashes[] = {"solid", "dashed", "dotted"};
    return "w" + number(s->width) + " " + colour(s->colour) + " " + dashes[static_cast<int>(s->dash)];
}

std::string fill(const std::optional<Colour>& c) { return c ? "fill " + colour(*c) : "fill none"; }

std::string line(const Primitive& primitive) {
    return std::visit(
        [](const auto& p) -> std::string {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, Line>) {
                return "line " + point(p.from) + " " + point(p.to) + " " + stroke(p.stroke);
            } else if constexpr (std::is_same_v<T, Polyline>) {
                // Stroke and fill come before the points, so the part of varying length ends the
                // line.
                std::string out = std::string(p.closed ? "polygon " : "polyline ") + stroke(p.stroke) + " " + fill(p.fill);
                for (const Point& q : p.points) out += " " + point(q);
                return out;
            } else if constexpr (std::is_same_v<T, Arc>) {
                return "arc " + point(p.centre) + " r" + number(p.radius) + " " + number(p.start) + ".." +
                       number(p.end) + " " + stroke(p.stroke) + " " + fill(p.fill);
            } else if constexpr (std::is_same_v<T, Rect>) {
                return "rect " + point(p.corner) + " " + number(p.width) + "x" + number(p.height) + " " +
                       stroke(p.stroke) + " " + fill(p.fill);
            } else {
                // The order must match Anchor's numeric values.
                static const char* const anchors[] = {"start", "middle", "end"};
                char size[16];
                // Text sizes get one decimal: 9 and 9.04 both print as "9.0", so so small a change
                // does not show.
                std::snprintf(size, sizeof size, "%.1f", p.size);
                return "text " + point(p.at) + " " + anchors[static_cast<int>(p.anchor)] + " " + size + " " +
                       (p.weight == Weight::bold ? "bold " : "normal ") + (p.family == Family::mono ? "mono " : "") + colour(p.colour) + " \"" + p.text + "\"";
            }
        },
        primitive);
}

}  // namespace

std::string dumpDocument(const Document& doc) {
    std::string out = "document \"" + doc.title + "\" " + number(doc.width) + "x" + number(doc.height) + " mm, " +
                      std::to_string(doc.pages.size()) + " pages\n";
    for (std::size_t i = 0; i < doc.pages.size(); ++i) {
        out += "page " + std::to_string(i + 1) + "\n";
        for (const Primitive& primitive : doc.pages[i].items) out += line(primitive) + "\n";
    }
    return out;
}

}  // namespace document
