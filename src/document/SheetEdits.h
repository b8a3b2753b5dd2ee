#pragma once

#include <cstdint>
#include <string>

#include "document/Edit.h"
#include "model/EntityAddress.h"

namespace Doc {

using Database::EntityAddress;

// Opens or closes a heading of the Advanced sheet: the expand-box state of one year (the year at
// the address's view, scenario, company and year) that the heading shows. For a section heading
// the year keeps the state (sections 0 to 12 by item type, 14 the further section); for the
// heading of a tax item, an investment or a loan the item keeps it (the address's type and item).
// The states are those of the expand box: 0 and 2 collapsed, 1 and 3 expanded.
class SetExpandState final : public Edit {
  public:
    static SetExpandState Section(const EntityAddress& year, int section, std::int32_t state);
    static SetExpandState Item(const EntityAddress& item, std::int32_t state);

    std::string Name() const override;
    // Not ok (and no change) when the year, section or item is missing or the state is not a
    // box state; changed only when the stored state differs.
    EditResult Apply(Document& document) const override;
    // The one year.
    std::optional<std::vector<YearPosition>> Scope(const Document& document) const override;

  private:
    SetExpandState(const EntityAddress& at, int section, std::int32_t state)
        : at_(at), section_(section), state_(state) {}

    EntityAddress at_;
    int section_;  // -1 for an item's own state
    std::int32_t state_;
};

// Shows or hides one value column of one year of the Advanced sheet, as its column toggle does:
// group 0 to 11 is the fiscal month position (the year's start month + group, as a calendar
// month), 12 the Total and 13 the Percentage group; kind 0 Actual, 1 Expected, 2 Variance.
class SetColumnShown final : public Edit {
  public:
    SetColumnShown(const EntityAddress& year, int group, int kind, bool shown)
        : year_(year), group_(group), kind_(kind), shown_(shown) {}

    std::string Name() const override { return "Column"; }
    // Not ok (and no change) for a missing year or a group or kind out of range (a month group
    // beyond the year's months); changed only when the switch differs.
    EditResult Apply(Document& document) const override;
    // The one year.
    std::optional<std::vector<YearPosition>> Scope(const Document& document) const override;

    // Whether the column is shown now; false for a missing year or column.
    static bool Shown(const Document& document, const EntityAddress& year, int group, int kind);

  private:
    EntityAddress year_;
    int group_;
    int kind_;
    bool shown_;
};

}  // namespace Doc
