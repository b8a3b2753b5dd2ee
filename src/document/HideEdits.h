#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "document/Edit.h"
#include "model/EntityAddress.h"
#include "model/Names.h"

namespace Database {
class CPERT;
}

namespace Doc {

using Database::EntityAddress;

// What a hide or an unhide acts on: the deepest field an address gives decides (a note when it
// gives the note type, a row for any other type, else a graph, a year, a company, a scenario, a
// view).
enum class Hideable : int { View, Scenario, Company, Year, Graph, Item, Note };
Hideable KindOf(const EntityAddress& entity);
// The kind as a change names it: "View", "Scenario", "Company", "Year", "Graph", "Item", "Note".
std::string KindName(Hideable kind);

// The levels of a Hide For or Unhide scope, outermost first: the dialogs' radio groups "Views",
// "Scenarios", "Companies" and "Years".
enum class ScopeLevel : int { Views = 0, Scenarios = 1, Companies = 2, Years = 3 };
inline constexpr int kScopeLevelCount = 4;
inline constexpr std::array<ScopeLevel, kScopeLevelCount> kScopeLevels = {
    ScopeLevel::Views, ScopeLevel::Scenarios, ScopeLevel::Companies, ScopeLevel::Years};

// A group's radio pair: "All" (0) or "Current" (1).
enum class ScopeChoice : int { All = 0, Current = 1 };

// One flag per scope level.
using ScopeGroups = std::array<bool, kScopeLevelCount>;

// The choice of every level; a level whose group does not apply acts as Current.
struct HideScope {
    std::array<ScopeChoice, kScopeLevelCount> choice{ScopeChoice::Current, ScopeChoice::Current,
                                                     ScopeChoice::Current, ScopeChoice::Current};
    ScopeChoice& operator[](ScopeLevel level) { return choice[static_cast<size_t>(level)]; }
    ScopeChoice operator[](ScopeLevel level) const { return choice[static_cast<size_t>(level)]; }
    bool operator==(const HideScope&) const = default;
};

// The groups a dialog of the edition shows: Basic Years; Standard Scenarios, Companies and Years;
// Advanced all four.
ScopeGroups ShownGroups(Database::Edition edition);
// The groups that apply when hiding the entity at the address (among those shown): Views when
// it names a scenario, Scenarios when it names a company, Companies when it names a year or a
// graph, Years when it names a row type.
ScopeGroups HideGroups(Database::Edition edition, const EntityAddress& entity);
// The groups the Unhide dialog enables for a kind (among those shown): none for views and
// scenarios, Scenarios for companies, Scenarios and Companies for years and graphs, every group
// for rows.
ScopeGroups UnhideGroups(Database::Edition edition, Hideable kind);

// Every place the scope reaches from the entity at the address, in run order: views, then
// scenarios, then companies, then years, outermost first. A level whose group applies and is set
// to All runs through its indexes from the first (-1 for scenarios and companies: the combined
// scenario and the consolidated company) until the level has no entry at an index; any other
// level keeps the address's own index. Only places where the entity exists are listed.
std::vector<EntityAddress> ScopePlaces(const Database::CPERT& root, const EntityAddress& entity,
                                       const HideScope& scope, const ScopeGroups& applying);

// The next entity of the same level as the one at the address (a view, scenario, company, year
// or graph) that exists and is not hidden: searching forwards first, then backwards. None when
// there is no such entity.
std::optional<int> NextShown(const Database::CPERT& root, const EntityAddress& entity);

// Hides an entity or a row in the places of the scope chosen in the Hide For dialog. Hiding an
// entity (not a row) in the Advanced edition moves the selection to the next shown entity of its
// level (NextShown); the selection stays when there is none.
class HideEntity final : public Edit {
  public:
    HideEntity(const EntityAddress& entity, const HideScope& scope)
        : entity_(entity), scope_(scope) {}

