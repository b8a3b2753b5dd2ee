/*
 * Paints one page of the sheet, for screen or paper, and records where its tabs, rows and columns
 * landed, so that hit tests and keys can work from the last paint. Paint resets that record, fills
 * a Pass with device, units and font, then draws the header, the strips and either the graph page
 * or the year's table. The steps depend on their order: DrawStrips starts below header_ and
 * returns the area that becomes sheet_, LayOutColumns divides sheet_ into the columns kept in
 * Pass, and headings and rows are drawn from those columns.
 */
#include "display/SimplePage.h"

#include <cstdio>
#include <ctime>

#include "display/Layout.h"
#include "display/PrintJob.h"
#include "model/PERT.h"
#include "persistence/DocumentFields.h"
#include "sheet/LastModified.h"
#include "sheet/Values.h"

namespace Display {

using Database::EntityAddress;
// Marks a part of an address that is not given. It differs from -1, which names the combined
// scenario or the consolidated company, so a test for "no scenario" must compare with kNo and not
// with a negative value.
constexpr int kNo = EntityAddress::NoIndex;

namespace {

constexpr Colour kBackground = Rgb(236, 236, 236);
constexpr Colour kTabPen = Rgb(160, 160, 160);
constexpr Colour kFocus = Rgb(96, 96, 96);  // the frame of the keyboard's place
constexpr Colour kDragFill = Rgb(230, 230, 230);

}  // namespace

// What one paint works with: the device, the input, the units at the zoom, the sheet font and its
// row height, and the columns once they are laid out.
struct SimplePage::Pass {
    // Keeps references only, so the device and the input must outlive the pass; Paint creates it
    // on its stack and drops it when it returns.
    Pass(DeviceContext& dc_, const Input& in_) : dc(dc_), in(in_), screen(!in_.printing) {}

    DeviceContext& dc;
    const Input& in;
    bool screen;
    // Device units of 0.5, 1, 1.5 and 2.5 mm at the zoom, across (x) and down (y) apart because
    // the device may have a different resolution in each direction.
    int u05x = 0, u05y = 0, u1x = 0, u1y = 0, u15x = 0, u15y = 0, u25x = 0, u25y = 0;
    FontSpec font;
    int textHeight = 0;
    int rowHeight = 0;
    const Database::CCompany* company = nullptr;
    const Database::CYear* year = nullptr;
    // The columns: description, tax, twelve months, total, percentage.
    int descLeft = 0, descRight = 0, taxLeft = 0, taxRight = 0, fixedRight = 0, contentRight = 0;
    // Left and right edge by column: 0 to 11 the calendar months, 12 the total, 13 the percentage.
    // The edges already include the horizontal scroll; a column that is not laid out stays {0, 0}.
    std::array<std::pair<int, int>, 14> columns{};
    std::string taxName;
    Rect rowArea;
    Rect valueArea;

