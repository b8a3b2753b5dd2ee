#include "display/Layout.h"

#include <cstdio>
#include <ctime>
#include <optional>

#include "model/PERT.h"
#include "persistence/DocumentFields.h"
#include "sheet/LastModified.h"

namespace Display {

using Database::CDisplaySettings;
using Database::CYear;
using Item::Months;
constexpr int kNo = EntityAddress::NoIndex;

namespace {

constexpr Colour kGlyph = Rgb(128, 128, 128);

std::string Format(const char* format, const std::string& name, double value, bool integer) {
    char buffer[64];
    if (integer) {
        std::snprintf(buffer, sizeof buffer, format, static_cast<int>(value));
    } else {
        std::snprintf(buffer, sizeof buffer, format, value);
    }
    return name + buffer;
}

bool MonthShown(const CDisplaySettings& d, int kind, int month) {
    const auto m = static_cast<size_t>(month);
    return kind == kActual     ? d.actualShown[m]
           : kind == kExpected ? d.expectedShown[m]
                               : d.varianceShown[m];
}

bool TotalShown(const CDisplaySettings& d, int kind) {
    return kind == kActual ? d.actualTotal : kind == kExpected ? d.expectedTotal : d.varianceTotal;
}

bool PercentShown(const CDisplaySettings& d, int kind) {
    return kind == kActual     ? d.actualPercentage
           : kind == kExpected ? d.expectedPercentage
                               : d.variancePercentage;
}

// Widens the value maximum by every shown value of a row.
void MeasureValues(LayoutContext& ctx, const RowValues& v) {
    auto& geo = ctx.geometry;
    const auto& d = ctx.year->display;
    for (int k = 0; k < ctx.year->months; ++k) {
        const int m = ctx.year->CalendarMonth(k);
        for (int kind = 0; kind < 3; ++kind) {
            if (!MonthShown(d, kind, m)) continue;
            geo.Widen(geo.maxValue, ctx.dc.TextExtent(d.FormatAmount(v.months[kind][m])).cx);
        }
    }
    for (int kind = 0; kind < 3; ++kind) {
        if (v.hasTotal[kind] && TotalShown(d, kind))
            geo.Widen(geo.maxValue, ctx.dc.TextExtent(d.FormatAmount(v.totals[kind])).cx);
        if (v.hasPercent[kind] && PercentShown(d, kind))
            geo.Widen(geo.maxValue, ctx.dc.TextExtent(d.FormatAmount(v.percents[kind])).cx);
    }
}

// Cell rectangles of a row: cells[month + 12 * kind], totals, percentages.
void PlaceCells(const SheetGeometry& geo, const CYear& year, const Rect& row,
                std::array<Rect, 36>& cells, std::array<Rect, 3>& totals,
                std::array<Rect, 3>& percents) {
    cells.fill(Rect{});
    for (int k = 0; k < year.months; ++k) {
        const int m = year.CalendarMonth(k);
        for (int kind = 0; kind < 3; ++kind)
            cells[m + 12 * kind] = geo.Cell(row, 3 * k + kind);
    }
    for (int kind = 0; kind < 3; ++kind) {
        totals[kind] = geo.Cell(row, kTotalColumn + kind);
        percents[kind] = geo.Cell(row, kPercentColumn + kind);
    }
}

// Draws the amounts of a row: each shown cell, total and percentage. Item rows write in black;
// plain totals (signColours) write negative amounts red and the others blue, and a variance
// percentage that is bad (negative when badIsNegative, else positive) red.
void DrawValues(DrawContext& ctx, const RowValues& v, const std::array<Rect, 36>& cells,
                const std::array<Rect, 3>& totals, const std::array<Rect, 3>& percents, bool filled,
                bool selected, bool signColours, bool badIsNegative) {
    const auto& d = *ctx.display;
    const auto& geo = ctx.geometry;
    const Rect clip = geo.valueArea.Intersect(geo.rowArea);
    const auto draw = [&](const Rect& cell, int kind, Money value, bool percent) {
        if (cell.Empty() || cell.Intersect(clip).Empty()) return;
        if (filled) {
            ctx.dc.FillRect(cell.Intersect(clip), selected && !geo.printing
                                                      ? Colours::kKindSelected[kind]
                                                      : Colours::kKind[kind]);
        }
        Colour colour = Colours::kBlack;
        if (signColours) colour = value < 0 ? Colours::kRed : Colours::kTitle;
        if (signColours && percent && kind == kVariance && (badIsNegative ? value < 0 : value > 0))
            colour = Colours::kRed;
        const Rect inner{cell.left, cell.top, cell.right - geo.u05.x, cell.bottom};
        ctx.dc.Text(inner, clip, d.FormatAmount(value), Align::Right, colour);
    };
    for (int k = 0; k < ctx.year->months; ++k) {
        const int m = ctx.year->CalendarMonth(k);
        for (int kind = 0; kind < 3; ++kind) {
            if (MonthShown(d, kind, m)) draw(cells[m + 12 * kind], kind, v.months[kind][m], false);
        }
    }
    for (int kind = 0; kind < 3; ++kind) {
        if (v.hasTotal[kind] && TotalShown(d, kind))
            draw(totals[kind], kind, v.totals[kind], false);
        if (v.hasPercent[kind] && PercentShown(d, kind))
            draw(percents[kind], kind, v.percents[kind], true);
    }
}

bool RowInSight(const DrawContext& ctx, const Rect& row) {
    return !row.Intersect(ctx.geometry.rowArea).Empty();
}

// The graph of a company's graph tab (the graphs live in its first year), or nullptr.
const Database::CGraphSettings* FindGraph(const Database::CCompany& company, int graph) {
    const CYear* first = company.FindYear(0);
    return first != nullptr ? first->graphs.Find(graph) : nullptr;
}

// The names down to the position, as far as they resolve: "view > scenario > company > year"
// (the view only while there are several).
std::string PositionPath(const Database::CPERT& root, const EntityAddress& position) {
    std::string path;
    const auto* view = root.FindView(position.view);
    if (view == nullptr) return path;
    if (root.GetViewCount() > 1) path += view->GetName() + " > ";
    if (position.scenario == kNo) return path;
    const auto* scenario = view->FindScenario(position.scenario);
    if (scenario == nullptr) return path;
    path += scenario->GetName() + " > ";
    if (position.company == kNo) return path;
    const auto* company = scenario->FindCompany(position.company);
    if (company == nullptr) return path;
    path += company->GetName() + " > ";
    if (position.year != kNo) {
        if (const CYear* year = company->FindYear(position.year)) path += YearName(*year);
    } else if (position.graph != kNo) {
        if (const auto* graph = FindGraph(*company, position.graph)) path += graph->GetName();
    }
    return path;
}

// The caption of the tab of a level (0 view ... 4 graph) for an address, or nothing when the
// entity no longer resolves.
std::optional<std::string> TabCaption(const Database::CPERT& root, const EntityAddress& a,
                                      int level) {
    switch (level) {
        case 0:
            if (const auto* view = root.FindView(a.view)) return view->GetName();
            break;
        case 1:
            if (const auto* s = root.FindScenario(a.view, a.scenario))
                return ScenarioTabCaption(s->GetName(), a.scenario, s->weight);
            break;
        case 2:
            if (const auto* c = root.FindCompany(a.view, a.scenario, a.company))
                return CompanyTabCaption(c->GetName(), a.scenario, a.company, c->weight);
            break;
        case 3:
            if (const CYear* y = root.FindYear(a.view, a.scenario, a.company, a.year))
                return YearName(*y);
            break;
        case 4:
            if (const auto* c = root.FindCompany(a.view, a.scenario, a.company)) {
                if (const auto* graph = FindGraph(*c, a.graph)) return graph->GetName();
            }
            break;
        default:
            break;
    }
    return std::nullopt;
}

}  // namespace

std::string ScenarioTabCaption(const std::string& name, int index, std::int32_t weight) {
    if (index < 0) return name;
    return Format(" (Wt = %d)", name, weight, true);
}

std::string CompanyTabCaption(const std::string& name, int scenario, int company, double weight) {
    if (scenario < 0 || company < 0) return name;
    return Format(" (Wt = %.2f)", name, weight, false);
}

std::string YearName(const CYear& year) {
    const std::string& name = year.GetName();
    if (name.find_first_not_of(' ') == std::string::npos) return std::to_string(year.year);
    return name;
}

std::string MonthHeading(int calendarMonth, int calendarYear) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s %.2d",
                  Database::kMonthAbbreviations[static_cast<size_t>(calendarMonth)].data(),
                  ((calendarYear % 100) + 100) % 100);
    return buffer;
}

