/*
 * Turns key, wheel, pan and drag input on the sheet into answers the caller applies: an address to
 * select, a drop target, a scroll position or a cursor. A key enters through SheetKeyOutcome,
 * which classifies the selection and passes it to the row, tab, view or focus-stop walk; these
 * look entities up in the CPERT tree and return an address, or nothing when there is nowhere to
 * go. SetSubtreeCollapsed is the exception: it returns nothing and writes flags into the layout
 * elements. No state is kept between calls, so position and selection must be passed in each time.
 * Which indices of an address are set decides what it denotes.
 */
#include "display/Interaction.h"

#include <algorithm>

#include "model/PERT.h"

namespace Display {

using Database::CPERT;
using Database::CYear;
// Marks an address index that is not set. It must differ from -1, which StepTab accepts as a
// scenario or company index of its own.
constexpr int kNo = EntityAddress::NoIndex;
// Item rows walked by Up and Down: the types 0 (Income) to 10 (Loan).
constexpr int kLastRowType = Item::Loan;

// ---- collapse and expand ----

void SetSubtreeCollapsed(LayoutTree::Node* heading, bool collapsed, bool force) {
    if (heading == nullptr) return;
    if (heading->firstChild == nullptr) {
        LayoutTree::Node* next = heading->next;
        // With fewer than three followers the walk stops at the end of the sibling list.
        for (int i = 0; i < 3 && next != nullptr; ++i, next = next->next)
            next->element->SetCollapsed(collapsed);
        return;
    }
    for (LayoutTree::Node* child = heading->firstChild; child != nullptr; child = child->next) {
        CLayout& element = *child->element;
        const bool closing =
            child == heading->lastChild && dynamic_cast<const CTotal*>(&element) != nullptr;
        // Lines A and B with a closing total T: collapsing without force hides A and B and leaves
        // T as the group's summary; with force T goes too.
        element.SetCollapsed(collapsed && (!closing || force));
        if (child->firstChild == nullptr) continue;
        if (collapsed) {
            // Force is passed down because the nested heading itself has just been collapsed.
            // Without it the nested closing total would be left standing alone.
            SetSubtreeCollapsed(child, true, true);
        } else {
            // A hidden heading's box cannot be reached: it counts as open.
            const bool own = !element.IsHidden() && IsCollapsedBox(element.GetBoxState());
            // A nested group whose box is closed gets collapsed again without force, so its lines
            // stay away while its closing total shows. The child's own flag was already cleared
            // above.
            SetSubtreeCollapsed(child, own, false);
        }
    }
}

// ---- keys ----

namespace {

// What the selection is, as the key table tells selections apart.
enum class Selected { Nothing, ViewTab, OtherTab, Row };

Selected Classify(const EntityAddress& s) {
    if (s == EntityAddress()) return Selected::Nothing;
    // Tested before the tab levels because a row address also carries scenario, company and year;
    // the other way round a row would be taken for a tab.
    if (s.type != kNo) return Selected::Row;
    if (s.scenario == kNo && s.company == kNo && s.year == kNo && s.graph == kNo)
        return Selected::ViewTab;
    return Selected::OtherTab;
}

// The rank of a selection among the focus stops: 0 view tab, 1 scenario, 2 company, 3 year or
// graph, 4 item row; -1 nothing.
int StopRank(const EntityAddress& s) {
    // Tested from the deepest level outwards, since a deeper address has the outer indices set as
    // well.
    if (s.type != kNo) return 4;
    if (s.year != kNo || s.graph != kNo) return 3;
    if (s.company != kNo) return 2;
    if (s.scenario != kNo) return 1;
    if (s.view != kNo) return 0;
    return -1;
}

const CYear* YearAt(const CPERT& root, const EntityAddress& a) {
    return root.FindYear(a.view, a.scenario, a.company, a.year);
}

// A null entity counts as not shown, so lookup results can be passed in unchecked.
bool Shown(const Database::CBase* entity) {
    return entity != nullptr && !entity->IsHidden();
}

// The first index from `from` stepping by direction within first..last whose entity is shown.
template <class Find>
std::optional<int> NextShown(int from, int direction, int first, int last, Find&& find) {
    // The entity at from is not tested itself, so from may lie just outside the range: -1 going
    // forwards starts at 0, and count going backwards starts at count - 1. The direction must not
    // be 0, or the loop would stay on one index; the callers pass 1 or -1.
    for (int i = from + direction; i >= first && i <= last; i += direction) {
        if (Shown(find(i))) return i;
    }
    return std::nullopt;
}

// The year stays unset, which is how StepTab tells a graph tab from a year tab.
EntityAddress GraphAddress(const EntityAddress& a, int graph) {
    return EntityAddress(a.view, a.scenario, a.company, kNo, kNo, kNo, graph);
}

}  // namespace

std::optional<EntityAddress> StepRow(const CPERT& root, const EntityAddress& selection,
                                     int direction) {
    const CYear* year = YearAt(root, selection);
    if (year == nullptr || selection.type < 0 || selection.type > kLastRowType || direction == 0)
        return std::nullopt;
    // Reduced to a single step so that a larger value cannot jump over rows.
    direction = direction > 0 ? 1 : -1;
    int type = selection.type;
    int item = selection.item;
    for (;;) {
        // With 3 rows in type 2, none in type 3 and 2 in type 4, Down from item 2 of type 2 gives
        // item 3, which is off the end; type 3 is entered at item 0, which is off its end too, so
        // the walk lands on item 0 of type 4.
        item += direction;
        // Off the end of a type: on into the next (or previous) type that has rows.
        while (item < 0 || item >= year->GetItemCount(type)) {
            type += direction;
            if (type < 0 || type > kLastRowType) return std::nullopt;
            // Going backwards into an empty type gives -1, which keeps the inner loop running on
            // to the type before it.
            item = direction > 0 ? 0 : year->GetItemCount(type) - 1;
        }
        if (Shown(year->FindItem(type, item))) {
            return EntityAddress(selection.view, selection.scenario, selection.company,
                                 selection.year, type, item);
        }
    }
}

// Reads just the view, scenario, company and year of the address, so a deeper address can be
// passed as it is.
std::optional<EntityAddress> FirstRow(const CPERT& root, const EntityAddress& at) {
    const CYear* year = YearAt(root, at);
    if (year == nullptr) return std::nullopt;
    for (int type = 0; type <= kLastRowType; ++type) {
        for (int item = 0; item < year->GetItemCount(type); ++item) {
            if (Shown(year->FindItem(type, item)))
                return EntityAddress(at.view, at.scenario, at.company, at.year, type, item);
        }
    }
    return std::nullopt;
}

// Works on the deepest level set, tested from graph and year outwards. With 3 years and 2 graphs,
// all shown, Right from year 2 gives graph 0, Left from graph 0 gives year 2, and Right from graph
// 1 gives nothing.
std::optional<EntityAddress> StepTab(const CPERT& root, const EntityAddress& s, int direction) {
    if (direction == 0) return std::nullopt;
    direction = direction > 0 ? 1 : -1;
    const auto* company =
        s.company != kNo ? root.FindCompany(s.view, s.scenario, s.company) : nullptr;
    // The graphs are read from the company's year 0, whichever year the selection is in.
    const CYear* first = company != nullptr ? company->FindYear(0) : nullptr;
    const int graphs = first != nullptr ? first->GetGraphCount() : 0;
    const auto graph = [&](int g) -> const Database::CBase* {
        return first != nullptr ? first->graphs.Find(g) : nullptr;
    };
    // Dereferences company, so each use has to come after the null check of its branch.
    const auto year = [&](int y) -> const Database::CBase* { return company->FindYear(y); };
    if (s.graph != kNo && s.year == kNo) {
        if (company == nullptr) return std::nullopt;
        if (auto g = NextShown(s.graph, direction, 0, graphs - 1, graph))
            return GraphAddress(s, *g);
        // Left from the first graph: the last year.
        if (direction < 0) {
            // Starting from the year count makes the backward walk test the last year first.
            if (auto y =
                    NextShown(company->GetYearCount(), -1, 0, company->GetYearCount() - 1, year))
                return EntityAddress(s.view, s.scenario, s.company, *y, kNo, kNo);
        }
        return std::nullopt;
    }
    if (s.year != kNo) {
        if (company == nullptr) return std::nullopt;
        if (auto y = NextShown(s.year, direction, 0, company->GetYearCount() - 1, year))
            return EntityAddress(s.view, s.scenario, s.company, *y, kNo, kNo);
        // Right from the last year: the first graph.
        if (direction > 0) {
            // Starting from -1 makes the forward walk test graph 0 first.
            if (auto g = NextShown(-1, 1, 0, graphs - 1, graph)) return GraphAddress(s, *g);
        }
        return std::nullopt;
    }
    if (s.company != kNo) {
        const auto* scenario = root.FindScenario(s.view, s.scenario);
        if (scenario == nullptr) return std::nullopt;
        // The lower bound is -1, not 0, so that the consolidated company can be reached with Left
        // from company 0.
        if (auto c = NextShown(s.company, direction, -1, scenario->GetCompanyCount() - 1,
                               [&](int i) { return scenario->FindCompany(i); }))
            return EntityAddress(s.view, s.scenario, *c, kNo, kNo, kNo);
        return std::nullopt;
    }
    if (s.scenario != kNo) {
        const auto* view = root.FindView(s.view);
        if (view == nullptr) return std::nullopt;
        // As with companies, -1 is included: it is the combined scenario.
        if (auto sc = NextShown(s.scenario, direction, -1, view->GetScenarioCount() - 1,
                                [&](int i) { return view->FindScenario(i); }))
            return EntityAddress(s.view, *sc, kNo, kNo, kNo, kNo);
    }
    return std::nullopt;
}

// The result has just the view set, because scenario and deeper indices count within the old view
// and mean nothing in the new one.
std::optional<EntityAddress> StepView(const CPERT& root, const EntityAddress& s, int direction) {
    if (direction == 0 || s.view == kNo) return std::nullopt;
    if (auto v = NextShown(s.view, direction > 0 ? 1 : -1, 0, root.GetViewCount() - 1,
                           [&](int i) { return root.FindView(i); }))
        return EntityAddress(*v, kNo, kNo, kNo, kNo, kNo);
    return std::nullopt;
}

// Stops are added from the view inwards, at most one for each rank, so their StopRank values rise
// strictly. NextFocusStop depends on that order.
std::vector<EntityAddress> FocusStops(const CPERT& root, const EntityAddress& p) {
    std::vector<EntityAddress> stops;
    if (p.view == kNo) return stops;
    if (Shown(root.FindView(p.view))) stops.emplace_back(p.view, kNo, kNo, kNo, kNo, kNo);
    if (p.scenario == kNo) return stops;
    if (Shown(root.FindScenario(p.view, p.scenario)))
        stops.emplace_back(p.view, p.scenario, kNo, kNo, kNo, kNo);
    if (p.company == kNo) return stops;
    const auto* company = root.FindCompany(p.view, p.scenario, p.company);
    if (Shown(company)) stops.emplace_back(p.view, p.scenario, p.company, kNo, kNo, kNo);
    // A hidden company loses just its own stop; the walk ends here when the company does not
    // exist.
    if (company == nullptr) return stops;
    if (p.year != kNo) {
        if (Shown(company->FindYear(p.year)))
            stops.emplace_back(p.view, p.scenario, p.company, p.year, kNo, kNo);
        if (auto row = FirstRow(root, p)) stops.push_back(*row);
    } else if (p.graph != kNo) {
        const CYear* first = company->FindYear(0);
        if (first != nullptr && Shown(first->graphs.Find(p.graph)))
            stops.push_back(GraphAddress(p, p.graph));
    }
    return stops;
}

// Matches the selection to a stop by rank, not by address, so a selected row anywhere in the year
// counts as being at the row stop. With five stops, Tab from the row gives (4 + 1) % 5 = 0, the
// view; BackTab from the view gives (0 + 4) % 5 = 4, the row.
std::optional<EntityAddress> NextFocusStop(const CPERT& root, const EntityAddress& position,
                                           const EntityAddress& selection, bool backwards) {
    const std::vector<EntityAddress> stops = FocusStops(root, position);
    if (stops.empty()) return std::nullopt;
    const int n = static_cast<int>(stops.size());
    const int rank = StopRank(selection);
    for (int i = 0; i < n; ++i) {
        if (StopRank(stops[static_cast<size_t>(i)]) == rank)
            return stops[static_cast<size_t>((i + (backwards ? n - 1 : 1)) % n)];
    }
    // The selection is at no stop: the first stop past it (or, backwards, before it).
    if (backwards) {
        for (int i = n - 1; i >= 0; --i) {
            if (StopRank(stops[static_cast<size_t>(i)]) < rank)
                return stops[static_cast<size_t>(i)];
        }
        // Nothing ranks lower than the selection, as when nothing is selected (rank -1), so the
        // walk wraps round to the last stop.
        return stops.back();
    }
    for (const auto& stop : stops) {
        if (StopRank(stop) > rank) return stop;
    }
    return stops.front();
}

KeyOutcome SheetKeyOutcome(const CPERT& root, const EntityAddress& position,
                           const EntityAddress& selection, SheetKey key, bool shift,
                           int visibleWidth, int visibleHeight) {
    using Action = KeyOutcome::Action;
    KeyOutcome out;
    const auto scroll = [&](Action action, int amount) {
        out.action = action;
        out.scroll = amount;
        return out;
    };
    const auto select = [&](const std::optional<EntityAddress>& to, bool sight) {
        // With no target the outcome keeps its action None: at the end of a strip or of the rows
        // the key does nothing, rather than falling back to scrolling.
        if (!to) return out;
        out.action = Action::Select;
        out.select = *to;
        out.bringIntoSight = sight;
        return out;
    };
    // An arrow key scrolls a twentieth of the visible size: 600 pixels give 30. Below 20 pixels
    // the division yields 0, so at least 1 is used.
    const int stepX = std::max(1, visibleWidth / 20);
    const int stepY = std::max(1, visibleHeight / 20);
    const Selected selected = Classify(selection);
    switch (key) {
        case SheetKey::Escape:
            out.action = Action::ClearSelection;
            return out;
        case SheetKey::PageUp:
            return scroll(Action::ScrollVertical, -std::max(1, visibleHeight));
        case SheetKey::PageDown:
            return scroll(Action::ScrollVertical, std::max(1, visibleHeight));
        case SheetKey::Left:
        case SheetKey::Right: {
            const int direction = key == SheetKey::Left ? -1 : 1;
            // A selected view tab or row does not take Left and Right, so these scroll the sheet
            // sideways.
            if (selected == Selected::OtherTab)
                return select(StepTab(root, selection, direction), false);
            return scroll(Action::ScrollHorizontal, direction * stepX);
        }
        case SheetKey::Up:
        case SheetKey::Down: {
            const int direction = key == SheetKey::Up ? -1 : 1;
            // Shift is tested first, which lets the sheet be scrolled while a row or view tab is
            // selected.
            if (shift) return scroll(Action::ScrollVertical, direction * stepY);
            if (selected == Selected::Row) return select(StepRow(root, selection, direction), true);
            if (selected == Selected::ViewTab)
                return select(StepView(root, selection, direction), false);
            return scroll(Action::ScrollVertical, direction * stepY);
        }
        case SheetKey::Tab:
        case SheetKey::BackTab: {
            const auto stop = NextFocusStop(root, position, selection, key == SheetKey::BackTab);
            // Just the row stop asks to be brought into sight. The null test has to come before
            // stop is dereferenced.
            return select(stop, stop && stop->type != kNo);
        }
    }
    return out;
}

// ---- dragging ----

namespace {

// Where List::Move puts an entity at from when it goes behind after (-1 or a missing position:
// the front).
int Landing(int from, int after, int count) {
    // Taking the entity out first shifts those behind it: moving 1 behind 3 lands at 3, moving 3
    // behind 0 lands at 1. Going behind itself gives its own index, which DropTarget reports as no
    // move.
    if (after < 0 || after >= count) return 0;
    return after < from ? after + 1 : after;
}

}  // namespace

std::optional<DropMove> DropTarget(const CPERT& root, const DragSource& source,
                                   const CLayout* under, const EntityAddress& noteSelection,
                                   bool beyond) {
    const EntityAddress& s = source.address;
    if (source.level == kRowImageLevel) {
        const CYear* year = YearAt(root, s);
        if (year == nullptr || s.type < 0 || s.type > kLastRowType) return std::nullopt;
        const int count = year->GetItemCount(s.type);
        if (s.item < 0 || s.item >= count) return std::nullopt;
        // In the place of a row of the type; on a row of a type above: the front; below: the end.
        const auto behind = [&](const EntityAddress& target) {
            // Dropping row 5 on row 3 before the press point gives after = 2, and Landing(5, 2) is
            // 3, the place of the row dropped on. Row 0 as target gives -1, the front.
            if (target.type == s.type) return beyond ? target.item : std::max(-1, target.item - 1);
            return target.type > s.type ? count - 1 : -1;
        };
        // Holds when under is null or another kind of element, as the casts below then give null.
        int after = beyond ? count - 1 : -1;
        if (const auto* line = dynamic_cast<const CLine*>(under)) {
            after = behind(line->Address());
        } else if (const auto* note = dynamic_cast<const CNoteBox*>(under);
                   note != nullptr && (note->Entry() < 0 || !(note->Address() == noteSelection))) {
            // A marker of the selected note does not get here and leaves the default above in
            // force.
            after = behind(note->Address());
        }
        const int to = Landing(s.item, after, count);
        if (to == s.item) return std::nullopt;
        return DropMove{EntityAddress(s.view, s.scenario, s.company, s.year, s.type, after), to};
    }
    // A tab: the strip's count and the dragged entity's index.
    int count = 0;
    int from = -1;
    // A parent that no longer resolves leaves count at 0, which the range check after the switch
    // rejects. Level 3 has no case, so year tabs cannot be moved.
    switch (source.level) {
        case 0:
            count = root.GetViewCount();
            from = s.view;
            break;
        case 1:
            if (const auto* view = root.FindView(s.view)) count = view->GetScenarioCount();
            from = s.scenario;
            break;
        case 2:
            if (const auto* scenario = root.FindScenario(s.view, s.scenario))
                count = scenario->GetCompanyCount();
            from = s.company;
            break;
        case 4:
            if (const auto* company = root.FindCompany(s.view, s.scenario, s.company)) {
                if (const CYear* first = company->FindYear(0)) count = first->GetGraphCount();
            }
            from = s.graph;
            break;
        default:
            return std::nullopt;
    }
    // Also turns away the combined scenario and the consolidated company, whose index is -1.
    if (from < 0 || from >= count) return std::nullopt;
    const auto level = static_cast<Database::Level>(source.level);
    int after = beyond ? count - 1 : -1;
    if (const auto* tab = dynamic_cast<const CTab*>(under);
        tab != nullptr && tab->Level() == source.level) {
        // In the place of the tab: behind it going forwards, behind the one before it going
        // backwards (-1 is the front; the combined scenario and consolidated company are -1).
        const int index = tab->Address().At(level);
        after = beyond ? index : std::max(-1, index - 1);
    }
    const int to = Landing(from, after, count);
    // Tab 2 dropped in front of tab 3 gives after = 2 and lands at 2, so there is nothing to do.
    if (to == from) return std::nullopt;
    EntityAddress target;
    switch (source.level) {
        case 0:
            target = EntityAddress(after, kNo, kNo, kNo, kNo, kNo);
            break;
        case 1:
            target = EntityAddress(s.view, after, kNo, kNo, kNo, kNo);
            break;
        case 2:
            target = EntityAddress(s.view, s.scenario, after, kNo, kNo, kNo);
            break;
        default:
            target = GraphAddress(s, after);
            break;
    }
    return DropMove{target, to};
}

// ---- panning ----

int PanStep(int offset) {
    // An offset of 6 gives 2 and one of -20 gives -16, so the step starts at 2 once the dead zone
    // is left.
    if (offset >= -5 && offset <= 5) return 0;
    return offset > 0 ? offset - 4 : offset + 4;
}

PanCursor PanCursorFor(int stepX, int stepY) {
    // Reduces each step to its sign, -1, 0 or 1, so the speed of the pan does not affect the
    // cursor.
    const int x = (stepX > 0) - (stepX < 0);
    const int y = (stepY > 0) - (stepY < 0);
    if (y < 0) return x < 0 ? PanCursor::UpLeft : x == 0 ? PanCursor::Up : PanCursor::UpRight;
    if (y > 0) return x < 0 ? PanCursor::DownLeft : x == 0 ? PanCursor::Down : PanCursor::DownRight;
    return x < 0 ? PanCursor::Left : x == 0 ? PanCursor::Neutral : PanCursor::Right;
}

AxisScroll PanAxis(int position, int maximum, int step) {
    AxisScroll out;
    // std::clamp needs a lower bound no greater than the upper one, so a negative maximum is
    // raised to 0.
    maximum = std::max(0, maximum);
    out.position = std::clamp(position + step, 0, maximum);
    // Needs a real forward step and something to scroll: an axis with maximum 0 is at its end from
    // the start and must not set the flag. Any backward step clears it, even one that cannot move.
    if (step > 0 && maximum > 0 && out.position >= maximum) out.keep = AxisScroll::Keep::Set;
    if (step < 0) out.keep = AxisScroll::Keep::Clear;
    return out;
}

// ---- the wheel ----

int WheelScroll(int position, int maximum, int angleDelta, int lines, int lineHeight) {
    // Division drops part notches: a delta of 100 gives 0 and leaves the position alone. With 3
    // lines of 20 pixels, a delta of 240 moves 2 * 3 * 20 = 120 pixels up, from 200 to 80.
    const int notches = angleDelta / 120;
    if ((notches > 0 && position > 0) || (notches < 0 && position < maximum))
        return std::clamp(position - notches * lines * lineHeight, 0, std::max(0, maximum));
    return position;
}

int ZoomStep(int angleDelta) {
    // Works on the sign alone, so a delta below a full notch still steps, unlike in WheelScroll.
    return (angleDelta > 0) - (angleDelta < 0);
}

}  // namespace Display
