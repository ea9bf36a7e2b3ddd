/*
 * Maps data values linearly into a plotting box measured in millimetres and adds the resulting
 * lines and texts to a page. Grid and numbers go first, then the curves, the marks and the legend,
 * so that data lies over the grid. Curves and marks pick the left or the right axis by the same
 * rule, and an axis has to span more than zero because each mapping divides by its range.
 */
#include "document/charts.h"

#include <cmath>

namespace document {
namespace {

constexpr Colour gridGrey{205, 205, 205};
constexpr double tickSize = 7.5;  // points

double xOf(const Chart& c, double v) { return c.plot.left + (v - c.x.min) / (c.x.max - c.x.min) * c.plot.width; }

// Page y grows downwards, so values are measured up from the bottom edge. The axis is passed in
// because a chart can have two vertical ones.
double yOf(const Chart& c, const Axis& axis, double v) {
    return c.plot.bottom() - (v - axis.min) / (axis.max - axis.min) * c.plot.height;
}

// Tick values from min to max; the count, not repeated sums, fixes each.
std::vector<double> ticks(const Axis& axis) {
    std::vector<double> values;
    // The small addition makes up for division that falls just short: 0.3 / 0.1 comes out slightly
    // under 3 and would lose the last tick. The count is of steps, hence the inclusive loop below.
    const int count = static_cast<int>(std::floor((axis.max - axis.min) / axis.step + 1e-9));
    for (int i = 0; i <= count; ++i) values.push_back(axis.min + i * axis.step);
    return values;
}

void drawAxes(Page& page, const Chart& c) {
    const Box& b = c.plot;
    for (double v : ticks(c.x)) {
        const double x = xOf(c, v);
        page.add(Line{{x, b.top}, {x, b.bottom()}, Stroke{0.1, gridGrey}});
        page.add(text({x, b.bottom() + 3.8}, decimalText(v, c.x.decimals), tickSize, Anchor::middle));
    }
    for (double v : ticks(c.y)) {
        const double y = yOf(c, c.y, v);
        page.add(Line{{b.left, y}, {b.right(), y}, Stroke{0.1, gridGrey}});
        page.add(text({b.left - 1.5, y + 1}, decimalText(v, c.y.decimals), tickSize, Anchor::end));
    }
    // The right axis gets short ticks outside the box instead of grid lines, so its steps need not
    // match those of the left axis.
    if (c.rightY) {
        for (double v : ticks(*c.rightY)) {
            const double y = yOf(c, *c.rightY, v);
            page.add(Line{{b.right(), y}, {b.right() + 1.2, y}, Stroke{0.2}});
            page.add(text({b.right() + 2, y + 1}, decimalText(v, c.rightY->decimals), tickSize));
        }
        page.add(text({b.right(), b.top - 2.5}, c.rightY->title, 8, Anchor::end, Weight::bold));
    }
    page.add(Rect{{b.left, b.top}, b.width, b.height, Stroke{0.3}, std::nullopt});
    page.add(text({b.left, b.top - 2.5}, c.y.title, 8, Anchor::start, Weight::bold));
    page.add(text({b.right(), b.bottom() + 8.5}, c.x.title, 8, Anchor::end, Weight::bold));
}

// The curve as polylines of its runs inside the box.
void drawSeries(Page& page, const Chart& c, const Series& s) {
    // A series meant for the right axis falls back to the left one when the chart has none.
    const Axis& axis = s.rightAxis && c.rightY ? *c.rightY : c.y;
    Polyline run{{}, s.stroke, std::nullopt, false};
    auto flush = [&] {
        if (run.points.size() >= 2) page.add(run);
        run.points.clear();
    };
    for (std::size_t i = 1; i < s.points.size(); ++i) {
        Point a{xOf(c, s.points[i - 1].x), yOf(c, axis, s.points[i - 1].y)};
        Point b{xOf(c, s.points[i].x), yOf(c, axis, s.points[i].y)};
        // clipSegment shortens a and b in place, so the unclipped end is kept to tell whether the
        // curve left the box.
        const Point wholeB = b;
        if (!clipSegment(a, b, c.plot)) {
            flush();
            continue;
        }
        // Within a run, a is the previous b and already stored; only a new run needs its start,
        // which may be a point on the box's edge.
        if (run.points.empty()) run.points.push_back(a);
        run.points.push_back(b);
        if (b.x != wholeB.x || b.y != wholeB.y) flush();  // the curve leaves the box here
    }
    flush();
}

void drawMark(Page& page, const Chart& c, const ChartMark& m) {
    const bool right = m.rightAxis && c.rightY;
    const Axis& axis = right ? *c.rightY : c.y;
    const Point p{xOf(c, m.at.x), yOf(c, axis, m.at.y)};
    const Stroke guide{0.2, {60, 60, 60}, Dash::dotted};
    page.add(Line{p, {p.x, c.plot.bottom()}, guide});
    page.add(Line{p, {right ? c.plot.right() : c.plot.left, p.y}, guide});
    page.add(Arc{p, 0.7, 0, 360, std::nullopt, black});
    if (!m.letter.empty()) page.add(text({p.x + 1.2, p.y - 1.2}, m.letter, 8, Anchor::start, Weight::bold));
}

// One entry a series, each in an equal share of the box's width.
void drawLegend(Page& page, const Chart& c) {
    // Without series the share below would divide by zero.
    if (c.series.empty()) return;
    const double share = c.plot.width / static_cast<double>(c.series.size());
    const double y = c.plot.bottom() + 14;
    for (std::size_t i = 0; i < c.series.size(); ++i) {
        const double x = c.plot.left + share * static_cast<double>(i);
        page.add(Line{{x, y - 1}, {x + 7, y - 1}, c.series[i].stroke});
        page.add(text({x + 8.5, y}, c.series[i].name, 8));
    }
}

}  // namespace

Axis niceAxis(double low, double high, int ticks, std::string title) {
    // Equal or reversed bounds become a range one unit wide, since the logarithm below needs a
    // positive step.
    if (!(high > low)) high = low + 1;
    const double raw = (high - low) / ticks;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    // Used when none of the multiples is large enough. From 12 to 47 with 5 ticks, raw is 7 and
    // magnitude 1, so the step is 10 and the axis runs from 10 to 50.
    double step = 10 * magnitude;
    for (double m : {1.0, 2.0, 2.5, 5.0}) {
        if (m * magnitude >= raw * (1 - 1e-9)) {
            step = m * magnitude;
            break;
        }
    }
    Axis axis;
    // The tolerances keep a bound that already lies on a tick from being pushed a whole step
    // outwards by rounding in the division.
    axis.min = std::floor(low / step + 1e-9) * step;
    axis.max = std::ceil(high / step - 1e-9) * step;
    axis.step = step;
    axis.decimals = stepDecimals(step);
    axis.title = std::move(title);
    return axis;
}

void drawChart(Page& page, const Chart& chart) {
    drawAxes(page, chart);
    for (const Series& s : chart.series) drawSeries(page, chart, s);
    for (const ChartMark& m : chart.marks) drawMark(page, chart, m);
    drawLegend(page, chart);
}

}  // namespace document