int UnitsAtZoom(double mm, int zoom, double unitsPerMm) {
    return std::max(1, static_cast<int>(mm * zoom / 100.0 * unitsPerMm + 0.5));
}

Rect TitleCell(const Rect& band, int leftWidth, int rightWidth, int titleWidth, int gap) {
    const int free = band.left + leftWidth + (leftWidth > 0 ? gap : 0);
    const int freeRight = band.right - rightWidth - (rightWidth > 0 ? gap : 0);
    const int centre = (band.left + band.right) / 2;
    if (centre - titleWidth / 2 >= free && centre + (titleWidth + 1) / 2 <= freeRight) return band;
    // Centred between the two side texts, and clipped to the room between them.
    return Rect{free, band.top, std::max(free, freeRight), band.bottom};
}

PlacedTitle PlaceTitle(DeviceContext& dc, const Rect& band, int leftWidth, int rightWidth,
                       const std::string& title, int gap) {
    const int width = dc.TextExtent(title).cx;
    PlacedTitle placed{TitleCell(band, leftWidth, rightWidth, width, gap), title};
    if (width <= placed.cell.Width()) return placed;
    // Drop whole characters (UTF-8 code points) from the start, and the spaces they uncover.
    for (size_t start = 1; start < title.size(); ++start) {
        const auto c = static_cast<unsigned char>(title[start]);
        if ((c & 0xC0) == 0x80 || c == ' ') continue;
        std::string text = "..." + title.substr(start);
        if (dc.TextExtent(text).cx <= placed.cell.Width()) {
            placed.text = std::move(text);
            return placed;
        }
    }
    placed.text = "...";
    return placed;
}

// ---- expand box ----

Rect ExpandBox::Square() const {
    const int side = std::min(box.Width(), box.Height()) * 3 / 5;
    const int left = box.left + (box.Width() - side) / 2;
    const int top = box.top + (std::min(box.Height(), box.Width() * 2) - side) / 2;
    return Rect{left, top, left + side, top + side};
}

bool ExpandBox::Hit(int x, int y) const {
    const int s = State();
    return s >= 0 && s <= 3 && box.Intersect(clip).Contains(x, y);
}

bool ExpandBox::Toggle() const {
    const int s = State();
    if (s < 0 || s > 3) return false;
    *state = s ^ 1;
    return true;
}

void ExpandBox::Draw(DeviceContext& dc) const {
    const int s = State();
    const Rect area = box.Intersect(clip);
    if (area.Empty()) return;
    const auto fill = [&](const Rect& r, Colour c) { dc.FillRect(r.Intersect(area), c); };
    if (s >= 0 && s <= 3) {
        if (dc.IsPrinting()) return;
        const Rect q = Square();
        fill(q, Colours::kWhite);
        fill(Rect{q.left, q.top, q.right, q.top + 1}, kGlyph);
        fill(Rect{q.left, q.bottom - 1, q.right, q.bottom}, kGlyph);
        fill(Rect{q.left, q.top, q.left + 1, q.bottom}, kGlyph);
        fill(Rect{q.right - 1, q.top, q.right, q.bottom}, kGlyph);
        const int cx = (q.left + q.right) / 2;
        const int cy = (q.top + q.bottom) / 2;
        fill(Rect{q.left + 2, cy, q.right - 2, cy + 1}, Colours::kBlack);
        if (s == 0 || s == 2) fill(Rect{cx, q.top + 2, cx + 1, q.bottom - 2}, Colours::kBlack);
        return;
    }
    if (s < 4 || s > 7) return;
    const int cx = (box.left + box.right) / 2;
    const int cy = box.top + std::min(box.Height(), box.Width() * 2) / 2;
    if (s != 7) fill(Rect{cx, cy, box.right, cy + 1}, kGlyph);
    if (s == 5) fill(Rect{cx, box.top, cx + 1, box.bottom}, kGlyph);
    if (s == 6 || s == 7) fill(Rect{cx, box.top, cx + 1, cy + 1}, kGlyph);
}