    // The enable rule of the Hide commands for the entity the view's position names: it exists
    // and is not hidden; a row is of an editable type (Doc::IsEditableType); a scenario or a
    // company is a user's (index 0 or more).
    static bool Enabled(const Document& document, const EntityAddress& entity);

    std::string Name() const override { return "Hide"; }
    std::string ChangeName(const Document&) const override {
        return "Hide " + KindName(KindOf(entity_));
    }
    // Not ok (no change) when the entity does not exist; changed when a flag was set.
    EditResult Apply(Document& document) const override;
    // The row, or the years' or companies' own values (not a view or a scenario).
    std::optional<StructureScope> Structure(const Document& document) const override;
    // The places the last Apply hid the entity in (hidden before included).
    const std::vector<EntityAddress>& Places() const { return places_; }

  private:
    EntityAddress entity_;
    HideScope scope_;
    mutable std::vector<EntityAddress> places_;
};

// One entry of the Unhide dialog's list: the name ("Item" column), the type's name for a row
// ("Type" column, empty otherwise) and the hidden entity's address.
struct UnhideEntry {
    std::string name;
    std::string type;
    EntityAddress address;
    bool operator==(const UnhideEntry&) const = default;
};

// The hidden entities of a kind in enumeration order, below the owner: the views of the forecast;
// the user scenarios of view (v); the user companies of (v, s); the years, or the graphs, of
// (v, s, c); the rows of types 0 to 10 of year (v, s, c, y) in type order; the notes of year
// (v, s, c, y) by their numbers (type "Note"). An entry's position
// in this list identifies it. Empty when the owner does not exist.
std::vector<UnhideEntry> HiddenEntries(const Database::CPERT& root, Hideable kind,
                                       const EntityAddress& owner);

// Unhides the entity at the address, and for every level whose group applies (UnhideGroups) and
// is set to All, the same entity in every place of that scope.
class UnhideEntity final : public Edit {
  public:
    UnhideEntity(const EntityAddress& entity, const HideScope& scope)
        : entity_(entity), scope_(scope) {}

    std::string Name() const override { return "Unhide"; }
    std::string ChangeName(const Document&) const override {
        return "Unhide " + KindName(KindOf(entity_));
    }
    Message FailureMessage() const override { return {"Error", "Failed to Unhide item"}; }
    // Not ok (with the failure message) when the entity does not exist at its address.
    EditResult Apply(Document& document) const override;
    std::optional<StructureScope> Structure(const Document& document) const override;
    const std::vector<EntityAddress>& Places() const { return places_; }

  private:
    EntityAddress entity_;
    HideScope scope_;
    mutable std::vector<EntityAddress> places_;
};

// The Unhide dialog's run over the entries selected in its list (positions in HiddenEntries of
// the owner, in list order). The Basic and Standard editions act only on exactly one entry. Each
// unhide removes one hidden entity ahead of the later entries, so an entry is found at its list
// position minus the number already unhidden in the run. The run stops at the first entry that
// cannot be found ("Failed to Unhide item").
class UnhideEntries final : public Edit {
  public:
    UnhideEntries(Hideable kind, const EntityAddress& owner, std::vector<int> positions,
                  const HideScope& scope)
        : kind_(kind), owner_(owner), positions_(std::move(positions)), scope_(scope) {}

    // The enable rule of the Unhide commands: the owner has a hidden entity of the kind.
    static bool Enabled(const Document& document, Hideable kind, const EntityAddress& owner);

    std::string Name() const override { return "Unhide"; }
    std::string ChangeName(const Document&) const override { return "Unhide " + KindName(kind_); }
    Message FailureMessage() const override { return {"Error", "Failed to Unhide item"}; }
    // Not ok (no change, no message) when no entry is chosen, or more than one outside the
    // Advanced edition.
    EditResult Apply(Document& document) const override;
    // The rows chosen, or the years' or companies' own values.
    std::optional<StructureScope> Structure(const Document& document) const override;

  private:
    Hideable kind_;
    EntityAddress owner_;
    std::vector<int> positions_;
    HideScope scope_;
};

}  // namespace Doc
