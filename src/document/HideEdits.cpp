/*
 * Hides and unhides views, scenarios, companies, years, graphs and rows by flipping their hidden
 * flags, at one address or over a scope of levels. KindOf derives the kind from the address fields
 * that are set, the edition and the kind decide which scope levels apply, ScopePlaces expands the
 * address into the places that exist, and SetHiddenAt changes the flags there. HideEntity and
 * UnhideEntity keep those places in places_, replaced on each Apply. The unhide list is computed
 * afresh from the flags on each call, so its positions shift as entries are unhidden, which
 * UnhideEntries makes up for.
 */
#include "document/HideEdits.h"

#include <algorithm>
#include <cstdio>

#include "document/Document.h"
#include "document/ItemEdits.h"
#include "model/Items.h"
#include "model/PERT.h"

namespace Doc {

using Database::Edition;
using Database::Level;

namespace {

constexpr int kNo = EntityAddress::NoIndex;

// The address field a scope level runs over.
std::int32_t& FieldOf(EntityAddress& address, ScopeLevel level) {
    // The result is a reference into the address, which lets CollectPlaces step the field in
    // place.
    switch (level) {
        case ScopeLevel::Views:
            return address.view;
        case ScopeLevel::Scenarios:
            return address.scenario;
        case ScopeLevel::Companies:
            return address.company;
        case ScopeLevel::Years:
            break;
    }
    return address.year;
}

// The first index of a level's run: the combined scenario and the consolidated company are -1.
int FirstIndex(ScopeLevel level) {
    return level == ScopeLevel::Scenarios || level == ScopeLevel::Companies ? -1 : 0;
}

// Whether the level has an entry at the address's index, below the address's outer levels.
bool LevelHasEntry(const Database::CPERT& root, const EntityAddress& a, ScopeLevel level) {
    switch (level) {
        case ScopeLevel::Views:
            return root.FindView(a.view) != nullptr;
        case ScopeLevel::Scenarios:
            return root.FindScenario(a.view, a.scenario) != nullptr;
        case ScopeLevel::Companies:
            return root.FindCompany(a.view, a.scenario, a.company) != nullptr;
        case ScopeLevel::Years:
            break;
    }
    return root.FindYear(a.view, a.scenario, a.company, a.year) != nullptr;
}

// The level of an entity that is not a row.
Level LevelOf(Hideable kind) {
    // Rows have no level here and would come out as Year, so both callers sort out items and notes
    // before they use the result.
    switch (kind) {
        case Hideable::View:
            return Level::View;
        case Hideable::Scenario:
            return Level::Scenario;
        case Hideable::Company:
            return Level::Company;
        case Hideable::Graph:
            return Level::Graph;
        case Hideable::Year:
        case Hideable::Item:
        case Hideable::Note:
            break;
    }
    return Level::Year;
}

// Looks at the entity's own flag only: one that is not hidden counts as shown even under a hidden
// owner. An address without an entity counts as not shown.
bool IsShown(const Database::CPERT& root, const EntityAddress& address) {
    const auto* entity = root.FindEntity(address);
    return entity != nullptr && !entity->IsHidden();
}

// The entity exists at the address and the address names it (FindEntity gives an owner for a
// partly missing address).
bool Exists(const Database::CPERT& root, const EntityAddress& address) {
    switch (KindOf(address)) {
        case Hideable::View:
            return root.FindView(address.view) != nullptr;
        case Hideable::Scenario:
            return root.FindScenario(address.view, address.scenario) != nullptr;
        case Hideable::Company:
            return root.FindCompany(address.view, address.scenario, address.company) != nullptr;
        case Hideable::Year:
            return root.FindYear(address.view, address.scenario, address.company, address.year) !=
                   nullptr;
        case Hideable::Graph:
        case Hideable::Item:
        case Hideable::Note:
            break;
    }
    // Rows and graphs live in a year: the first one when the address gives none.
    const auto* year = root.FindYear(address.view, address.scenario, address.company,
                                     address.year == kNo ? 0 : address.year);
    if (year == nullptr) return false;
    // The type is tested before the graph, in the same order as KindOf, so both agree on what the
    // address names.
    if (address.type != kNo) return year->FindItem(address.type, address.item) != nullptr;
    return year->graphs.Find(address.graph) != nullptr;
}

// Walks the scope levels recursively, one per depth, and adds an address at the bottom. For a
// company with the choice All on views and scenarios, it visits the same company index in each
// scenario of each view. The one address object is shared by all depths and changed on the way.
void CollectPlaces(const Database::CPERT& root, EntityAddress& address, const HideScope& scope,
                   const ScopeGroups& applying, int depth, std::vector<EntityAddress>& places) {
    if (depth == kScopeLevelCount) {
        // Branches can differ in size: a company index found in one scenario may be missing in
        // another, and such a combination is left out.
        if (Exists(root, address)) places.push_back(address);
        return;
    }
    const ScopeLevel level = kScopeLevels[static_cast<size_t>(depth)];
    std::int32_t& field = FieldOf(address, level);
    // A choice of All has no effect on a level whose group does not apply; the address's own index
    // stands there.
    const bool runsAll = applying[static_cast<size_t>(depth)] && scope[level] == ScopeChoice::All;
    // A field without an index must stay that way, since filling it in would change what KindOf
    // reads from the address. A graph addressed without a year stays addressed without one.
    if (field == kNo || !runsAll) {
        CollectPlaces(root, address, scope, applying, depth + 1, places);
        return;
    }
    // The caller's index is put back after the run, so the address leaves this depth as it came
    // in.
    const std::int32_t own = field;
    // The run ends at the first index without an entry, so it relies on entries being numbered
    // without gaps. It includes the combined scenario and the consolidated company, which sit at
    // -1.
    for (field = FirstIndex(level); LevelHasEntry(root, address, level); ++field)
        CollectPlaces(root, address, scope, applying, depth + 1, places);
    field = own;
}

// Sets the hidden flag of the entity at every place; true when a flag changed.
bool SetHiddenAt(const Database::CPERT& root, const std::vector<EntityAddress>& places,
                 bool hidden) {
    bool changed = false;
    for (const EntityAddress& place : places) {
        auto* entity = root.FindEntity(place);
        // Places already in the wanted state are passed over, so the result is true only when some
        // flag really flipped; hiding the same places twice reports no change the second time.
        if (entity == nullptr || entity->IsHidden() == hidden) continue;
        entity->SetHidden(hidden);
        changed = true;
    }
    return changed;
}

// A year's name as its tab shows it: the number when the name is blank.
std::string YearName(const Database::CYear& year) {
    const std::string& name = year.GetName();
    // An empty name and one made only of spaces both count as blank. This covers the " " that
    // DialogName gives for a name with nothing in it.
    if (name.find_first_not_of(' ') != std::string::npos) return name;
    // 16 characters hold any 32-bit int: at most 11 with the sign, and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", year.year);
    return text;
}

}  // namespace

std::string KindName(Hideable kind) {
    switch (kind) {
        case Hideable::View:
            return "View";
        case Hideable::Scenario:
            return "Scenario";
        case Hideable::Company:
            return "Company";
        case Hideable::Year:
            return "Year";
        case Hideable::Graph:
            return "Graph";
        case Hideable::Item:
            return "Item";
        case Hideable::Note:
            break;
    }
    return "Note";
}

Hideable KindOf(const EntityAddress& a) {
    // The innermost field decides, so the order of the tests matters: a graph address may carry a
    // year as well, and a row address carries all its owners. Fields are compared with NoIndex
    // rather than tested for being negative, because -1 is a real index for the combined scenario
    // and the consolidated company.
    if (a.type != kNo) return a.type == Item::Note ? Hideable::Note : Hideable::Item;
    if (a.graph != kNo) return Hideable::Graph;
    if (a.year != kNo) return Hideable::Year;
    if (a.company != kNo) return Hideable::Company;
    if (a.scenario != kNo) return Hideable::Scenario;
    return Hideable::View;
}

// CollectPlaces reads these flags by depth, so their order has to match kScopeLevels. Basic has
// only the last group, Standard all but the first, Advanced all four.
ScopeGroups ShownGroups(Edition edition) {
    switch (edition) {
        case Edition::Basic:
            return {false, false, false, true};
        case Edition::Standard:
            return {false, true, true, true};
        case Edition::Advanced:
            break;
    }
    return {true, true, true, true};
}

ScopeGroups HideGroups(Edition edition, const EntityAddress& entity) {
    // A group applies only when the entity lies below that level. Hiding a company in Advanced has
    // scenario and company set but no year, graph or type, which gives {true, true, false, false}:
    // it can run over views and scenarios, but not over companies. A graph counts as lying below
    // the company even without a year.
    const ScopeGroups shown = ShownGroups(edition);
    return {shown[0] && entity.scenario != kNo, shown[1] && entity.company != kNo,
            shown[2] && (entity.year != kNo || entity.graph != kNo),
            shown[3] && entity.type != kNo};
}

ScopeGroups UnhideGroups(Edition edition, Hideable kind) {
    // For companies, years and graphs the first group is off in every edition, which differs from
    // HideGroups; rows keep all the groups the edition shows.
    ScopeGroups groups = ShownGroups(edition);
    switch (kind) {
        case Hideable::View:
        case Hideable::Scenario:
            return {false, false, false, false};
        case Hideable::Company:
            return {false, groups[1], false, false};
        case Hideable::Year:
        case Hideable::Graph:
            return {false, groups[1], groups[2], false};
        case Hideable::Item:
        case Hideable::Note:
            break;
    }
    return groups;
}

std::vector<EntityAddress> ScopePlaces(const Database::CPERT& root, const EntityAddress& entity,
                                       const HideScope& scope, const ScopeGroups& applying) {
    std::vector<EntityAddress> places;
    // CollectPlaces steps the fields of the address it is given, so it works on a copy.
    EntityAddress address = entity;
    CollectPlaces(root, address, scope, applying, 0, places);
    return places;
}

std::optional<int> NextShown(const Database::CPERT& root, const EntityAddress& entity) {
    // Finds the neighbour to go to when this entity is hidden: first the nearest shown one after
    // it, then the nearest before it. With companies 0 to 2, where 1 is being hidden and 2 is
    // hidden already, the upward search ends at the missing index 3 and the downward search gives
    // 0.
    const Hideable kind = KindOf(entity);
    if (kind == Hideable::Item || kind == Hideable::Note) return std::nullopt;
    const Level level = LevelOf(kind);
    const int own = entity.At(level);
    // The downward search may end on the combined scenario or the consolidated company, so these
    // two levels go down to -1.
    const int first = level == Level::Scenario || level == Level::Company ? -1 : 0;
    EntityAddress probe = entity;
    for (int i = own + 1;; ++i) {
        probe.At(level) = i;
        // A missing index is the only end of the upward search without a result, so hidden entries
        // are stepped over rather than ending it.
        if (!Exists(root, probe)) break;
        if (IsShown(root, probe)) return i;
    }
    for (int i = own - 1; i >= first; --i) {
        probe.At(level) = i;
        if (Exists(root, probe) && IsShown(root, probe)) return i;
    }
    return std::nullopt;
}

// ---- hide ----

bool HideEntity::Enabled(const Document& document, const EntityAddress& entity) {
    const auto& root = document.Root();
    switch (KindOf(entity)) {
        case Hideable::Item:
            // Only items are held to editable types; notes have a kind of their own and skip this
            // test.
            if (!IsEditableType(entity.type)) return false;
            break;
        case Hideable::Scenario:
            // The combined scenario at -1 cannot be hidden, and neither can the consolidated
            // company below.
            if (entity.scenario < 0) return false;
            break;
        case Hideable::Company:
            if (entity.company < 0) return false;
            break;
        default:
            break;
    }
    // An entity that is already hidden cannot be hidden again, so the command is off for it as
    // well as for a missing one.
    return Exists(root, entity) && IsShown(root, entity);
}

namespace {

// What hiding or unhiding the entity changes, in every place: a row's flag, a graph's or a
// year's (the years' own values), a company's, a scenario's, a view's.
std::optional<StructureScope> HideStructure(const EntityAddress& entity) {
    StructureScope scope;
    switch (KindOf(entity)) {
        case Hideable::Item:
        case Hideable::Note:
            // Without a row index there is no single row to name, so no scope is given.
            if (entity.item < 0) return std::nullopt;
            // The range runs from the row to the one after it: row 4 is touched as 4 to 5.
            scope.Touch(entity.type, entity.item, entity.item + 1);
            return scope;
        case Hideable::Graph:
        case Hideable::Year:
            // Graphs are kept in the years, so both kinds fall under the same flag.
            scope.years = true;
            return scope;
        case Hideable::Company:
            scope.companies = true;
            return scope;
        case Hideable::Scenario:
            scope.scenarios = true;
            return scope;
        case Hideable::View:
            scope.views = true;
            return scope;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<StructureScope> HideEntity::Structure(const Document&) const {
    return HideStructure(entity_);
}

std::optional<StructureScope> UnhideEntity::Structure(const Document&) const {
    return HideStructure(entity_);
}

std::optional<StructureScope> UnhideEntries::Structure(const Document& document) const {
    // The list is read once, before anything is unhidden, so the positions index it directly,
    // without the shift that Apply has to work out.
    const auto entries = HiddenEntries(document.Root(), kind_, owner_);
    StructureScope scope;
    for (const int position : positions_) {
        // A position outside the list adds nothing to the scope; Apply is where it leads to a
        // refusal.
        if (position < 0 || position >= static_cast<int>(entries.size())) continue;
        const auto one = HideStructure(entries[static_cast<size_t>(position)].address);
        // One entry without a scope of its own leaves the whole edit without one, since a partial
        // scope would leave out a change.
        if (!one) return std::nullopt;
        // Merges the entry into the common scope: row ranges are added type by type, and a level
        // flag stays set once any entry sets it.
        for (int type = 0; type < Item::kTypeCount; ++type) {
            if (const auto& range = one->rows[static_cast<size_t>(type)])
                scope.Touch(type, range->from, range->to);
        }
        scope.years = scope.years || one->years;
        scope.companies = scope.companies || one->companies;
        scope.scenarios = scope.scenarios || one->scenarios;
        scope.views = scope.views || one->views;
    }
    return scope;
}

EditResult HideEntity::Apply(Document& document) const {
    const auto& root = document.Root();
    // Cleared before the check, so that a refused run does not leave the places of an earlier one
    // behind.
    places_.clear();
    EditResult result;
    if (!Exists(root, entity_)) {
        result.ok = false;
        return result;
    }
    // The edition limits the scope here again, so a choice of All on a level it does not offer
    // changes nothing.
    places_ = ScopePlaces(root, entity_, scope_, HideGroups(document.GetEdition(), entity_));
    result.changed = SetHiddenAt(root, places_, true);
    const Hideable kind = KindOf(entity_);
    // Only Advanced moves the selection, and only off a view, scenario, company, year or graph; a
    // hidden row leaves it alone. When NextShown finds nothing, no selection is set either.
    if (document.GetEdition() == Edition::Advanced && kind != Hideable::Item &&
        kind != Hideable::Note) {
        if (const auto next = NextShown(root, entity_))
            result.select = EntityAddress::Only(LevelOf(kind), *next);
    }
    return result;
}

// ---- unhide ----

std::vector<UnhideEntry> HiddenEntries(const Database::CPERT& root, Hideable kind,
                                       const EntityAddress& owner) {
    // Lists the hidden entities of one kind under the owner, in model order. UnhideEntries
    // addresses entries by their position in this list, so the order must be the same on each call
    // while the flags stand. A missing owner gives an empty list.
    std::vector<UnhideEntry> entries;
    // Every entity is passed in and only the hidden ones are kept. The type text is filled for
    // rows alone, where one list mixes several types.
    const auto add = [&](const Database::CBase& entity, std::string name, std::string type,
                         const EntityAddress& address) {
        if (entity.IsHidden()) entries.push_back({std::move(name), std::move(type), address});
    };
    switch (kind) {
        case Hideable::View:
            for (int v = 0; v < root.GetViewCount(); ++v) {
                const auto& view = root.GetView(v);
                add(view, view.GetName(), {}, EntityAddress::Only(Level::View, v));
            }
            break;
        case Hideable::Scenario:
            if (const auto* view = root.FindView(owner.view)) {
                // Counting from 0 keeps the combined scenario out of the list, and the
                // consolidated company in the next case likewise.
                for (int s = 0; s < view->GetScenarioCount(); ++s) {
                    const auto& scenario = view->GetScenario(s);
                    add(scenario, scenario.GetName(), {},
                        EntityAddress(owner.view, s, kNo, kNo, kNo, kNo));
                }
            }
            break;
        case Hideable::Company:
            if (const auto* scenario = root.FindScenario(owner.view, owner.scenario)) {
                for (int c = 0; c < scenario->GetCompanyCount(); ++c) {
                    const auto& company = scenario->GetCompany(c);
                    add(company, company.GetName(), {},
                        EntityAddress(owner.view, owner.scenario, c, kNo, kNo, kNo));
                }
            }
            break;
        case Hideable::Year:
            if (const auto* company = root.FindCompany(owner.view, owner.scenario, owner.company)) {
                for (int y = 0; y < company->GetYearCount(); ++y) {
                    const auto& year = company->GetYear(y);
                    add(year, YearName(year), {},
                        EntityAddress(owner.view, owner.scenario, owner.company, y, kNo, kNo));
                }
            }
            break;
        case Hideable::Graph:
            // The graphs are addressed through the first year.
            if (const auto* year = root.FindYear(owner.view, owner.scenario, owner.company, 0)) {
                for (int g = 0; g < year->GetGraphCount(); ++g) {
                    const auto& graph = year->GetGraph(g);
                    // The year stays at NoIndex, which KindOf still reads as a graph because of
                    // the last field, and Exists then looks the graph up in the first year.
                    add(graph, graph.GetName(), {},
                        EntityAddress(owner.view, owner.scenario, owner.company, kNo, kNo, kNo, g));
                }
            }
            break;
        case Hideable::Item:
            // Rows belong to one year, so an owner without a year has none to list.
            if (owner.year == kNo) break;
            if (const auto* year =
                    root.FindYear(owner.view, owner.scenario, owner.company, owner.year)) {
                // Rows come out grouped by type, then by position in their table. The loop depends
                // on the type constants from Income to Loan being consecutive; notes have their
                // own case.
                for (int type = Item::Income; type <= Item::Loan; ++type) {
                    const auto& rows = year->Items(type);
                    for (int i = 0; i < rows.Count(); ++i) {
                        const auto& row = rows.At(i);
                        add(row, row.GetName(), Item::TypeName(type),
                            EntityAddress(owner.view, owner.scenario, owner.company, owner.year,
                                          type, i));
                    }
                }
            }
            break;
        case Hideable::Note:
            if (owner.year == kNo) break;
            if (const auto* year =
                    root.FindYear(owner.view, owner.scenario, owner.company, owner.year)) {
                const auto& notes = year->Items(Item::Note);
                for (int i = 0; i < notes.Count(); ++i) {
                    add(notes.At(i), notes.At(i).GetName(), Item::TypeName(Item::Note),
                        EntityAddress(owner.view, owner.scenario, owner.company, owner.year,
                                      Item::Note, i));
                }
            }
            break;
    }
    return entries;
}

EditResult UnhideEntity::Apply(Document& document) const {
    const auto& root = document.Root();
    places_.clear();
    if (!Exists(root, entity_)) {
        EditResult result;
        result.ok = false;
        result.messages.push_back(FailureMessage());
        return result;
    }
    // The groups come from UnhideGroups, not HideGroups, so the same scope can reach fewer places
    // than it did when hiding.
    const ScopeGroups applying = UnhideGroups(document.GetEdition(), KindOf(entity_));
    places_ = ScopePlaces(root, entity_, scope_, applying);
    EditResult result;
    // False when all the places were shown already; the edit still succeeds.
    result.changed = SetHiddenAt(root, places_, false);
    return result;
}

bool UnhideEntries::Enabled(const Document& document, Hideable kind, const EntityAddress& owner) {
    return !HiddenEntries(document.Root(), kind, owner).empty();
}

EditResult UnhideEntries::Apply(Document& document) const {
    EditResult result;
    // Only Advanced takes several entries at once; the other editions need exactly one position.
    const bool several = document.GetEdition() == Edition::Advanced;
    if (positions_.empty() || (!several && positions_.size() != 1)) {
        result.ok = false;
        return result;
    }
    std::vector<int> positions = positions_;
    // Ascending order is what makes the shift below right: the entries unhidden earlier then all
    // stood ahead of the current one.
    std::sort(positions.begin(), positions.end());
    int unhidden = 0;
    for (const int position : positions) {
        // Read again on each pass, because the entry unhidden before has dropped out of the list.
        const auto entries = HiddenEntries(document.Root(), kind_, owner_);
        // Every entry unhidden so far stood ahead of this one in the list.
        const int k = position - unhidden;
        // A position outside the list ends the run. Flags cleared in earlier passes are not set
        // again here, and changed still reports them.
        if (k < 0 || k >= static_cast<int>(entries.size())) {
            result.ok = false;
            result.messages.push_back(FailureMessage());
            return result;
        }
        // Each entry goes through the single edit with the same scope, so its flag may also be
        // cleared in other places. Those lie under other owners, and this list still shrinks by
        // just one.
        const EditResult one =
            UnhideEntity(entries[static_cast<size_t>(k)].address, scope_).Apply(document);
        result.changed = result.changed || one.changed;
        // The messages of the failed entry become those of the whole edit.
        if (!one.ok) {
            result.ok = false;
            result.messages = one.messages;
            return result;
        }
        ++unhidden;
    }
    return result;
}

}  // namespace Doc
