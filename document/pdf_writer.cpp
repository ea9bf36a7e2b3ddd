#include "document/pdf_writer.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>
#include <type_traits>

namespace document {
namespace {

using std::numbers::pi;

// The two faces as cairo font faces. cairo may keep a face in its caches
// after the last document, and frees the FreeType face only then, so the
// faces and their FreeType library live as long as the process.
struct Fonts {
    std::array<cairo_font_face_t*, 4> faces{};  // sans normal, sans bold, mono normal, mono bold
    std::string error;                          // why they could not be loaded
};

std::size_t faceIndex(Family family, Weight weight) {
    return (family == Family::mono ? 2 : 0) + (weight == Weight::bold ? 1 : 0);
}

const Fonts& fonts() {
    static const Fonts loaded = [] {
        Fonts f;
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) {
            f.error = "cannot start FreeType";
            return f;
        }
        static const cairo_user_data_key_t faceKey{};
        for (std::size_t i = 0; i < f.faces.size(); ++i) {
            const Family family = i < 2 ? Family::sans : Family::mono;
            const Weight weight = i % 2 == 0 ? Weight::normal : Weight::bold;
            const std::string path = fontFile(weight, family);
            FT_Face face = nullptr;
            if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
                f.error = "cannot read the font '" + path + "' (Debian package fonts-dejavu-core)";
                return f;
            }
            cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
            cairo_font_face_set_user_data(cairoFace, &faceKey, face,
                                          [](void* data) { FT_Done_Face(static_cast<FT_Face>(data)); });
            f.faces[faceIndex(family, weight)] = cairoFace;
        }
        return f;
    }();
    return loaded;
}

void setColour(cairo_t* cr, Colour c) { cairo_set_source_rgb(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0); }

// Strokes the current path with `s` and clears it.
void strokeWith(cairo_t* cr, const Stroke& s) {
    static const double dashes[] = {2, 1};
    static const double dots[] = {0.3, 0.7};
    cairo_set_line_width(cr, s.width);
    if (s.dash == Dash::solid) cairo_set_dash(cr, nullptr, 0, 0);
    if (s.dash == Dash::dashed) cairo_set_dash(cr, dashes, 2, 0);
    if (s.dash == Dash::dotted) cairo_set_dash(cr, dots, 2, 0);
    setColour(cr, s.colour);
    cairo_stroke(cr);
}

// Fills and then strokes the current path, each when given, and clears it.
void paintPath(cairo_t* cr, const std::optional<Colour>& fill, const std::optional<Stroke>& stroke) {
    if (fill) {
        setColour(cr, *fill);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill_preserve(cr);
    }
    if (stroke) {
        strokeWith(cr, *stroke);
    } else {
        cairo_new_path(cr);
    }
}

void drawText(cairo_t* cr, const Text& t) {
    cairo_set_font_face(cr, fonts().faces[faceIndex(t.family, t.weight)]);
    cairo_set_font_size(cr, t.size / pointsPerMm);
    double shift = 0;
    if (t.anchor != Anchor::start) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, t.text.c_str(), &extents);
        shift = t.anchor == Anchor::middle ? extents.x_advance / 2 : extents.x_advance;
    }
    cairo_move_to(cr, t.at.x - shift, t.at.y);
    setColour(cr, t.colour);
    cairo_show_text(cr, t.text.c_str());
    cairo_new_path(cr);
}

// Angles counter-clockwise as seen are negative angles of cairo's, whose y
// runs downwards.
void drawArc(cairo_t* cr, const Arc& a) {
    const bool whole = a.end - a.start >= 360;
    if (a.fill) {
        cairo_new_path(cr);
        if (!whole) cairo_move_to(cr, a.centre.x, a.centre.y);
        cairo_arc_negative(cr, a.centre.x, a.centre.y, a.radius, -a.start * pi / 180, -a.end * pi / 180);
        cairo_close_path(cr);
        paintPath(cr, a.fill, std::nullopt);
    }
    if (a.stroke) {
        cairo_new_path(cr);
        cairo_arc_negative(cr, a.centre.x, a.centre.y, a.radius, -a.start * pi / 180, -a.end * pi / 180);
        if (whole) cairo_close_path(cr);
        strokeWith(cr, *a.stroke);
    }
}

