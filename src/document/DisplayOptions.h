#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "document/Edit.h"
#include "model/EntityAddress.h"

namespace Database {
class CPERT;
class CYear;
}  // namespace Database

namespace Doc {

using Database::EntityAddress;

// A switch over the years of a scope: no year seen yet, off in every year, on in every year, or
// mixed (the indeterminate state of a three-state box).
enum TriState : std::int32_t { kUnseen = -1, kOff = 0, kOn = 1, kMixed = 2 };

// Merges one year's switch into a field: the first year sets it, a differing year makes it mixed.
void MergeSwitch(std::int32_t& field, bool value);
// A click on a three-state box: off and mixed become on, on becomes off (unseen stays).
void ClickSwitch(std::int32_t& field);

// The four scope boxes of the Advanced display options, in their nesting order.
enum class ScopeBox { View = 0, Scenario = 1, Company = 2, Year = 3 };

// The entry chosen in each scope box: 0 is "(All)"; views and years follow from entry 1 (index
// entry - 1), scenarios and companies from entry 1 with the combined scenario and the
// consolidated company (index entry - 2). An entry that names nothing (no selection) reaches no
// year.
using DisplayScope = std::array<int, 4>;

// The years a scope reaches, nesting view, scenario, company and year; a level on "(All)" runs
// from its first index (scenarios and companies from the combined and consolidated one) until
// the model has no more.
std::vector<Database::CYear*> ScopeYears(const Database::CPERT& root, const DisplayScope& scope);

// The default caption of derived line i (0..5).
std::string DefaultDerivedCaption(int i);

// The values of the Advanced display options over a scope. Months are indexed by kind (0
// actual, 1 expected, 2 variance) and dialog column j, which stands for calendar month
// (s + n + j) mod 12 with s and n the start month and month count of the first year of view 0
// (combined scenario, consolidated company).
struct DisplayOptionValues {
    std::int32_t exclusive = kUnseen;
    std::int32_t inclusive = kUnseen;
    std::int32_t brackets = kUnseen;
    std::int32_t cents = kUnseen;
    std::int32_t includeHidden = kUnseen;
    std::array<std::array<std::int32_t, 12>, 3> months{};
    std::array<std::int32_t, 3> totals{};       // by kind
    std::array<std::int32_t, 3> percentages{};  // by kind
    std::array<std::string, 6> captions;
    std::array<std::int32_t, 6> captionOptions{};  // 0 "Auto", 1 "Show", 2 "Hide"
    std::array<std::int32_t, 6> append{};          // 0 or 1
    int firstMonth = 0;                            // s + n: calendar month of dialog column 0
};

// Writes the values into the document: the tax mode when the pair is decided, the six derived
// captions of every year, and every switch that is not mixed into each year of the scope.
// Always a change (the options dialog applies after every click).
class ApplyDisplayOptions final : public Edit {
  public:
    ApplyDisplayOptions(DisplayOptionValues values, const DisplayScope& scope)
        : values_(std::move(values)), scope_(scope) {}
    std::string Name() const override { return "Display Options"; }
    EditResult Apply(Document& document) const override;
    // The years' own values and their caption rows, unless the tax mode changes (every amount).
    std::optional<StructureScope> Structure(const Document& document) const override;

  private:
    DisplayOptionValues values_;
    DisplayScope scope_;
};

// The state of the Advanced display options: the scope boxes, the merged values of the years
// in scope, and the clicks that change them. Every change is applied at once through the
// document; nothing is pending.
class AdvancedDisplayOptions final {
  public:
    // position: the sheet's position when the options were opened; the boxes start on it.
    AdvancedDisplayOptions(Document& document, const EntityAddress& position);

    // False when the forecast has no first year of view 0 (the options cannot open).
    bool Load();

    // The entries of a box: "(All)" then the names in order (hidden ones too), the combined
    // scenario and consolidated company first in their boxes.
    std::vector<std::string> Entries(ScopeBox box) const;
    const DisplayScope& Scope() const { return scope_; }
    // Chooses an entry of a box and loads the values of the new scope. Returns the position the
    // sheet moves to: the chosen indexes, the opening position's for boxes on "(All)".
    EntityAddress Choose(ScopeBox box, int entry);

    const DisplayOptionValues& Values() const { return values_; }
    // The full month names of the grid rows, in dialog-column order.
    std::array<std::string, 12> MonthNames() const;
    // A grid box can change only when some year of the scope covers its month.
    bool MonthEnabled(int kind, int column) const;

    // The clicks; each applies.
    EditResult ClickBrackets() { return Click(values_.brackets); }
    EditResult ClickCents() { return Click(values_.cents); }
    EditResult ClickIncludeHidden() { return Click(values_.includeHidden); }
    EditResult ClickMonth(int kind, int column);
    EditResult ClickTotal(int kind);
    EditResult ClickPercentage(int kind);
    EditResult ClickInclusive();
    EditResult ClickExclusive();
    // Select All (on) or Unselect All of a kind: every enabled month box, the total and the
    // percentage.
    EditResult SelectAll(int kind, bool on);
    EditResult SetCaption(int i, const std::string& text);
    EditResult SetCaptionOption(int i, int option);
    EditResult SetAppend(int i, bool append);
    EditResult ResetCaption(int i);

    // Writes the values into the document (see ApplyDisplayOptions).
    EditResult Apply();

  private:
    EditResult Click(std::int32_t& field);

    Document& document_;
    EntityAddress position_;
    DisplayScope scope_{};
    DisplayOptionValues values_;
};

// The Standard and Basic display options: three document flags and the tax choice, written on
// OK only.
struct SimpleDisplayOptions {
    bool brackets = true;
    bool cents = true;
    bool percentageColumn = true;
    int taxChoice = 1;  // 0 inclusive, 1 exclusive

    static SimpleDisplayOptions From(const Database::CPERT& root);
    // The two tax choices: the name of the document's first tax setup and " Inclusive" or
    // " Exclusive"; "Tax" in place of the name when there is no tax setup.
    static std::array<std::string, 2> TaxChoices(const Database::CPERT& root);
};

// OK of the Standard and Basic display options: the tax mode (converting the stored amounts
// when it changes) and the three flags. Always a change.
class SetSimpleDisplayOptions final : public Edit {
  public:
    explicit SetSimpleDisplayOptions(const SimpleDisplayOptions& options) : options_(options) {}
    std::string Name() const override { return "Display Options"; }
    EditResult Apply(Document& document) const override;
    // The forecast's own flags, unless the tax mode changes (every amount).
    std::optional<StructureScope> Structure(const Document& document) const override;

  private:
    SimpleDisplayOptions options_;
};

}  // namespace Doc
