/*
 * Lays out and draws a sheet that shows a company's figures as lines over the months, with a
 * legend at the left. The page places the legend first, since its width decides where the plot
 * begins, then paints background, legend and plot in that order. Placing works out what drawing
 * needs: legend cells, value range, month range and scale. Both halves ask the same per-year
 * settings which lines are on, so they agree. Months are numbered year index * 12 + month, which
 * puts the years on one axis. Drawing reads the figures from the company again.
 */
#include "display/GraphPage.h"

#include <algorithm>
#include <optional>

#include "document/GraphEdits.h"
#include "model/Company.h"
#include "model/Items.h"
#include "model/Settings.h"
#include "model/Year.h"

namespace Display {

namespace {

// The graph's settings in a year, or nullptr.
const Database::CGraphSettings* SettingsOf(const Database::CYear& year, int graph) {
    return year.graphs.Find(graph);
}

// Null settings count as every line off, so a missing year or graph needs no test of its own. A
// true result also proves that settings is not null, and callers dereference it on that strength.
bool Enables(const Database::CGraphSettings* settings, int kind, int series) {
    return settings != nullptr &&
           settings->seriesVisible[static_cast<size_t>(kind)][static_cast<size_t>(series)];
}

// The mask clears the top byte of the stored value and keeps the lower 24 bits.
Colour LineColour(const Database::CGraphSettings& settings, int kind, int series) {
    return static_cast<Colour>(
               settings.seriesColour[static_cast<size_t>(kind)][static_cast<size_t>(series)]) &
           0x00FFFFFFu;
}

// The month is a calendar index 0 to 11 and is not checked here; callers pass m % 12.
bool MonthOn(const Database::CGraphSettings& settings, int kind, int series, int month) {
    return settings.monthFlags[static_cast<size_t>(kind)][static_cast<size_t>(series)]
                              [static_cast<size_t>(month)];
}

// The floor the overdraft limit sets under the Bank A/C line of a kind (0 actual, 1 expected)
// in a calendar month: minus the bank's limit; none without a bank, a limit or for the variance.
std::optional<GraphMoney> LimitFloor(const Database::CYear& year, int kind, int month) {
    const auto* bank = year.FindItemAs<Item::CBank>(Item::BankAC, 0);
    if (bank == nullptr || kind < 0 || kind > 1 || month < 0 || month >= 12) return std::nullopt;
    const auto m = static_cast<size_t>(month);
    const Database::Money limit =
        kind == 0 ? bank->actualOverdraftLimit[m] : bank->expectedOverdraftLimit[m];
    // A limit of 500 gives a floor of -500. Zero or less counts as no limit, so no floor is drawn
    // at or above the zero line.
    if (limit <= 0) return std::nullopt;
    return -static_cast<GraphMoney>(limit);
}

}  // namespace

GraphMoney GraphLineValue(const Database::CYear& year, int kind, int series, int month) {
    const auto* row = year.FindItemAs<Item::CItem>(Item::Total, series);
    // An out-of-range month gives 0 as well, before it can index the arrays.
    if (row == nullptr || month < 0 || month >= 12) return 0;
    const auto m = static_cast<size_t>(month);
    switch (kind) {
        case 0:
            return row->actual[m];
        case 1:
            return row->expected[m];
        default:
            // Every kind other than 0 and 1 is taken as the variance: actual 120 and expected 150
            // give -30.
            return row->actual[m] - row->expected[m];
    }
}

// ---- legend ----

void CGraphLedgend::Place(LayoutContext& ctx, const Rect& area) {
    DeviceContext& dc = ctx.dc;
    const auto& g = ctx.geometry;
    // Everything from an earlier placing is dropped first, because the vectors below are only
    // appended to.
    rows_.clear();
    columns_.clear();
    yearNames_.clear();
    entries_.fill(Rect{});
    visible_ = false;
    const Database::CCompany* company = ctx.company;
    if (company == nullptr) return;
    const int years = company->GetYearCount();
    const int graph = address_.graph;
    const Database::CYear* first = company->FindYear(0);
    for (int y = 0; y < years; ++y) {
        const auto* year = company->FindYear(y);
        // A missing year still gets an empty name, so that index y means the same year in
        // yearNames_, columns_ and each row's swatch and colours.
        yearNames_.push_back(year != nullptr ? YearName(*year) : std::string());
    }
    const int textHeight = dc.FontHeight();
    rowHeight_ = textHeight + g.u05.y;
    // The headings are turned, so a column needs only the height of the font, while the width of a
    // sample year gives the heading's height.
    const int columnWidth = textHeight;
    const int headingHeight = dc.TextExtent("2000").cx + g.u1.y;
    // The rows: every series and kind that at least one year enables.
    int textWidth = 0;
    for (int s = 0; s < Item::kCaptionRowCount; ++s) {
        for (int k = 0; k < 3; ++k) {
            Row row;
            row.kind = k;
            row.series = s;
            bool any = false;
            for (int y = 0; y < years; ++y) {
                const auto* year = company->FindYear(y);
                const auto* settings = year != nullptr ? SettingsOf(*year, graph) : nullptr;
                const bool on = Enables(settings, k, s);
                // One element is pushed per year even when the line is off there, to keep the
                // indexes aligned. Settings are dereferenced only when on is true; the white is a
                // filler that is never painted.
                row.swatch.push_back(on);
                row.colours.push_back(on ? LineColour(*settings, k, s) : Colours::kWhite);
                any = any || on;
            }
            // A line that no year enables gets no row, and its rectangle in entries_ stays empty.
            if (!any) continue;
            row.text = std::string(kGraphKindPrefixes[static_cast<size_t>(k)]) +
                       Doc::GraphSeriesName(company, first, s);
            textWidth = std::max(textWidth, dc.TextExtent(row.text).cx);
            rows_.push_back(std::move(row));
        }
    }
    // The columns start right of the widest row text, so the rows have to be collected and
    // measured before any cell can be placed.
    const int columnsLeft = area.left + textWidth + g.u1.x;
    int x = columnsLeft;
    for (int y = 0; y < years; ++y) {
        columns_.push_back(Rect{x, area.top, x + columnWidth, area.top + headingHeight});
        x += columnWidth + g.u1.x;
    }
    int top = area.top + headingHeight + g.u05.y;
    for (auto& row : rows_) {
        row.textCell = Rect{area.left, top, area.left + textWidth, top + rowHeight_};
        // The index must match the one Entry() computes. The rectangle covers the text and all the
        // year columns, not just the text cell.
        entries_[static_cast<size_t>(row.kind * Item::kCaptionRowCount + row.series)] =
            Rect{area.left, top, x, top + rowHeight_};
        top += rowHeight_;
    }
    // The height is cut at the bottom of the area but the width is not cut at its right. x
    // includes the gap after the last column, so Width() does too.
    bounds_ = Rect{area.left, area.top, std::max(area.left, x), std::min(area.bottom, top)};
    visible_ = true;
}

void CGraphLedgend::Draw(DrawContext& ctx) {
    if (!visible_) return;
    DeviceContext& dc = ctx.dc;
    const auto& g = ctx.geometry;
    const FontSpec font = dc.Font();
    FontSpec turned = font;
    turned.escapement = 900;
    dc.SelectFont(turned);
    for (size_t y = 0; y < columns_.size(); ++y)
        dc.Text(columns_[y], g.sheet, yearNames_[y], Align::Centre, Colours::kBlack);
    // The upright font has to be selected again before the rows, or their texts would be turned
    // like the headings.
    dc.SelectFont(font);
    for (const auto& row : rows_) {
        dc.Text(row.textCell, g.sheet, row.text, Align::Left, Colours::kBlack);
        for (size_t y = 0; y < columns_.size() && y < row.swatch.size(); ++y) {
            if (!row.swatch[y]) continue;
            // The two halves add up to exactly u05.y even when it is odd: 5 gives 2 above and 3
            // below. The swatch is therefore as high as the text.
            const Rect cell{columns_[y].left, row.textCell.top + g.u05.y / 2, columns_[y].right,
                            row.textCell.bottom - (g.u05.y + 1) / 2};
            dc.FillRect(cell, row.colours[y]);
        }
    }
}

// ---- plot ----

void CGraph::Place(LayoutContext& ctx, const Rect& plot) {
    bounds_ = plot;
    // Only a pointer is kept and Draw follows it, so the company must stay alive until the next
    // Place.
    company_ = ctx.company;
    // Both ends start at 0, so the range always includes zero: values from 200 to 300 give 0 to
    // 300.
    maximum_ = minimum_ = 0;
    lowMonth_ = 0;
    highMonth_ = 1;
    visible_ = company_ != nullptr && !plot.Empty();
    if (company_ == nullptr) return;
    const int graph = address_.graph;
    bool any = false;
    int low = 0;
    int high = 0;
    for (int i = 0; i < company_->GetYearCount(); ++i) {
        const auto* year = company_->FindYear(i);
        const auto* settings = year != nullptr ? SettingsOf(*year, graph) : nullptr;
        if (settings == nullptr) continue;
        for (int s = 0; s < Item::kCaptionRowCount; ++s) {
            for (int k = 0; k < 3; ++k) {
                if (!Enables(settings, k, s)) continue;
                // m runs on past 11 when the year does not start in month 0; m % 12 is the
                // calendar month for lookups. A start of 3 with 12 months walks 3 to 14, and 14
                // reads calendar month 2.
                for (int m = year->startMonth; m < year->startMonth + year->months; ++m) {
                    if (!MonthOn(*settings, k, s, m % 12)) continue;
                    const GraphMoney value = GraphLineValue(*year, k, s, m % 12);
                    maximum_ = std::max(maximum_, value);
                    minimum_ = std::min(minimum_, value);
                    // The overdraft limit under the bank's line is drawn too.
                    if (s == Item::BankBalance) {
                        if (const auto floor = LimitFloor(*year, k, m % 12))
                            minimum_ = std::min(minimum_, *floor);
                    }
                    // The unwrapped m keeps the axis continuous: with a start of 3, year 0 ends at
                    // index 14 and year 1 begins at 12 + 3 = 15.
                    const int index = i * 12 + m;
                    // The first point sets both ends, since the initial 0 would otherwise pull low
                    // down to 0.
                    low = any ? std::min(low, index) : index;
                    high = any ? std::max(high, index) : index;
                    any = true;
                }
            }
        }
    }
    if (!any) {
        // Nothing plotted (a new graph): the month axis spans the company's years, from the
        // first year's first month to the last year's last.
        for (int i = 0; i < company_->GetYearCount(); ++i) {
            const auto* year = company_->FindYear(i);
            if (year == nullptr || year->months <= 0) continue;
            const int first = i * 12 + year->startMonth;
            const int last = first + year->months - 1;
            low = any ? std::min(low, first) : first;
            high = any ? std::max(high, last) : last;
            any = true;
        }
    }
    // If no year has months either, the range stays at the 0 to 1 set above.
    if (any) {
        lowMonth_ = low;
        highMonth_ = high;
    }
    // The scale can be computed only now, when the overdraft floors have gone into the minimum as
    // well.
    scale_ = ScaleGraph(maximum_, minimum_);
    const auto* first = company_->FindYear(0);
    baseYear_ = first != nullptr ? GraphBaseYear(*first) : 2000;
}

void CGraph::Draw(DrawContext& ctx) {
    if (!visible_ || company_ == nullptr) return;
    DeviceContext& dc = ctx.dc;
    const auto& g = ctx.geometry;
    const auto* first = company_->FindYear(0);
    PlotSpec spec;
    spec.scale = scale_;
    spec.lowMonth = lowMonth_;
    // The axis spans at least one month step: a single plotted month 5 gives 5 to 6. Only the spec
    // is widened; highMonth_ keeps its value.
    spec.highMonth = highMonth_ > lowMonth_ ? highMonth_ : lowMonth_ + 1;
    spec.baseYear = baseYear_;
    // The labels take the number format of the first year's display settings.
    Database::CDisplaySettings display;
    if (first != nullptr) display = first->display;
    spec.format = [display](GraphMoney amount) { return display.FormatAmount(amount); };
    spec.marker = Size{g.u1.x + 1, g.u1.y + 1};
    spec.unit = Size{g.u1.x, g.u1.y};
    // The axes come first because the pen takes the placement they return.
    placement_ = DrawPlotAxes(dc, bounds_, spec);
    GraphPen pen(dc, spec, placement_);
    const int graph = address_.graph;
    for (int s = 0; s < Item::kCaptionRowCount; ++s) {
        for (int k = 0; k < 3; ++k) {
            // One walk over the years: a year that leaves the line out, or a month switched off,
            // breaks it.
            pen.Break();
            // There is no break between two years that both show the line, so it runs on across
            // the year's end and only its colour may change.
            for (int i = 0; i < company_->GetYearCount(); ++i) {
                const auto* year = company_->FindYear(i);
                const auto* settings = year != nullptr ? SettingsOf(*year, graph) : nullptr;
                if (!Enables(settings, k, s)) {
                    pen.Break();
                    continue;
                }
                pen.SetColour(LineColour(*settings, k, s));
                for (int m = year->startMonth; m < year->startMonth + year->months; ++m) {
                    const int index = i * 12 + m;
                    // The range test repeats the limits handed to the axes, so no point is sent to
                    // the pen outside them.
                    if (!MonthOn(*settings, k, s, m % 12) || index < spec.lowMonth ||
                        index > spec.highMonth) {
                        pen.Break();
                        continue;
                    }
                    pen.Point(index, GraphLineValue(*year, k, s, m % 12));
                }
            }
        }
    }
    // The overdraft limit of the Bank A/C lines shown, dashed in their colours.
    pen.SetDashed(std::max(2, 2 * g.u1.x));
    // Only actual and expected have a limit, so the variance is left out. This pass follows all
    // the solid lines, as the pen stays dashed from here on.
    for (int k = 0; k < 2; ++k) {
        pen.Break();
        for (int i = 0; i < company_->GetYearCount(); ++i) {
            const auto* year = company_->FindYear(i);
            const auto* settings = year != nullptr ? SettingsOf(*year, graph) : nullptr;
            if (!Enables(settings, k, Item::BankBalance)) {
                pen.Break();
                continue;
            }
            pen.SetColour(LineColour(*settings, k, Item::BankBalance));
            for (int m = year->startMonth; m < year->startMonth + year->months; ++m) {
                const int index = i * 12 + m;
                // A month without a limit breaks the dashed line instead of dropping it to zero.
                const auto floor = LimitFloor(*year, k, m % 12);
                if (!floor || !MonthOn(*settings, k, Item::BankBalance, m % 12) ||
                    index < spec.lowMonth || index > spec.highMonth) {
                    pen.Break();
                    continue;
                }
                pen.Point(index, *floor);
            }
        }
    }
}

// ---- page ----

void CGraphPage::Layout(LayoutContext& ctx) {
    const auto& g = ctx.geometry;
    bounds_ = g.sheet;
    // Without a company or a sheet neither part is placed, and Draw leaves at the same flag, so
    // old placements are not painted.
    visible_ = !g.sheet.Empty() && ctx.company != nullptr;
    if (!visible_) return;
    const Rect inner = g.sheet.Deflate(g.u1.x, g.u1.y);
    legend_.Place(ctx, inner);
    // The legend must already be placed here, because Width() reads the bounds that its Place has
    // just set.
    const int plotLeft = inner.left + legend_.Width() + g.u25.x;
    graph_.Place(ctx, Rect{plotLeft, inner.top, inner.right, inner.bottom});
}

void CGraphPage::Draw(DrawContext& ctx) {
    if (!visible_) return;
    // The fill covers the whole sheet, so it has to come before the legend and the plot.
    ctx.dc.FillRect(bounds_, Colours::kWhite);
    legend_.Draw(ctx);
    graph_.Draw(ctx);
}

}  // namespace Display
