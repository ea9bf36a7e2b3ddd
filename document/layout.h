// Pieces for laying out pages of a document: boxes, number texts in the
// Italian form, texts kept to their places, tables, pages that fill one after
// another, footers. Built on page.h; nothing here measures text, so tables
// and places are made wide enough for what they hold.
#pragma once

#include <string>
#include <vector>

#include "document/page.h"
#include "motor/real48.h"

namespace document {

using motor::Real;

struct Box {
    double left = 0, top = 0, width = 0, height = 0;  // mm
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

// Margins of every page, mm, and the text area they leave on A4.
inline constexpr double marginLeft = 20, marginRight = 15, marginTop = 15, marginBottom = 18;
inline constexpr Box a4TextArea{marginLeft, marginTop, a4Width - marginLeft - marginRight,
                                a4Height - marginTop - marginBottom};

// Number texts with the decimal comma, rounded as the screens round (exactly,
// halves away from zero). "−" is the minus sign; a value that is not finite
// reads "—".
// Four significant digits, as the screens' scientific form but written out:
// 313.44 -> "313,4", 0.0028792 -> "0,002879", 9798.5 -> "9799", 24951 ->
// "24950"; beyond 999 999 or below 0,0001 as "1,234·10⁶".
std::string numberText(Real value);
// The same without the zeros that end its decimals: a reading as it was taken,
// 380 -> "380", 19.5 -> "19,5", 0.3446 -> "0,3446".
std::string readingText(Real value);
// `decimals` places: 0.86607 in 4 -> "0,8661"; 86.607 in 1 -> "86,6".
std::string decimalText(Real value, int decimals);

// The decimals that write every multiple of `step` exactly (0.25 -> 2, 5 -> 0).
int stepDecimals(double step);

// The text cut to at most `characters` characters (UTF-8), the last of them
// "…" when it had to be cut.
std::string cutText(const std::string& text, std::size_t characters);
// Text from outside the program made fit for a page: every byte that is not
// part of well-formed UTF-8 becomes "�", control characters are left out.
std::string cleanText(const std::string& text);

// Cuts the segment from a to b to the box; false when none of it lies inside.
bool clipSegment(Point& a, Point& b, const Box& box);

// A text of size `size` (points) on the baseline at `at`.
Text text(Point at, std::string s, double size, Anchor anchor = Anchor::start, Weight weight = Weight::normal);

// The distance from one baseline to the next for a text size, mm.
double lineHeight(double size);

// One column of a table: its width and how its cells sit in it.
struct Column {
    double width;  // mm
    Anchor anchor = Anchor::start;
};

struct TableStyle {
    double size = 9;          // points
    double rowHeight = 5.5;   // mm a row (a header line of several lines takes one line height more a line)
    bool header = true;       // the first row is a header: bold, on a shaded band
    Colour shade{232, 232, 232};
};

// Draws the rows (each one cell a column) from the top-left corner, with a
// thin rule under every row and a heavier one above and below the table.
// A cell's text may hold "\n" to break a fixed header into lines. Returns the
// height used, mm.
double drawTable(Page& page, Point corner, const std::vector<Column>& columns,
                 const std::vector<std::vector<std::string>>& rows, const TableStyle& style = {});
// The height drawTable would use.
double tableHeight(const std::vector<std::vector<std::string>>& rows, const TableStyle& style = {});

// Blocks laid out down the text area, a new page when the next one does not
// fit on the current page.
class Flow {
public:
    Flow(Document& doc, Box area = a4TextArea);
    // The page to draw a block of `height` mm on, after starting a new one
    // when the block would pass the bottom of the area; the block's top is y().
    Page& place(double height);
    // Leaves `height` mm below the block just placed.
    void advance(double height) { y_ += height; }
    double y() const { return y_; }
    const Box& area() const { return area_; }
    Page& newPage();
    double roomLeft() const { return area_.bottom() - y_; }

private:
    Document& doc_;
    Box area_;
    double y_;
};

// A footer on every page: a thin rule, `left` at the left and "pagina N di M"
// at the right, in the bottom margin.
void addFooters(Document& doc, const std::string& left);

// Horizontal lines to write on, `spacing` mm apart, filling the box.
void addRuledLines(Page& page, const Box& box, double spacing = 8);

// The characters of a text from outside that a room of `room` mm holds at the
// width of an average capital letter, 0.75 of the size (lower-case text takes
// less).
std::size_t charactersFor(double room, double size);

// The grey of labels and of notes under a table or a figure.
inline constexpr Colour labelGrey{80, 80, 80};

// A grey label at `x` and a line to write on from x + labelWidth to `right`,
// with the value on it (cleaned and cut to the line) when not empty.
void fieldLine(Page& page, double x, double right, double baseline, const char* label, double labelWidth,
               const std::string& value);

// A small grey label at (x, y) and under it the value in bold, cut to a column
// of `width` mm; "—" when the value is empty.
void labelled(Page& page, double x, double y, double width, const char* label, const std::string& value);

// A table laid down the flow that goes on over as many pages as its rows
// need, the header row (rows[0]) again at the top of each; a page starts when
// not even the header and one row fit. Leaves the flow below the last row.
void flowTable(Flow& flow, const std::vector<Column>& columns, const std::vector<std::vector<std::string>>& rows,
               const TableStyle& style);

}  // namespace document