    // The cell ends half a millimetre before the column's right edge, which keeps right-aligned
    // amounts off it: a column {100, 170} with u05x 2 gives a cell from 100 to 168.
    Rect Cell(size_t c, int top) const {
        return Rect{columns[c].first, top, columns[c].second - u05x, top + rowHeight};
    }
};

SimplePage::Result SimplePage::Paint(DeviceContext& dc, const Input& in) {
    Result result;
    // The record of the last paint goes first, since the early returns below leave the rest
    // untouched: without this, a click on an empty or graph page could still hit rows of the sheet
    // shown before.
    tabs_.clear();
    rows_.clear();
    breachMarks_.clear();
    rowArea_ = valueArea_ = Rect{};
    months_ = {};
    holds_ = {};
    taxColumn_ = {0, 0};
    position_ = in.position;
    printPages_ = 1;
    edition_ = in.edition;
    graphShown_ = false;
    graph_ = SimpleGraphLayout{};
    // Paper ignores the screen's zoom; on screen it is held between 10 and 400 percent.
    const int zoom = in.printing ? 100 : std::clamp(in.zoom, 10, 400);
    const auto units = [&](double mm, double perMm) { return UnitsAtZoom(mm, zoom, perMm); };
    const double mx = dc.UnitsPerMmX();
    const double my = dc.UnitsPerMmY();
    // The minimum of 10 applies to the document's size before the zoom, so the drawn font can be
    // smaller: a size of 8 at 50 percent gives 10 * 50 / 100 = 5.
    const FontSpec font{in.fields.fontName, std::max(10, in.fields.fontSize) * zoom / 100, 400, 0};
    // An empty rectangle lifts the clip, here and after the clipped parts below; the font must be
    // selected before its height is measured.
    dc.SetClip(Rect{});
    dc.SelectFont(font);
    const int textHeight = dc.FontHeight();
    // The position's company and year; none when they do not resolve.
    const auto& pos = in.position;
    const Database::CCompany* company = in.root.FindCompany(0, pos.scenario, pos.company);
    // The year is looked up only in a company that was found, so a year that is not null implies a
    // company that is not null.
    const Database::CYear* year =
        company != nullptr && pos.year != kNo ? company->FindYear(pos.year) : nullptr;
    Pass pass(dc, in);
    pass.u05x = units(0.5, mx);
    pass.u05y = units(0.5, my);
    pass.u1x = units(1, mx);
    pass.u1y = units(1, my);
    pass.u15x = units(1.5, mx);
    pass.u15y = units(1.5, my);
    pass.u25x = units(2.5, mx);
    pass.u25y = units(2.5, my);
    pass.font = font;
    pass.textHeight = textHeight;
    // The lead between rows is 1 mm, except on paper with tight rows, where it is derived from the
    // text height. Rows, headings, page bands and the reported rowHeight all build on this sum.
    pass.rowHeight = textHeight + (in.printing && in.tightRows ? FittedLead(textHeight) : pass.u1y);
    pass.company = company;
    pass.year = year;
    dc.FillRect(in.client, in.printing ? Colours::kWhite : kBackground);
    DrawHeader(pass);
    Rect area = DrawStrips(pass);
    // The strip has already taken 1 mm off inside its frame, so only the remainder up to 1.5 mm is
    // removed here: with u1x 4 and u15x 6, another 2.
    sheet_ = area.Deflate(pass.u15x - pass.u1x, pass.u15y - pass.u1y);
    result.rowHeight = pass.rowHeight;
    // A position with a graph but no year is the "Graphs" tab. This test must come before the next
    // one, which would treat the absent year as nothing to show. The result then carries just the
    // row height, with no scroll extents.
    if (pos.year == kNo && pos.graph != kNo && company != nullptr && !sheet_.Empty()) {
        DrawGraphPage(pass);
        DrawDragImage(pass);
        return result;
    }
    // Without a year to show, the header and the strips still stand, so the user can pick another
    // tab.
    if (year == nullptr || company == nullptr || sheet_.Empty()) {
        DrawDragImage(pass);
        return result;
    }
    Sheet::Options options;
    options.edition = in.edition;
    options.taxMode = in.root.GetTaxMode(0);
    const Sheet::Plan plan = Sheet::BuildPlan(*company, pos.year, options);
    // values runs parallel to plan.rows: entry i holds the figures of row i. LayOutColumns and
    // DrawRows index both with the same i, so neither list may be filtered or sorted alone.
    const auto values = Sheet::Evaluate(plan);
    LayOutColumns(pass, plan, values);
    DrawHeadings(pass);
    const int bottom = DrawRows(pass, plan, values);
    // The current row (the keyboard's and the mouse's place) in a frame.
    if (in.current != nullptr) {
        // The current row is found again by identity, because its index can change between paints
        // when rows are hidden, added or moved. in.current must point to a copy outside rows_,
        // which has been cleared and refilled by now. When no row matches, currentRow keeps its
        // initial value.
        for (size_t r = 0; r < rows_.size(); ++r) {
            if (!SameRow(rows_[r], *in.current)) continue;
            result.currentRow = static_cast<int>(r);
            if (pass.screen) {
                // The clip keeps the frame of a half-scrolled row from running over the headings.
                dc.SetClip(pass.rowArea);
                dc.FrameRect(rows_[r].rect, in.focus == Strip::Rows ? kFocus : kTabPen);
                dc.SetClip(Rect{});
            }
            break;
        }
    }
    // Comes last, with the clip lifted, so that the dragged image lies over the rows and the
    // strips.
    DrawDragImage(pass);
    result.visibleWidth = pass.valueArea.Width();
    result.visibleHeight = pass.rowArea.Height();
    // The columns were laid out shifted left by scrollX, so adding it back gives a width that does
    // not depend on the scroll position. With 13 columns of 60 and gaps of 10 that is 910, at
    // scrollX 0 as at 200. The height below works the same way with scrollY.
    result.contentWidth = std::max(0, pass.contentRight + in.scrollX - pass.fixedRight);
    result.contentHeight = std::max(0, bottom + in.scrollY - pass.rowArea.top);
    result.verticalPages = printPages_;
    return result;
}

// Needs a resolved company, which Paint has checked. The series are computed anew in each paint,
// and the layout that comes back is kept in graph_, with graphShown_ telling that it is valid.
void SimplePage::DrawGraphPage(const Pass& p) {
    DeviceContext& dc = p.dc;
    const Input& in = p.in;
    dc.FillRect(sheet_, Colours::kWhite);
    dc.SetClip(sheet_);
    dc.SelectFont(p.font);
    SimpleGraphView view;
    view.printing = in.printing;
    view.chosenSeries = in.chosenSeries;
    view.preview = in.preview;
    view.unit1 = Size{p.u1x, p.u1y};
    view.unit25 = Size{p.u25x, p.u25y};
    const SimpleGraphData data = SimpleGraphSeries(in.root, *p.company);
    graph_ = DrawSimpleGraph(dc, sheet_, in.root, in.fields, data, view);
    graphShown_ = true;
    dc.SetClip(Rect{});
}

// Sets header_, from which DrawStrips takes its top edge. The title's height decides the header's
// height, so the title font is selected and measured before the rectangle is built.
void SimplePage::DrawHeader(const Pass& p) {
    DeviceContext& dc = p.dc;
    const Input& in = p.in;
    const auto& root = in.root;
    const auto& pos = in.position;
    // Header: tax text, the position, the modification time.
    const FontSpec title{p.font.face, DerivedFontSize(dc, p.textHeight, 150), 900, 0};
    dc.SelectFont(title);
    const int titleHeight = dc.TextExtent("Fg").cy;
    header_ = Rect{in.client.left + p.u15x, in.client.top + p.u05y, in.client.right - p.u15x,
                   in.client.top + p.u05y + titleHeight};
    // The position path: scenario > company > year (or "Graphs"), as far as it resolves.
    std::string path;
    // A level is added only when the one before it resolved, each with its separator: "Base > Acme
    // > 2024", or "Base > Acme > Graphs" when the position has no year but a graph.
    if (const auto* scenario = pos.scenario != kNo ? root.FindScenario(0, pos.scenario) : nullptr) {
        path = scenario->GetName() + " > ";
        if (p.company != nullptr) {
            path += p.company->GetName() + " > ";
            if (p.year != nullptr) {
                path += std::to_string(p.year->year);
            } else if (pos.graph != kNo) {
                path += "Graphs";
            }
        }
    }
    dc.SelectFont(p.font);
    std::string tax = "No Tax";
    if (const auto* setup = root.FindTaxSetup(0)) {
        tax = "Figures are " + setup->GetName() +
              (root.GetTaxMode(0) == 1 ? " EXCLUSIVE" : " INCLUSIVE");
    }
    const std::string modified = Sheet::LastModifiedText(in.fields.lastModified);
    dc.Text(header_, header_, tax, Align::Left, Colours::kRed);
    dc.Text(header_, header_, modified, Align::Right, Colours::kRed);
    // Both side texts are measured while the sheet font they are drawn in is still selected;
    // PlaceTitle needs these widths to fit the path between them.
    const int taxTextWidth = dc.TextExtent(tax).cx;
    const int modifiedWidth = modified.empty() ? 0 : dc.TextExtent(modified).cx;
    dc.SelectFont(title);
    const PlacedTitle placed = PlaceTitle(dc, header_, taxTextWidth, modifiedWidth, path, p.u25x);
    dc.Text(placed.cell, placed.cell, placed.text, Align::Centre, Colours::kTitle);
    // The strips measure and draw their captions in the selected font and do not select one
    // themselves, so the sheet font has to be back before this method ends.
    dc.SelectFont(p.font);
}

// Draws the strips from the outside in and returns what is left inside the innermost frame. Also
// fills tabs_, in drawing order: scenarios, companies, years, "Graphs".
Rect SimplePage::DrawStrips(const Pass& p) {
    DeviceContext& dc = p.dc;
    const Input& in = p.in;
    const auto& pos = in.position;
    const int u05x = p.u05x, u05y = p.u05y, u1x = p.u1x, u1y = p.u1y, u15x = p.u15x, u25x = p.u25x,
              u25y = p.u25y;
    // Tab strips, each over its frame.
    Rect area{in.client.left + u15x, header_.bottom + u05y, in.client.right - u15x,
              in.client.bottom - p.u15y};
    const int tabHeight = p.textHeight + 3 * u05y;
    // Draws one strip at the top of area and then shrinks area, captured by reference, to the
    // inside of its frame. The next call therefore nests in this one, and the order of the calls
    // is the order of the levels.
    const auto strip = [&](Strip level,
                           const std::vector<std::pair<std::string, EntityAddress>>& tabs,
                           auto&& isCurrent) {
        // A level without tabs takes no space: area stays as it is and the next strip moves up.
        if (tabs.empty()) return;
        // The frame starts one pixel inside the tab row, so that its top border meets the tabs
        // without a gap.
        const Rect frame{area.left, area.top + tabHeight - 1, area.right, area.bottom};
        const Colour frameFill = level == Strip::Scenario  ? Rgb(205, 205, 205)
                                 : level == Strip::Company ? Rgb(230, 230, 230)
                                                           : Colours::kWhite;
        int x = area.left + u25x;
        Rect active;
        for (const auto& [caption, address] : tabs) {
            const int width = dc.TextExtent(caption).cx + 2 * u15x;
            // The box reaches u25y below the tab row, and the frame drawn afterwards covers that
            // part. This hides the lower rounded corners, so a tab seems to grow out of its frame.
            const Rect r{x, area.top, x + width, area.top + tabHeight + u25y};
            const bool current = isCurrent(address);
            Colour fill = Colours::kWhite;
            if (current) {
                fill = frameFill;
                active = r;
            } else if (level == Strip::Scenario) {
                fill = Rgb(230, 230, 230);
            } else if (level == Strip::Company) {
                fill = Rgb(245, 245, 245);
            }
            dc.RoundRect(r, u25x, u25y, kTabPen, fill);
            const Rect text{r.left, r.top, r.right, area.top + tabHeight};
            dc.Text(text, text, caption, Align::Centre,
                    current ? Colours::kRed : Colours::kGreyText);
            // The hit rectangle is the visible part only, without the piece hidden under the
            // frame, which belongs to the sheet or the next strip.
            tabs_.push_back(TabHit{text, address, level, caption});
            x += width + u05x;
        }
        dc.RoundRect(frame, u25x, u25y, level == Strip::Year ? kTabPen : frameFill, frameFill);
        if (!active.Empty()) {
            // Paints over the frame's top border below the current tab, in the colour they share,
            // so that tab and frame become one surface. It must follow the drawing of the frame.
            dc.FillRect(Rect{active.left + 1, frame.top, active.right - 1, frame.top + 2},
                        frameFill);
            // The keyboard's place: a frame inside the current tab of the focused strip.
            if (p.screen && in.focus == level)
                dc.FrameRect(Rect{active.left + u05x, active.top + u05y, active.right - u05x,
                                  area.top + tabHeight - u05y},
                             kFocus);
        }
        area = frame.Deflate(u1x, u1y);
    };
    // The tabs of what exists: the shown scenarios of view 0 and the shown companies of the
    // position's scenario (Standard only), each strip led by the combined scenario or the
    // consolidated company (index -1) unless it is hidden, then the shown years of the
    // position's company and "Graphs".
    const auto* view = in.root.FindView(0);
    // Other editions get no scenario or company strip; for them the year strip is the first and
    // outermost.
    if (view != nullptr && in.edition == Database::Edition::Standard) {
        std::vector<std::pair<std::string, EntityAddress>> tabs;
        for (int s = -1; s < view->GetScenarioCount(); ++s) {
            const auto* scenario = view->FindScenario(s);
            if (scenario == nullptr || scenario->IsHidden()) continue;
            tabs.push_back({ScenarioTabCaption(scenario->GetName(), s, scenario->weight),
                            EntityAddress(0, s, kNo, kNo, kNo, kNo)});
        }
        strip(Strip::Scenario, tabs,
              [&](const EntityAddress& a) { return a.scenario == pos.scenario; });
        // The list is reused for the companies; left uncleared, it would show the scenarios again
        // in the second strip.
        tabs.clear();
        if (const auto* scenario =
                pos.scenario != kNo ? view->FindScenario(pos.scenario) : nullptr) {
            for (int c = -1; c < scenario->GetCompanyCount(); ++c) {
                const auto* shown = scenario->FindCompany(c);
                if (shown == nullptr || shown->IsHidden()) continue;
                tabs.push_back(
                    {shown->GetName(), EntityAddress(0, pos.scenario, c, kNo, kNo, kNo)});
            }
        }
        strip(Strip::Company, tabs,
              [&](const EntityAddress& a) { return a.company == pos.company; });
    }
    if (const Database::CCompany* company = p.company) {
        std::vector<std::pair<std::string, EntityAddress>> tabs;
        for (int y = 0; y < company->GetYearCount(); ++y) {
            const auto* shown = company->FindYear(y);
            if (shown == nullptr || shown->IsHidden()) continue;
            char caption[16];
            std::snprintf(caption, sizeof caption, "%d", shown->year);
            tabs.push_back({caption, EntityAddress(0, pos.scenario, pos.company, y, kNo, kNo)});
        }
        // This address has a graph index and no year, the same form that Paint recognises as the
        // graph page. It is added even when the company has no shown year, so this strip is never
        // empty.
        tabs.push_back({"Graphs", EntityAddress(0, pos.scenario, pos.company, kNo, kNo, kNo, 0)});
        // The two sides test differently: a year tab is current by its index, "Graphs" when the
        // position has no year but any graph, whatever its index.
        strip(Strip::Year, tabs, [&](const EntityAddress& a) {
            return a.year != kNo ? a.year == pos.year : pos.year == kNo && pos.graph != kNo;
        });
    }
    return area;
}

void SimplePage::DrawDragImage(const Pass& p) {
    // A drag exists on screen only, so paper never shows its image.
    if (!p.screen || !p.in.drag.shown) return;
    // The dragged row or tab over everything, in a box.
    p.dc.RoundRect(p.in.drag.rect, p.u1x, p.u1y, kFocus, kDragFill);
    p.dc.Text(p.in.drag.rect.Deflate(p.u05x, 0), p.in.client, p.in.drag.caption, Align::Left,
              Colours::kBlack);
}

// Fixes the columns for this paint, in Pass for the drawing and in the members for hit tests.
// Description and tax column stay in place; only the value columns move with scrollX.
void SimplePage::LayOutColumns(Pass& p, const Sheet::Plan& plan,
                               const std::vector<Sheet::RowValues>& values) {
    DeviceContext& dc = p.dc;
    const auto& root = p.in.root;
    const bool brackets = root.GetBrackets() != 0;
    const bool cents = root.GetCents() != 0;
    const bool percentColumn = root.GetPercentageColumn() != 0;
    int descriptionWidth = dc.TextExtent("Description").cx;
    // The least width of a value column, so that a sheet of small or zero amounts does not
    // collapse.
    int valueWidth = dc.TextExtent("00,000.00").cx;
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        // The widths come from the shown rows wherever they are scrolled to, so the columns do not
        // jump while the user scrolls; hidden rows do not widen them.
        if (!plan.rows[i].Shown()) continue;
        const auto& v = values[i];
        descriptionWidth = std::max(descriptionWidth, dc.TextExtent(plan.Text(plan.rows[i])).cx);
        for (const Money amount : v.months[Sheet::kExpected]) {
            valueWidth = std::max(
                valueWidth, dc.TextExtent(Database::FormatAmount(amount, brackets, cents)).cx);
        }
        if (v.hasTotal[Sheet::kExpected]) {
            valueWidth = std::max(
                valueWidth,
                dc.TextExtent(Database::FormatAmount(v.totals[Sheet::kExpected], brackets, cents))
                    .cx);
        }
    }
    if (p.company->GetTaxSetupCount() > 0) p.taxName = p.company->taxSetups.At(0).Name();
    // Without a tax setup the column has no width and no heading. Otherwise it is at least two
    // text heights wide, to leave room for codes under a short name.
    const int taxWidth =
        p.taxName.empty() ? 0 : std::max(dc.TextExtent(p.taxName).cx, p.textHeight * 2);
    p.descLeft = sheet_.left + p.u05x;
    p.descRight = p.descLeft + descriptionWidth;
    p.taxLeft = p.descRight + p.u25x;
    p.taxRight = p.taxLeft + taxWidth;
    p.fixedRight = p.taxRight + p.u15x;
    p.valueArea = Rect{p.fixedRight, sheet_.top, sheet_.right, sheet_.bottom};
    // From here on x can lie left of fixedRight, even below zero. What would then cover the
    // descriptions is cut off by clipping to valueArea when it is drawn.
    int x = p.fixedRight - p.in.scrollX;
    for (size_t c = 0; c < 14; ++c) {
        // Leaving the percentage column at {0, 0} is what tells DrawHeadings to skip it;
        // contentRight then ends after the total.
        if (c == 13 && !percentColumn) break;
        p.columns[c] = {x, x + valueWidth};
        x += valueWidth + p.u25x;
    }
    p.contentRight = x;
    const int headerHeight = p.rowHeight + p.u05y;
    p.rowArea = Rect{sheet_.left, sheet_.top + headerHeight, sheet_.right, sheet_.bottom};
    rowArea_ = p.rowArea;
    valueArea_ = p.valueArea;
    startMonth_ = p.year->startMonth;
    // Same edges as Cell gives, so a hit test on a month agrees with the amount drawn there.
    // holds_ marks the months the year contains, since a year need not have all twelve.
    for (size_t m = 0; m < 12; ++m) {
        months_[m] = {p.columns[m].first, p.columns[m].second - p.u05x};
        holds_[m] = p.year->ContainsMonth(static_cast<int>(m));
    }
    if (!p.taxName.empty()) taxColumn_ = {p.taxLeft, p.taxRight};
}

