// What the document tests share: motors prepared as the data-entry form
// leaves them, the texts of a page, and text widths measured with the fonts
// the PDF is set in.
#pragma once

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "document/page.h"
#include "document/pdf_writer.h"
#include "motor/motor_record.h"
#include "report_data.h"
#include "support/motors.h"

namespace document_support {

using motor::MotorRecord;

using testing_support::Motor;
using testing_support::motors;

// As the report tool and the form prepare it: numbers kept at the four
// significant digits of their texts, checks and model run.
inline MotorRecord prepared(const Motor& m) {
    MotorRecord r;
    m.fill(r);
    EXPECT_EQ(report::prepareMotor(r), 0) << m.name;
    return r;
}

inline std::vector<const document::Text*> texts(const document::Page& page) {
    std::vector<const document::Text*> out;
    for (const auto& item : page.items)
        if (const auto* t = std::get_if<document::Text>(&item)) out.push_back(t);
    return out;
}

// The first page holding that text, or null.
inline const document::Page* pageWith(const document::Document& doc, const std::string& text) {
    for (const document::Page& page : doc.pages)
        for (const document::Text* t : texts(page))
            if (t->text == text) return &page;
    return nullptr;
}

// The texts on the same baseline as the first text that starts with `first`
// (left of it included), left to right.
inline std::vector<std::string> rowOf(const document::Page& page, const std::string& first) {
    const auto all = texts(page);
    const auto found = std::find_if(all.begin(), all.end(), [&](const document::Text* t) { return t->text == first; });
    if (found == all.end()) return {};
    std::vector<const document::Text*> row;
    for (const document::Text* t : all)
        if (std::fabs(t->at.y - (*found)->at.y) < 1e-9) row.push_back(t);
    std::sort(row.begin(), row.end(), [](const auto* a, const auto* b) { return a->at.x < b->at.x; });
    std::vector<std::string> out;
    for (const auto* t : row) out.push_back(t->text);
    return out;
}

// "... 1 cm = 8 A" -> 8
inline double statedScale(const std::string& text) {
    const auto equals = text.find("1 cm = ");
    std::string number = text.substr(equals + 7);
    number = number.substr(0, number.find(' '));
    std::replace(number.begin(), number.end(), ',', '.');
    return std::stod(number);
}

// The dot of a lettered point: the filled circle nearest its letter.
inline document::Point dotOf(const document::Page& page, const std::string& letter) {
    const document::Text* label = nullptr;
    for (const auto* t : texts(page))
        if (t->text == letter && t->weight == document::Weight::bold) label = t;
    EXPECT_NE(label, nullptr) << letter;
    if (!label) return {};
    document::Point best{};
    double nearest = 1e9;
    for (const auto& item : page.items) {
        const auto* arc = std::get_if<document::Arc>(&item);
        if (!arc || !arc->fill || arc->end - arc->start < 360) continue;
        const double d = std::hypot(arc->centre.x - label->at.x, arc->centre.y - label->at.y);
        if (d < nearest) nearest = d, best = arc->centre;
    }
    EXPECT_LT(nearest, 4) << "no dot beside " << letter;
    return best;
}

// Code points of UTF-8 text that is well formed.
inline std::vector<char32_t> codePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += length;
    }
    return out;
}

// The faces of the PDF, read with FreeType: which characters they have and
// how wide a text is in them (advances, no kerning, as the PDF sets it).
class Fonts {
public:
    Fonts() {
        FT_Init_FreeType(&library_);
        for (int i = 0; i < 4; ++i) {
            const std::string path = document::fontFile(i % 2 == 0 ? document::Weight::normal : document::Weight::bold,
                                                        i < 2 ? document::Family::sans : document::Family::mono);
            if (FT_New_Face(library_, path.c_str(), 0, &faces_[i]) != 0) ADD_FAILURE() << "cannot read " << path;
        }
    }
    ~Fonts() {
        for (FT_Face face : faces_)
            if (face) FT_Done_Face(face);
        FT_Done_FreeType(library_);
    }
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    bool has(const document::Text& t, char32_t cp) const { return FT_Get_Char_Index(face(t), cp) != 0; }

    // mm
    double width(const document::Text& t) const {
        FT_Face f = face(t);
        double units = 0;
        for (char32_t cp : codePoints(t.text)) {
            if (FT_Load_Char(f, cp, FT_LOAD_NO_SCALE) == 0) units += static_cast<double>(f->glyph->advance.x);
        }
        return units / f->units_per_EM * t.size / document::pointsPerMm;
    }

    // The left and right ends of the text on the page, mm.
    std::pair<double, double> extent(const document::Text& t) const {
        const double w = width(t);
        const double left = t.anchor == document::Anchor::start    ? t.at.x
                            : t.anchor == document::Anchor::middle ? t.at.x - w / 2
                                                                   : t.at.x - w;
        return {left, left + w};
    }

private:
    FT_Face face(const document::Text& t) const {
        return faces_[(t.family == document::Family::mono ? 2 : 0) + (t.weight == document::Weight::bold ? 1 : 0)];
    }
    FT_Library library_ = nullptr;
    FT_Face faces_[4] = {nullptr, nullptr, nullptr, nullptr};
};

}  // namespace document_support