// ---- geometry ----

Rect SheetGeometry::TakeRow() {
    // On the printer no row straddles the bottom of a page.
    KeepRowsTogether(1);
    const Rect r = row;
    row = row.Offset(0, rowHeight);
    return r;
}

void SheetGeometry::KeepRowsTogether(int rows) {
    const int band = rowArea.Height();
    if (!printing || band < rowHeight) return;
    // Bands are counted on the whole canvas, whatever part of it this pass shows.
    const int pageBottom = rowArea.top - scrollY + pageCount * band;
    if (row.top + rows * rowHeight <= pageBottom) return;
    // A page that starts here cannot do better.
    if (row.top <= pageBottom - band) return;
    pageBreak = row.top;
    row = row.Offset(0, pageBottom - row.top);
    ++pageCount;
}

// ---- base ----

CLayout::~CLayout() = default;

void CLayout::OwnBoxState(int initial) {
    ownedState_ = std::make_unique<std::int32_t>(initial);
    boxState_ = ownedState_.get();
}

Rect CLayout::TakeRow(LayoutContext& ctx, bool tallBox) {
    auto& geo = ctx.geometry;
    const Rect row = geo.TakeRow();
    bounds_ = Rect{geo.boxLeft, row.top, geo.contentRight, row.bottom};
    boxArea_ = Rect{geo.boxLeft, row.top, geo.boxRight, row.bottom + (tallBox ? geo.rowHeight : 0)};
    expandBox_ = ExpandBox{boxArea_, geo.rowArea, boxState_};
    selected_ = address_ == ctx.selection && ctx.selection.view != kNo;
    // The first row of the selection is brought into sight (a loan shows in several sections).
    if (selected_ && ctx.scrollToSelection && !ctx.scrollDeltaSet) {
        ctx.scrollDeltaSet = true;
        if (row.top < geo.rowArea.top) {
            ctx.scrollDelta = row.top - geo.rowArea.top;
        } else if (row.bottom > geo.rowArea.bottom) {
            ctx.scrollDelta = row.bottom - geo.rowArea.bottom;
        }
    }
    return row;
}

// ---- page header ----

void CPageHeader::Layout(LayoutContext& ctx) {
    bounds_ = ctx.geometry.header;
    position_ = ctx.position;
    visible_ = !bounds_.Empty();
}

void CPageHeader::Draw(DrawContext& ctx) {
    if (!visible_) return;
    const auto& root = ctx.root;
    auto& dc = ctx.dc;
    const FontSpec sheetFont = dc.Font();
    // Tax text: the forecast's taxes, exclusive or inclusive by the view.
    std::string taxes;
    for (int s = 0; s < root.GetTaxSetupCount(); ++s) {
        const auto* setup = root.FindTaxSetup(s);
        if (setup == nullptr) continue;
        if (!taxes.empty()) taxes += '/';
        taxes += setup->GetName();
    }
    int leftWidth = 0;
    int rightWidth = 0;
    if (!taxes.empty()) {
        const bool exclusive = ctx.display != nullptr ? ctx.display->taxExclusive
                                                      : root.GetTaxMode(position_.view) == 1;
        const std::string text = "Figures are " + taxes + (exclusive ? " Exclusive" : " Inclusive");
        leftWidth = dc.TextExtent(text).cx;
        dc.Text(bounds_, bounds_, text, Align::Left, Colours::kRed);
    }
    if (const std::string text = Sheet::LastModifiedText(ctx.fields.lastModified); !text.empty()) {
        rightWidth = dc.TextExtent(text).cx;
        dc.Text(bounds_, bounds_, text, Align::Right, Colours::kRed);
    }
    // The position path in the title font.
    const std::string path = PositionPath(root, position_);
    const int height = dc.FontHeight();
    dc.SelectFont(FontSpec{sheetFont.face, DerivedFontSize(dc, height, 150), 900, 0});
    const PlacedTitle title =
        PlaceTitle(dc, bounds_, leftWidth, rightWidth, path, ctx.geometry.u25.x);
    dc.Text(title.cell, title.cell, title.text, Align::Centre, Colours::kTitle);
    dc.SelectFont(sheetFont);
}

// ---- tabs ----

void CTab::Layout(LayoutContext& ctx) {
    visible_ = false;
    auto& geo = ctx.geometry;
    const int strip = std::min(level_, 3);
    if (level_ == 5 || !geo.stripShown[static_cast<size_t>(strip)]) return;
    // A tab whose entity went away since the build is skipped.
    std::optional<std::string> caption = TabCaption(ctx.root, address_, level_);
    if (!caption) return;
    caption_ = std::move(*caption);
    const auto level = static_cast<Database::Level>(level_);
    isCurrent_ = address_.At(level) == ctx.position.At(level);
    selected_ = address_ == ctx.selection;
    const Size text = ctx.dc.TextExtent(caption_);
    const Rect& s = geo.strips[static_cast<size_t>(strip)];
    int& cursor = geo.stripCursor[static_cast<size_t>(strip)];
    const int length = text.cx + 2 * (level_ == 0 ? geo.u15.y : geo.u15.x);
    if (level_ == 0) {
        bounds_ = Rect{s.left, cursor, s.right + geo.u25.x, cursor + length};
        cursor += length + geo.u05.y;
    } else {
        bounds_ = Rect{cursor, s.top, cursor + length, s.bottom + geo.u25.y};
        cursor += length + geo.u05.x;
    }
    visible_ = true;
}

