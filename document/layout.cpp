/*
 * Turns values and texts into what the pages show and sets them out in millimetres. The number
 * functions reshape the motor library's texts into Italian form, with a comma and a true minus.
 * Flow keeps the current height on the last page: a caller asks place for room, draws at y, then
 * calls advance, as drawing alone doesn't move it. tableHeight and drawTable measure rows through
 * the same rowHeight, so the room reserved is the room filled. Footers are added once the pages
 * are complete.
 */
#include "document/layout.h"

#include <algorithm>
#include <cmath>

#include "motor/number_text.h"

namespace document {
namespace {

const std::string minusSign = "\u2212";

// "−" for the text's leading '-', ',' for its point.
std::string italian(std::string text) {
    std::string out;
    // Works byte by byte: '-' and '.' are ASCII and can't occur inside a longer UTF-8 sequence.
    for (char c : text) {
        if (c == '-') {
            out += minusSign;
        } else {
            out += c == '.' ? ',' : c;
        }
    }
    return out;
}

std::string superscript(int value) {
    static const char* const digits[] = {"\u2070", "\u00B9", "\u00B2", "\u00B3", "\u2074",
                                         "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
    std::string out = value < 0 ? "\u207B" : "";
    for (char c : std::to_string(std::abs(value))) out += digits[c - '0'];
    return out;
}

// The number of bytes of the UTF-8 sequence that starts at `i`, 0 when none
// does: no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t sequenceLength(const std::string& s, std::size_t i, char32_t& codePoint) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    // The smallest code point that needs this length. The bytes C0 80 would give 0, below 0x80,
    // and are refused as overlong.
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

// Writes four significant digits taken from the scientific form. For 313.4, digits 3134 and
// exponent 2 put the comma after three digits: 313,4. 0.05 becomes 0,05000, 12340 stays 12340, and
// 1234567 goes to 1,235·10⁶.
std::string numberText(Real value) {
    if (!std::isfinite(value)) return "\u2014";
    const std::string form = motor::scientificText(value, 10);  // " 3.134E+02": sign, digit, point, three digits
    if (form.find('*') != std::string::npos) return "\u2014";
    const std::string sign = form[0] == '-' ? minusSign : "";
    const std::string digits = form.substr(1, 1) + form.substr(3, 3);
    const int exponent = std::stoi(form.substr(7));
    // Tested before the sign is used, so a negative zero shows as 0.
    if (digits == "0000") return "0";
    if (exponent >= 6 || exponent < -4) {
        return sign + digits.substr(0, 1) + "," + digits.substr(1) + "\u00B7" + "10" + superscript(exponent);
    }
    if (exponent < 0) return sign + "0," + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    if (exponent >= 3) return sign + digits + std::string(static_cast<std::size_t>(exponent - 3), '0');
    const auto whole = static_cast<std::size_t>(exponent + 1);
    return sign + digits.substr(0, whole) + "," + digits.substr(whole);
}

std::string readingText(Real value) {
    std::string out = numberText(value);
    // Zeros may go only after a comma: those of 12340 count, and a text with a power of ten ends
    // in its exponent.
    if (out.find(',') == std::string::npos || out.find("\u00B7") != std::string::npos) return out;
    out.erase(out.find_last_not_of('0') + 1);
    if (out.back() == ',') out.pop_back();
    return out;
}

std::string decimalText(Real value, int decimals) {
    if (!std::isfinite(value)) return "\u2014";
    return italian(motor::fixedText(value, 0, decimals));
}

int stepDecimals(double step) {
    // Tries 0 to 5 decimals until the step becomes whole: 0.25 becomes 2.5, then 25, so 2. The
    // tolerance is relative and takes up binary rounding; a step of zero or below passes no test
    // and gets 6.
    for (int decimals = 0; decimals < 6; ++decimals) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::fabs(scaled - std::round(scaled)) < 1e-6 * scaled) return decimals;
    }
    return 6;
}

std::string cutText(const std::string& text, std::size_t characters) {
    // Where each character starts, and where the text ends.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size();) {
        starts.push_back(i);
        char32_t codePoint = 0;
        const std::size_t length = sequenceLength(text, i, codePoint);
        i += length == 0 ? 1 : length;
    }
    if (starts.size() <= characters) return text;
    if (characters == 0) return {};
    // The ellipsis counts as one of the characters: "abcdef" cut to 4 is "abc…". Cutting where a
    // character starts keeps its bytes together.
    return text.substr(0, starts[characters - 1]) + "\u2026";
}

