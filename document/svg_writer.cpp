/*
 * Renders each page of a document as a standalone SVG string and writes the strings to numbered
 * files. svgPages lays down a header and a white background, then the primitives in the page's
 * order, so later ones paint over earlier ones. element picks the markup by the primitive's type
 * and leaves numbers, colours and attributes to the small helpers. The viewBox is the page size in
 * millimetres, so coordinates go out unscaled. writeSvgPages renders all pages before it writes
 * the first file.
 */
#include "document/svg_writer.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <type_traits>

namespace document {
namespace {

// Millimetres to 0.01 mm, without trailing zeros: "12.5", "0.25", "3".
std::string number(double value) {
    char text[32];
    // A small negative such as -0.001 would print as "-0.00", so values that round to zero are
    // replaced by a plain 0.0.
    std::snprintf(text, sizeof text, "%.2f", std::fabs(value) < 0.005 ? 0.0 : value);
    std::string out = text;
    // Stripping stops at the decimal point, so whole numbers keep their own zeros: "100.00"
    // becomes "100." here and "100" below.
    out.erase(out.find_last_not_of('0') + 1);
    if (out.back() == '.') out.pop_back();
    return out;
}

std::string colour(Colour c) {
    // Room for "#", six hex digits and the ending zero, which holds while each channel is at most
    // 255.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

// Text for an attribute or an element: the five characters XML reserves as
// entities; control characters, which XML cannot hold, are left out.
std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                // Without the cast, bytes of UTF-8 sequences would be negative where char is
                // signed and would be dropped. Tabs and line breaks lie below 0x20, so they are
                // left out too.
                if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
        }
    }
    return out;
}

std::string strokeAttributes(const std::optional<Stroke>& s) {
    if (!s) return " stroke=\"none\"";
    std::string out = " stroke=\"" + colour(s->colour) + "\" stroke-width=\"" + number(s->width) + "\"";
    // Dash lengths are in the viewBox's units: 2 mm drawn, 1 mm blank.
    if (s->dash == Dash::dashed) out += " stroke-dasharray=\"2 1\"";
    if (s->dash == Dash::dotted) out += " stroke-dasharray=\"0.3 0.7\"";
    return out;
}

// "none" has to be written out, because SVG fills a shape without a fill attribute in black.
std::string fillAttribute(const std::optional<Colour>& c) { return " fill=\"" + (c ? colour(*c) : "none") + "\""; }

std::string xy(Point p) { return number(p.x) + "," + number(p.y); }

// The point of the arc at `degrees`, counter-clockwise as seen, y downwards.
Point onArc(const Arc& a, double degrees) {
    const double radians = degrees * std::numbers::pi / 180;
    // The sine is subtracted because y grows downwards: with radius 10, 90 degrees lies 10 mm
    // above the centre.
    return {a.centre.x + a.radius * std::cos(radians), a.centre.y - a.radius * std::sin(radians)};
}

std::string arcElements(const Arc& a) {
    // A full turn starts and ends at the same point, and SVG draws nothing for such an arc, so it
    // becomes a circle.
    if (a.end - a.start >= 360) {
        return "<circle cx=\"" + number(a.centre.x) + "\" cy=\"" + number(a.centre.y) + "\" r=\"" + number(a.radius) +
               "\"" + fillAttribute(a.fill) + strokeAttributes(a.stroke) + "/>\n";
    }
    // Counter-clockwise as seen is sweep flag 0 with y downwards.
    const std::string large = a.end - a.start > 180 ? "1" : "0";
    // From 0 to 270 degrees the span exceeds 180 and large is "1"; with "0" the path would join
    // the same two points by a short arc about another centre.
    const std::string arcTo = "A" + number(a.radius) + "," + number(a.radius) + " 0 " + large + " 0 " + xy(onArc(a, a.end));
    std::string out;
    // The fill is a sector through the centre and the stroke a separate path over it, so the two
    // radii are not outlined. With neither, the result is empty.
    if (a.fill) {
        out += "<path d=\"M" + xy(a.centre) + " L" + xy(onArc(a, a.start)) + " " + arcTo + " Z\"" + fillAttribute(a.fill) +
               " stroke=\"none\"/>\n";
    }
    if (a.stroke) out += "<path d=\"M" + xy(onArc(a, a.start)) + " " + arcTo + "\" fill=\"none\"" + strokeAttributes(a.stroke) + "/>\n";
    return out;
}