void CTab::Draw(DrawContext& ctx) {
    if (!visible_) return;
    auto& dc = ctx.dc;
    const auto& geo = ctx.geometry;
    Colour fill = Colours::kWhite;
    if (isCurrent_) {
        fill = level_ == 1 ? Rgb(205, 205, 205) : level_ == 2 ? Rgb(230, 230, 230) : fill;
        if (selected_ && !geo.printing) fill = Rgb(170, 170, 170);
    } else {
        fill = level_ == 1 ? Rgb(230, 230, 230) : level_ == 2 ? Rgb(245, 245, 245) : fill;
    }
    dc.RoundRect(bounds_, geo.u25.x, geo.u25.y, Rgb(160, 160, 160), fill);
    const Colour text = isCurrent_ ? Colours::kRed : Colours::kGreyText;
    if (level_ == 0) {
        const FontSpec sheetFont = dc.Font();
        const int height = dc.FontHeight();
        dc.SelectFont(FontSpec{sheetFont.face, DerivedFontSize(dc, height, 100), 400, 900});
        const Rect caption{bounds_.left, bounds_.top, bounds_.right - geo.u25.x, bounds_.bottom};
        dc.Text(caption, caption, caption_, Align::Centre, text);
        dc.SelectFont(sheetFont);
    } else {
        // A strip's tab reaches into its frame below the caption; a row's image is the row.
        const int below = level_ == 5 ? 0 : geo.u25.y;
        const Rect caption{bounds_.left, bounds_.top, bounds_.right, bounds_.bottom - below};
        dc.Text(caption, caption, caption_, Align::Centre, text);
    }
}

std::unique_ptr<CTab> CTab::DragImage(const EntityAddress& address, int level, const Rect& bounds,
                                      std::string caption, bool current) {
    auto image = std::make_unique<CTab>(address, level);
    image->caption_ = std::move(caption);
    image->isCurrent_ = current;
    image->bounds_ = bounds;
    image->visible_ = true;
    return image;
}

// ---- frames ----

namespace {

Colour FrameColour(int level) {
    return level == 1 ? Rgb(205, 205, 205) : level == 2 ? Rgb(230, 230, 230) : Colours::kWhite;
}

}  // namespace

void CPage::Layout(LayoutContext& ctx) {
    const auto& geo = ctx.geometry;
    bounds_ = geo.frames[static_cast<size_t>(level_)];
    visible_ = geo.frameShown[static_cast<size_t>(level_)];
    hasActive_ = false;
    for (const CTab* tab : tabs_) {
        if (tab->IsVisible() && tab->IsCurrent()) {
            activeTab_ = tab->Bounds();
            hasActive_ = true;
        }
    }
}

void CPage::Draw(DrawContext& ctx) {
    if (!visible_) return;
    const auto& geo = ctx.geometry;
    const Colour fill = FrameColour(level_);
    const Colour pen = level_ == 1 || level_ == 2 ? fill : Rgb(160, 160, 160);
    ctx.dc.RoundRect(bounds_, geo.u25.x, geo.u25.y, pen, fill);
    if (!hasActive_) return;
    // Open the frame under the active tab so that both read as one folder.
    if (level_ == 0) {
        ctx.dc.FillRect(
            Rect{bounds_.left, activeTab_.top + 1, bounds_.left + 2, activeTab_.bottom - 1}, fill);
    } else {
        ctx.dc.FillRect(
            Rect{activeTab_.left + 1, bounds_.top, activeTab_.right - 1, bounds_.top + 2}, fill);
    }
}

// ---- column headings ----

void CColumnHeaders::Layout(LayoutContext& ctx) {
    visible_ = false;
    auto& geo = ctx.geometry;
    if (ctx.year == nullptr || geo.sheet.Empty()) return;
    auto& dc = ctx.dc;
    geo.Widen(geo.maxDescription, dc.TextExtent("Description").cx);
    geo.Widen(geo.maxValue, dc.TextExtent("Expected").cx);
    geo.Widen(geo.maxValue, dc.TextExtent("Variance").cx);
    if (ctx.year->GetItemCount(Item::Note) > 0) geo.Widen(geo.maxNote, dc.TextExtent("Notes").cx);
    for (size_t t = 0; t < geo.maxTax.size(); ++t) {
        if (const auto* tax = ctx.year->FindItem(Item::Tax, static_cast<int>(t)))
            geo.Widen(geo.maxTax[t], dc.TextExtent(tax->GetName()).cx);
    }
    height_ = geo.columnHeaderHeight;
    band_ = Rect{geo.sheet.left, geo.sheet.top, geo.sheet.right, geo.sheet.top + height_};
    bounds_ = band_;
    const int toggleRows = geo.printing ? 0 : 1;
    for (size_t g = 0; g < 14; ++g) {
        groupRects_[g] = Rect{geo.groups[g].first, band_.top, geo.groups[g].second, band_.bottom};
        for (size_t k = 0; k < 3; ++k) {
            const int left = geo.groups[g].first + static_cast<int>(k) * geo.toggleWidth;
            toggles_[g][k] = toggleRows == 0
                                 ? Rect{}
                                 : Rect{left + 1, band_.top + 2, left + geo.toggleWidth - 1,
                                        band_.top + geo.rowHeight - 2};
        }
    }
    visible_ = true;
}

int CColumnHeaders::ToggleHit(int x, int y) const {
    if (!visible_) return -1;
    for (int g = 0; g < 14; ++g) {
        for (int k = 0; k < 3; ++k) {
            if (toggles_[g][k].Contains(x, y)) return g * 3 + k;
        }
    }
    return -1;
}