std::string cleanText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t codePoint = 0;
        const std::size_t length = sequenceLength(text, i, codePoint);
        if (length == 0) {
            // One replacement mark for each bad byte, then a new try at the next one, so a damaged
            // character doesn't take the text after it along.
            out += "\uFFFD";
            ++i;
            continue;
        }
        const bool control = codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
        if (!control) out.append(text, i, length);
        i += length;
    }
    return out;
}

// Shortens the segment to its part in the box and returns false, with both points untouched, when
// none is inside. From (−5, 5) to (15, 5) in a box from 0 to 10 both ways, the left edge gives t =
// 5/20 and the right 15/20, so the ends become x = 0 and x = 10.
bool clipSegment(Point& a, Point& b, const Box& box) {
    // Liang and Barsky: the part of a + t (b - a), 0 <= t <= 1, inside each
    // of the four edges in turn.
    const double dx = b.x - a.x, dy = b.y - a.y;
    double enter = 0, leave = 1;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x - box.left, box.right() - a.x, a.y - box.top, box.bottom() - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
    }
    if (enter > leave) return false;
    // Both ends are worked out from the old `a`, so it is replaced last.
    const Point start{a.x + enter * dx, a.y + enter * dy};
    b = {a.x + leave * dx, a.y + leave * dy};
    a = start;
    return true;
}

Text text(Point at, std::string s, double size, Anchor anchor, Weight weight) {
    return Text{at, std::move(s), size, anchor, weight};
}

double lineHeight(double size) { return size / pointsPerMm * 1.3; }

namespace {

// An empty cell gives one empty line, and so still takes a row's height.
std::vector<std::string> lines(const std::string& cell) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = cell.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(cell.substr(start, end - start));
    out.push_back(cell.substr(start));
    return out;
}

double rowHeight(const std::vector<std::string>& row, const TableStyle& style) {
    std::size_t most = 1;
    for (const std::string& cell : row) most = std::max(most, lines(cell).size());
    return style.rowHeight + static_cast<double>(most - 1) * lineHeight(style.size);
}

constexpr Colour ruleGrey{150, 150, 150};
constexpr double cellPadding = 1.5;  // mm between a cell's edge and its text

}  // namespace

double tableHeight(const std::vector<std::vector<std::string>>& rows, const TableStyle& style) {
    double height = 0;
    for (const auto& row : rows) height += rowHeight(row, style);
    return height;
}

// Draws the rows from `corner` down without turning pages, so the caller must have found room with
// tableHeight. Returns the height used, for Flow's advance.
double drawTable(Page& page, Point corner, const std::vector<Column>& columns,
                 const std::vector<std::vector<std::string>>& rows, const TableStyle& style) {
    double width = 0;
    for (const Column& c : columns) width += c.width;
    const double textHeight = style.size / pointsPerMm;
    double y = corner.y;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const bool header = style.header && r == 0;
        const double height = rowHeight(rows[r], style);
        if (header) page.add(Rect{{corner.x, y}, width, height, std::nullopt, style.shade});
        double x = corner.x;
        for (std::size_t c = 0; c < columns.size() && c < rows[r].size(); ++c) {
            const Column& column = columns[c];
            const double at = column.anchor == Anchor::start    ? x + cellPadding
                              : column.anchor == Anchor::middle ? x + column.width / 2
                                                                : x + column.width - cellPadding;
            const std::vector<std::string> cellLines = lines(rows[r][c]);
            // Lines centred as a block on the row, baselines a line apart.
            double baseline = y + (height - static_cast<double>(cellLines.size() - 1) * lineHeight(style.size)) / 2 +
                              0.36 * textHeight;
            for (const std::string& line : cellLines) {
                if (!line.empty()) {
                    page.add(text({at, baseline}, line, style.size, column.anchor, header ? Weight::bold : Weight::normal));
                }
                baseline += lineHeight(style.size);
            }
            x += column.width;
        }
        y += height;
        const bool last = r + 1 == rows.size();
        page.add(Line{{corner.x, y}, {corner.x + width, y},
                      last ? Stroke{0.35} : header ? Stroke{0.25} : Stroke{0.1, ruleGrey}});
    }
    page.add(Line{{corner.x, corner.y}, {corner.x + width, corner.y}, Stroke{0.35}});
    return y - corner.y;
}