void SimplePage::DrawHeadings(const Pass& p) {
    DeviceContext& dc = p.dc;
    const int headerHeight = p.rowArea.top - sheet_.top;
    // Headings in red on white.
    dc.FillRect(Rect{sheet_.left, sheet_.top, sheet_.right, sheet_.top + headerHeight},
                Colours::kWhite);
    const Rect headClip{sheet_.left, sheet_.top, sheet_.right, sheet_.top + headerHeight};
    dc.Text(Rect{p.descLeft, sheet_.top, p.descRight, sheet_.top + p.rowHeight}, headClip,
            "Description", Align::Left, Colours::kRed);
    if (!p.taxName.empty()) {
        dc.Text(Rect{p.taxLeft, sheet_.top, p.taxRight, sheet_.top + p.rowHeight}, headClip,
                p.taxName, Align::Centre, Colours::kRed);
    }
    // Limits the month headings to the part right of the fixed columns, so that scrolled ones do
    // not run over "Description" and the tax name.
    const Rect valueHeadClip = headClip.Intersect(p.valueArea);
    for (size_t c = 0; c < 14; ++c) {
        if (p.columns[c].second <= p.columns[c].first) continue;
        const char* heading = c < 12    ? Database::kMonthAbbreviations[c].data()
                              : c == 12 ? "Total"
                                        : "%";
        dc.Text(p.Cell(c, sheet_.top), valueHeadClip, heading, Align::Right, Colours::kRed);
    }
    dc.FillRect(
        Rect{sheet_.left, sheet_.top + headerHeight - 1, sheet_.right, sheet_.top + headerHeight},
        Rgb(128, 128, 128));
}