void CColumnHeaders::Draw(DrawContext& ctx) {
    if (!visible_ || ctx.year == nullptr) return;
    auto& dc = ctx.dc;
    const auto& geo = ctx.geometry;
    const auto& d = *ctx.display;
    const auto& year = *ctx.year;
    const Rect clip = band_.Intersect(geo.sheet);
    dc.FillRect(clip, Colours::kWhite);
    const int kindTop = band_.bottom - geo.rowHeight;
    const int groupTop = kindTop - geo.rowHeight;
    const Rect kindRow{band_.left, kindTop, band_.right, band_.bottom};
    dc.Text(Rect{geo.descriptionLeft, kindTop, geo.descriptionRight, band_.bottom}, clip,
            "Description", Align::Left, Colours::kTitle);
    if (geo.notesRight > geo.notesLeft) {
        dc.Text(Rect{geo.notesLeft, kindTop, geo.notesRight, band_.bottom}, clip, "Notes",
                Align::Left, Colours::kTitle);
    }
    for (size_t t = 0; t < geo.taxColumns.size(); ++t) {
        const auto* tax = year.FindItem(Item::Tax, static_cast<int>(t));
        if (tax == nullptr) continue;
        dc.Text(Rect{geo.taxColumns[t].first, kindTop, geo.taxColumns[t].second, band_.bottom},
                clip, tax->GetName(), Align::Centre, Colours::kTitle);
    }
    const Rect valueClip = clip.Intersect(geo.valueArea);
    const auto group = [&](int g, const std::string& heading, int firstColumn,
                           const std::array<bool, 3>& shown) {
        const auto& [left, right] = geo.groups[static_cast<size_t>(g)];
        if (right <= left) return;
        for (int kind = 0; kind < 3; ++kind) {
            if (!shown[static_cast<size_t>(kind)]) continue;
            const Rect cell = geo.Cell(kindRow, firstColumn + kind);
            dc.FillRect(cell.Intersect(valueClip), Colours::kKind[static_cast<size_t>(kind)]);
            dc.Text(cell, valueClip, kKindHeadings[static_cast<size_t>(kind)], Align::Centre,
                    Colours::kBlack);
        }
        dc.Text(Rect{left, groupTop, right, kindTop}, valueClip, heading, Align::Centre,
                Colours::kTitle);
        dc.FillRect(Rect{left, kindTop - 1, right, kindTop}.Intersect(valueClip), kGlyph);
        if (geo.printing) return;
        for (size_t k = 0; k < 3; ++k) {
            const Rect& toggle = toggles_[static_cast<size_t>(g)][k];
            if (toggle.Intersect(valueClip).Empty()) continue;
            dc.FillRect(toggle.Intersect(valueClip),
                        shown[k] ? Colours::kKind[k] : Colours::kWhite);
            dc.FrameRect(toggle.Intersect(valueClip), kGlyph);
        }
    };
    // The company dates its later years from the end of the previous one; a year it does not
    // hold is dated by its own number.
    const bool companyDates =
        ctx.company != nullptr && ctx.company->FindYear(ctx.yearIndex) != nullptr;
    for (int k = 0; k < year.months; ++k) {
        const int m = year.CalendarMonth(k);
        const int date =
            companyDates ? ctx.company->DateOf(ctx.yearIndex, k).year : year.CalendarYear(k);
        group(k, MonthHeading(m, date), 3 * k,
              {d.actualShown[static_cast<size_t>(m)], d.expectedShown[static_cast<size_t>(m)],
               d.varianceShown[static_cast<size_t>(m)]});
    }
    group(12, "Total", kTotalColumn, {d.actualTotal, d.expectedTotal, d.varianceTotal});
    group(13, "Percentage", kPercentColumn,
          {d.actualPercentage, d.expectedPercentage, d.variancePercentage});
    dc.FillRect(Rect{band_.left, band_.bottom - 1, band_.right, band_.bottom}.Intersect(clip),
                kGlyph);
}

// ---- headings ----

CLineHeader::CLineHeader(std::string caption, int indent, std::int32_t* boxState)
    : caption_(std::move(caption)), itemHeading_(false), indent_(indent) {
    BorrowBoxState(boxState);
}

CLineHeader::CLineHeader(const EntityAddress& itemAddress, int indent, std::int32_t* boxState)
    : CLayout(itemAddress), itemHeading_(true), indent_(indent) {
    BorrowBoxState(boxState);
}

void CLineHeader::Layout(LayoutContext& ctx) {
    visible_ = false;
    if (hidden_ || collapsed_ || ctx.year == nullptr) return;
    auto& geo = ctx.geometry;
    if (!NotesOnPage(geo) && caption_ == "NOTES") return;
    shown_ = caption_;
    if (itemHeading_) {
        // An item deleted since the build has no heading.
        const auto* item = ctx.year->FindItem(address_.type, address_.item);
        if (item == nullptr || item->IsHidden()) return;
        shown_ = Sheet::ItemHeadingText(*ctx.year, address_.type, address_.item);
    }
    if (ctx.measure) geo.Widen(geo.maxDescription, ctx.dc.TextExtent(shown_).cx);
    // The heading and min(indent, 5) rows below it start a page together.
    geo.KeepRowsTogether(std::min(indent_, 5) + 1);
    const Rect row = TakeRow(ctx, false);
    selected_ = false;
    captionCell_ = Rect{geo.descriptionLeft, row.top, geo.descriptionRight, row.bottom};
    visible_ = true;
}

void CLineHeader::Draw(DrawContext& ctx) {
    if (!visible_ || !RowInSight(ctx, bounds_)) return;
    expandBox_.Draw(ctx.dc);
    ctx.dc.Text(Rect{captionCell_.left, captionCell_.top, ctx.geometry.valueArea.right,
                     captionCell_.bottom},
                ctx.geometry.rowArea, shown_, Align::Left, Colours::kTitle);
}

// ---- item lines ----

CLine::CLine(const EntityAddress& address, int kind, CTotal* target, bool add, bool spaceBefore,
             int initialBoxState)
    : CLayout(address), kind_(kind), target_(target), add_(add), spaceBefore_(spaceBefore) {
    OwnBoxState(initialBoxState);
    opening_ = kind == Sheet::kBankOpening || kind == Sheet::kBlockOpening;
}

bool CLine::Resolve(const Item::CBaseItem& item, Sheet::LineSource& source) {
    if (!Sheet::ResolveLine(item, address_.type, static_cast<Sheet::SubRow>(kind_),
                            Database::Edition::Advanced, Sheet::Form::Sheet, source))
        return false;
    caption_ = source.caption;
    return true;
}

