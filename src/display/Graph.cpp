/*
 * Works out a graph's value scale, month labels and colour bar, and draws the axes and lines of a
 * plot. ScaleGraph supplies the scale held in a PlotSpec; DrawPlotAxes turns that spec and an area
 * into a PlotPlacement while drawing the grid and labels. GraphPen then maps its points through
 * the same spec and placement, so lines agree with the axes. It holds both by reference, so they
 * must outlive it.
 */
#include "display/Graph.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "display/Layout.h"
#include "model/Year.h"

namespace Display {

namespace {

// Whole steps of a step that cover an amount (0 for none).
int StepsFor(GraphMoney amount, GraphMoney step) {
    if (amount <= 0) return 0;
    // Rounds up: an amount of 250 with a step of 100 gives 349 / 100 = 3 steps.
    return static_cast<int>((amount + step - 1) / step);
}

int ChannelOf(double value) {
    return std::clamp(static_cast<int>(value), 0, 255);
}

}  // namespace

GraphScale ScaleGraph(GraphMoney maximum, GraphMoney minimum) {
    // The range always holds zero; the extremes of the type are kept off so that -minimum holds.
    constexpr GraphMoney kLimit = std::numeric_limits<GraphMoney>::max() / 2;
    GraphScale scale;
    scale.maximum = std::clamp<GraphMoney>(maximum, 0, kLimit);
    scale.minimum = std::clamp<GraphMoney>(minimum, -kLimit, 0);
    // With zero inside the range, the ends are equal only when both are zero; 100 then gives ten
    // steps of 10 rather than an axis without height.
    if (scale.maximum == scale.minimum) scale.maximum = 100;
    const GraphMoney extent = std::max(scale.maximum, -scale.minimum);
    // d = ceiling(log10(extent)) in whole numbers: the smallest d with 10^d >= extent; the step
    // is 10^(d - 1), never below one cent.
    GraphMoney power = 1;
    int d = 0;
    // For a maximum of 25000 and a minimum of -3000 the power stops at 100000, so the step is
    // 10000 with 3 steps above zero and 1 below. An exact power stops at itself: 1000 gives ten
    // steps of 100.
    while (power < extent) {
        power *= 10;
        ++d;
    }
    scale.step = d >= 1 ? power / 10 : 1;
    scale.stepsAbove = StepsFor(scale.maximum, scale.step);
    scale.stepsBelow = StepsFor(-scale.minimum, scale.step);
    return scale;
}

int MonthLabelSpacing(int plotWidth, int months, int sampleWidth) {
    months = std::max(1, months);
    const double needed = 1.5 * sampleWidth;
    for (int k = 1; k <= months; ++k) {
        // A plot 240 wide with 12 months and a sample of 40 needs 60 per label, which k = 3 is the
        // first to reach.
        if (static_cast<double>(plotWidth) * k / months >= needed) return k;
    }
    return months;
}

std::string GraphMonthLabel(int index, int baseYear) {
    const int month = ((index % 12) + 12) % 12;
    // Division truncates towards zero, so negative indexes are rounded down by hand: -1 and -12
    // fall in the year before the base, -13 two years before.
    const int years = index >= 0 ? index / 12 : -((11 - index) / 12);
    return MonthHeading(month, baseYear + years);
}

int GraphBaseYear(const Database::CYear& first) {
    // A start month of 3 with 12 months gives 15, so the first month lies in the previous calendar
    // year; a start month of 0 gives 12 and keeps the year.
    return first.startMonth + first.months > 12 ? first.year - 1 : first.year;
}

Colour ColourBarAt(int x, int y, int width, int height) {
    const int bandWidth = std::max(1, width / 6);
    // A width of 100 makes bands of 16 and a usable width of 96; the clamp below lets columns 96
    // to 99 repeat column 95. It also holds the band at 5 or less, so band + 1 stays within the
    // seven corners.
    const int usable = bandWidth * 6;
    x = std::clamp(x, 0, usable - 1);
    height = std::max(1, height);
    y = std::clamp(y, 0, height - 1);
    // The pure hue of the column: each band blends from one corner of the hue circle to the
    // next.
    static constexpr std::array<std::array<double, 3>, 7> kCorners = {{{255, 0, 255},
                                                                       {255, 0, 0},
                                                                       {255, 255, 0},
                                                                       {0, 255, 0},
                                                                       {0, 255, 255},
                                                                       {0, 0, 255},
                                                                       {255, 0, 255}}};
    const int band = x / bandWidth;
    const double t = static_cast<double>(x % bandWidth) / bandWidth;
    std::array<double, 3> hue{};
    for (size_t c = 0; c < 3; ++c) {
        hue[c] =
            kCorners[static_cast<size_t>(band)][c] +
            (kCorners[static_cast<size_t>(band) + 1][c] - kCorners[static_cast<size_t>(band)][c]) *
                t;
    }
    // White at the top, the hue at the middle, black at the bottom.
    const double middle = height / 2.0;
    std::array<int, 3> rgb{};
    for (size_t c = 0; c < 3; ++c) {
        double value;
        if (y < middle) {
            const double f = y / middle;
            value = 255.0 + (hue[c] - 255.0) * f;
        } else {
            const double f = (y - middle) / std::max(1.0, height - middle);
            value = hue[c] * (1.0 - f);
        }
        rgb[c] = ChannelOf(value);
    }
    return Rgb(rgb[0], rgb[1], rgb[2]);
}

std::vector<Colour> ColourBarPixels(int width, int height) {
    std::vector<Colour> pixels;
    if (width <= 0 || height <= 0) return pixels;
    pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Rows outside, columns inside: the order in which DeviceContext::Image reads its pixels.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            pixels.push_back(ColourBarAt(x, y, width, height));
    }
    return pixels;
}