// Draws the shown rows from top to bottom and records them in rows_. Returns the y below the last
// row, still shifted by scrollY, from which Paint derives the content height; on paper it also
// counts printPages_.
int SimplePage::DrawRows(const Pass& p, const Sheet::Plan& plan,
                         const std::vector<Sheet::RowValues>& values) {
    DeviceContext& dc = p.dc;
    const auto& root = p.in.root;
    const bool brackets = root.GetBrackets() != 0;
    const bool cents = root.GetCents() != 0;
    const bool percentColumn = root.GetPercentageColumn() != 0;
    const Rect& rowArea = p.rowArea;
    // Amounts are cut at the fixed columns on the left and at the headings above, whichever way
    // the sheet is scrolled.
    const Rect valueClip = p.valueArea.Intersect(rowArea);
    const int rowHeight = p.rowHeight;
    const int descLeft = p.descLeft, descRight = p.descRight;
    // Every shown row is kept with its place, also when it is scrolled out of sight.
    const int rowRight = std::min(p.contentRight, sheet_.right);
    int top = rowArea.top - p.in.scrollY;
    // Printing: the rows run down a canvas cut into bands of the row area's height; a row never
    // straddles two and a heading keeps min(indent, 5) rows below it on its page.
    const int canvasTop = top;
    // Bands are counted from canvasTop, which moves with scrollY, so the page breaks fall between
    // the same rows whichever part of the canvas is being drawn.
    const int band = rowArea.Height();
    printPages_ = 1;
    const auto keep = [&](int rows) {
        if (p.screen || band < rowHeight) return;
        // Catches up when the rows or blank lines before have already passed the end of the
        // counted pages.
        while (top >= canvasTop + printPages_ * band)
            ++printPages_;
        const int pageBottom = canvasTop + printPages_ * band;
        // Nothing moves when the rows fit, or when top is already at the start of a band, where a
        // new page would give no more room. With canvasTop 0, band 100 and rowHeight 20, three
        // rows at 40 end at 100 and stay; at 60 they would end at 120, so top becomes 100 and a
        // second page begins.
        if (top + rows * rowHeight <= pageBottom || top <= pageBottom - band) return;
        top = pageBottom;
        ++printPages_;
    };
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        const auto& row = plan.rows[i];
        if (!row.Shown()) continue;
        if (row.spaceBefore) {
            keep(1);
            top += rowHeight;
        }
        // A heading asks for itself plus one to five rows: indent 0 or 1 asks for 2, indent 3 for
        // 4, indent 8 for 6. This keeps it from standing alone at the foot of a page.
        keep(row.kind == Sheet::RowKind::Heading ? std::min(std::max(row.indent, 1), 5) + 1 : 1);
        const int rowTop = top;
        top += rowHeight;
        if (row.spaceAfter) top += rowHeight;
        const Rect description{descLeft, rowTop, descRight, rowTop + rowHeight};
        const std::string caption = plan.Text(row);
        DrawnRow drawn;
        // Never narrower than the description, even when scrolling has carried the last value
        // column left of it, so the row can still be framed and hit.
        drawn.rect = Rect{descLeft, rowTop, std::max(rowRight, descRight), rowTop + rowHeight};
        drawn.description = description;
        drawn.section = row.section;
        drawn.kind = row.kind;
        drawn.role = row.role;
        drawn.type = row.type;
        drawn.item = row.item;
        drawn.sub = row.sub;
        // Copies what identifies the heading the row belongs to, so that the item behind a row of
        // a block can be found without the plan, which is gone after the paint.
        if (row.parent >= 0) {
            const auto& heading = plan.rows[static_cast<size_t>(row.parent)];
            drawn.headingType = heading.type;
            drawn.headingItem = heading.item;
        }
        drawn.caption = caption;
        rows_.push_back(std::move(drawn));
        // Only the drawing is skipped, after the row has been recorded: keys can step to a row out
        // of sight, and its rectangle tells how far to scroll.
        if (rowTop + rowHeight < rowArea.top || rowTop > rowArea.bottom) continue;
        if (row.kind == Sheet::RowKind::Heading) {
            dc.Text(Rect{descLeft, rowTop, sheet_.right, rowTop + rowHeight}, rowArea, caption,
                    Align::Left, Colours::kTitle);
            continue;
        }
        const bool total = row.IsTotal();
        if (total && !row.highlighted) {
            dc.FillRect(Rect{descLeft, rowTop, rowRight, rowTop + 1}.Intersect(rowArea),
                        Colours::kBlack);
        }
        dc.Text(description, rowArea, caption, Align::Left, Colours::kBlack);
        // Only lines of a single item carry tax codes. The codes are read from the item itself,
        // and the cast yields null when the item is not of the expected kind.
        if (row.role == Sheet::Role::ItemLine) {
            if (const auto* item = Item::As<Item::CItem>(p.year->Items(row.type).Find(row.item))) {
                const std::string codes = Sheet::TaxCodes(*p.company, *item);
                if (!codes.empty())
                    dc.Text(Rect{p.taxLeft, rowTop, p.taxRight, rowTop + rowHeight}, rowArea, codes,
                            Align::Centre, Colours::kBlack);
            }
        }
        // Plain totals show a negative amount in red and others in the title colour; item lines
        // and highlighted rows stay black whatever their sign.
        const auto colour = [&](Money v) {
            return total && !row.highlighted ? (v < 0 ? Colours::kRed : Colours::kTitle)
                                             : Colours::kBlack;
        };
        const auto& v = values[i];
        for (size_t m = 0; m < 12; ++m) {
            const Money amount = v.months[Sheet::kExpected][m];
            // A month outside the year stays blank, which sets it apart from a month whose amount
            // is zero.
            if (!p.year->ContainsMonth(static_cast<int>(m))) continue;
            dc.Text(p.Cell(m, rowTop), valueClip, Database::FormatAmount(amount, brackets, cents),
                    Align::Right, colour(amount));
        }
        if (row.role == Sheet::Role::BankClosing && BreachMarksShown()) {
            // The months beyond the overdraft limit, framed over the amounts.
            // An aggregate against the limits it adds up, as the workbook and `check` hold it.
            const auto breaches = Calc::BreachesAt(p.in.root, p.in.position);
            for (int m = 0; m < 12 && breaches.hasBank; ++m) {
                if (!breaches.Breached(Calc::kBreachExpected, m)) continue;
                Rect cell = p.Cell(static_cast<size_t>(m), rowTop);
                // Undoes the half millimetre that Cell takes off, so that the frame encloses the
                // full column width.
                cell.right += p.u05x;
                if (cell.Intersect(valueClip).Empty()) continue;
                DrawBreachFrame(dc, cell, valueClip);
                // The mark keeps only the visible part of the cell, together with the month and
                // the amount beyond the limit; months scrolled out of sight leave no mark.
                breachMarks_.push_back({cell.Intersect(valueClip), Sheet::kExpected, m,
                                        breaches.beyond[Calc::kBreachExpected][m]});
            }
        }
        if (v.hasTotal[Sheet::kExpected]) {
            const Money sum = v.totals[Sheet::kExpected];
            dc.Text(p.Cell(12, rowTop), valueClip, Database::FormatAmount(sum, brackets, cents),
                    Align::Right, colour(sum));
            if (percentColumn && v.hasPercent[Sheet::kExpected]) {
                const Money percent = v.percents[Sheet::kExpected];
                dc.Text(p.Cell(13, rowTop), valueClip,
                        Database::FormatAmount(percent, brackets, cents), Align::Right,
                        colour(percent));
            }
        }
    }
    return top;
}

// Tells whether two drawn rows stand for the same line, also across paints. Positions are left out
// on purpose, since scrolling or zooming changes them.
bool SimplePage::SameRow(const DrawnRow& a, const DrawnRow& b) {
    if (a.section != b.section || a.kind != b.kind || a.role != b.role) return false;
    if (a.type != b.type || a.item != b.item || a.sub != b.sub) return false;
    // Rows without a type, such as derived lines, can agree in the fields above, so their captions
    // decide. For a typed row the caption is ignored, and it remains the same row after its item
    // is renamed.
    return a.type >= 0 || a.caption == b.caption;
}

}  // namespace Display
