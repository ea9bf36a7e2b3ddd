// Line charts on a page: a plotting box with its grid, ticks and their
// numbers, axis titles, curves, lettered points, and a legend below.
//
// Usage: fill a Chart (niceAxis makes an axis that holds the data with round
// ticks) and drawChart it. The box is the plotting area alone: leave about
// 14 mm on its left for the numbers, 12 mm on its right when it has a right
// axis, 6 mm above for the axis titles and 16 mm below for the numbers, the
// title of x and the legend.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "document/layout.h"

namespace document {

struct Axis {
    double min = 0, max = 1;
    double step = 0.2;  // ticks at min, min + step, ... up to max
    int decimals = 1;   // of the tick numbers
    std::string title;  // "coppia [Nm]"
};

// An axis from low to high or a little wider, with about `ticks` steps of 1,
// 2, 2.5 or 5 times a power of ten, its ends on ticks.
Axis niceAxis(double low, double high, int ticks, std::string title);

struct ChartPoint {
    double x = 0, y = 0;  // in the axes' units
};

struct Series {
    std::string name;  // in the legend
    std::vector<ChartPoint> points;
    Stroke stroke;
    bool rightAxis = false;  // against the right-hand axis
};

// A point of a curve with its letter (none when empty) and dotted lines down
// and across to the axes it is read on.
struct ChartMark {
    ChartPoint at;
    std::string letter;
    bool rightAxis = false;
};

struct Chart {
    Box plot;
    Axis x, y;
    std::optional<Axis> rightY;
    std::vector<Series> series;
    std::vector<ChartMark> marks;
};

// Curves are cut at the plotting box.
void drawChart(Page& page, const Chart& chart);

}  // namespace document