int PlotPlacement::X(int index, const PlotSpec& spec) const {
    const int months = std::max(1, spec.highMonth - spec.lowMonth);
    // The low month falls on the left end and the high month on the right; the product is taken in
    // 64 bits before dividing.
    return axes.left + static_cast<int>(static_cast<std::int64_t>(index - spec.lowMonth) *
                                        axes.Width() / months);
}

int PlotPlacement::Y(GraphMoney value, const PlotSpec& spec) const {
    const double span = static_cast<double>(spec.scale.Top() - spec.scale.Bottom());
    if (span <= 0) return zeroY;
    // Measures from zeroY, so the placement's axes and zeroY must be set first. Larger values give
    // smaller y, as coordinates grow downwards.
    return zeroY - static_cast<int>(std::lround(static_cast<double>(value) * axes.Height() / span));
}

PlotPlacement DrawPlotAxes(DeviceContext& dc, const Rect& area, const PlotSpec& spec) {
    PlotPlacement p;
    const auto& scale = spec.scale;
    const int textHeight = dc.FontHeight();
    // Without a format the value labels are left out; calling an empty std::function would throw.
    const std::string topText = spec.format ? spec.format(scale.Top()) : std::string();
    const std::string bottomText = spec.format ? spec.format(scale.Bottom()) : std::string();
    // The value labels' margin: the wider of the formatted maximum and minimum.
    const int labelWidth = std::max(dc.TextExtent(topText).cx, dc.TextExtent(bottomText).cx);
    const int sampleWidth = dc.TextExtent("Nov 99").cx;
    const int longTick = 2 * spec.unit.cy;
    const int shortTick = spec.unit.cy;
    p.axes.left = area.left + labelWidth + spec.unit.cx;
    // Keeps half a month label free on the right, because the last month's label may be centred on
    // the axis end.
    p.axes.right = std::max(p.axes.left + 1, area.right - sampleWidth / 2 - spec.unit.cx);
    p.axes.top = area.top + textHeight / 2 + spec.unit.cy;
    // Below the axis: room for the month labels under a zero line at the bottom, and for the
    // lowest value label.
    const int below = scale.stepsBelow > 0 ? textHeight / 2 : longTick + textHeight;
    p.axes.bottom = std::max(p.axes.top + 1, area.bottom - below - spec.unit.cy);
    const int steps = std::max(1, scale.stepsAbove + scale.stepsBelow);
    // Splits the height by steps: with 3 above and 1 below, a height of 200 puts zero 150 under
    // the top.
    p.zeroY = p.axes.top + static_cast<int>(static_cast<std::int64_t>(p.axes.Height()) *
                                            scale.stepsAbove / steps);
    const Colour grid = Rgb(215, 215, 215);
    // Grid lines and value labels from the bottom up; a label that would run into the one
    // below it is left out.
    int lastLabelTop = std::numeric_limits<int>::max();
    // Starting at the bottom means the lowest label is always kept when there is a format, and a
    // crowded axis drops labels above it.
    for (int i = -scale.stepsBelow; i <= scale.stepsAbove; ++i) {
        const GraphMoney value = scale.step * i;
        const int y = i == 0 ? p.zeroY : p.Y(value, spec);
        if (i != 0) dc.Line(p.axes.left, y, p.axes.right, y, grid);
        const Rect cell{area.left, y - textHeight / 2, p.axes.left - spec.unit.cx / 2,
                        y - textHeight / 2 + textHeight};
        if (cell.bottom <= lastLabelTop && spec.format) {
            dc.Text(cell, area, spec.format(value), Align::Right, Colours::kBlack);
            lastLabelTop = cell.top;
        }
    }
    // The black axes come after the grid so that they cover the grey where they meet.
    dc.Line(p.axes.left, p.axes.top, p.axes.left, p.axes.bottom, Colours::kBlack);
    dc.Line(p.axes.left, p.zeroY, p.axes.right, p.zeroY, Colours::kBlack);
    // The month axis on the zero line.
    const int months = std::max(1, spec.highMonth - spec.lowMonth);
    p.labelSpacing = MonthLabelSpacing(p.axes.Width(), months, sampleWidth);
    // With values below zero, month labels share the height of the negative value labels. Starting
    // a third of the spacing in, rounded up, moves the first one away from them: a spacing of 4
    // starts at the third month.
    const int offset = scale.stepsBelow > 0 ? (p.labelSpacing + 2) / 3 : 0;
    p.firstLabel = spec.lowMonth + offset;
    for (int index = spec.lowMonth; index <= spec.highMonth; ++index) {
        const int x = p.X(index, spec);
        const int from = index - spec.lowMonth - offset;
        // The test for from >= 0 matters: with a spacing of 1 every remainder is 0, so the skipped
        // months would be labelled too.
        const bool labelled = from >= 0 && from % p.labelSpacing == 0;
        dc.Line(x, p.zeroY, x, p.zeroY + (labelled ? longTick : shortTick), Colours::kBlack);
        if (!labelled) continue;
        p.labelledMonths.push_back(index);
        const int half = sampleWidth;
        const Rect cell{x - half, p.zeroY + longTick, x + half, p.zeroY + longTick + textHeight};
        dc.Text(cell, area, GraphMonthLabel(index, spec.baseYear), Align::Centre, Colours::kBlack);
    }
    return p;
}

