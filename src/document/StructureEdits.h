#pragma once

#include "document/Edit.h"
#include "model/EntityAddress.h"

namespace Doc {

using Database::EntityAddress;
using Database::Level;

// Removes the view, scenario, company, year or graph at the position's field of the level
// ("Remove Company"). Removing the last but one user scenario (company, view) hides the combined
// scenario (the consolidated company, the only view). Afterwards the view shows the first entity
// of the level (the first year after a graph).
class RemoveEntity final : public Edit {
  public:
    RemoveEntity(Level level, const EntityAddress& position) : level_(level), position_(position) {}

    // The enable rule of the command for the view's position.
    static bool Enabled(const Document& document, Level level, const EntityAddress& position);

    std::string Name() const override;
    // "Delete Company": as its question asks.
    std::string ChangeName(const Document& document) const override;
    std::string Question() const override;
    Message FailureMessage() const override { return {"Error", "Failed to Delete"}; }
    EditResult Apply(Document& document) const override;

  private:
    Level level_;
    EntityAddress position_;
};

// Reorders an entity after a drag and drop: a row behind the row it is dropped on (to the front
// when dropped on a type above, behind the last of its type when dropped on one below), a graph
// behind a graph, a company, scenario or view behind one of its kind. A combination that moves
// nothing is not ok and changes nothing (no message); a failing root operation gives "Failed to
// Move".
class MoveEntity final : public Edit {
  public:
    MoveEntity(const EntityAddress& source, const EntityAddress& target)
        : source_(source), target_(target) {}

    std::string Name() const override { return "Move"; }
    // "Move Item", "Move Company".
    std::string ChangeName(const Document& document) const override;
    Message FailureMessage() const override { return {"Error", "Failed to Move"}; }
    EditResult Apply(Document& document) const override;
    // A row: its type's rows between its place and the new one, the notes and the companies'
    // matchings (not a tax row, which moves a slot of every row); a graph: the years' own values.
    std::optional<StructureScope> Structure(const Document& document) const override;

  private:
    EntityAddress source_;
    EntityAddress target_;
};

}  // namespace Doc