void draw(cairo_t* cr, const Primitive& primitive) {
    std::visit(
        [cr](const auto& p) {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, Line>) {
                cairo_move_to(cr, p.from.x, p.from.y);
                cairo_line_to(cr, p.to.x, p.to.y);
                strokeWith(cr, p.stroke);
            } else if constexpr (std::is_same_v<T, Polyline>) {
                if (p.points.empty()) return;
                cairo_move_to(cr, p.points.front().x, p.points.front().y);
                for (std::size_t i = 1; i < p.points.size(); ++i) cairo_line_to(cr, p.points[i].x, p.points[i].y);
                if (p.closed) cairo_close_path(cr);
                paintPath(cr, p.fill, p.stroke);
            } else if constexpr (std::is_same_v<T, Arc>) {
                drawArc(cr, p);
            } else if constexpr (std::is_same_v<T, Rect>) {
                cairo_rectangle(cr, p.corner.x, p.corner.y, p.width, p.height);
                paintPath(cr, p.fill, p.stroke);
            } else {
                drawText(cr, p);
            }
        },
        primitive);
}

// The filled rectangles without outline of one colour that follow one
// another from `first` (a QR code's squares): how many.
std::size_t filledRectRun(const std::vector<Primitive>& items, std::size_t first) {
    const auto* head = std::get_if<Rect>(&items[first]);
    if (!head || head->stroke || !head->fill) return 1;
    std::size_t end = first + 1;
    for (; end < items.size(); ++end) {
        const auto* next = std::get_if<Rect>(&items[end]);
        if (!next || next->stroke || next->fill != head->fill) break;
    }
    return end - first;
}

// Such a run painted as what it is, a union of rectangles of one colour, in as
// few operations as cairo's PDF surface takes quickly: each rectangle as a
// line across its middle, as wide as the rectangle is high and with square-cut
// ends (which covers exactly the rectangle), the lines of one height stroked
// together. Filled one by one, or as one path, thousands of small rectangles
// (a QR code's squares) take cairo some 5 microseconds each.
void fillRects(cairo_t* cr, const std::vector<Primitive>& items, std::size_t first, std::size_t count) {
    std::map<double, std::vector<const Rect*>> byHeight;
    for (std::size_t i = first; i < first + count; ++i) {
        const Rect& r = std::get<Rect>(items[i]);
        if (r.width > 0 && r.height > 0) byHeight[r.height].push_back(&r);
    }
    cairo_save(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    setColour(cr, *std::get<Rect>(items[first]).fill);
    for (const auto& [height, rects] : byHeight) {
        cairo_new_path(cr);
        for (const Rect* r : rects) {
            cairo_move_to(cr, r->corner.x, r->corner.y + height / 2);
            cairo_line_to(cr, r->corner.x + r->width, r->corner.y + height / 2);
        }
        cairo_set_line_width(cr, height);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string fontFile(Weight weight, Family family) {
    const char* const name = family == Family::mono ? (weight == Weight::bold ? "/DejaVuSansMono-Bold.ttf" : "/DejaVuSansMono.ttf")
                                                    : (weight == Weight::bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
    return std::string(ASINCRONO_FONT_DIR) + name;
}

std::string pdfBytes(const Document& doc, std::string& error) {
    if (!fonts().error.empty()) {
        error = fonts().error;
        return {};
    }
    std::string bytes;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(appendBytes, &bytes, doc.width * pointsPerMm, doc.height * pointsPerMm);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, doc.title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "asincrono");
    cairo_t* cr = cairo_create(surface);
    // Unhinted outlines and advances: the same text widths at any size.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_scale(cr, pointsPerMm, pointsPerMm);  // millimetres from here on
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const Page& page : doc.pages) {
        for (std::size_t i = 0; i < page.items.size();) {
            const std::size_t run = filledRectRun(page.items, i);
            if (run > 1) {
                fillRects(cr, page.items, i, run);
                i += run;
            } else {
                draw(cr, page.items[i++]);
            }
        }
        cairo_show_page(cr);
    }
    const cairo_status_t drawing = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t finished = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    const cairo_status_t status = drawing != CAIRO_STATUS_SUCCESS ? drawing : finished;
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot make the PDF: ") + cairo_status_to_string(status);
        return {};
    }
    return bytes;
}

WriteResult writePdf(const Document& doc, const std::string& path) {
    std::string error;
    const std::string bytes = pdfBytes(doc, error);
    if (bytes.empty()) return {false, error};
    return writeWholeFile(path, bytes);
}

}  // namespace document