Flow::Flow(Document& doc, Box area) : doc_(doc), area_(area), y_(area.top) {}

Page& Flow::newPage() {
    doc_.pages.emplace_back();
    y_ = area_.top;
    return doc_.pages.back();
}

// Chooses the page but reserves nothing: without an advance the next block starts at the same
// height. On an empty document it makes the first page. A block taller than a page isn't split.
Page& Flow::place(double height) {
    if (doc_.pages.empty() || y_ + height > area_.bottom()) return newPage();
    return doc_.pages.back();
}

void addFooters(Document& doc, const std::string& left) {
    const double rule = doc.height - marginBottom + 6;
    // Taken once, so the footers must be added after the last page.
    const std::string count = std::to_string(doc.pages.size());
    constexpr Colour grey{90, 90, 90};
    for (std::size_t i = 0; i < doc.pages.size(); ++i) {
        Page& page = doc.pages[i];
        page.add(Line{{marginLeft, rule}, {doc.width - marginRight, rule}, Stroke{0.2, grey}});
        Text l = text({marginLeft, rule + 4}, left, 7.5);
        Text r = text({doc.width - marginRight, rule + 4}, "pagina " + std::to_string(i + 1) + " di " + count, 7.5,
                      Anchor::end);
        l.colour = r.colour = grey;
        page.add(l);
        page.add(r);
    }
}

void addRuledLines(Page& page, const Box& box, double spacing) {
    // The first rule lies one spacing down: 48 mm at 8 mm hold six. The 1e-9 keeps the rule on the
    // bottom edge despite rounding in the sum. `spacing` must be above zero or the loop doesn't
    // end.
    for (double y = box.top + spacing; y <= box.bottom() + 1e-9; y += spacing)
        page.add(Line{{box.left, y}, {box.right(), y}, Stroke{0.2, {170, 170, 170}}});
}

// Reckons 0.75 of the size for a character, so 100 mm at 10 points hold 37.
std::size_t charactersFor(double room, double size) {
    return static_cast<std::size_t>(room / (0.75 * size / pointsPerMm));
}

void fieldLine(Page& page, double x, double right, double baseline, const char* label, double labelWidth,
               const std::string& value) {
    Text l = text({x, baseline}, label, 9);
    l.colour = labelGrey;
    page.add(l);
    page.add(Line{{x + labelWidth, baseline + 0.8}, {right, baseline + 0.8}, Stroke{0.2, {120, 120, 120}}});
    constexpr double size = 10;
    const std::size_t characters = charactersFor(right - (x + labelWidth + 1), size);
    // Cleaned before the cut, so that dropped control characters don't use up room.
    if (!value.empty()) page.add(text({x + labelWidth + 1, baseline}, cutText(cleanText(value), characters), size));
}

void labelled(Page& page, double x, double y, double width, const char* label, const std::string& value) {
    Text l = text({x, y}, label, 8);
    l.colour = labelGrey;
    page.add(l);
    constexpr double size = 9.5;
    const std::string shown = value.empty() ? "\u2014" : cutText(value, charactersFor(width, size));
    page.add(text({x, y + 4.5}, shown, size, Anchor::start, Weight::bold));
}

// Splits a table over pages and repeats the header on each. A table with a header alone is still
// drawn once, as the test comes after the loop's body.
void flowTable(Flow& flow, const std::vector<Column>& columns, const std::vector<std::vector<std::string>>& rows,
               const TableStyle& style) {
    if (rows.empty()) return;
    const std::vector<std::string>& header = rows.front();
    std::size_t next = 1;
    do {
        // As many rows as the page holds below the header, at least one.
        std::vector<std::vector<std::string>> part{header};
        Page& page = flow.place(tableHeight({header, next < rows.size() ? rows[next] : header}, style));
        while (next < rows.size()) {
            part.push_back(rows[next]);
            // The row that overflows is taken back for the next page, unless it is the first below
            // the header: keeping that one makes each pass move on, so the loop ends.
            if (tableHeight(part, style) > flow.roomLeft() && part.size() > 2) {
                part.pop_back();
                break;
            }
            ++next;
        }
        flow.advance(drawTable(page, {flow.area().left, flow.y()}, columns, part, style));
    } while (next < rows.size());
}

}  // namespace document
