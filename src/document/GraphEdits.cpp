/*
 * Changes graphs through edits that act on the document when Apply runs, and keeps a dialog state
 * that only reads the model. That state turns its scope boxes into a list of view, scenario,
 * company and year addresses, reads the graphs found there to fill check boxes and colours, and
 * packs the same list into an edit when a control changes. Apply looks each address up again, so
 * an edit carries indexes and no pointers into the model. Month flags are stored by calendar
 * month, while the dialog counts fiscal months. The last three edits write the document's own
 * fields instead of a year's graphs.
 */
#include "document/GraphEdits.h"

#include "document/Document.h"
#include "document/EntityForms.h"
#include "model/Names.h"
#include "model/PERT.h"
#include "model/Tax.h"
#include "persistence/DocumentFields.h"

namespace Doc {

namespace {

constexpr int kNo = EntityAddress::NoIndex;

EditResult Refused() {
    EditResult result;
    result.ok = false;
    return result;
}

EditResult Changed() {
    EditResult result;
    result.changed = true;
    return result;
}

// Guards the index into the document's series fields, whose bound is separate from the caption row
// count that the per-year graph settings use.
bool ValidSeries(int series) {
    return series >= 0 && series < Persistence::kSeriesCount;
}

}  // namespace

std::string GraphSeriesName(const Database::CCompany* company, const Database::CYear* year,
                            int series) {
    if (series < 0 || series >= Item::kCaptionRowCount) return {};
    const auto* row = year != nullptr ? year->FindItem(Item::Total, series) : nullptr;
    // A name made only of blanks counts as no name, because DialogName stores an emptied box as a
    // single blank.
    if (row != nullptr && row->GetName().find_first_not_of(' ') != std::string::npos)
        return row->GetName();
    if (series == Item::TotalTax) {
        return company != nullptr && company->GetTaxSetupCount() > 0
                   ? company->taxSetups.At(0).Name()
                   : std::string("Tax");
    }
    return Item::kCaptionRowNames[static_cast<size_t>(series)];
}

// The position in this list is what AddGraph takes as copyFrom, so the order must stay that of the
// graphs: entry 0 is "Blank" and entry k is graph k - 1.
std::vector<std::string> GraphCopyList(const Database::CPERT& root) {
    std::vector<std::string> list{"Blank"};
    if (const auto* year = DocumentYear(root, 0)) {
        for (int g = 0; g < year->GetGraphCount(); ++g)
            list.push_back(year->graphs.At(g).GetName());
    }
    return list;
}

EditResult AddGraph::Apply(Document& document) const {
    auto& root = document.Root();
    // The adds are transactional: a failure leaves every copy as it was.
    if (root.AddGraph(DialogName(name_), copyFrom_ - 1) != 0) return Refused();
    EditResult result = Changed();
    const auto* year = DocumentYear(root, 0);
    // Counted after the add, so the appended graph is the last one: with three graphs before, the
    // count is now 4 and index 3 is selected.
    const int count = year != nullptr ? year->GetGraphCount() : 0;
    result.select = EntityAddress::Only(Database::Level::Graph, count - 1);
    return result;
}

bool RenameGraph::Enabled(const Document& document, const EntityAddress& position) {
    // Negative indexes are turned away here because -1 addresses the combined scenario and the
    // consolidated company, which are not user entities.
    if (position.scenario < 0 || position.company < 0 || position.graph < 0) return false;
    const auto* year =
        document.Root().FindYear(position.view, position.scenario, position.company, 0);
    return year != nullptr && year->graphs.Find(position.graph) != nullptr;
}

EditResult RenameGraph::Apply(Document& document) const {
    auto& root = document.Root();
    const auto* year = DocumentYear(root, 0);
    // The document's first year is checked for the graph before the rename starts, so an unknown
    // index is refused with nothing touched.
    if (year == nullptr || year->graphs.Find(graph_) == nullptr) return Refused();
    EditResult result = Changed();
    result.ok = root.RenameGraph(graph_, DialogName(name_)) == 0;
    return result;
}

EditResult ChangeGraphLine::Apply(Document& document) const {
    auto& root = document.Root();
    // The checks come before the casts to size_t, where a negative index would turn into a huge
    // one. The month is checked for every kind of change, which is why the edits that don't use it
    // pass 0.
    if (series_ < 0 || series_ >= Item::kCaptionRowCount || kind_ < 0 ||
        kind_ >= Database::kGraphSeriesCount || month_ < 0 || month_ >= 12)
        return Refused();
    const auto k = static_cast<size_t>(kind_);
    const auto s = static_cast<size_t>(series_);
    bool any = false;
    for (const auto& t : targets_) {
        auto* year = root.FindYear(t.view, t.scenario, t.company, t.year);
        auto* graph = year != nullptr ? year->graphs.Find(graph_) : nullptr;
        // A target whose year or graph can't be found is skipped and the rest are still changed;
        // the edit is refused only when no target is left.
        if (graph == nullptr) continue;
        switch (what_) {
            case What::Shown:
                graph->seriesVisible[k][s] = on_;
                break;
            case What::Month:
                graph->monthFlags[k][s][static_cast<size_t>(month_)] = on_;
                break;
            case What::AllMonths:
                graph->monthFlags[k][s].fill(on_);
                break;
            case What::Colour:
                graph->seriesColour[k][s] = colour_;
                break;
        }
        any = true;
    }
    return any ? Changed() : Refused();
}

// ---- the Graph Setup state ----

GraphSetup::GraphSetup(const Database::CPERT& root, const EntityAddress& position)
    : root_(root), graph_(position.graph) {
    // The view that supplies the scenario, company and year lists while the view box is on
    // "(All)"; view 0 stands in when the position's view is not found.
    firstView_ = root.FindView(position.view) != nullptr ? position.view : 0;
    scope_[ViewBox] = firstView_ + 1;
    // Entry 0 is "(All)" and entry 1 is index -1, hence the shift by 2: the combined scenario (-1)
    // gives 1 and the first user scenario (0) gives 2.
    scope_[ScenarioBox] = position.scenario != kNo ? position.scenario + 2 : 0;
    scope_[CompanyBox] = position.company != kNo ? position.company + 2 : 0;
    scope_[YearBox] = 0;
}

std::vector<std::string> GraphSetup::ScopeEntries(Scope box) const {
    std::vector<std::string> entries{"(All)"};
    const int v = scope_[ViewBox] > 0 ? scope_[ViewBox] - 1 : firstView_;
    switch (box) {
        case ViewBox:
            for (int i = 0; i < root_.GetViewCount(); ++i)
                entries.push_back(root_.GetView(i).GetName());
            break;
        case ScenarioBox:
            if (const auto* view = root_.FindView(v)) {
                for (int s = -1; s < view->GetScenarioCount(); ++s)
                    entries.push_back(view->GetScenario(s).GetName());
            }
            break;
        case CompanyBox:
            // The companies are listed from the combined scenario (-1) whichever scenario is
            // chosen, and the years below likewise from its consolidated company.
            if (const auto* scenario = root_.FindScenario(v, -1)) {
                for (int c = -1; c < scenario->GetCompanyCount(); ++c)
                    entries.push_back(scenario->GetCompany(c).GetName());
            }
            break;
        case YearBox:
            if (const auto* company = root_.FindCompany(v, -1, -1)) {
                for (int y = 0; y < company->GetYearCount(); ++y) {
                    const auto& year = company->GetYear(y);
                    const std::string& name = year.GetName();
                    entries.push_back(name.find_first_not_of(' ') == std::string::npos
                                          ? std::to_string(year.year)
                                          : name);
                }
            }
            break;
    }
    return entries;
}

void GraphSetup::SetScope(Scope box, int index) {
    // The range is that of the list the box shows at this moment, so it depends on the selected
    // view; an index outside it leaves the box as it was.
    const auto entries = ScopeEntries(box);
    if (index < 0 || index >= static_cast<int>(entries.size())) return;
    scope_[static_cast<size_t>(box)] = index;
}

// With "(All)" years the first year supplies the series names and the fiscal month order.
int GraphSetup::CurrentYear() const {
    return scope_[YearBox] > 0 ? scope_[YearBox] - 1 : 0;
}

std::vector<std::string> GraphSetup::SeriesNames() const {
    std::vector<std::string> names;
    const int v = scope_[ViewBox] > 0 ? scope_[ViewBox] - 1 : firstView_;
    const auto* company = root_.FindCompany(v, -1, -1);
    const auto* year = company != nullptr ? company->FindYear(CurrentYear()) : nullptr;
    for (int s = 0; s < Item::kCaptionRowCount; ++s)
        names.push_back(GraphSeriesName(company, year, s));
    return names;
}

void GraphSetup::SetSeries(int series) {
    if (series >= 0 && series < Item::kCaptionRowCount) series_ = series;
}

std::vector<std::string> GraphSetup::MonthCaptions() const {
    std::vector<std::string> captions;
    for (int i = 0; i < 12; ++i)
        captions.emplace_back(Database::kMonthNames[static_cast<size_t>(CalendarMonth(i))]);
    return captions;
}

int GraphSetup::CalendarMonth(int fiscal) const {
    const int v = scope_[ViewBox] > 0 ? scope_[ViewBox] - 1 : firstView_;
    const auto* year = root_.FindYear(v, -1, -1, CurrentYear());
    const int start = year != nullptr ? year->startMonth : 0;
    // Wraps past December: with a start month of 3 (April), fiscal month 0 gives 3 and fiscal
    // month 10 gives 13 % 12 = 1, February. The added 12 keeps the result in 0..11 even for a
    // negative sum.
    return ((start + fiscal) % 12 + 12) % 12;
}

std::vector<GraphTarget> GraphSetup::Targets() const {
    std::vector<GraphTarget> targets;
    // Undoes the shift of the box entries: 0 accepts every index; with offset -1, entry 1 accepts
    // -1 and entry 2 accepts 0; with offset 0, as for views and years, entry 1 accepts 0.
    const auto pick = [](int scope, int index, int offset) {
        return scope == 0 || scope - 1 + offset == index;
    };
    for (int v = 0; v < root_.GetViewCount(); ++v) {
        if (!pick(scope_[ViewBox], v, 0)) continue;
        const auto* view = root_.FindView(v);
        if (view == nullptr) continue;
        for (int s = -1; s < view->GetScenarioCount(); ++s) {
            if (!pick(scope_[ScenarioBox], s, -1)) continue;
            const auto* scenario = view->FindScenario(s);
            if (scenario == nullptr) continue;
            for (int c = -1; c < scenario->GetCompanyCount(); ++c) {
                if (!pick(scope_[CompanyBox], c, -1)) continue;
                const auto* company = scenario->FindCompany(c);
                if (company == nullptr) continue;
                for (int y = 0; y < company->GetYearCount(); ++y) {
                    if (!pick(scope_[YearBox], y, 0)) continue;
                    const GraphTarget target{v, s, c, y};
                    // Only places where the graph exists are kept, so an empty list means the
                    // dialog has nothing to change.
                    if (SettingsAt(target) != nullptr) targets.push_back(target);
                }
            }
        }
    }
    return targets;
}

const Database::CGraphSettings* GraphSetup::SettingsAt(const GraphTarget& t) const {
    const auto* year = root_.FindYear(t.view, t.scenario, t.company, t.year);
    return year != nullptr ? year->graphs.Find(graph_) : nullptr;
}

// Walks the targets afresh on each call, so the answer follows the current scope and model. Two
// flags record whether a set and a cleared value were seen: both give Mixed, and no targets at all
// gives Off.
template <class F>
Tri GraphSetup::Gather(F&& value) const {
    bool on = false;
    bool off = false;
    for (const auto& t : Targets()) {
        const auto* graph = SettingsAt(t);
        if (graph == nullptr) continue;
        (value(*graph) ? on : off) = true;
    }
    if (on && off) return Tri::Mixed;
    return on ? Tri::On : Tri::Off;
}

Tri GraphSetup::Shown(int kind) const {
    if (kind < 0 || kind >= Database::kGraphSeriesCount) return Tri::Off;
    return Gather([&](const Database::CGraphSettings& g) {
        return g.seriesVisible[static_cast<size_t>(kind)][static_cast<size_t>(series_)];
    });
}

Tri GraphSetup::Month(int kind, int fiscal) const {
    if (kind < 0 || kind >= Database::kGraphSeriesCount) return Tri::Off;
    // The fiscal position is converted because the flags are indexed by calendar month; SetMonth
    // converts the same way, so a box reads the flag it writes.
    const auto m = static_cast<size_t>(CalendarMonth(fiscal));
    return Gather([&](const Database::CGraphSettings& g) {
        return g.monthFlags[static_cast<size_t>(kind)][static_cast<size_t>(series_)][m];
    });
}

std::int32_t GraphSetup::Colour(int kind) const {
    if (kind < 0 || kind >= Database::kGraphSeriesCount) return 0;
    // Colours have no mixed state: the first target's colour stands for all of them, and 0 is
    // returned without targets.
    for (const auto& t : Targets()) {
        if (const auto* graph = SettingsAt(t))
            return graph->seriesColour[static_cast<size_t>(kind)][static_cast<size_t>(series_)];
    }
    return 0;
}

// The edit takes its own copy of the targets, so later changes to the scope boxes do not alter
// what it applies to.
ChangeGraphLine GraphSetup::SetShown(int kind, bool on) const {
    return ChangeGraphLine(Targets(), graph_, series_, kind, ChangeGraphLine::What::Shown, on);
}

ChangeGraphLine GraphSetup::SetMonth(int kind, int fiscal, bool on) const {
    return ChangeGraphLine(Targets(), graph_, series_, kind, ChangeGraphLine::What::Month, on,
                           CalendarMonth(fiscal));
}

ChangeGraphLine GraphSetup::SetAllMonths(int kind, bool on) const {
    return ChangeGraphLine(Targets(), graph_, series_, kind, ChangeGraphLine::What::AllMonths, on);
}

ChangeGraphLine GraphSetup::SetColour(int kind, std::int32_t colour) const {
    return ChangeGraphLine(Targets(), graph_, series_, kind, ChangeGraphLine::What::Colour, true, 0,
                           colour);
}

// ---- the Standard and Basic graph page ----

EditResult ToggleGraphSeries::Apply(Document& document) const {
    if (!ValidSeries(series_)) return Refused();
    auto& entry = document.EditFields().series[static_cast<size_t>(series_)];
    // Flips the value found when the edit runs, not one remembered at the click, so applying it
    // twice restores the flag.
    entry.shown = !entry.shown;
    return Changed();
}

EditResult SetGraphSeriesColour::Apply(Document& document) const {
    if (!ValidSeries(series_)) return Refused();
    // Keeps the low 24 bits only, so anything in the top byte is dropped before the colour is
    // stored.
    document.EditFields().series[static_cast<size_t>(series_)].colour = colour_ & 0x00FFFFFF;
    return Changed();
}

EditResult SetOffsetYear::Apply(Document& document) const {
    document.EditFields().offsetYear = on_ ? 1 : 0;
    return Changed();
}

}  // namespace Doc
