// Headers and tabs: the page header, the tabs of the strips, the column headings and the
// section and item headings, with the captions they show.
#include <cstdio>
#include <optional>

#include "display/Layout.h"
#include "display/LayoutParts.h"
#include "model/PERT.h"
#include "persistence/DocumentFields.h"
#include "sheet/LastModified.h"

namespace Display {

using Database::CYear;
using namespace LayoutParts;

namespace {

// The format covers only the number, and the name is put in front of it afterwards, so a percent
// sign in a name is never read as a conversion and a long name cannot be cut by the small buffer.
std::string Format(const char* format, const std::string& name, double value, bool integer) {
    char buffer[64];
    if (integer) {
        // The value arrives as a double for both formats, and "%d" needs an int argument, hence
        // the cast before the call.
        std::snprintf(buffer, sizeof buffer, format, static_cast<int>(value));
    } else {
        std::snprintf(buffer, sizeof buffer, format, value);
    }
    return name + buffer;
}

// The graph of a company's graph tab (the graphs live in its first year), or nullptr.
const Database::CGraphSettings* FindGraph(const Database::CCompany& company, int graph) {
    // Year 0 is looked up on every call, so a company without it has no graphs to show, and a
    // graph number that is not in its list gives nullptr in the same way.
    const CYear* first = company.FindYear(0);
    return first != nullptr ? first->graphs.Find(graph) : nullptr;
}

// The names down to the position, as far as they resolve: "view > scenario > company > year"
// (the view only while there are several).
std::string PositionPath(const Database::CPERT& root, const EntityAddress& position) {
    // The path grows level by level and is returned as it stands at the first level that is unset
    // or no longer resolves, so an address that has gone stale gives a shorter title instead of an
    // error.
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
    // The last part is either a year or a graph. When the position has a year the graph is not
    // looked at.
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
    // Each case uses only the address fields down to its own level. Level 5, the dragged row,
    // falls to the default and has no entity caption.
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
                // A graph hangs below a company, so both lookups must succeed. Otherwise control
                // leaves the switch and the caption is reported as missing.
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
    // Negative indices mark entries that carry no weight in their caption. With index 0 and weight
    // 3, the name "Base" becomes "Base (Wt = 3)".
    if (index < 0) return name;
    return Format(" (Wt = %d)", name, weight, true);
}

std::string CompanyTabCaption(const std::string& name, int scenario, int company, double weight) {
    // Either index being negative is enough to leave the weight out. Otherwise a weight of 0.5
    // reads " (Wt = 0.50)" after the name.
    if (scenario < 0 || company < 0) return name;
    return Format(" (Wt = %.2f)", name, weight, false);
}

std::string YearName(const CYear& year) {
    const std::string& name = year.GetName();
    // A name made only of spaces counts as no name, just like an empty one, so a tab is never left
    // blank.
    if (name.find_first_not_of(' ') == std::string::npos) return std::to_string(year.year);
    return name;
}

std::string MonthHeading(int calendarMonth, int calendarYear) {
    char buffer[32];
    // The month is used as an index without a range check, so callers must pass a valid one. The
    // year is reduced to 0 to 99 even when negative: 2005 gives "05", and -1 gives -1, then 99.
    std::snprintf(buffer, sizeof buffer, "%s %.2d",
                  Database::kMonthAbbreviations[static_cast<size_t>(calendarMonth)].data(),
                  ((calendarYear % 100) + 100) % 100);
    return buffer;
}

Rect TitleCell(const Rect& band, int leftWidth, int rightWidth, int titleWidth, int gap) {
    // The gap is reserved only beside a text that exists. For a band 0 to 1000 with side texts of
    // 200 and 100 and a gap of 10, the free room is 210 to 890. A title of 500 spans 250 to 750
    // and gets the whole band; one of 600 would start at 200, so it gets the cell 210 to 890 and
    // is centred there instead. The right half is rounded up so that an odd width is fully
    // counted.
    const int free = band.left + leftWidth + (leftWidth > 0 ? gap : 0);
    const int freeRight = band.right - rightWidth - (rightWidth > 0 ? gap : 0);
    const int centre = (band.left + band.right) / 2;
    if (centre - titleWidth / 2 >= free && centre + (titleWidth + 1) / 2 <= freeRight) return band;
    // Centred between the two side texts, and clipped to the room between them.
    return Rect{free, band.top, std::max(free, freeRight), band.bottom};
}

// The cell is chosen from the full title's width first and stays fixed while the text is
// shortened. The search moves forward one character at a time, so the first text that fits is also
// the longest ending that does.
PlacedTitle PlaceTitle(DeviceContext& dc, const Rect& band, int leftWidth, int rightWidth,
                       const std::string& title, int gap) {
    const int width = dc.TextExtent(title).cx;
    PlacedTitle placed{TitleCell(band, leftWidth, rightWidth, width, gap), title};
    if (width <= placed.cell.Width()) return placed;
    // Drop whole characters (UTF-8 code points) from the start, and the spaces they uncover.
    for (size_t start = 1; start < title.size(); ++start) {
        const auto c = static_cast<unsigned char>(title[start]);
        // Bytes of the form 10xxxxxx continue a UTF-8 character, and cutting there would leave a
        // broken one. Skipping spaces avoids a blank behind the dots: "Base > Acme" goes from
        // "...e > Acme" straight to "...> Acme" and then "...Acme".
        if ((c & 0xC0) == 0x80 || c == ' ') continue;
        std::string text = "..." + title.substr(start);
        if (dc.TextExtent(text).cx <= placed.cell.Width()) {
            placed.text = std::move(text);
            return placed;
        }
    }
    // Not even the last character fits behind the dots. They are returned alone even if the cell
    // is narrower still.
    placed.text = "...";
    return placed;
}

// ---- page header ----

void CPageHeader::Layout(LayoutContext& ctx) {
    // The band is taken from the geometry, which must be set before this call. An empty band hides
    // the header, and the position is kept for the path that Draw builds.
    bounds_ = ctx.geometry.header;
    position_ = ctx.position;
    visible_ = !bounds_.Empty();
}

void CPageHeader::Draw(DrawContext& ctx) {
    if (!visible_) return;
    const auto& root = ctx.root;
    auto& dc = ctx.dc;
    // The font in the device context is shared by the elements drawn after this one, so it is
    // remembered here and put back at the end.
    const FontSpec sheetFont = dc.Font();
    // Tax text: the forecast's taxes, exclusive or inclusive by the view.
    std::string taxes;
    // Several taxes are joined with a slash, as in "A/B", and setups that cannot be found leave no
    // stray slash. With no names at all the sentence is left out and leftWidth stays 0.
    for (int s = 0; s < root.GetTaxSetupCount(); ++s) {
        const auto* setup = root.FindTaxSetup(s);
        if (setup == nullptr) continue;
        if (!taxes.empty()) taxes += '/';
        taxes += setup->GetName();
    }
    int leftWidth = 0;
    int rightWidth = 0;
    if (!taxes.empty()) {
        // The display settings decide when there are any. Without them the tax mode of the page's
        // view does, where 1 means exclusive.
        const bool exclusive = ctx.display != nullptr ? ctx.display->taxExclusive
                                                      : root.GetTaxMode(position_.view) == 1;
        const std::string text = "Figures are " + taxes + (exclusive ? " Exclusive" : " Inclusive");
        leftWidth = dc.TextExtent(text).cx;
        dc.Text(bounds_, bounds_, text, Align::Left, Colours::kRed);
    }
    // No text leaves rightWidth at 0, which lets the title use the room up to the right edge.
    if (const std::string text = Sheet::LastModifiedText(ctx.fields.lastModified); !text.empty()) {
        rightWidth = dc.TextExtent(text).cx;
        dc.Text(bounds_, bounds_, text, Align::Right, Colours::kRed);
    }
    // The position path in the title font.
    const std::string path = PositionPath(root, position_);
    // The height is read while the sheet font is still selected, because the title size is derived
    // from it. The title font must then be selected before PlaceTitle, which measures in the
    // current font.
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
    // Years (3) and graphs (4) share the last strip, so a graph tab continues at the cursor where
    // the tabs laid out before it stopped.
    const int strip = std::min(level_, 3);
    if (level_ == 5 || !geo.stripShown[static_cast<size_t>(strip)]) return;
    // A tab whose entity went away since the build is skipped.
    std::optional<std::string> caption = TabCaption(ctx.root, address_, level_);
    // Returning before the cursor moves means that a vanished entity leaves no hole in the strip.
    if (!caption) return;
    caption_ = std::move(*caption);
    const auto level = static_cast<Database::Level>(level_);
    // A tab is current when its own level matches the page, whereas it is selected only when the
    // whole address equals the selection.
    isCurrent_ = address_.At(level) == ctx.position.At(level);
    selected_ = address_ == ctx.selection;
    const Size text = ctx.dc.TextExtent(caption_);
    const Rect& s = geo.strips[static_cast<size_t>(strip)];
    // The cursor is a reference into the geometry, so tabs appear in the order they are laid out.
    // With a cursor of 100, a text of 40, u15.x of 6 and u05.x of 2, the tab covers 100 to 152 and
    // the next begins at 154.
    int& cursor = geo.stripCursor[static_cast<size_t>(strip)];
    const int length = text.cx + 2 * (level_ == 0 ? geo.u15.y : geo.u15.x);
    if (level_ == 0) {
        // View tabs run downwards, so the text's width becomes the tab's height. The extra u25.x
        // reaches past the strip on the right, as the u25.y of the other tabs does at the bottom.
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
        // The selection shade belongs to the screen only; on paper a selected tab looks like any
        // other current one.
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
        // The part that Layout added beyond the strip is taken off again, so that the caption is
        // centred on what remains.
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
    // Draw does nothing for an invisible element, and Layout would turn a level 5 tab invisible,
    // so the flag is set by hand.
    image->visible_ = true;
    return image;
}

// ---- column headings ----

void CColumnHeaders::Layout(LayoutContext& ctx) {
    visible_ = false;
    auto& geo = ctx.geometry;
    // Without a year or a sheet area the headings stay invisible, and they add nothing to the
    // measured widths.
    if (ctx.year == nullptr || geo.sheet.Empty()) return;
    auto& dc = ctx.dc;
    // Headings count towards the column widths like the rows below them, so a column with only
    // short values still has room for its title. This is done whether or not ctx.measure is set.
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
            // The three toggles sit side by side in the top row of the band, inset to leave space
            // between them. With a group at 100 and a toggle width of 12, the second spans 113 to
            // 123. On the printer they are empty rectangles.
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
            // Group and kind are packed into one number: the Expected toggle of the total (group
            // 12, kind 1) gives 37. Dividing by 3 gives back the group and the remainder gives the
            // kind.
            if (toggles_[g][k].Contains(x, y)) return g * 3 + k;
        }
    }
    return -1;
}

void CColumnHeaders::Draw(DrawContext& ctx) {
    if (!visible_ || ctx.year == nullptr) return;
    auto& dc = ctx.dc;
    const auto& geo = ctx.geometry;
    // The display settings are used without a check, so whoever draws with a year must supply them
    // too.
    const auto& d = *ctx.display;
    const auto& year = *ctx.year;
    const Rect clip = band_.Intersect(geo.sheet);
    dc.FillRect(clip, Colours::kWhite);
    // The band is filled from the bottom up: the kind names in the last row, the month or total
    // heading above them, and the toggles at the top.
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
    // Value columns move with the horizontal scroll. Clipping them to the value area keeps them
    // from painting over the fixed description, notes and tax columns.
    const Rect valueClip = clip.Intersect(geo.valueArea);
    // Draws one group. The number g selects its edges and toggles, while firstColumn selects its
    // cells among the value columns. A kind that is switched off loses its cell but keeps its
    // toggle, in white, so that it can be switched on again.
    const auto group = [&](int g, const std::string& heading, int firstColumn,
                           const std::array<bool, 3>& shown) {
        const auto& [left, right] = geo.groups[static_cast<size_t>(g)];
        // A group without width is skipped whole, with its heading and toggles.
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
        // Columns follow the fiscal position k, but the shown flags are stored by calendar month
        // m. If position 2 falls in month 5, its cells are columns 6 to 8 and its flags are those
        // at index 5.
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
    // Drawn last, because the coloured kind cells reach down to the same edge and would cover the
    // line.
    dc.FillRect(Rect{band_.left, band_.bottom - 1, band_.right, band_.bottom}.Intersect(clip),
                kGlyph);
}

// ---- headings ----

CLineHeader::CLineHeader(std::string caption, int indent, std::int32_t* boxState)
    : caption_(std::move(caption)), itemHeading_(false), indent_(indent) {
    // Only the pointer is kept, so the state must outlive the heading. The heading and the owner
    // of the state then see the same value.
    BorrowBoxState(boxState);
}

CLineHeader::CLineHeader(const EntityAddress& itemAddress, int indent, std::int32_t* boxState)
    : CLayout(itemAddress), itemHeading_(true), indent_(indent) {
    // The caption stays empty for an item. Layout asks for the heading text on every pass, so a
    // changed name shows without building the element again.
    BorrowBoxState(boxState);
}

void CLineHeader::Layout(LayoutContext& ctx) {
    visible_ = false;
    if (hidden_ || collapsed_ || ctx.year == nullptr) return;
    auto& geo = ctx.geometry;
    // The notes heading is recognised by its exact caption, so changing that text where the
    // heading is created means changing it here as well.
    if (!NotesOnPage(geo) && caption_ == "NOTES") return;
    shown_ = caption_;
    if (itemHeading_) {
        // An item deleted since the build has no heading.
        const auto* item = ctx.year->FindItem(address_.type, address_.item);
        if (item == nullptr || item->IsHidden()) return;
        shown_ = Sheet::ItemHeadingText(*ctx.year, address_.type, address_.item);
    }
    // Reached only by headings that will be shown, so hidden ones do not widen the description
    // column.
    if (ctx.measure) geo.Widen(geo.maxDescription, ctx.dc.TextExtent(shown_).cx);
    // The heading and min(indent, 5) rows below it start a page together.
    geo.KeepRowsTogether(std::min(indent_, 5) + 1);
    // The row is taken only after the page decision above, since that may move the cursor. An
    // indent of 2 asks for 3 rows together, and an indent of 8 for 6.
    const Rect row = TakeRow(ctx, false);
    // TakeRow also works out a selection from the address, which is cleared here so that a heading
    // never counts as selected.
    selected_ = false;
    captionCell_ = Rect{geo.descriptionLeft, row.top, geo.descriptionRight, row.bottom};
    visible_ = true;
}

void CLineHeader::Draw(DrawContext& ctx) {
    if (!visible_ || !RowInSight(ctx, bounds_)) return;
    expandBox_.Draw(ctx.dc);
    // The cell runs on to the right edge of the value area, so a long heading may extend across
    // the columns beside it. The row area as clip keeps a scrolled heading off the column
    // headings.
    ctx.dc.Text(Rect{captionCell_.left, captionCell_.top, ctx.geometry.valueArea.right,
                     captionCell_.bottom},
                ctx.geometry.rowArea, shown_, Align::Left, Colours::kTitle);
}

}  // namespace Display