std::string element(const Primitive& primitive) {
    return std::visit(
        [](const auto& p) -> std::string {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, Line>) {
                return "<line x1=\"" + number(p.from.x) + "\" y1=\"" + number(p.from.y) + "\" x2=\"" + number(p.to.x) +
                       "\" y2=\"" + number(p.to.y) + "\"" + strokeAttributes(p.stroke) + "/>\n";
            } else if constexpr (std::is_same_v<T, Polyline>) {
                std::string points;
                for (const Point& q : p.points) points += (points.empty() ? "" : " ") + xy(q);
                // The even-odd rule leaves unfilled the areas that the outline encloses twice.
                return std::string(p.closed ? "<polygon" : "<polyline") + " points=\"" + points + "\"" +
                       fillAttribute(p.fill) + strokeAttributes(p.stroke) + (p.fill ? " fill-rule=\"evenodd\"" : "") +
                       "/>\n";
            } else if constexpr (std::is_same_v<T, Arc>) {
                return arcElements(p);
            } else if constexpr (std::is_same_v<T, Rect>) {
                return "<rect x=\"" + number(p.corner.x) + "\" y=\"" + number(p.corner.y) + "\" width=\"" +
                       number(p.width) + "\" height=\"" + number(p.height) + "\"" + fillAttribute(p.fill) +
                       strokeAttributes(p.stroke) + "/>\n";
            } else {
                // Indexed by the numeric value of Anchor, so the order here must match the enum's.
                static const char* const anchors[] = {"start", "middle", "end"};
                // The size is divided by pointsPerMm because font-size counts in the viewBox's
                // millimetres.
                std::string out = "<text x=\"" + number(p.at.x) + "\" y=\"" + number(p.at.y) + "\" font-size=\"" +
                                  number(p.size / pointsPerMm) + "\"";
                // Attributes are written only where they differ from what the text gets anyway:
                // SVG's own start anchor, normal weight and black, and the font family set on the
                // root element.
                if (p.anchor != Anchor::start) out += std::string(" text-anchor=\"") + anchors[static_cast<int>(p.anchor)] + "\"";
                if (p.weight == Weight::bold) out += " font-weight=\"bold\"";
                if (p.family == Family::mono) out += " font-family=\"'DejaVu Sans Mono', monospace\"";
                if (p.colour != black) out += " fill=\"" + colour(p.colour) + "\"";
                return out + ">" + escaped(p.text) + "</text>\n";
            }
        },
        primitive);
}

}  // namespace

std::vector<std::string> svgPages(const Document& doc) {
    std::vector<std::string> pages;
    for (const Page& page : doc.pages) {
        // Round joins keep the corners of curves drawn as polylines smooth;
        // blanks in texts are kept as they are.
        std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(doc.width) + "mm\" height=\"" +
                          number(doc.height) + "mm\" viewBox=\"0 0 " + number(doc.width) + " " + number(doc.height) +
                          "\" font-family=\"'DejaVu Sans', Verdana, sans-serif\" stroke-linejoin=\"round\""
                          " xml:space=\"preserve\">\n<title>" + escaped(doc.title) + "</title>\n<rect width=\"" +
                          number(doc.width) + "\" height=\"" + number(doc.height) + "\" fill=\"#ffffff\"/>\n";
        for (const Primitive& primitive : page.items) svg += element(primitive);
        svg += "</svg>\n";
        pages.push_back(std::move(svg));
    }
    return pages;
}

std::string svgPagePath(const std::string& path, int page) {
    const std::string suffix = ".svg";
    // A name shorter than the suffix starts as false, which keeps the loop from indexing before
    // its beginning.
    bool named = path.size() >= suffix.size();
    for (std::size_t i = 0; named && i < suffix.size(); ++i)
        named = std::tolower(static_cast<unsigned char>(path[path.size() - suffix.size() + i])) == suffix[i];
    const std::string stem = named ? path.substr(0, path.size() - suffix.size()) : path;
    // The suffix comes out in lower case whatever was given: page 2 of "a.SVG" is "a-2.svg".
    return stem + "-" + std::to_string(page) + suffix;
}

WriteResult writeSvgPages(const Document& doc, const std::string& path, std::vector<std::string>* written) {
    const std::vector<std::string> pages = svgPages(doc);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::string pagePath = svgPagePath(path, static_cast<int>(i + 1));
        if (WriteResult result = writeWholeFile(pagePath, pages[i]); !result) return result;
        // Added only after the write succeeded, so on an early return the list names just the
        // finished pages. Entries already in it are kept.
        if (written) written->push_back(pagePath);
    }
    return {};
}

}  // namespace document
