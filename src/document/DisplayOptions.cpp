/*
 * Reads the display switches of a range of years into one set of dialog values, and writes changed
 * values back as document edits. The Advanced dialog holds a scope of four boxes and a values_
 * set: Load merges the years in scope into it, each click changes a field and sends the complete
 * set through ApplyDisplayOptions. Fields on which the years disagree are mixed and leave those
 * years alone when written. Captions and the tax mode are the exception, as they go through the
 * root and are not limited to the scope. The Standard and Basic options are a smaller set kept on
 * the root.
 */
#include "document/DisplayOptions.h"

#include "document/Document.h"
#include "model/Money.h"
#include "model/Names.h"
#include "model/PERT.h"

namespace Doc {

using Database::CPERT;
using Database::CYear;
// Fills the type and item of an address that names no more than a year.
constexpr int kNo = EntityAddress::NoIndex;

namespace {

// The fifth caption ends in a space because tax names can be joined straight onto it: with taxes
// "A" and "B" it reads "NET MOVEMENT BEFORE A/B".
constexpr std::array<const char*, 6> kDefaultCaptions = {
    "GROSS SURPLUS", "NET SURPLUS BEFORE INTEREST", "NET SURPLUS BEFORE OTHER INCOME",
    "NET SURPLUS",   "NET MOVEMENT BEFORE ",        "NET CASH MOVEMENT"};

// A year is listed by its name, or by its number while it has none (a single space), as the
// other dialogs list it.
std::string YearEntry(const CYear& year) {
    const std::string& name = year.GetName();
    // An empty name counts as blank too, since no character other than a space is found in it.
    if (name.find_first_not_of(' ') == std::string::npos) return std::to_string(year.year);
    return name;
}

// Gives 0 to 11 for negative values as well, where the plain remainder would be negative: -1
// becomes 11.
int Mod12(int value) {
    return ((value % 12) + 12) % 12;
}

// The first index of a level on "(All)": scenarios and companies start with the combined
// scenario and the consolidated company.
int FirstIndex(ScopeBox box) {
    return box == ScopeBox::Scenario || box == ScopeBox::Company ? -1 : 0;
}

// The index an entry names (meaningless for entry 0, "(All)").
int IndexOf(ScopeBox box, int entry) {
    // Entry 1 is the first real one: it names view or year 0, but scenario or company -1, whose
    // index 0 is entry 2.
    return entry - 1 + FirstIndex(box);
}

// The indexes of a level that exist, through exists(index).
template <class Exists>
std::vector<int> Indexes(const DisplayScope& scope, ScopeBox box, Exists&& exists) {
    // Entry 0 collects indexes until the first that does not exist, so a level must be numbered
    // without gaps. Another entry gives its one index, or an empty list when that index does not
    // exist under the parent being visited.
    std::vector<int> found;
    const int entry = scope[static_cast<size_t>(box)];
    if (entry == 0) {
        for (int i = FirstIndex(box); exists(i); ++i)
            found.push_back(i);
    } else if (entry > 0 && exists(IndexOf(box, entry))) {
        found.push_back(IndexOf(box, entry));
    }
    return found;
}

// The month switch of a kind for a calendar month.
template <class D>
auto& MonthSwitch(D& d, int kind, int month) {
    // Kinds are 0 actual, 1 expected and 2 variance; other values fall through to variance, so
    // callers check the range first. Returning a reference lets one helper serve both reading a
    // const display in Load and writing in Apply.
    const auto m = static_cast<size_t>(month);
    return kind == 0 ? d.actualShown[m] : kind == 1 ? d.expectedShown[m] : d.varianceShown[m];
}
template <class D>
auto& TotalSwitch(D& d, int kind) {
    return kind == 0 ? d.actualTotal : kind == 1 ? d.expectedTotal : d.varianceTotal;
}
template <class D>
auto& PercentageSwitch(D& d, int kind) {
    return kind == 0 ? d.actualPercentage : kind == 1 ? d.expectedPercentage : d.variancePercentage;
}

// Writes a decided value (0 or 1) into a switch; leaves it for mixed or unseen.
void Write(bool& target, std::int32_t value) {
    // This is what keeps an edit from flattening differences: a switch shown as mixed goes back to
    // each year as it was.
    if (value == kOff || value == kOn) target = value == kOn;
}

// Calls f(kind, column, calendar month) for every month of a year.
template <class F>
void ForEachMonth(const CYear& year, int firstMonth, F&& f) {
    // The added 12 keeps a non-negative for the remainder taken below. With startMonth 3, twelve
    // months and firstMonth 3, a runs from 15 to 26; a = 21 is column 6 and calendar month 9. Load
    // and Apply must pass the same firstMonth, or a switch would return to another month.
    for (int a = year.startMonth + 12; a < year.startMonth + 12 + year.months; ++a) {
        const int column = Mod12(a - firstMonth);
        for (int kind = 0; kind < 3; ++kind)
            f(kind, column, a % 12);
    }
}

}  // namespace

// The first year sets the field, and a later one that differs makes it mixed, which no further
// year can undo. On, on, off therefore ends as mixed.
void MergeSwitch(std::int32_t& field, bool value) {
    const std::int32_t v = value ? kOn : kOff;
    if (field == kUnseen) {
        field = v;
    } else if ((field == kOff || field == kOn) && field != v) {
        field = kMixed;
    }
}

// Mixed goes to on, so a click always settles it; an unseen switch stays unseen because no year in
// scope has it.
void ClickSwitch(std::int32_t& field) {
    if (field == kOn) {
        field = kOff;
    } else if (field == kOff || field == kMixed) {
        field = kOn;
    }
}

// Each level is searched under the parent indexes already fixed, so a scenario or company missing
// from one view just contributes no years there. The result can be empty, and the pointers refer
// to years the root keeps.
std::vector<CYear*> ScopeYears(const CPERT& root, const DisplayScope& scope) {
    std::vector<CYear*> years;
    for (const int v :
         Indexes(scope, ScopeBox::View, [&](int i) { return root.FindView(i) != nullptr; })) {
        for (const int s : Indexes(scope, ScopeBox::Scenario,
                                   [&](int i) { return root.FindScenario(v, i) != nullptr; })) {
            for (const int c : Indexes(scope, ScopeBox::Company, [&](int i) {
                     return root.FindCompany(v, s, i) != nullptr;
                 })) {
                for (const int y : Indexes(scope, ScopeBox::Year, [&](int i) {
                         return root.FindYear(v, s, c, i) != nullptr;
                     }))
                    years.push_back(root.FindYear(v, s, c, y));
            }
        }
    }
    return years;
}

// The switch of the tax mode refused for a view whose amounts would leave the range of figures.
static Message TaxModeRefusedMessage() {
    return {"Quorvel", std::string(Database::kFiguresTooLarge) +
                           " The amounts were not converted and the tax mode was kept."};
}

// An index outside 0 to 5 gives an empty string, which ResetCaption relies on when it passes the
// index on unchecked.
std::string DefaultDerivedCaption(int i) {
    return i >= 0 && i < 6 ? kDefaultCaptions[static_cast<size_t>(i)] : "";
}

namespace {

// Some view is not in this tax mode: switching converts its amounts.
bool ModeChanges(const CPERT& root, int mode) {
    // One view in the other mode is enough. Mode 1 is tax exclusive and mode 0 inclusive, as the
    // callers pass them.
    for (int v = 0; v < root.GetViewCount(); ++v)
        if (root.GetView(v).taxMode != mode) return true;
    return false;
}

// Switching the tax mode converts the amounts of every row that holds them (the rows up to the
// loans) and writes the mode into every year's own values; the views' modes follow the years'.
void TouchTaxModeSwitch(StructureScope& scope) {
    scope.years = true;
    // Relies on the item types being numbered from 0 with Loan as the last that holds amounts.
    for (int type = 0; type <= Item::Loan; ++type)
        scope.Touch(type, 0);
}

}  // namespace

// Tells ahead of Apply what the edit will alter, so the two must agree: a field that Apply starts
// writing needs its place here as well. Years are always included, because the switches live on
// them.
std::optional<StructureScope> ApplyDisplayOptions::Structure(const Document& document) const {
    const CPERT& root = document.Root();
    StructureScope scope;
    scope.years = true;
    // With both boxes mixed neither test holds, and the tax mode stays out of the scope, just as
    // Apply then leaves it alone.
    if ((values_.exclusive == kOn && ModeChanges(root, 1)) ||
        (values_.inclusive == kOn && ModeChanges(root, 0)))
        TouchTaxModeSwitch(scope);
    // The caption rows are written again from the captions: they change only with them (or
    // where they do not read as the captions give them).
    bool captions = false;
    ForEachCompany(root, [&](const YearPosition&, const Database::CCompany& company) {
        for (const auto& year : company.years) {
            // Rebuilds the caption row as it should read, joining the year's tax names with a
            // slash, to compare it with the name the row has now.
            std::string taxNames;
            for (const auto& tax : year->Items(Item::Tax))
                taxNames += (taxNames.empty() ? "" : "/") + tax->Name();
            // The search ends at the first difference, since one is enough to touch the Total
            // rows.
            for (size_t i = 0; i < 6 && !captions; ++i) {
                const auto* row = year->FindItem(Item::Total, Item::kDerivedCaptionRows[i]);
                const std::string text =
                    year->captions[i] + (year->captionAppendTax[i] ? taxNames : "");
                // A missing row is not a difference; its caption, option and append flag are still
                // compared with the new values.
                captions = year->captions[i] != values_.captions[i] ||
                           year->captionOptions[i] != values_.captionOptions[i] ||
                           year->captionAppendTax[i] != (values_.append[i] != 0) ||
                           (row != nullptr && row->Name() != text);
            }
        }
    });
    if (captions) scope.Touch(Item::Total, 0);
    return scope;
}

std::optional<StructureScope> SetSimpleDisplayOptions::Structure(const Document& document) const {
    StructureScope scope;
    // The brackets, cents and percentage column are kept on the root, so it is included even when
    // the tax mode stays.
    scope.root = true;
    if (ModeChanges(document.Root(), options_.taxChoice != 0 ? 1 : 0)) TouchTaxModeSwitch(scope);
    return scope;
}

EditResult ApplyDisplayOptions::Apply(Document& document) const {
    CPERT& root = document.Root();
    const auto& v = values_;
    // A view whose amounts would leave the range of figures keeps its mode: the user is told.
    int converted = 0;
    // At most one of the two calls runs, and none for a mixed pair. A result other than zero
    // brings the refusal message, while the captions and switches below are still written.
    if (v.exclusive == kOn) {
        converted = root.SetTaxMode(1);
    } else if (v.inclusive == kOn) {
        converted = root.SetTaxMode(0);
    }
    for (int i = 0; i < 6; ++i) {
        const auto k = static_cast<size_t>(i);
        // Captions go through the root, not through the years in scope, so choosing a single year
        // does not confine a caption to it.
        root.SetCaption(i, v.captions[k]);
        root.SetCaptionOption(i, v.captionOptions[k]);
        root.SetCaptionAppendTax(i, v.append[k] != 0);
    }
    for (CYear* year : ScopeYears(root, scope_)) {
        auto& d = year->display;
        Write(d.brackets, v.brackets);
        Write(d.cents, v.cents);
        Write(d.includeHiddenColumns, v.includeHidden);
        ForEachMonth(*year, v.firstMonth, [&](int kind, int column, int month) {
            Write(MonthSwitch(d, kind, month),
                  v.months[static_cast<size_t>(kind)][static_cast<size_t>(column)]);
        });
        for (int kind = 0; kind < 3; ++kind) {
            Write(TotalSwitch(d, kind), v.totals[static_cast<size_t>(kind)]);
            Write(PercentageSwitch(d, kind), v.percentages[static_cast<size_t>(kind)]);
        }
    }
    EditResult result;
    // Reported as changed even when every value equals the one before; there is no comparison
    // here.
    result.changed = true;
    if (converted != 0) result.messages.push_back(TaxModeRefusedMessage());
    return result;
}

// ---- the Advanced options ----

AdvancedDisplayOptions::AdvancedDisplayOptions(Document& document, const EntityAddress& position)
    : document_(document), position_(position) {
    // The boxes start on the position: view + 1, scenario + 2, company + 2, year + 1.
    scope_ = {position.view + 1, position.scenario + 2, position.company + 2, position.year + 1};
}

// Fills a fresh set and moves it into values_ only at the end, so a document without a first year
// returns false and leaves the earlier values in place.
bool AdvancedDisplayOptions::Load() {
    const CPERT& root = document_.Root();
    const CYear* first = root.FindYear(0, -1, -1, 0);
    if (first == nullptr) return false;
    DisplayOptionValues v;
    // Unseen is the starting point MergeSwitch needs; a month still unseen afterwards is one that
    // no year in scope contains, and MonthEnabled turns its box off.
    for (auto& kind : v.months)
        kind.fill(kUnseen);
    v.totals.fill(kUnseen);
    v.percentages.fill(kUnseen);
    // Columns start at the month after the first year's end. For a full year that is its own start
    // month, but a short first year of three months from month 9 gives 12, hence column 0 is month
    // 0, where the next year begins.
    v.firstMonth = Mod12(first->startMonth + first->months);
    const auto years = ScopeYears(root, scope_);
    for (const CYear* year : years) {
        const auto& d = year->display;
        MergeSwitch(v.brackets, d.brackets);
        MergeSwitch(v.cents, d.cents);
        MergeSwitch(v.includeHidden, d.includeHiddenColumns);
        // The two boxes are opposites and are merged as a pair: the first year sets one on and the
        // other off, and a year that disagrees makes both mixed, which later years leave alone.
        if (v.exclusive == kUnseen) {
            v.exclusive = d.taxExclusive ? kOn : kOff;
            v.inclusive = d.taxExclusive ? kOff : kOn;
        } else if ((v.exclusive == kOff || v.exclusive == kOn) &&
                   v.exclusive != (d.taxExclusive ? kOn : kOff)) {
            v.exclusive = v.inclusive = kMixed;
        }
        ForEachMonth(*year, v.firstMonth, [&](int kind, int column, int month) {
            MergeSwitch(v.months[static_cast<size_t>(kind)][static_cast<size_t>(column)],
                        MonthSwitch(d, kind, month));
        });
        for (int kind = 0; kind < 3; ++kind) {
            MergeSwitch(v.totals[static_cast<size_t>(kind)], TotalSwitch(d, kind));
            MergeSwitch(v.percentages[static_cast<size_t>(kind)], PercentageSwitch(d, kind));
        }
        for (size_t i = 0; i < 6; ++i) {
            // The first caption that is not empty is kept, while options and append flags are
            // taken anew from each year.
            if (v.captions[i].empty()) v.captions[i] = year->captions[i];
            v.captionOptions[i] = year->captionOptions[i];
            v.append[i] = year->captionAppendTax[i] ? 1 : 0;
        }
    }
    // The captions belong to every year of the document, whatever the scope: a scope that
    // reaches no year shows (and writes back) those of the first year rather than blank ones.
    if (years.empty()) {
        for (size_t i = 0; i < 6; ++i) {
            v.captions[i] = first->captions[i];
            v.captionOptions[i] = first->captionOptions[i];
            v.append[i] = first->captionAppendTax[i] ? 1 : 0;
        }
    }
    values_ = std::move(v);
    return true;
}

// Each list is read under the current position, and its order gives the entry numbers IndexOf
// expects: "(All)" is 0 and the first existing index is 1. A filter or a sort here would break
// Choose.
std::vector<std::string> AdvancedDisplayOptions::Entries(ScopeBox box) const {
    const CPERT& root = document_.Root();
    std::vector<std::string> entries{"(All)"};
    const EntityAddress& p = position_;
    for (int i = FirstIndex(box);; ++i) {
        const Database::CBase* entity = nullptr;
        switch (box) {
            case ScopeBox::View:
                entity = root.FindView(i);
                break;
            case ScopeBox::Scenario:
                entity = root.FindScenario(p.view, i);
                break;
            case ScopeBox::Company:
                entity = root.FindCompany(p.view, p.scenario, i);
                break;
            case ScopeBox::Year:
                entity = root.FindYear(p.view, p.scenario, p.company, i);
                break;
        }
        if (entity == nullptr) break;
        entries.push_back(box == ScopeBox::Year ? YearEntry(static_cast<const CYear&>(*entity))
                                                : entity->GetName());
    }
    return entries;
}

// Records the box, reloads the values for the new scope and returns the address the choice leads
// to. A box on "(All)" keeps the position's index for its level. Choosing scenario entry 3 gives
// scenario 3 - 1 - 1 = 1.
EntityAddress AdvancedDisplayOptions::Choose(ScopeBox box, int entry) {
    scope_[static_cast<size_t>(box)] = entry;
    const auto index = [&](ScopeBox b, int current) {
        const int e = scope_[static_cast<size_t>(b)];
        return e == 0 ? current : IndexOf(b, e);
    };
    const EntityAddress to(index(ScopeBox::View, position_.view),
                           index(ScopeBox::Scenario, position_.scenario),
                           index(ScopeBox::Company, position_.company),
                           index(ScopeBox::Year, position_.year), kNo, kNo);
    Load();
    return to;
}

std::array<std::string, 12> AdvancedDisplayOptions::MonthNames() const {
    std::array<std::string, 12> names;
    // The columns begin at firstMonth and wrap round: with firstMonth 3, column 9 is month 0.
    for (int j = 0; j < 12; ++j)
        names[static_cast<size_t>(j)] =
            Database::kMonthNames[static_cast<size_t>(Mod12(values_.firstMonth + j))];
    return names;
}

bool AdvancedDisplayOptions::MonthEnabled(int kind, int column) const {
    // The range test must come first, since the values are fixed arrays indexed by kind and
    // column.
    if (kind < 0 || kind > 2 || column < 0 || column > 11) return false;
    return values_.months[static_cast<size_t>(kind)][static_cast<size_t>(column)] != kUnseen;
}

// The field has to be a member of values_, because Apply sends that set and not the reference.
EditResult AdvancedDisplayOptions::Click(std::int32_t& field) {
    ClickSwitch(field);
    return Apply();
}

EditResult AdvancedDisplayOptions::ClickMonth(int kind, int column) {
    // A month outside the scope gives an empty result without applying anything.
    if (!MonthEnabled(kind, column)) return {};
    return Click(values_.months[static_cast<size_t>(kind)][static_cast<size_t>(column)]);
}

EditResult AdvancedDisplayOptions::ClickTotal(int kind) {
    if (kind < 0 || kind > 2) return {};
    return Click(values_.totals[static_cast<size_t>(kind)]);
}

EditResult AdvancedDisplayOptions::ClickPercentage(int kind) {
    if (kind < 0 || kind > 2) return {};
    return Click(values_.percentages[static_cast<size_t>(kind)]);
}

// The pair is set together so that one box is on and the other off. A mixed pair takes the second
// branch and becomes inclusive, which converts the views still in the other mode.
EditResult AdvancedDisplayOptions::ClickInclusive() {
    if (values_.inclusive == kOn) {
        values_.exclusive = kOn;
        values_.inclusive = kOff;
    } else {
        values_.exclusive = kOff;
        values_.inclusive = kOn;
    }
    return Apply();
}

EditResult AdvancedDisplayOptions::ClickExclusive() {
    if (values_.exclusive == kOn) {
        values_.exclusive = kOff;
        values_.inclusive = kOn;
    } else {
        values_.exclusive = kOn;
        values_.inclusive = kOff;
    }
    return Apply();
}

EditResult AdvancedDisplayOptions::SelectAll(int kind, bool on) {
    if (kind < 0 || kind > 2) return {};
    const auto k = static_cast<size_t>(kind);
    for (auto& value : values_.months[k]) {
        // Months no year has stay unseen, which keeps their boxes off; totals and percentages have
        // no such months and are set directly.
        if (value != kUnseen) value = on ? kOn : kOff;
    }
    values_.totals[k] = values_.percentages[k] = on ? kOn : kOff;
    return Apply();
}

EditResult AdvancedDisplayOptions::SetCaption(int i, const std::string& text) {
    if (i < 0 || i > 5) return {};
    // The text is taken as given, even when empty. Apply then sends the other captions again with
    // it.
    values_.captions[static_cast<size_t>(i)] = text;
    return Apply();
}

EditResult AdvancedDisplayOptions::SetCaptionOption(int i, int option) {
    if (i < 0 || i > 5 || option < 0 || option > 2) return {};
    values_.captionOptions[static_cast<size_t>(i)] = option;
    return Apply();
}

EditResult AdvancedDisplayOptions::SetAppend(int i, bool append) {
    if (i < 0 || i > 5) return {};
    values_.append[static_cast<size_t>(i)] = append ? 1 : 0;
    return Apply();
}

EditResult AdvancedDisplayOptions::ResetCaption(int i) {
    // SetCaption turns away an index out of range, so the empty default is not written for one.
    return SetCaption(i, DefaultDerivedCaption(i));
}

EditResult AdvancedDisplayOptions::Apply() {
    // Hands over copies of the whole set and scope. Since Load filled the set from the same scope,
    // fields the user did not touch write back what the years already have, or nothing when mixed.
    return document_.Apply(ApplyDisplayOptions(values_, scope_));
}

// ---- the Standard and Basic options ----

SimpleDisplayOptions SimpleDisplayOptions::From(const CPERT& root) {
    SimpleDisplayOptions options;
    options.brackets = root.GetBrackets() != 0;
    options.cents = root.GetCents() != 0;
    options.percentageColumn = root.GetPercentageColumn() != 0;
    // The first view speaks for the document here, though the views can hold different modes after
    // a refused conversion.
    options.taxChoice = root.GetTaxMode(0) != 0 ? 1 : 0;
    return options;
}

std::array<std::string, 2> SimpleDisplayOptions::TaxChoices(const CPERT& root) {
    const auto* setup = root.FindTaxSetup(0);
    const std::string name = setup != nullptr ? setup->GetName() : "Tax";
    // The order matches taxChoice: 0 is inclusive and 1 exclusive, the same numbers SetTaxMode
    // takes.
    return {name + " Inclusive", name + " Exclusive"};
}

EditResult SetSimpleDisplayOptions::Apply(Document& document) const {
    CPERT& root = document.Root();
    // A refused view does not stop the edit: brackets, cents and the percentage column are still
    // set, and the message is added to a result that counts as changed.
    const int converted = root.SetTaxMode(options_.taxChoice != 0 ? 1 : 0);
    root.SetBrackets(options_.brackets ? 1 : 0);
    root.SetCents(options_.cents ? 1 : 0);
    root.SetPercentageColumn(options_.percentageColumn ? 1 : 0);
    EditResult result;
    result.changed = true;
    if (converted != 0) result.messages.push_back(TaxModeRefusedMessage());
    return result;
}

}  // namespace Doc
