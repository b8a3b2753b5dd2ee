// Lines and totals: the rows of items and their sub-rows, and the totals, balances and derived
// lines they feed, with the amounts they measure, place and draw.
#include "display/Layout.h"
#include "display/LayoutParts.h"
#include "model/PERT.h"

namespace Display {

using Database::CDisplaySettings;
using Database::CYear;
using namespace LayoutParts;

namespace {

// The month is a calendar index into the per-month switches, not a position in the year, and it is
// not range-checked here. A kind that is neither Actual nor Expected falls through to Variance.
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
    // k counts positions in the year and m is the calendar month at that position. Values and
    // switches are indexed by m, so months outside the year are never measured.
    for (int k = 0; k < ctx.year->months; ++k) {
        const int m = ctx.year->CalendarMonth(k);
        for (int kind = 0; kind < 3; ++kind) {
            if (!MonthShown(d, kind, m)) continue;
            geo.Widen(geo.maxValue, ctx.dc.TextExtent(d.FormatAmount(v.months[kind][m])).cx);
        }
    }
    // Two conditions must hold: the row has the figure at all, and the display settings show it.
    // DrawValues uses the same pair, so what is measured matches what is drawn.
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
    // Clearing first leaves months the year does not cover with an empty rectangle, which
    // DrawValues skips, instead of one from an earlier layout.
    cells.fill(Rect{});
    for (int k = 0; k < year.months; ++k) {
        const int m = year.CalendarMonth(k);
        // The slot goes by calendar month but the sheet column by position in the year. If the
        // second month (k = 1) is calendar index 4, kind 1 goes into slot 4 + 12 = 16 and takes
        // column 3 + 1 = 4.
        for (int kind = 0; kind < 3; ++kind)
            cells[m + 12 * kind] = geo.Cell(row, 3 * k + kind);
    }
    // These are placed whatever the display settings say; whether they show is decided when they
    // are drawn.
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
        // A cell with no area, or one scrolled wholly out of the value area, gets neither fill nor
        // text.
        if (cell.Empty() || cell.Intersect(clip).Empty()) return;
        // The selected shade is for the screen only; on paper a selected row keeps its normal kind
        // colours.
        if (filled) {
            ctx.dc.FillRect(cell.Intersect(clip), selected && !geo.printing
                                                      ? Colours::kKindSelected[kind]
                                                      : Colours::kKind[kind]);
        }
        Colour colour = Colours::kBlack;
        if (signColours) colour = value < 0 ? Colours::kRed : Colours::kTitle;
        // Negative values are already red from the sign rule above, so this changes the colour
        // only for a positive variance percentage when badIsNegative is false: 5 then turns red,
        // while with badIsNegative true it keeps the title colour.
        if (signColours && percent && kind == kVariance && (badIsNegative ? value < 0 : value > 0))
            colour = Colours::kRed;
        // The right edge is drawn in a little so that right-aligned amounts do not touch the next
        // column.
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

}  // namespace

// ---- item lines ----

CLine::CLine(const EntityAddress& address, int kind, CTotal* target, bool add, bool spaceBefore,
             int initialBoxState)
    : CLayout(address), kind_(kind), target_(target), add_(add), spaceBefore_(spaceBefore) {
    OwnBoxState(initialBoxState);
    // Both opening kinds set the flag that Layout hands to Feed, which makes the months that do
    // not count reach the target too.
    opening_ = kind == Sheet::kBankOpening || kind == Sheet::kBlockOpening;
}

// Fills source with the figures for this sub-row. On false the caption keeps its earlier value and
// the caller must not use source.
bool CLine::Resolve(const Item::CBaseItem& item, Sheet::LineSource& source) {
    if (!Sheet::ResolveLine(item, address_.type, static_cast<Sheet::SubRow>(kind_),
                            Database::Edition::Advanced, Sheet::Form::Sheet, source))
        return false;
    caption_ = source.caption;
    return true;
}

// Computes the row's values, feeds them to the target total and only then decides whether the row
// takes space. The target must be laid out after all the lines that feed it, because
// CTotal::Layout reads and empties what was gathered.
void CLine::Layout(LayoutContext& ctx) {
    // Cleared first so that every early return leaves a row that is neither drawn nor hit.
    visible_ = false;
    auto& geo = ctx.geometry;
    if (ctx.year == nullptr) return;
    if (!NotesOnPage(geo) && address_.type == Item::Note) return;
    // An item deleted since the build draws nothing and feeds nothing.
    const Item::CBaseItem* item = ctx.year->FindItem(address_.type, address_.item);
    if (item == nullptr) return;
    Sheet::LineSource source;
    // A line that does not resolve feeds nothing. For a tax item or a block opening the target
    // total is told to hide as well; CTotal::Layout drops that request after one pass, so it has
    // to be made again on each layout.
    if (!Resolve(*item, source)) {
        if (target_ != nullptr && (address_.type == Item::Tax || kind_ == Sheet::kBlockOpening))
            target_->HideByItem();
        return;
    }
    const auto& year = *ctx.year;
    auto& v = values_;
    Sheet::TermValues(v, Sheet::Term{source.actual, source.expected, source.sign});
    Sheet::FinishValues(v, year, totalMode_, percentAllowed_);
    // Measuring comes before the collapsed check, so column widths allow for rows that are folded
    // away as well.
    if (ctx.measure) {
        MeasureValues(ctx, v);
        geo.Widen(geo.maxDescription, ctx.dc.TextExtent(caption_).cx);
    }
    // An opening balance carries the months that do not count into its closing balance.
    if (target_ != nullptr) Sheet::Feed(target_->Gathered(), v, year, add_, opening_);
    // Rate names of the item's tax slots.
    const size_t taxes = geo.taxColumns.size();
    // The lists follow the number of tax columns, so the loops here and in TaxColumnHit and Draw
    // can index cells and texts alike.
    if (taxCells_.size() != taxes) {
        taxCells_.assign(taxes, Rect{});
        taxTexts_.assign(taxes, std::string());
    }
    // Only items that are a CItem have tax slots; for others the texts are left as they are. With
    // three tax columns and an item holding two slots, the third text becomes empty.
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
    // Folding a row away must not change the totals, so this return comes after the values have
    // been fed to the target.
    if (collapsed_ || hidden_) return;
    // The blank row has to be taken before the line's own row, or the gap would end up below it.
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

// Returns the slot month + 12 * kind, or -1 for no hit. A result of 16 means calendar month 16 %
// 12 = 4 and kind 16 / 12 = 1.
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
    // The selection background goes down before any text. DrawValues then fills the shown amount
    // cells with their own selected shades, so the group colour stays visible only where no such
    // cell covers it.
    if (selected) {
        dc.FillRect(description_.Intersect(geo.rowArea), Colours::kSelectedDescription);
        // Groups are indexed by position in the year, unlike the cells, so k needs no calendar
        // conversion here.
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
    // Item rows are filled and written in black; with sign colours off the last argument has no
    // effect.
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

// Takes what the lines and lower totals have gathered, turns it into this total's values and
// passes them on to its own target. It must therefore run after everything that feeds it and
// before the target's layout.
void CTotal::Layout(LayoutContext& ctx) {
    visible_ = false;
    auto& v = values_;
    const Sheet::Accumulator gathered = accumulators_;
    // Emptied at once, ahead of any return, so that the next layout pass does not add the same
    // amounts a second time.
    accumulators_ = {};
    // Without a year the gathered months are kept as raw values; nothing is totalled, passed on or
    // placed.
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
    // Read and reset only after feeding the target, so a total hidden by its item still counts
    // further up, and the hiding lasts for this pass alone.
    const bool hiddenByItem = hiddenByItem_;
    hiddenByItem_ = false;
    if (collapsed_ || hidden_ || hiddenByItem) return;
    const Rect row = TakeRow(ctx, spaceAfter_);
    // Only highlighted totals can stay selected; a plain one loses any selection when it is laid
    // out.
    if (!highlighted_) selected_ = false;
    if (spaceAfter_) geo.TakeRow();
    description_ = Rect{geo.descriptionLeft, row.top, geo.descriptionRight, row.bottom};
    PlaceCells(geo, year, row, cells_, totalCells_, percentCells_);
    // The right end of the rule drawn above a plain total. It starts at the description's edge and
    // moves out to the furthest column before the spare one that has a width, so hidden columns do
    // not lengthen it.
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
        // The rule is one unit high along the top of the row. The second clip only limits it
        // sideways to the value area; its huge bottom leaves the height to the row area.
        const Rect rule{geo.descriptionLeft, bounds_.top, lastShownRight_, bounds_.top + 1};
        dc.FillRect(rule.Intersect(geo.rowArea)
                        .Intersect(Rect{geo.descriptionLeft, 0, geo.valueArea.right, 1 << 30}),
                    Colours::kBlack);
    }
    // A highlighted total is painted like an item row, with filled cells and black amounts; a
    // plain one has no fill and colours its amounts by sign.
    DrawValues(ctx, values_, cells_, totalCells_, percentCells_, highlighted_, selected,
               !highlighted_, positiveIsGood_);
    // Drawn last because the frames must lie over the cell fills painted by DrawValues.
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
        // The month indexes the switches, the cells and the breach table, so anything outside 0 to
        // 11 is skipped before the first lookup.
        if (m < 0 || m > 11) continue;
        for (const int kind : {kActual, kExpected}) {
            // The breach table has its own index for Actual and Expected, so the sheet's kind is
            // translated before the lookup.
            const int which = kind == kActual ? Calc::kBreachActual : Calc::kBreachExpected;
            if (!breaches.Breached(which, m) || !MonthShown(*ctx.display, kind, m)) continue;
            const Rect& cell = cells_[static_cast<size_t>(m + 12 * kind)];
            if (cell.Empty() || cell.Intersect(clip).Empty()) continue;
            DrawBreachFrame(ctx.dc, cell, clip);
            // Marks are collected only when the caller supplies a list, and only for frames
            // actually drawn. Each holds the visible part of the cell, the kind, the calendar
            // month and the amount beyond the limit.
            if (ctx.breachMarks != nullptr)
                ctx.breachMarks->push_back(
                    {cell.Intersect(clip), kind, m, breaches.beyond[which][m]});
        }
    }
}

}  // namespace Display
