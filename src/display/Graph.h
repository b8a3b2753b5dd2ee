#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "display/DeviceContext.h"

namespace Database {
class CYear;
}

// The rules every graph follows (value axis, month axis and its labels, the colour bar) and the
// plot they draw, through a device context.
namespace Display {

using GraphMoney = std::int64_t;

// The value axis: the range the points span (both ends include zero) and its grid steps. The
// axis runs from -step x stepsBelow to step x stepsAbove.
struct GraphScale {
    GraphMoney maximum = 0;
    GraphMoney minimum = 0;
    GraphMoney step = 1;
    int stepsAbove = 0;
    int stepsBelow = 0;

    GraphMoney Top() const { return step * stepsAbove; }
    GraphMoney Bottom() const { return -step * stepsBelow; }
};

// The scale of a range (maximum >= 0 >= minimum, in cents): equal ends make the maximum 100
// cents; the step is the power of ten one decade below the larger end's magnitude (at least one
// cent), and each side takes as many whole steps as cover it, so that the larger side has 1 to 10
// steps.
GraphScale ScaleGraph(GraphMoney maximum, GraphMoney minimum);

// The month axis label spacing: the smallest k from 1 for which plotWidth x k / months is at
// least 1.5 times the sample label's width, never more than months (at least 1).
int MonthLabelSpacing(int plotWidth, int months, int sampleWidth);

// The label of a month index (year position x 12 + absolute month): "Apr 99", the month of
// index mod 12 and the two-digit calendar year of base year + index div 12.
std::string GraphMonthLabel(int index, int baseYear);

// The calendar year of a year's first month: its number, less one when it runs into the next
// calendar year.
int GraphBaseYear(const Database::CYear& first);

// The colour of the colour bar at (x, y) of a bar width x height: six hue bands across (magenta
// to red, red to yellow, yellow to green, green to cyan, cyan to blue, blue to magenta) over the
// width cut to a multiple of 6, each hue pure at the middle height, blending to white at the top
// and to black at the bottom.
Colour ColourBarAt(int x, int y, int width, int height);
// The whole bar, row by row (width x height pixels, the width as given).
std::vector<Colour> ColourBarPixels(int width, int height);

// The months and scale of one plot.
struct PlotSpec {
    GraphScale scale;
    int lowMonth = 0;  // month indexes of the first and last point of the month axis
    int highMonth = 1;
    int baseYear = 2000;  // calendar year of month index 0
    // Formats a value label of the value axis.
    std::function<std::string(GraphMoney)> format;
    // The size of a point marker (the 1 mm unit plus one pixel).
    Size marker{5, 5};
    // Units for ticks and gaps (the 1 mm unit across and down).
    Size unit{4, 4};
};

// Where a drawn plot placed things, for the lines and for tests.
struct PlotPlacement {
    Rect axes;  // left: the value axis; top and bottom: the axis ends
    int zeroY = 0;
    int labelSpacing = 1;
    int firstLabel = 0;  // month index of the first labelled month
    std::vector<int> labelledMonths;

    int X(int index, const PlotSpec& spec) const;
    int Y(GraphMoney value, const PlotSpec& spec) const;
};

// Draws the value axis with its grid and labels and the month axis with its ticks and labels
// inside area, in the selected font, in black.
PlotPlacement DrawPlotAxes(DeviceContext& dc, const Rect& area, const PlotSpec& spec);

// A line drawn as dashes of the given length with gaps as long between them.
void DashedLine(DeviceContext& dc, int x1, int y1, int x2, int y2, int dash, Colour colour);

// Draws one line of a graph: points joined while they follow each other, a break starts a new
// piece; every point gets a filled marker.
class GraphPen {
  public:
    GraphPen(DeviceContext& dc, const PlotSpec& spec, const PlotPlacement& placement)
        : dc_(dc), spec_(spec), placement_(placement) {}
    void SetColour(Colour colour) { colour_ = colour; }
    // The next point (month index, value); joined to the one before unless the line was broken.
    void Point(int index, GraphMoney value);
    void Break() { joined_ = false; }
    // Dashes of the given length (and gaps as long) without markers, for a limit drawn beside a
    // series; 0: solid with markers.
    void SetDashed(int dash) { dash_ = dash; }

  private:
    DeviceContext& dc_;
    const PlotSpec& spec_;
    const PlotPlacement& placement_;
    Colour colour_ = 0;
    bool joined_ = false;
    int dash_ = 0;
    int lastX_ = 0;
    int lastY_ = 0;
};

}  // namespace Display
