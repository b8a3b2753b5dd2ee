#include "display/SimplePage.h"

#include <cstdio>
#include <ctime>

#include "display/Layout.h"
#include "model/PERT.h"
#include "persistence/DocumentFields.h"
#include "sheet/Values.h"

namespace Display {

using Database::EntityAddress;
constexpr int kNo = EntityAddress::NoIndex;

namespace {

constexpr Colour kBackground = Rgb(236, 236, 236);
constexpr Colour kTabPen = Rgb(160, 160, 160);
constexpr Colour kFocus = Rgb(96, 96, 96);  // the frame of the keyboard's place
constexpr Colour kDragFill = Rgb(230, 230, 230);

}  // namespace

SimplePage::Result SimplePage::Paint(DeviceContext& dc, const Input& in) {
    Result result;
    tabs_.clear();
    rows_.clear();
    rowArea_ = valueArea_ = Rect{};
    months_ = {};
    holds_ = {};
    taxColumn_ = {0, 0};
    position_ = in.position;
    edition_ = in.edition;
    const bool screen = !in.printing;
    const auto& root = in.root;
    const int zoom = in.printing ? 100 : std::clamp(in.zoom, 10, 400);
    const int u05x = UnitsAtZoom(0.5, zoom, dc.UnitsPerMmX()),
              u05y = UnitsAtZoom(0.5, zoom, dc.UnitsPerMmY());
    const int u1x = UnitsAtZoom(1, zoom, dc.UnitsPerMmX()),
              u1y = UnitsAtZoom(1, zoom, dc.UnitsPerMmY());
    const int u15x = UnitsAtZoom(1.5, zoom, dc.UnitsPerMmX()),
              u15y = UnitsAtZoom(1.5, zoom, dc.UnitsPerMmY());
    const int u25x = UnitsAtZoom(2.5, zoom, dc.UnitsPerMmX()),
              u25y = UnitsAtZoom(2.5, zoom, dc.UnitsPerMmY());
    const FontSpec font{in.fields.fontName, std::max(10, in.fields.fontSize) * zoom / 100, 400, 0};
    dc.SetClip(Rect{});
    dc.SelectFont(font);
    const int textHeight = dc.FontHeight();
    const int rowHeight = textHeight + u1y;
    dc.FillRect(in.client, kBackground);

    const auto& pos = in.position;
    // The position's company and year; none when they do not resolve.
    const Database::CCompany* company = root.FindCompany(0, pos.scenario, pos.company);
    const Database::CYear* year =
        company != nullptr && pos.year != kNo ? company->FindYear(pos.year) : nullptr;

    // Header: tax text, the position, the modification time.
    const FontSpec title{font.face, DerivedFontSize(dc, textHeight, 150), 900, 0};
    dc.SelectFont(title);
    const int titleHeight = dc.TextExtent("Fg").cy;
    header_ = Rect{in.client.left + u15x, in.client.top + u05y, in.client.right - u15x,
                   in.client.top + u05y + titleHeight};
    // The position path: scenario > company > year (or "Graphs"), as far as it resolves.
    std::string path;
    if (const auto* scenario = pos.scenario != kNo ? root.FindScenario(0, pos.scenario) : nullptr) {
        path = scenario->GetName() + " > ";
        if (company != nullptr) {
            path += company->GetName() + " > ";
            if (year != nullptr) {
                path += std::to_string(year->year);
            } else if (pos.graph != kNo) {
                path += "Graphs";
            }
        }
    }
    dc.SelectFont(font);
    std::string tax = "No Tax";
    if (const auto* setup = root.FindTaxSetup(0)) {
        tax = "Figures are " + setup->GetName() +
              (root.GetTaxMode(0) == 1 ? " EXCLUSIVE" : " INCLUSIVE");
    }
    const std::string modified = LastModifiedText(in.fields.lastModified);
    dc.Text(header_, header_, tax, Align::Left, Colours::kRed);
    dc.Text(header_, header_, modified, Align::Right, Colours::kRed);
    const int taxTextWidth = dc.TextExtent(tax).cx;
    const int modifiedWidth = modified.empty() ? 0 : dc.TextExtent(modified).cx;
    dc.SelectFont(title);
    const PlacedTitle placed = PlaceTitle(dc, header_, taxTextWidth, modifiedWidth, path, u25x);
    dc.Text(placed.cell, placed.cell, placed.text, Align::Centre, Colours::kTitle);
    dc.SelectFont(font);

    // Tab strips, each over its frame.
    Rect area{in.client.left + u15x, header_.bottom + u05y, in.client.right - u15x,
              in.client.bottom - u15y};
    const int tabHeight = textHeight + 3 * u05y;
    const auto strip = [&](Strip level,
                           const std::vector<std::pair<std::string, EntityAddress>>& tabs,
                           auto&& isCurrent) {
        if (tabs.empty()) return;
        const Rect frame{area.left, area.top + tabHeight - 1, area.right, area.bottom};
        const Colour frameFill = level == Strip::Scenario  ? Rgb(205, 205, 205)
                                 : level == Strip::Company ? Rgb(230, 230, 230)
                                                           : Colours::kWhite;
        int x = area.left + u25x;
        Rect active;
        for (const auto& [caption, address] : tabs) {
            const int width = dc.TextExtent(caption).cx + 2 * u15x;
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
            tabs_.push_back(TabHit{text, address, level, caption});
            x += width + u05x;
        }
        dc.RoundRect(frame, u25x, u25y, level == Strip::Year ? kTabPen : frameFill, frameFill);
        if (!active.Empty()) {
            dc.FillRect(Rect{active.left + 1, frame.top, active.right - 1, frame.top + 2},
                        frameFill);
            // The keyboard's place: a frame inside the current tab of the focused strip.
            if (screen && in.focus == level)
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
    const auto* view = root.FindView(0);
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
    if (company != nullptr) {
        std::vector<std::pair<std::string, EntityAddress>> tabs;
        for (int y = 0; y < company->GetYearCount(); ++y) {
            const auto* shown = company->FindYear(y);
            if (shown == nullptr || shown->IsHidden()) continue;
            char caption[16];
            std::snprintf(caption, sizeof caption, "%d", shown->year);
            tabs.push_back({caption, EntityAddress(0, pos.scenario, pos.company, y, kNo, kNo)});
        }
        tabs.push_back({"Graphs", EntityAddress(0, pos.scenario, pos.company, kNo, kNo, kNo, 0)});
        strip(Strip::Year, tabs, [&](const EntityAddress& a) {
            return a.year != kNo ? a.year == pos.year : pos.year == kNo && pos.graph != kNo;
        });
    }
    sheet_ = area.Deflate(u15x - u1x, u15y - u1y);
    result.rowHeight = rowHeight;
    const auto drawDragImage = [&] {
        if (!screen || !in.drag.shown) return;
        // The dragged row or tab over everything, in a box.
        dc.RoundRect(in.drag.rect, u1x, u1y, kFocus, kDragFill);
        dc.Text(in.drag.rect.Deflate(u05x, 0), in.client, in.drag.caption, Align::Left,
                Colours::kBlack);
    };
    if (year == nullptr || company == nullptr || sheet_.Empty()) {
        drawDragImage();
        return result;
    }

    // Columns: description, tax, twelve months, total, percentage.
    const bool brackets = root.GetBrackets() != 0;
    const bool cents = root.GetCents() != 0;
    const bool percentColumn = root.GetPercentageColumn() != 0;
    Sheet::Options options;
    options.edition = in.edition;
    options.taxMode = root.GetTaxMode(0);
    const Sheet::Plan plan = Sheet::BuildPlan(*company, pos.year, options);
    const auto values = Sheet::Evaluate(plan);
    int descriptionWidth = dc.TextExtent("Description").cx;
    int valueWidth = dc.TextExtent("00,000.00").cx;
    for (size_t i = 0; i < plan.rows.size(); ++i) {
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
    std::string taxName;
    if (company->GetTaxSetupCount() > 0) taxName = company->taxSetups.At(0).Name();
    const int taxWidth = taxName.empty() ? 0 : std::max(dc.TextExtent(taxName).cx, textHeight * 2);
    const int descLeft = sheet_.left + u05x;
    const int descRight = descLeft + descriptionWidth;
    const int taxLeft = descRight + u25x;
    const int taxRight = taxLeft + taxWidth;
    const int fixedRight = taxRight + u15x;
    const Rect valueArea{fixedRight, sheet_.top, sheet_.right, sheet_.bottom};
    std::array<std::pair<int, int>, 14> columns{};
    int x = fixedRight - in.scrollX;
    for (size_t c = 0; c < 14; ++c) {
        if (c == 13 && !percentColumn) break;
        columns[c] = {x, x + valueWidth};
        x += valueWidth + u25x;
    }
    const int contentRight = x;
    const int headerHeight = rowHeight + u05y;
    const Rect rowArea{sheet_.left, sheet_.top + headerHeight, sheet_.right, sheet_.bottom};
    const Rect valueClip = valueArea.Intersect(rowArea);
    const auto cell = [&](size_t c, int top) {
        return Rect{columns[c].first, top, columns[c].second - u05x, top + rowHeight};
    };
    rowArea_ = rowArea;
    valueArea_ = valueArea;
    startMonth_ = year->startMonth;
    for (size_t m = 0; m < 12; ++m) {
        months_[m] = {columns[m].first, columns[m].second - u05x};
        holds_[m] = year->ContainsMonth(static_cast<int>(m));
    }
    if (!taxName.empty()) taxColumn_ = {taxLeft, taxRight};

    // Headings in red on white.
    dc.FillRect(Rect{sheet_.left, sheet_.top, sheet_.right, sheet_.top + headerHeight},
                Colours::kWhite);
    const Rect headClip{sheet_.left, sheet_.top, sheet_.right, sheet_.top + headerHeight};
    dc.Text(Rect{descLeft, sheet_.top, descRight, sheet_.top + rowHeight}, headClip, "Description",
            Align::Left, Colours::kRed);
    if (!taxName.empty()) {
        dc.Text(Rect{taxLeft, sheet_.top, taxRight, sheet_.top + rowHeight}, headClip, taxName,
                Align::Centre, Colours::kRed);
    }
    const Rect valueHeadClip = headClip.Intersect(valueArea);
    for (size_t c = 0; c < 14; ++c) {
        if (columns[c].second <= columns[c].first) continue;
        const char* heading = c < 12 ? Database::kMonthAbbreviations[static_cast<size_t>(c)].data()
                              : c == 12 ? "Total"
                                        : "%";
        dc.Text(cell(c, sheet_.top), valueHeadClip, heading, Align::Right, Colours::kRed);
    }
    dc.FillRect(
        Rect{sheet_.left, sheet_.top + headerHeight - 1, sheet_.right, sheet_.top + headerHeight},
        Rgb(128, 128, 128));

    // Rows: every shown row is kept with its place, also when it is scrolled out of sight.
    const int rowRight = std::min(contentRight, sheet_.right);
    int top = rowArea.top - in.scrollY;
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        const auto& row = plan.rows[i];
        if (!row.Shown()) continue;
        if (row.spaceBefore) top += rowHeight;
        const int rowTop = top;
        top += rowHeight;
        if (row.spaceAfter) top += rowHeight;
        const Rect description{descLeft, rowTop, descRight, rowTop + rowHeight};
        const std::string caption = plan.Text(row);
        DrawnRow drawn;
        drawn.rect = Rect{descLeft, rowTop, std::max(rowRight, descRight), rowTop + rowHeight};
        drawn.description = description;
        drawn.section = row.section;
        drawn.kind = row.kind;
        drawn.role = row.role;
        drawn.type = row.type;
        drawn.item = row.item;
        drawn.sub = row.sub;
        if (row.parent >= 0) {
            const auto& heading = plan.rows[static_cast<size_t>(row.parent)];
            drawn.headingType = heading.type;
            drawn.headingItem = heading.item;
        }
        drawn.caption = caption;
        rows_.push_back(std::move(drawn));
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
        if (row.role == Sheet::Role::ItemLine) {
            if (const auto* item = Item::As<Item::CItem>(year->Items(row.type).Find(row.item))) {
                const std::string codes = Sheet::TaxCodes(*company, *item);
                if (!codes.empty())
                    dc.Text(Rect{taxLeft, rowTop, taxRight, rowTop + rowHeight}, rowArea, codes,
                            Align::Centre, Colours::kBlack);
            }
        }
        const auto colour = [&](Money v) {
            return total && !row.highlighted ? (v < 0 ? Colours::kRed : Colours::kTitle)
                                             : Colours::kBlack;
        };
        const auto& v = values[i];
        for (size_t m = 0; m < 12; ++m) {
            const Money amount = v.months[Sheet::kExpected][m];
            if (!year->ContainsMonth(static_cast<int>(m))) continue;
            dc.Text(cell(m, rowTop), valueClip, Database::FormatAmount(amount, brackets, cents),
                    Align::Right, colour(amount));
        }
        if (v.hasTotal[Sheet::kExpected]) {
            const Money sum = v.totals[Sheet::kExpected];
            dc.Text(cell(12, rowTop), valueClip, Database::FormatAmount(sum, brackets, cents),
                    Align::Right, colour(sum));
            if (percentColumn && v.hasPercent[Sheet::kExpected]) {
                const Money p = v.percents[Sheet::kExpected];
                dc.Text(cell(13, rowTop), valueClip, Database::FormatAmount(p, brackets, cents),
                        Align::Right, colour(p));
            }
        }
    }
    // The current row (the keyboard's and the mouse's place) in a frame.
    if (in.current != nullptr) {
        for (size_t r = 0; r < rows_.size(); ++r) {
            if (!SameRow(rows_[r], *in.current)) continue;
            result.currentRow = static_cast<int>(r);
            if (screen) {
                dc.SetClip(rowArea);
                dc.FrameRect(rows_[r].rect, in.focus == Strip::Rows ? kFocus : kTabPen);
                dc.SetClip(Rect{});
            }
            break;
        }
    }
    drawDragImage();
    result.visibleWidth = valueArea.Width();
    result.visibleHeight = rowArea.Height();
    result.contentWidth = std::max(0, contentRight + in.scrollX - fixedRight);
    result.contentHeight = std::max(0, top + in.scrollY - rowArea.top);
    return result;
}

bool SimplePage::SameRow(const DrawnRow& a, const DrawnRow& b) {
    if (a.section != b.section || a.kind != b.kind || a.role != b.role) return false;
    if (a.type != b.type || a.item != b.item || a.sub != b.sub) return false;
    return a.type >= 0 || a.caption == b.caption;
}

}  // namespace Display
