/*
 * Changes two kinds of display state in one year: the expand state of a heading and the visibility
 * of a value column. Both edits look the year up by its address, find where the value is stored
 * and compare before they write, so that the result's changed tells whether the value differed. A
 * lookup that finds nothing ends in Refused, ahead of any write. Scope names the year that Apply
 * writes, so both have to work from the same address.
 */
#include "document/SheetEdits.h"

#include "document/Document.h"
#include "model/PERT.h"

namespace Doc {

namespace {

EditResult Refused() {
    EditResult result;
    result.ok = false;
    return result;
}

// The switch of a column in a year's settings, or nullptr when there is none.
bool* ColumnSwitch(Database::CYear& year, int group, int kind) {
    if (kind < 0 || kind > 2) return nullptr;
    auto& d = year.display;
    // A month group must lie within the year's own months: with 6 months, groups 6 to 11 get
    // nullptr while 12 and 13 still have switches. The switches are stored by calendar month,
    // hence the conversion of the position.
    if (group >= 0 && group < year.months && group < 12) {
        const auto m = static_cast<size_t>(year.CalendarMonth(group));
        return kind == 0   ? &d.actualShown[m]
               : kind == 1 ? &d.expectedShown[m]
                           : &d.varianceShown[m];
    }
    if (group == 12)
        return kind == 0 ? &d.actualTotal : kind == 1 ? &d.expectedTotal : &d.varianceTotal;
    if (group == 13)
        return kind == 0   ? &d.actualPercentage
               : kind == 1 ? &d.expectedPercentage
                           : &d.variancePercentage;
    return nullptr;
}

// Hands out a changeable year even for a const document, so a caller that only reads, such as
// Shown, must not write through it.
Database::CYear* YearAt(const Document& document, const EntityAddress& a) {
    return document.Root().FindYear(a.view, a.scenario, a.company, a.year);
}

}  // namespace

SetExpandState SetExpandState::Section(const EntityAddress& year, int section, std::int32_t state) {
    EntityAddress at = year;
    // Cleared so that the address names the year alone; the section number then says which heading
    // is meant.
    at.type = at.item = EntityAddress::NoIndex;
    at.graph = EntityAddress::NoIndex;
    return SetExpandState(at, section, state);
}

SetExpandState SetExpandState::Item(const EntityAddress& item, std::int32_t state) {
    return SetExpandState(item, -1, state);
}

std::string SetExpandState::Name() const {
    return state_ == 0 || state_ == 2 ? "Collapse" : "Expand";
}

namespace {

std::optional<std::vector<YearPosition>> OneYear(const Document& document,
                                                 const EntityAddress& at) {
    // A missing year gives an empty list, not nullopt.
    if (document.Root().FindYear(at.view, at.scenario, at.company, at.year) == nullptr)
        return std::vector<YearPosition>{};
    return std::vector<YearPosition>{{at.view, at.scenario, at.company, at.year}};
}

}  // namespace

std::optional<std::vector<YearPosition>> SetExpandState::Scope(const Document& document) const {
    return OneYear(document, at_);
}

std::optional<std::vector<YearPosition>> SetColumnShown::Scope(const Document& document) const {
    return OneYear(document, year_);
}

EditResult SetExpandState::Apply(Document& document) const {
    Database::CYear* year = YearAt(document, at_);
    if (year == nullptr || state_ < 0 || state_ > 3) return Refused();
    EditResult result;
    if (section_ >= 0) {
        const int old = year->GetSectionExpandState(section_);
        // A negative state means the year keeps none for this section, so nothing is stored.
        if (old < 0) return Refused();
        result.changed = old != state_;
        year->SetSectionExpandState(section_, state_);
        return result;
    }
    std::int32_t* stored = nullptr;
    {
        Item::CBaseItem* item = year->FindItem(at_.type, at_.item);
        if (auto* tax = Item::As<Item::CTaxSum>(item)) {
            stored = &tax->expanded;
        } else if (auto* loan = Item::As<Item::CLoan>(item)) {
            stored = &loan->expanded;
        } else {
            return Refused();
        }
    }
    result.changed = *stored != state_;
    *stored = state_;
    return result;
}

EditResult SetColumnShown::Apply(Document& document) const {
    Database::CYear* year = YearAt(document, year_);
    bool* shown = year != nullptr ? ColumnSwitch(*year, group_, kind_) : nullptr;
    if (shown == nullptr) return Refused();
    EditResult result;
    result.changed = *shown != shown_;
    *shown = shown_;
    return result;
}

bool SetColumnShown::Shown(const Document& document, const EntityAddress& year, int group,
                           int kind) {
    Database::CYear* y = YearAt(document, year);
    const bool* shown = y != nullptr ? ColumnSwitch(*y, group, kind) : nullptr;
    return shown != nullptr && *shown;
}

}  // namespace Doc