void DashedLine(DeviceContext& dc, int x1, int y1, int x2, int y2, int dash, Colour colour) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    // A dash of zero would never advance the loop below, and a line no longer than one dash is
    // drawn solid.
    if (dash <= 0 || length <= dash) {
        dc.Line(x1, y1, x2, y2, colour);
        return;
    }
    // A length of 10 with a dash of 4 draws 0 to 4 and 8 to 10, the last dash cut at the end
    // point.
    for (double from = 0; from < length; from += 2.0 * dash) {
        const double to = std::min(length, from + dash);
        dc.Line(x1 + static_cast<int>(std::lround(dx * from / length)),
                y1 + static_cast<int>(std::lround(dy * from / length)),
                x1 + static_cast<int>(std::lround(dx * to / length)),
                y1 + static_cast<int>(std::lround(dy * to / length)), colour);
    }
}

void GraphPen::Point(int index, GraphMoney value) {
    const int x = placement_.X(index, spec_);
    const int y = placement_.Y(value, spec_);
    if (dash_ > 0) {
        // The first point after a break only records its position; a lone dashed point therefore
        // draws nothing, while a solid one still shows its marker.
        if (joined_) DashedLine(dc_, lastX_, lastY_, x, y, dash_, colour_);
        lastX_ = x;
        lastY_ = y;
        joined_ = true;
        return;
    }
    if (joined_) dc_.Line(lastX_, lastY_, x, y, colour_);
    const int w = spec_.marker.cx;
    const int h = spec_.marker.cy;
    // Adding the full width to the left edge keeps odd sizes exact: a marker of 5 runs from x - 2
    // to x + 3, the right edge lying just outside.
    dc_.Ellipse(Rect{x - w / 2, y - h / 2, x - w / 2 + w, y - h / 2 + h}, colour_, colour_);
    lastX_ = x;
    lastY_ = y;
    joined_ = true;
}

}  // namespace Display