void CLine::Layout(LayoutContext& ctx) {
    visible_ = false;
    auto& geo = ctx.geometry;
    if (ctx.year == nullptr) return;
    if (!NotesOnPage(geo) && address_.type == Item::Note) return;
    // An item deleted since the build draws nothing and feeds nothing.
    const Item::CBaseItem* item = ctx.year->FindItem(address_.type, address_.item);
    if (item == nullptr) return;
    Sheet::LineSource source;
    if (!Resolve(*item, source)) {
        if (target_ != nullptr && (address_.type == Item::Tax || kind_ == Sheet::kBlockOpening))
            target_->HideByItem();
        return;
    }
    const auto& year = *ctx.year;
    auto& v = values_;
    Sheet::TermValues(v, Sheet::Term{source.actual, source.expected, source.sign});
    Sheet::FinishValues(v, year, totalMode_, percentAllowed_);
    if (ctx.measure) {
        MeasureValues(ctx, v);
        geo.Widen(geo.maxDescription, ctx.dc.TextExtent(caption_).cx);
    }
    // An opening balance carries the months that do not count into its closing balance.
    if (target_ != nullptr) Sheet::Feed(target_->Gathered(), v, year, add_, opening_);
    // Rate names of the item's tax slots.
    const size_t taxes = geo.taxColumns.size();
    if (taxCells_.size() != taxes) {
        taxCells_.assign(taxes, Rect{});
        taxTexts_.assign(taxes, std::string());
    }
    if (const auto* row = Item::As<Item::CItem>(item); row != nullptr && ctx.company != nullptr) {
        for (size_t t = 0; t < taxes; ++t) {
            const auto* rate = t < row->taxSlots.size()
                                   ? ctx.company->GetTaxRate(static_cast<int>(t), row->taxSlots[t])
                                   : nullptr;
            taxTexts_[t] = rate != nullptr ? rate->code : std::string();
            if (ctx.measure && t < geo.maxTax.size())
                geo.Widen(geo.maxTax[t], ctx.dc.TextExtent(taxTexts_[t]).cx);
        }
    }
    if (collapsed_ || hidden_) return;
    if (spaceBefore_) geo.TakeRow();
    const Rect row = TakeRow(ctx, false);
    description_ = Rect{geo.descriptionLeft, row.top, geo.descriptionRight, row.bottom};
    dragHandle_ = description_;
    PlaceCells(geo, year, row, cells_, totalCells_, percentCells_);
    // Amounts scrolled under the fixed columns or the headings cannot be hit.
    valueClip_ = geo.printing ? Rect{} : geo.valueArea.Intersect(geo.rowArea);
    for (size_t t = 0; t < taxes; ++t)
        taxCells_[t] = Rect{geo.taxColumns[t].first, row.top, geo.taxColumns[t].second, row.bottom};
    visible_ = true;
}

bool CLine::HitTest(int x, int y) const {
    return visible_ && (bounds_.Contains(x, y) || CellHit(x, y) >= 0 || TaxColumnHit(x, y) >= 0 ||
                        DragHandleHit(x, y));
}

int CLine::CellHit(int x, int y) const {
    if (!visible_ || !valueClip_.Contains(x, y)) return -1;
    for (int i = 0; i < 36; ++i) {
        if (cells_[static_cast<size_t>(i)].Contains(x, y)) return i;
    }
    return -1;
}

int CLine::TaxColumnHit(int x, int y) const {
    if (!visible_) return -1;
    for (size_t t = 0; t < taxCells_.size(); ++t) {
        if (taxCells_[t].Contains(x, y)) return static_cast<int>(t);
    }
    return -1;
}

void CLine::Draw(DrawContext& ctx) {
    if (!visible_ || !RowInSight(ctx, bounds_)) return;
    auto& dc = ctx.dc;
    const auto& geo = ctx.geometry;
    const bool selected = selected_ && !geo.printing;
    if (selected) {
        dc.FillRect(description_.Intersect(geo.rowArea), Colours::kSelectedDescription);
        for (int k = 0; k < ctx.year->months; ++k) {
            const auto& [left, right] = geo.groups[static_cast<size_t>(k)];
            dc.FillRect(Rect{left, bounds_.top, right, bounds_.bottom}.Intersect(
                            geo.valueArea.Intersect(geo.rowArea)),
                        Colours::kSelectedGroup);
        }
    }
    expandBox_.Draw(dc);
    dc.Text(description_, geo.rowArea, caption_, Align::Left, Colours::kBlack);
    for (size_t t = 0; t < taxCells_.size(); ++t)
        dc.Text(taxCells_[t], geo.rowArea, taxTexts_[t], Align::Centre, Colours::kBlack);
    DrawValues(ctx, values_, cells_, totalCells_, percentCells_, true, selected, false, false);
}

// ---- totals ----

CTotal::CTotal(std::string caption, int totalMode, bool spaceAfter, CTotal* target, bool add,
               int initialBoxState, bool highlighted, bool percentage, const EntityAddress& address)
    : CLayout(address),
      caption_(std::move(caption)),
      totalMode_(totalMode),
      spaceAfter_(spaceAfter),
      target_(target),
      add_(add),
      highlighted_(highlighted),
      percentage_(percentage) {
    OwnBoxState(initialBoxState);
}

void CTotal::Layout(LayoutContext& ctx) {
    visible_ = false;
    auto& v = values_;
    const Sheet::Accumulator gathered = accumulators_;
    accumulators_ = {};
    if (ctx.year == nullptr) {
        v.months = gathered;
        return;
    }
    const auto& year = *ctx.year;
    auto& geo = ctx.geometry;
    Sheet::SummedValues(v, gathered, year);
    Sheet::FinishValues(v, year, totalMode_, percentage_);
    if (ctx.measure) {
        MeasureValues(ctx, v);
        geo.Widen(geo.maxDescription, ctx.dc.TextExtent(caption_).cx);
    }
    // A total passes the months that do not count on as they are (balances carry through).
    if (target_ != nullptr) Sheet::Feed(target_->Gathered(), v, year, add_, true);
    const bool hiddenByItem = hiddenByItem_;
    hiddenByItem_ = false;
    if (collapsed_ || hidden_ || hiddenByItem) return;
    const Rect row = TakeRow(ctx, spaceAfter_);
    if (!highlighted_) selected_ = false;
    if (spaceAfter_) geo.TakeRow();
    description_ = Rect{geo.descriptionLeft, row.top, geo.descriptionRight, row.bottom};
    PlaceCells(geo, year, row, cells_, totalCells_, percentCells_);
    lastShownRight_ = geo.descriptionRight;
    for (int c = 0; c < kSpareColumn; ++c) {
        const auto& [left, right] = geo.valueColumns[static_cast<size_t>(c)];
        if (right > left) lastShownRight_ = std::max(lastShownRight_, right);
    }
    visible_ = true;
}

