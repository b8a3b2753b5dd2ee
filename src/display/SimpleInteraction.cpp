/*
 * Turns pointer, key, wheel and drag input on a drawn page into plain results: an editor to open,
 * a cell to edit, a scroll amount, a new focus or a new place in an order. The functions only read
 * the page and keep no state between calls, so the caller holds the position, the focus, the
 * current row and any drag, and carries out the result. HitTest yields indices into the page's tab
 * and row lists, and the double-click, cell and drag functions look these up again, so a hit
 * belongs to the drawing it was taken from. A drag passes from DragCandidate to DragImageRect,
 * DragCaption and DropAt, which must see the same entries in the same places.
 */
#include "display/SimpleInteraction.h"

#include <algorithm>
#include <cstdlib>

#include "model/Items.h"

namespace Display::Simple {

namespace {

constexpr int kNo = EntityAddress::NoIndex;
// These must equal the numbers the page puts in DrawnRow::section. ItemBehind and Walkable choose
// their special cases by them.
constexpr int kTaxSection = 14;
constexpr int kBankSection = 16;

// A negative index marks something without a user entity behind it, which can be neither edited
// nor dragged.
bool IsUser(int index) {
    return index >= 0;
}

// Hits and drags carry bare indices, so each lookup checks the range and answers null for a stale
// or unset one. The negative test must come before the cast, which would turn -1 into a huge
// number.
const DrawnRow* RowAt(const SimplePage& page, int index) {
    const auto& rows = page.Rows();
    if (index < 0 || static_cast<size_t>(index) >= rows.size()) return nullptr;
    return &rows[static_cast<size_t>(index)];
}

const SimplePage::TabHit* TabAt(const SimplePage& page, int index) {
    const auto& tabs = page.Tabs();
    if (index < 0 || static_cast<size_t>(index) >= tabs.size()) return nullptr;
    return &tabs[static_cast<size_t>(index)];
}

// An ordinary row type that is dragged within its section.
bool MovableType(int type) {
    return type == Item::Income || type == Item::DirectCost || type == Item::Expense ||
           type == Item::CapitalReceipt || type == Item::CapitalExpense ||
           type == Item::CapitalPayment;
}

// A row a drag moves: an ordinary row of its own section, or the heading of an investment's or
// loan's block.
bool Movable(const DrawnRow& row) {
    if (row.role == Sheet::Role::ItemLine) return MovableType(row.type);
    return row.role == Sheet::Role::ItemHeading &&
           (row.type == Item::Investment || row.type == Item::Loan);
}

// The tab of a strip that shows the position's entity.
bool IsCurrentTab(const SimplePage::TabHit& tab, const EntityAddress& position) {
    const auto& a = tab.address;
    switch (tab.strip) {
        case Strip::Scenario:
            return a.scenario == position.scenario;
        case Strip::Company:
            return a.company == position.company;
        case Strip::Year:
            // A tab in the year strip without a year stands for a graph page. It is current when
            // the position has a graph but no year.
            return a.year != kNo ? a.year == position.year
                                 : position.year == kNo && position.graph != kNo;
        default:
            return false;
    }
}

}  // namespace

// Tabs are tested before rows, so a tab wins where the two overlap. A point outside both returns
// the hit as constructed.
Hit HitTest(const SimplePage& page, int x, int y) {
    Hit hit;
    const auto& tabs = page.Tabs();
    for (size_t t = 0; t < tabs.size(); ++t) {
        if (!tabs[t].rect.Contains(x, y)) continue;
        hit.kind = Hit::Kind::Tab;
        hit.index = static_cast<int>(t);
        return hit;
    }
    if (!page.RowArea().Contains(x, y)) return hit;
    const auto& rows = page.Rows();
    for (size_t r = 0; r < rows.size(); ++r) {
        const DrawnRow& row = rows[r];
        // The bottom edge is exclusive, so a point on the border of two touching rows belongs to
        // the lower one. The right edge isn't tested here because RowArea has already limited x.
        if (y < row.rect.top || y >= row.rect.bottom || x < row.rect.left) continue;
        hit.kind = Hit::Kind::Row;
        hit.index = static_cast<int>(r);
        hit.description = row.description.Contains(x, y);
        const auto [taxLeft, taxRight] = page.TaxColumn();
        // A page without a tax column reports an empty span, which must not count as a hit.
        hit.tax = taxRight > taxLeft && x >= taxLeft && x < taxRight;
        if (page.ValueArea().Contains(x, y)) {
            for (int m = 0; m < 12; ++m) {
                const auto [left, right] = page.MonthColumn(m);
                // A month the page doesn't hold leaves hit.month unset even inside its column, and
                // CellEditAt then refuses the cell because a negative month means none.
                if (page.HoldsMonth(m) && x >= left && x < right) hit.month = m;
            }
        }
        return hit;
    }
    return hit;
}

// The tax and bank sections are decided first, since every row there leads to an item, whatever
// its own type says. A tax row uses its own tax item, then that of its heading, then item 0.
// Elsewhere a row needs a type and an item of its own, and section headings lead nowhere.
std::optional<ItemRef> ItemBehind(const DrawnRow& row) {
    if (row.section == kTaxSection) {
        if (row.type == Item::Tax) return ItemRef{Item::Tax, row.item};
        if (row.headingType == Item::Tax) return ItemRef{Item::Tax, row.headingItem};
        return ItemRef{Item::Tax, 0};
    }
    if (row.section == kBankSection) return ItemRef{Item::BankAC, 0};
    if (row.type >= 0 && row.item >= 0 && row.role != Sheet::Role::SectionHeading)
        return ItemRef{row.type, row.item};
    // The closing row of an investment's or loan's block.
    if ((row.headingType == Item::Investment || row.headingType == Item::Loan) &&
        row.headingItem >= 0)
        return ItemRef{row.headingType, row.headingItem};
    return std::nullopt;
}

// The item comes from the row, the rest from the position. The year is copied as it is, so a
// caller that needs a real year checks it first, as DoubleClick does.
std::optional<EntityAddress> RowAddress(const DrawnRow& row, const EntityAddress& position) {
    const auto item = ItemBehind(row);
    if (!item) return std::nullopt;
    return EntityAddress(position.view, position.scenario, position.company, position.year,
                         item->type, item->item);
}

bool UserPosition(const EntityAddress& position) {
    return IsUser(position.scenario) && IsUser(position.company);
}

// A tab opens the editor of its own entity, which need not be the selected one. A row opens the
// item behind it, and only while a year is shown. An empty choice means that nothing opens.
EditorChoice DoubleClick(const SimplePage& page, const Hit& hit, const EntityAddress& position,
                         int yearCount) {
    EditorChoice choice;
    if (!UserPosition(position)) return choice;
    if (hit.kind == Hit::Kind::Tab) {
        const auto* tab = TabAt(page, hit.index);
        if (tab == nullptr) return choice;
        const auto& a = tab->address;
        switch (tab->strip) {
            case Strip::Scenario:
                if (IsUser(a.scenario)) choice = {Editor::Scenario, a};
                break;
            case Strip::Company:
                if (IsUser(a.company)) choice = {Editor::Company, a};
                break;
            case Strip::Year:
                // Only the first and the last year can be edited (the years stay consecutive).
                if (a.year != kNo && (a.year == 0 || a.year == yearCount - 1))
                    choice = {Editor::Year, a};
                // With three years, the tabs of years 0 and 2 open the editor and that of year 1
                // doesn't.
                break;
            default:
                break;
        }
        return choice;
    }
    if (hit.kind != Hit::Kind::Row || position.year == kNo) return choice;
    const auto* row = RowAt(page, hit.index);
    if (row == nullptr) return choice;
    if (const auto address = RowAddress(*row, position)) choice = {Editor::Item, *address};
    return choice;
}

// Only line rows with their own type and item have editable months. Headings and totals without an
// item give nothing.
std::optional<CellEdit> CellEditAt(const SimplePage& page, const Hit& hit,
                                   const EntityAddress& position) {
    if (hit.kind != Hit::Kind::Row || hit.month < 0 || !UserPosition(position) ||
        position.year == kNo)
        return std::nullopt;
    const auto* row = RowAt(page, hit.index);
    if (row == nullptr || row->kind != Sheet::RowKind::Line || row->type < 0 || row->item < 0)
        return std::nullopt;
    const auto [left, right] = page.MonthColumn(hit.month);
    CellEdit edit;
    edit.line = EntityAddress(position.view, position.scenario, position.company, position.year,
                              row->type, row->item);
    edit.subRow = row->sub;
    // Columns of the edit are numbered from the fiscal position plus 12, not from the month's
    // place on the page: fiscal position 3 gives column 15.
    edit.column = page.FiscalPosition(hit.month) + 12;
    edit.cell = Rect{left, row->rect.top, right, row->rect.bottom};
    return edit;
}

std::optional<TaxCodeEdit> TaxCodeEditAt(const SimplePage& page, const Hit& hit,
                                         const EntityAddress& position) {
    if (hit.kind != Hit::Kind::Row || !hit.tax || !UserPosition(position) || position.year == kNo)
        return std::nullopt;
    const auto* row = RowAt(page, hit.index);
    // The range test relies on the order of the Item constants: the types that carry a tax code
    // must lie between Income and CapitalPayment.
    if (row == nullptr || row->role != Sheet::Role::ItemLine || row->type < Item::Income ||
        row->type > Item::CapitalPayment)
        return std::nullopt;
    const auto [left, right] = page.TaxColumn();
    TaxCodeEdit edit;
    edit.line = EntityAddress(position.view, position.scenario, position.company, position.year,
                              row->type, row->item);
    edit.cell = Rect{left, row->rect.top, right, row->rect.bottom};
    return edit;
}

// ---- keys ----

std::vector<Strip> FocusStops(const SimplePage& page) {
    // The order of this list is the Tab key's order: years, companies, scenarios, then the rows. A
    // strip without tabs is left out, so the focus can't land on something that isn't drawn.
    std::vector<Strip> stops;
    for (const Strip strip : {Strip::Year, Strip::Company, Strip::Scenario}) {
        const auto& tabs = page.Tabs();
        if (std::any_of(tabs.begin(), tabs.end(),
                        [&](const SimplePage::TabHit& t) { return t.strip == strip; }))
            stops.push_back(strip);
    }
    const auto& rows = page.Rows();
    // On the graph page the legend takes the rows' place.
    if (page.GraphShown() || std::any_of(rows.begin(), rows.end(), Walkable))
        stops.push_back(Strip::Rows);
    return stops;
}

Strip NextFocus(const SimplePage& page, Strip current, bool backwards) {
    const auto stops = FocusStops(page);
    if (stops.empty()) return Strip::None;
    const auto at = std::find(stops.begin(), stops.end(), current);
    // When the focused part has gone from the page, or nothing has the focus yet, Tab enters at
    // the first stop and BackTab at the last.
    if (at == stops.end()) return backwards ? stops.back() : stops.front();
    const auto i = static_cast<size_t>(at - stops.begin());
    const size_t n = stops.size();
    // Adding n before subtracting keeps the unsigned index from wrapping below zero. With three
    // stops, going back from 0 gives (0 + 3 - 1) % 3 = 2, the last one.
    return stops[backwards ? (i + n - 1) % n : (i + 1) % n];
}

bool Walkable(const DrawnRow& row) {
    // Tax rows are skipped by the keys, though a double click still reaches their item through
    // ItemBehind.
    return row.section != kTaxSection;
}

// Without a valid current row the first walkable row is taken, whatever the direction; KeyAction
// passes -1 to get just that. Otherwise the search skips unwalkable rows and returns -1 at either
// end instead of wrapping round. The direction must not be 0, or the loop could not advance.
int StepRow(const SimplePage& page, int current, int direction) {
    const auto& rows = page.Rows();
    const int count = static_cast<int>(rows.size());
    if (current < 0 || current >= count) {
        for (int r = 0; r < count; ++r) {
            if (Walkable(rows[static_cast<size_t>(r)])) return r;
        }
        return -1;
    }
    for (int r = current + direction; r >= 0 && r < count; r += direction) {
        if (Walkable(rows[static_cast<size_t>(r)])) return r;
    }
    return -1;
}

// Steps within one strip only and stops at its ends, unlike NextFocus. Nothing is returned when no
// tab of the strip matches the position.
std::optional<EntityAddress> StepTab(const SimplePage& page, Strip strip,
                                     const EntityAddress& position, int direction) {
    std::vector<const SimplePage::TabHit*> tabs;
    for (const auto& tab : page.Tabs()) {
        if (tab.strip == strip) tabs.push_back(&tab);
    }
    for (size_t t = 0; t < tabs.size(); ++t) {
        if (!IsCurrentTab(*tabs[t], position)) continue;
        // The signed type lets a step left from the first tab become -1, which the next test
        // catches.
        const auto next = static_cast<long>(t) + direction;
        if (next < 0 || next >= static_cast<long>(tabs.size())) return std::nullopt;
        return tabs[static_cast<size_t>(next)]->address;
    }
    return std::nullopt;
}

// The result only describes what to do; the default outcome means that the key has no effect here,
// for example when a step would leave the strip or the rows.
KeyOutcome KeyAction(const SimplePage& page, const EntityAddress& position, Strip focus,
                     int currentRow, Key key, bool shift, int visibleWidth, int visibleHeight) {
    KeyOutcome out;
    if (position.scenario == kNo) return out;
    // An arrow key scrolls a twentieth of the visible size, so 600 pixels give 30. The lower limit
    // of 1 keeps the keys working in a very small window.
    const int stepX = std::max(1, visibleWidth / 20);
    const int stepY = std::max(1, visibleHeight / 20);
    const bool onStrip =
        focus == Strip::Scenario || focus == Strip::Company || focus == Strip::Year;
    const auto scroll = [&](int x, int y) {
        out.action = KeyOutcome::Action::Scroll;
        out.scrollX = x;
        out.scrollY = y;
    };
    switch (key) {
        case Key::Escape:
            out.action = KeyOutcome::Action::ClearSelection;
            break;
        case Key::PageUp:
        case Key::PageDown:
            scroll(0, (key == Key::PageUp ? -1 : 1) * std::max(1, visibleHeight));
            break;
        case Key::Left:
        case Key::Right: {
            const int direction = key == Key::Left ? -1 : 1;
            // Left and Right change tabs only while a strip has the focus; from the rows they
            // scroll sideways.
            if (!onStrip) {
                scroll(direction * stepX, 0);
            } else if (const auto tab = StepTab(page, focus, position, direction)) {
                out.action = KeyOutcome::Action::SelectTab;
                out.tab = *tab;
            }
            break;
        }
        case Key::Up:
        case Key::Down: {
            const int direction = key == Key::Up ? -1 : 1;
            const bool onRow = focus == Strip::Rows && currentRow >= 0 &&
                               static_cast<size_t>(currentRow) < page.Rows().size();
            // Shift forces scrolling even on a selected row. Without it, a row at the end of the
            // list leaves the page where it is, as StepRow then gives -1.
            if (shift || !onRow) {
                scroll(0, direction * stepY);
            } else if (const int row = StepRow(page, currentRow, direction); row >= 0) {
                out.action = KeyOutcome::Action::SelectRow;
                out.row = row;
            }
            break;
        }
        case Key::Tab:
        case Key::BackTab: {
            const Strip next = NextFocus(page, focus, key == Key::BackTab);
            if (next == Strip::None) break;
            out.action = KeyOutcome::Action::Focus;
            out.focus = next;
            if (next == Strip::Rows) {
                const bool keep = currentRow >= 0 &&
                                  static_cast<size_t>(currentRow) < page.Rows().size() &&
                                  Walkable(page.Rows()[static_cast<size_t>(currentRow)]);
                // Coming back to the rows keeps the selected row if the keys may stand on it,
                // otherwise the first walkable one is taken. This is -1 when there is none, as on
                // a page that draws no rows.
                out.row = keep ? currentRow : StepRow(page, -1, 1);
            }
            break;
        }
    }
    return out;
}

// Returns the smallest change of scroll that brings the row into view, with both rectangles in the
// same drawn coordinates. A row at 80 above an area starting at 100 turns scroll 50 into 30.
int ScrollToShow(const Rect& row, const Rect& area, int scroll) {
    if (row.top < area.top) return std::max(0, scroll - (area.top - row.top));
    if (row.bottom > area.bottom) {
        // A row taller than the area shows its top.
        const int by = std::min(row.bottom - area.bottom, row.top - area.top);
        return scroll + std::max(0, by);
    }
    return scroll;
}

// ---- the wheel ----

int WheelScroll(int position, int maximum, int angleDelta, int lines, int step) {
    // A delta of 120 moves by lines times step, and a positive delta moves towards 0. From
    // position 100 with 3 lines of 20, a delta of 120 gives 40 and -120 gives 160.
    if (angleDelta == 0) return position;
    // Up only from above 0, down only from above the end.
    if (angleDelta > 0 && position <= 0) return position;
    if (angleDelta < 0 && position >= maximum) return position;
    // Multiplying before dividing keeps small deltas alive: 40 with 3 lines of 20 still moves 20.
    // The wide type keeps the product from overflowing an int.
    const long long moved = static_cast<long long>(angleDelta) * lines * step / 120;
    // A negative maximum counts as 0, because std::clamp needs its lower bound not to exceed its
    // upper one.
    return static_cast<int>(std::clamp<long long>(position - moved, 0, std::max(0, maximum)));
}

int ZoomStep(int angleDelta) {
    // Only the sign counts, so a large delta still zooms by one step.
    return angleDelta > 0 ? 1 : angleDelta < 0 ? -1 : 0;
}

// ---- dragging ----

bool DragStarts(int dx, int dy) {
    // The two distances are added, so a diagonal move of 3 and 4 counts as 7.
    return std::abs(dx) + std::abs(dy) >= kDragDistance;
}

// Called for the pressed spot, it collects the entries the drag can be ordered among, in page
// order. Drag::dragged is the pressed entry's place within that list, not its index on the page.
std::optional<Drag> DragCandidate(const SimplePage& page, const Hit& hit) {
    Drag drag;
    if (hit.kind == Hit::Kind::Row) {
        const auto* pressed = RowAt(page, hit.index);
        if (pressed == nullptr || !hit.description || !Movable(*pressed)) return std::nullopt;
        drag.rows = true;
        const auto& rows = page.Rows();
        for (size_t r = 0; r < rows.size(); ++r) {
            const DrawnRow& row = rows[r];
            // Section, role and type must all agree, so that a row can only change places with its
            // own kind and a loan's heading never mixes with the lines of its block.
            if (row.section != pressed->section || row.role != pressed->role ||
                row.type != pressed->type)
                continue;
            if (static_cast<int>(r) == hit.index) drag.dragged = drag.entries.size();
            drag.entries.push_back(static_cast<int>(r));
        }
        // A lone row has nothing to change places with.
        if (drag.entries.size() < 2) return std::nullopt;
        return drag;
    }
    // Tabs can be dragged in the Standard edition only, while the row drag above works in each
    // edition.
    if (hit.kind != Hit::Kind::Tab || page.GetEdition() != Database::Edition::Standard)
        return std::nullopt;
    const auto* pressed = TabAt(page, hit.index);
    if (pressed == nullptr) return std::nullopt;
    const bool scenario = pressed->strip == Strip::Scenario && IsUser(pressed->address.scenario);
    const bool company = pressed->strip == Strip::Company && IsUser(pressed->address.company);
    if (!scenario && !company) return std::nullopt;
    drag.rows = false;
    const auto& tabs = page.Tabs();
    for (size_t t = 0; t < tabs.size(); ++t) {
        if (tabs[t].strip != pressed->strip) continue;
        if (static_cast<int>(t) == hit.index) drag.dragged = drag.entries.size();
        drag.entries.push_back(static_cast<int>(t));
    }
    return drag;
}

// Rows follow the pointer only vertically and tabs only horizontally, so the other distance is
// ignored. An empty rectangle means there is nothing to draw, and DropAt takes it as no drop.
Rect DragImageRect(const SimplePage& page, const Drag& drag, int dx, int dy) {
    if (drag.dragged >= drag.entries.size()) return Rect{};
    const int index = drag.entries[drag.dragged];
    if (drag.rows) {
        const auto* row = RowAt(page, index);
        return row != nullptr ? row->description.Offset(0, dy) : Rect{};
    }
    const auto* tab = TabAt(page, index);
    return tab != nullptr ? tab->rect.Offset(dx, 0) : Rect{};
}

std::string DragCaption(const SimplePage& page, const Drag& drag) {
    if (drag.dragged >= drag.entries.size()) return {};
    const int index = drag.entries[drag.dragged];
    if (drag.rows) {
        const auto* row = RowAt(page, index);
        return row != nullptr ? row->caption : std::string();
    }
    const auto* tab = TabAt(page, index);
    return tab != nullptr ? tab->caption : std::string();
}

std::optional<Drop> DropAt(const SimplePage& page, const Drag& drag, int dx, int dy,
                           const EntityAddress& position) {
    if (drag.dragged >= drag.entries.size()) return std::nullopt;
    // The entries must still be on the page (a paint since the press keeps them in place).
    for (const int entry : drag.entries) {
        // The lambdas below use the looked-up rows and tabs without a null test, so every entry
        // has to be checked first.
        if (drag.rows ? RowAt(page, entry) == nullptr : TabAt(page, entry) == nullptr)
            return std::nullopt;
    }
    const Rect image = DragImageRect(page, drag, dx, dy);
    if (image.Empty()) return std::nullopt;
    // The entity index of entry e, and the edge the rule compares.
    const auto index = [&](size_t e) {
        const int i = drag.entries[e];
        if (drag.rows) return RowAt(page, i)->item;
        const auto& a = TabAt(page, i)->address;
        return TabAt(page, i)->strip == Strip::Scenario ? a.scenario : a.company;
    };
    const auto edge = [&](size_t e) {
        const int i = drag.entries[e];
        return drag.rows ? RowAt(page, i)->rect.top : TabAt(page, i)->rect.left;
    };
    const int imageEdge = drag.rows ? image.top : image.left;
    std::optional<size_t> target;
    for (size_t e = 0; e < drag.entries.size(); ++e) {
        // The last entry that starts before the image is the one to drop behind. With rows at 100,
        // 120 and 140 and the image's top at 130, that is the second. The test is strict, so an
        // unmoved image does not count itself.
        if (edge(e) < imageEdge) target = e;
    }
    // Behind itself or behind its predecessor is the place the entry already has. For the third
    // entry, targets 1 and 2 both mean no drop.
    if (target && (*target == drag.dragged || *target + 1 == drag.dragged)) return std::nullopt;
    const int from = index(drag.dragged);
    // -1 stands for a place before the first entry, and the target address carries it too.
    const int after = target ? index(*target) : -1;
    Drop drop;
    // The new index is counted with the dragged entity already taken out. Moving 3 behind 0 gives
    // 1; moving 1 behind 3 gives 3, since the old 3 slides down to 2.
    drop.newIndex = after < from ? after + 1 : after;
    if (drag.rows) {
        const int type = RowAt(page, drag.entries[drag.dragged])->type;
        drop.source = EntityAddress(position.view, position.scenario, position.company,
                                    position.year, type, from);
        drop.target = EntityAddress(position.view, position.scenario, position.company,
                                    position.year, type, after);
    } else if (TabAt(page, drag.entries[drag.dragged])->strip == Strip::Scenario) {
        // A scenario address leaves the company and everything below it unset, and a company
        // address everything below the company, so that the address names the dragged entity
        // itself.
        drop.source = EntityAddress(position.view, from, kNo, kNo, kNo, kNo);
        drop.target = EntityAddress(position.view, after, kNo, kNo, kNo, kNo);
    } else {
        drop.source = EntityAddress(position.view, position.scenario, from, kNo, kNo, kNo);
        drop.target = EntityAddress(position.view, position.scenario, after, kNo, kNo, kNo);
    }
    return drop;
}

}  // namespace Display::Simple