void CTotal::Draw(DrawContext& ctx) {
    if (!visible_ || !RowInSight(ctx, bounds_)) return;
    auto& dc = ctx.dc;
    const auto& geo = ctx.geometry;
    expandBox_.Draw(dc);
    const bool selected = selected_ && highlighted_ && !geo.printing;
    if (selected) dc.FillRect(description_.Intersect(geo.rowArea), Colours::kSelectedDescription);
    dc.Text(description_, geo.rowArea, caption_, Align::Left, Colours::kBlack);
    if (!highlighted_) {
        const Rect rule{geo.descriptionLeft, bounds_.top, lastShownRight_, bounds_.top + 1};
        dc.FillRect(rule.Intersect(geo.rowArea)
                        .Intersect(Rect{geo.descriptionLeft, 0, geo.valueArea.right, 1 << 30}),
                    Colours::kBlack);
    }
    DrawValues(ctx, values_, cells_, totalCells_, percentCells_, highlighted_, selected,
               !highlighted_, positiveIsGood_);
    if (marksBreaches_ && BreachMarksShown() && ctx.year != nullptr && ctx.display != nullptr)
        DrawBreaches(ctx);
}

// Frames the Actual and Expected months of the bank's closing balance that lie beyond the
// overdraft limit, over the cell colours.
void CTotal::DrawBreaches(DrawContext& ctx) const {
    // An aggregate is held against the limits it adds up, as the workbook and `check` hold it
    // (the row's own limits where its position does not resolve).
    const auto at = Calc::BreachesAt(ctx.root, ctx.position);
    const auto breaches = at.hasBank ? at : Calc::BreachesOfYear(*ctx.year);
    if (!breaches.hasBank) return;
    const auto& geo = ctx.geometry;
    const Rect clip = geo.valueArea.Intersect(geo.rowArea);
    for (int k = 0; k < ctx.year->months; ++k) {
        const int m = ctx.year->CalendarMonth(k);
        if (m < 0 || m > 11) continue;
        for (const int kind : {kActual, kExpected}) {
            const int which = kind == kActual ? Calc::kBreachActual : Calc::kBreachExpected;
            if (!breaches.Breached(which, m) || !MonthShown(*ctx.display, kind, m)) continue;
            const Rect& cell = cells_[static_cast<size_t>(m + 12 * kind)];
            if (cell.Empty() || cell.Intersect(clip).Empty()) continue;
            DrawBreachFrame(ctx.dc, cell, clip);
            if (ctx.breachMarks != nullptr)
                ctx.breachMarks->push_back(
                    {cell.Intersect(clip), kind, m, breaches.beyond[which][m]});
        }
    }
}

// ---- notes ----

namespace {

// The length in bytes of the UTF-8 code point that starts with byte c.
size_t CodePointLength(unsigned char c) {
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

// Wraps one paragraph (no line breaks) into lines.
void WrapParagraph(DeviceContext& dc, std::string_view paragraph, int width,
                   std::vector<std::string>& lines) {
    std::string line;
    const auto fits = [&](const std::string& text) { return dc.TextExtent(text).cx <= width; };
    size_t i = 0;
    while (i < paragraph.size()) {
        // The next word and the spaces before it.
        size_t start = i;
        while (i < paragraph.size() && paragraph[i] == ' ')
            ++i;
        size_t end = i;
        while (end < paragraph.size() && paragraph[end] != ' ')
            ++end;
        std::string word(paragraph.substr(i, end - i));
        const std::string spaces(paragraph.substr(start, i - start));
        i = end;
        if (word.empty()) break;  // trailing spaces
        if (!line.empty() && fits(line + spaces + word)) {
            line += spaces + word;
            continue;
        }
        if (line.empty() && fits(spaces + word)) {
            line = spaces + word;
            continue;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        line.clear();
        // A word wider than the width is cut where it no longer fits (one code point at least).
        while (!fits(word)) {
            size_t cut = 0;
            std::string head;
            while (cut < word.size()) {
                const size_t next = cut + CodePointLength(static_cast<unsigned char>(word[cut]));
                if (!head.empty() && !fits(word.substr(0, next))) break;
                head = word.substr(0, next);
                cut = next;
            }
            if (cut >= word.size()) break;
            lines.push_back(head);
            word.erase(0, cut);
        }
        line = word;
    }
    lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> WrapText(DeviceContext& dc, std::string_view text, int width) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find_first_of("\r\n", start);
        const std::string_view paragraph = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (width <= 0) {
            lines.emplace_back(paragraph);
        } else {
            WrapParagraph(dc, paragraph, width, lines);
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

CNoteBox::CNoteBox(const EntityAddress& address, int entry, CNoteBox* owner, int initialBoxState)
    : CLayout(address), entry_(entry), owner_(owner) {
    OwnBoxState(initialBoxState);
}

namespace {

// The number a note shows: its name, or its position + 1 while it has none.
std::string NoteNumber(const Item::CNote& note, int position) {
    const std::string& name = note.GetName();
    if (name.find_first_not_of(' ') == std::string::npos) return std::to_string(position + 1);
    return name;
}

}  // namespace

void CNoteBox::Layout(LayoutContext& ctx) {
    visible_ = false;
    // Until it is laid out a marker passes on what its owner had.
    shown_ = owner_ != nullptr && owner_->shown_;
    right_ = owner_ != nullptr ? owner_->right_ : ctx.geometry.notesLeft;
    if (ctx.year == nullptr || !NotesOnPage(ctx.geometry)) return;
    const auto* note = ctx.year->FindItemAs<Item::CNote>(Item::Note, address_.item);
    if (note == nullptr) return;
    if (entry_ < 0) {
        LayoutRow(ctx, *note);
    } else {
        LayoutMarker(ctx, *note);
    }
}

void CNoteBox::LayoutRow(LayoutContext& ctx, const Item::CNote& note) {
    if (collapsed_ || hidden_ || note.IsHidden()) return;
    auto& geo = ctx.geometry;
    auto& dc = ctx.dc;
    text_ = NoteNumber(note, address_.item);
    // A blank row before the note when a visible note comes before it; a closing blank row
    // after the last visible note.
    const auto visible = [&](int i) {
        const auto* other = ctx.year->FindItemAs<Item::CNote>(Item::Note, i);
        return other != nullptr && !other->IsHidden();
    };
    const int count = ctx.year->GetItemCount(Item::Note);
    bool before = false, after = false;
    for (int i = 0; i < count; ++i) {
        if (i < address_.item && visible(i)) before = true;
        if (i > address_.item && visible(i)) after = true;
    }
    separator_ = Rect{};
    if (before) {
        const Rect blank = geo.TakeRow();
        separator_ = Rect{geo.boxLeft, blank.top, geo.boxRight, blank.bottom};
    }
    const int numberWidth = dc.TextExtent(text_ + "  ").cx;
    const int textLeft = geo.descriptionLeft + numberWidth;
    lines_ = WrapText(dc, note.text, geo.row.right - textLeft);
    const int lines = static_cast<int>(lines_.size());
    geo.KeepRowsTogether(lines);
    const Rect first = TakeRow(ctx, false);
    // The row grows by a text line for every further line.
    const int extra = (lines - 1) * geo.textHeight;
    geo.row = geo.row.Offset(0, extra);
    bounds_.bottom += extra;
    boxArea_.bottom += extra;
    expandBox_ = ExpandBox{boxArea_, geo.rowArea, after ? boxState_ : &endState_};
    // Line i is drawn in a row-high cell i text lines down, so that the first sits where a
    // one-line row has its text.
    numberRect_ = Rect{geo.descriptionLeft, first.top, textLeft, first.bottom};
    textRect_ = Rect{textLeft, first.top, geo.row.right, bounds_.bottom};
    if (!after) geo.TakeRow();  // the closing blank row
    visible_ = true;
}

void CNoteBox::LayoutMarker(LayoutContext& ctx, const Item::CNote& note) {
    if (entry_ >= static_cast<int>(note.entries.size())) return;
    const Item::CNoteItem& link = note.entries[static_cast<size_t>(entry_)];
    // A missing row, a hidden note or a row the sheet does not show: the marker is invisible and
    // the next one on the row goes on from its owner.
    if (ctx.year->FindItem(link.type, link.position) == nullptr) return;
    if (note.IsHidden() || row_ == nullptr || !row_->IsVisible()) return;
    auto& geo = ctx.geometry;
    text_ = NoteNumber(note, address_.item);
    if (owner_ != nullptr && owner_->shown_) text_ = ", " + text_;
    shown_ = true;
    const int left = owner_ != nullptr ? owner_->right_ : geo.notesLeft;
    right_ = left + ctx.dc.TextExtent(text_).cx;
    const Rect& row = row_->Bounds();
    bounds_ = Rect{left, row.top, right_, row.top + geo.rowHeight};
    numberRect_ = bounds_;
    geo.Widen(geo.maxNote, right_ - geo.notesLeft);
    visible_ = true;
}

void CNoteBox::Draw(DrawContext& ctx) {
    if (!visible_) return;
    auto& dc = ctx.dc;
    const auto& geo = ctx.geometry;
    if (entry_ < 0 && !separator_.Empty()) {
        // The connector runs on through the blank row.
        const int cx = (separator_.left + separator_.right) / 2;
        dc.FillRect(Rect{cx, separator_.top, cx + 1, separator_.bottom}.Intersect(geo.rowArea),
                    kGlyph);
    }
    if (!RowInSight(ctx, bounds_)) return;
    if (entry_ >= 0) {
        dc.Text(numberRect_, geo.rowArea, text_, Align::Left, Colours::kRed);
        return;
    }
    if (ctx.noteSelection == address_ && !geo.printing) {
        const Rect row{geo.descriptionLeft, bounds_.top, textRect_.right, bounds_.bottom};
        dc.FillRect(row.Intersect(geo.rowArea), Colours::kSelectedDescription);
    }
    dc.Text(numberRect_, geo.rowArea, text_, Align::Left, Colours::kBlack);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const int top = textRect_.top + static_cast<int>(i) * geo.textHeight;
        dc.Text(Rect{textRect_.left, top, textRect_.right, top + geo.rowHeight}, geo.rowArea,
                lines_[i], Align::Left, Colours::kBlack);
    }
    expandBox_.Draw(dc);
}

// ---- trees ----

LayoutTree::Node* LayoutTree::Link(Node* parent, Node* previous, Node* next,
                                   std::unique_ptr<CLayout> element) {
    auto* node = new Node{std::move(element), parent, previous, next, nullptr, nullptr};
    if (previous != nullptr) previous->next = node;
    if (next != nullptr) next->previous = node;
    if (parent != nullptr) {
        if (previous == nullptr) parent->firstChild = node;
        if (next == nullptr) parent->lastChild = node;
    } else {
        if (previous == nullptr) first_ = node;
        if (next == nullptr) last_ = node;
    }
    return node;
}

LayoutTree::Node* LayoutTree::Append(std::unique_ptr<CLayout> element) {
    return Link(nullptr, last_, nullptr, std::move(element));
}

LayoutTree::Node* LayoutTree::AddChild(Node* parent, std::unique_ptr<CLayout> element) {
    return Link(parent, parent->lastChild, nullptr, std::move(element));
}

LayoutTree::Node* LayoutTree::InsertBefore(Node* cursor, std::unique_ptr<CLayout> element) {
    return Link(cursor->parent, cursor->previous, cursor, std::move(element));
}

void LayoutTree::Destroy(Node* node) {
    while (node != nullptr) {
        Node* next = node->next;
        Destroy(node->firstChild);
        delete node;
        node = next;
    }
}

LayoutTree::Node* LayoutTree::Find(const CLayout* element) const {
    Node* found = nullptr;
    const auto walk = [&](const auto& self, Node* node) -> void {
        for (; node != nullptr && found == nullptr; node = node->next) {
            if (node->element.get() == element) {
                found = node;
                return;
            }
            self(self, node->firstChild);
        }
    };
    walk(walk, first_);
    return found;
}

void LayoutTree::Clear() {
    Destroy(first_);
    first_ = last_ = nullptr;
}

}  // namespace Display
