#include "document/ItemEditor.h"

#include <algorithm>

#include "document/Document.h"
#include "document/ItemEditorFields.h"
#include "document/NumberText.h"
#include "model/Company.h"
#include "model/PERT.h"

// The item editor's row: opening it, loading it into the boxes, its name, type, hidden flags,
// tax codes and opening balance, and saving and deleting it. The grid, the entry modes, the
// copies and the stepping are in ItemEditorGrid.cpp, ItemEditorModes.cpp, ItemEditorCopies.cpp
// and ItemEditorSteps.cpp.
namespace Doc {

namespace {

using Database::CCompany;
using Database::CPERT;
using Database::CYear;
using Database::EntityAddress;
using Database::Money;
using Item::CBank;
using Item::CBaseItem;
using Item::CItem;
using Item::CTaxSum;
using ItemEditorFields::OpeningOf;
using ItemEditorFields::ReadField;
using ItemEditorFields::Refused;
using ItemEditorFields::WriteField;

using Values = std::array<std::array<std::int64_t, kEditorColumns>, kEditorMonths>;

// Strips spaces only, not tabs or line breaks. A text of nothing but spaces becomes empty, which
// Save uses to notice a missing name.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Runs f on the row in every view: in the scenario given, or in every scenario including the
// combined one; always in the company and year given.
template <class F>
void ForEachCopy(CPERT& root, const EntityAddress& at, bool everyScenario, F&& f) {
    // at.view plays no part here, since each view is visited.
    for (int v = 0; v < root.GetViewCount(); ++v) {
        // Index -1 is the combined scenario. With three scenarios, everyScenario runs over -1, 0,
        // 1 and 2; otherwise both bounds are the given index and the loop runs once per view.
        const int first = everyScenario ? -1 : at.scenario;
        const int last = everyScenario ? root.GetView(v).GetScenarioCount() - 1 : at.scenario;
        for (int s = first; s <= last; ++s) {
            CYear* year = root.FindYear(v, s, at.company, at.year);
            // A scenario or view without this company, year or row is passed over and not
            // reported.
            CBaseItem* row = year != nullptr ? year->FindItem(at.type, at.item) : nullptr;
            if (row != nullptr) f(*row);
        }
    }
}

// What a save writes, read from the boxes before anything is written.
struct SavedRow {
    EntityAddress at;
    // Picks the side that is written and also the reach: true makes SaveItem write the figures in
    // every scenario.
    bool actual = false;
    std::string name;
    // Not consulted when newType is set, because the move hands over the name as well.
    bool rename = true;
    int newType = -1;  // another ordinary type: the row moves there
    // Empty when no box was changed; otherwise three entries for a bank row and one for other
    // rows.
    std::optional<std::vector<bool>> hide;
    // Set only when the opening box is shown, which Load does for bank and loan rows in the first
    // year.
    std::optional<Money> opening;
    std::vector<int> calendarMonths;  // by fiscal position
    // One entry per column, in the order of the second index of values.
    std::vector<EditorField> fields;
    // First index is the month's place in the year, not the calendar month; places past
    // calendarMonths.size() stay 0 and are not read.
    Values values{};
    std::array<int, kEditorMonths> modes{};
    // By place in the year, like values; set for a tax row whichever side is edited.
    std::optional<std::array<bool, kEditorMonths>> flags;
    // A rate's index in the tax setup, or -1 for no code.
    std::vector<int> taxChoices;  // per tax type
};

// Writes the item editor's boxes into the row: the values of the current mode in every view, in
// the current scenario (Expected) or in every scenario (Actual); the name and a new type through
// the data root in every copy; the tax codes in the company's row of every scenario of every
// view.
class SaveItem final : public Edit {
  public:
    explicit SaveItem(SavedRow row) : row_(std::move(row)) {}
    std::string Name() const override { return "Edit " + Trimmed(row_.name); }
    std::string ChangeName(const Document&) const override {
        return "Edit Item '" + Trimmed(row_.name) + "'";
    }

    // The row's year in the copies written; with tax codes every year of the company in every
    // scenario of every view. A new type or a new name changes every copy: the whole forecast.
    std::optional<std::vector<YearPosition>> Scope(const Document& document) const override {
        const CPERT& root = document.Root();
        const auto& a = row_.at;
        const CYear* own = root.FindYear(a.view, a.scenario, a.company, a.year);
        const CBaseItem* row = own != nullptr ? own->FindItem(a.type, a.item) : nullptr;
        if (row == nullptr || row_.newType >= 0) return std::nullopt;
        // A name written again may rewrite captions of every year (bank and tax rows).
        if (row_.rename &&
            (row->GetName() != row_.name || a.type == Item::BankAC || a.type == Item::Tax))
            return std::nullopt;
        const bool codes = !row_.taxChoices.empty();
        std::vector<YearPosition> years;
        for (int v = 0; v < root.GetViewCount(); ++v) {
            const int first = row_.actual || codes ? -1 : a.scenario;
            const int last =
                row_.actual || codes ? root.GetView(v).GetScenarioCount() - 1 : a.scenario;
            for (int s = first; s <= last; ++s) {
                const CCompany* company = root.FindCompany(v, s, a.company);
                if (company == nullptr) continue;
                for (int y = 0; y < company->GetYearCount(); ++y) {
                    if (codes || y == a.year) years.push_back({v, s, a.company, y});
                }
            }
        }
        return years;
    }
    // A new name or type: the row in every year (the rows behind it move up unchanged), the end
    // of the list it joins, the notes (their links follow the row), the companies' matchings, and
    // the caption rows a bank or tax row's name is written into.
    std::optional<StructureScope> Structure(const Document& document) const override {
        const auto& a = row_.at;
        if (a.type < 0 || a.item < 0) return std::nullopt;
        StructureScope scope;
        scope.Touch(a.type, a.item, a.item + 1).Links(document.Root(), a.type);
        if (a.type == Item::BankAC || a.type == Item::Tax) scope.Touch(Item::Total, 0);
        if (row_.newType >= 0) scope.Append(row_.newType);
        return scope;
    }

    EditResult Apply(Document& document) const override {
        EditResult result;
        CPERT& root = document.Root();
        const auto& a = row_.at;
        const CYear* own = root.FindYear(a.view, a.scenario, a.company, a.year);
        if (own == nullptr || own->FindItem(a.type, a.item) == nullptr) {
            result.ok = false;
            result.messages.push_back(FailureMessage());
            return result;
        }
        result.changed = true;
        // Figures, tax codes and a new name change what the calculation reads only in this
        // company: it is recalculated from this year on (from the first year for tax codes, which
        // are the row's in every year). A change of type or of hidden flags changes more.
        if (row_.newType < 0 && !row_.hide) {
            const bool codes = !row_.taxChoices.empty();
            // An opening balance after the first year is carried in from the year before, which
            // the calculation then writes again.
            const int from = codes ? 0 : row_.opening && a.year > 0 ? a.year - 1 : a.year;
            document.MarkFiguresChanged({a.company, from, row_.actual || codes ? -1 : a.scenario});
        }
        ForEachCopy(root, a, row_.actual, [&](CBaseItem& row) {
            for (size_t k = 0; k < row_.calendarMonths.size(); ++k) {
                for (size_t c = 0; c < row_.fields.size(); ++c)
                    WriteField(row, a.type, row_.fields[c], row_.actual, row_.calendarMonths[k],
                               row_.modes[k], row_.values[k][c]);
                if (auto* tax = Item::As<CTaxSum>(&row); tax != nullptr && row_.flags)
                    tax->useActualTax[static_cast<size_t>(row_.calendarMonths[k])] =
                        (*row_.flags)[k];
            }
            if (row_.opening) {
                if (Money* opening = OpeningOf(row, a.type, row_.actual)) *opening = *row_.opening;
            }
            if (row_.hide) {
                const auto& hide = *row_.hide;
                if (auto* bank = Item::As<CBank>(&row); bank != nullptr && hide.size() == 3) {
                    bank->hideCreditInterest = hide[0];
                    bank->hideOverdraftInterest = hide[1];
                    bank->hideOverdraftLimit = hide[2];
                } else if (hide.size() == 1) {
                    row.SetHidden(hide[0]);
                }
            }
        });
        // The tax codes: the company's row in every scenario of every view.
        for (size_t t = 0; t < row_.taxChoices.size(); ++t) {
            for (int v = 0; v < root.GetViewCount(); ++v) {
                for (int s = -1; s < root.GetView(v).GetScenarioCount(); ++s) {
                    CCompany* company = root.FindCompany(v, s, a.company);
                    if (company == nullptr) continue;
                    if (company->EditItem(a.type, a.item, "", static_cast<int>(t),
                                          row_.taxChoices[t], -1) != 0)
                        result.ok = false;
                }
            }
        }
        // Name and type through the data root, in every copy.
        int status = 0;
        if (row_.newType >= 0) {
            status = root.EditItem(a.type, a.item, row_.name, -1, -1, row_.newType);
            if (status == 0) {
                const int count = root.FindYear(a.view, a.scenario, a.company, a.year)
                                      ->GetItemCount(row_.newType);
                EntityAddress moved;
                moved.type = row_.newType;
                moved.item = count - 1;
                result.select = moved;
            }
        } else if (row_.rename) {
            status = root.EditItem(a.type, a.item, row_.name, -1, -1, -1);
        }
        if (status != 0) result.ok = false;
        if (!result.ok) result.messages.push_back(FailureMessage());
        return result;
    }

  private:
    SavedRow row_;
};

// Deletes the row in every view, scenario, company and year.
class DeleteEditedItem final : public Edit {
  public:
    DeleteEditedItem(int type, int item, std::string name)
        : type_(type), item_(item), name_(std::move(name)) {}
    std::string Name() const override { return "Delete " + name_; }
    std::string ChangeName(const Document&) const override {
        return "Delete Item '" + Trimmed(name_) + "'";
    }
    Message FailureMessage() const override { return {"Error", "Failed to Delete"}; }
    // The row (those behind it move up unchanged), the notes and the companies' matchings; a tax
    // row takes a slot out of every row and its setup out of every company.
    std::optional<StructureScope> Structure(const Document& document) const override {
        if (item_ < 0) return std::nullopt;
        StructureScope scope;
        if (type_ == Item::Tax) return scope.TaxSlots();
        scope.Touch(type_, item_, item_ + 1).Links(document.Root(), type_);
        return scope;
    }
    EditResult Apply(Document& document) const override {
        EditResult result;
        result.changed = true;
        if (document.Root().RemoveItem(type_, item_) != 0) {
            result.ok = false;
            result.messages.push_back(FailureMessage());
        }
        return result;
    }

  private:
    int type_;
    int item_;
    std::string name_;
};

}  // namespace

// ---- tables ----

std::vector<std::string> TypeChoicesFor(Database::Edition edition, int type) {
    if (type < 0 || type > Item::Loan) return {};
    if (type > Item::CapitalPayment) return {Item::TypeName(type)};
    std::vector<std::string> choices;
    for (int t = 0; t <= Item::CapitalPayment; ++t) {
        // Leaving this entry out shifts the later ones, so list positions no longer equal type
        // numbers; TypeChoiceOf and TypeOfChoice translate between them.
        if (t == Item::OtherIncome && edition != Database::Edition::Advanced) continue;
        choices.emplace_back(Item::TypeName(t));
    }
    return choices;
}

// Finds the list entry for a type. Where Other Income is left out, type OtherIncome + 1 stands at
// entry OtherIncome and the types after it are shifted by one as well. Types that cannot change
// have one entry, so they give 0.
int TypeChoiceOf(Database::Edition edition, int type) {
    if (type < 0 || type > Item::CapitalPayment) return 0;
    if (edition == Database::Edition::Advanced || type < Item::OtherIncome) return type;
    // Other Income has no entry in these editions: it shows as the entry before it.
    return type - 1;
}

int TypeOfChoice(Database::Edition edition, int type, int choice) {
    if (type < 0 || type > Item::CapitalPayment) return type;
    const int count = static_cast<int>(TypeChoicesFor(edition, type).size());
    if (choice < 0 || choice >= count) return type;
    // The entry the row opened with keeps its type: an Other Income row, which these editions
    // show as the entry before it, stays Other Income unless another entry is chosen.
    if (choice == TypeChoiceOf(edition, type)) return type;
    if (edition == Database::Edition::Advanced || choice < Item::OtherIncome) return choice;
    return choice + 1;
}
// ---- opening ----

bool CanOpenItemEditor(const Document& document, const EntityAddress& position) {
    const CPERT& root = document.Root();
    // The year index lies within the sequence (not the graph page behind the last year).
    const bool year = position.year >= 0 && position.year < root.GetYearCount();
    // Basic asks only for a real year. The other editions also refuse negative scenario and
    // company indexes, such as the combined scenario at -1.
    if (document.GetEdition() == Database::Edition::Basic) return year;
    return position.scenario >= 0 && position.company >= 0 && year;
}

// Takes the place from position and the row from selection, and clears the graph index because a
// year is edited, not a graph page.
EntityAddress ItemEditorTarget(Database::Edition edition, const EntityAddress& position,
                               const EntityAddress& selection) {
    EntityAddress at = position;
    at.graph = EntityAddress::NoIndex;
    at.type = selection.type;
    at.item = selection.item;
    // With no row selected, Advanced opens on the first bank row; the other editions open with
    // type -1, which Load shows as an empty editor.
    if (at.type < 0 || at.item < 0) {
        const bool bank = edition == Database::Edition::Advanced;
        at.type = bank ? Item::BankAC : -1;
        at.item = bank ? 0 : EntityAddress::NoIndex;
    }
    return at;
}

// ---- the editor ----

ItemEditorState::ItemEditorState(Document& document, const EntityAddress& position)
    : document_(&document), edition_(document.GetEdition()), position_(position) {
    position_.graph = EntityAddress::NoIndex;
    // Folds unknown types into -1, so that a negative type is the one sign of having no row.
    if (position_.type < 0 || position_.type > Item::Loan) position_.type = -1;
    Load();
}

// Looked up from the root on each call and not kept, so the result follows position_. Do not hold
// the pointer across an edit.
const CCompany* ItemEditorState::Company() const {
    const auto& a = position_;
    return document_->Root().FindCompany(a.view, a.scenario, a.company);
}

const CYear* ItemEditorState::Year() const {
    const CCompany* company = Company();
    return company != nullptr ? company->FindYear(position_.year) : nullptr;
}

const CBaseItem* ItemEditorState::Row() const {
    const CYear* year = Year();
    return year != nullptr && HasRow() ? year->FindItem(position_.type, position_.item) : nullptr;
}

// Finds last year's row by the same type and index. A null result withdraws modes 2 and 3 and the
// copying of the previous year.
const CBaseItem* ItemEditorState::PreviousYearRow() const {
    const CCompany* company = Company();
    const CYear* previous = company != nullptr ? company->FindYear(position_.year - 1) : nullptr;
    return previous != nullptr && HasRow() ? previous->FindItem(position_.type, position_.item)
                                           : nullptr;
}

// Also 0 when the year is not found, so stepping and deleting need no check of their own.
int ItemEditorState::Count(int type) const {
    const CYear* year = Year();
    return year != nullptr ? year->GetItemCount(type) : 0;
}

// Empties the boxes before Load fills them, so that nothing of the former row shows where the new
// one has fewer columns or months. position_ and actual_ are kept because they say what to load.
void ItemEditorState::Clear() {
    name_.clear();
    typeChoices_.clear();
    typeChoice_ = 0;
    hideBoxes_.clear();
    loadedHideBoxes_.clear();
    taxTypes_.clear();
    taxType_ = 0;
    taxCodes_.clear();
    taxChoices_.clear();
    showsOpening_ = false;
    opening_.clear();
    columns_.clear();
    for (auto& row : grid_)
        row.fill(std::string());
    entries_.fill(MonthEntry());
    actualFlags_.fill(false);
    modified_ = false;
    // The focus may name a box that the next row does not have.
    focused_.reset();
}

void ItemEditorState::Load() {
    Clear();
    const CYear* year = Year();
    months_ = year != nullptr ? year->months : 0;
    startMonth_ = year != nullptr ? year->startMonth : 0;
    // Derived figures (the amounts of percentage months) as of now.
    document_->Calculated();
    const CBaseItem* row = Row();
    if (row == nullptr) {
        position_.type = -1;
        position_.item = EntityAddress::NoIndex;
        return;
    }
    const int type = position_.type;
    const bool advanced = IsAdvanced();
    name_ = Trimmed(row->GetName());
    typeChoices_ = TypeChoicesFor(edition_, type);
    typeChoice_ = TypeChoiceOf(edition_, type);

    if (const auto* bank = Item::As<CBank>(row)) {
        if (advanced) {
            hideBoxes_ = {{"Hide &CR Interest", bank->hideCreditInterest},
                          {"Hide &OD Interest", bank->hideOverdraftInterest},
                          {"Hide OD &Limit", bank->hideOverdraftLimit}};
        }
    } else if (type != Item::Tax || advanced) {
        hideBoxes_ = {{"&Hide", row->IsHidden()}};
    }
    loadedHideBoxes_ = hideBoxes_;

    if (const auto* item = Item::As<CItem>(row)) {
        const CCompany& company = *Company();
        const int setups =
            advanced ? company.GetTaxSetupCount() : std::min(company.GetTaxSetupCount(), 1);
        for (int s = 0; s < setups; ++s) {
            const auto& setup = company.GetTaxSetup(s);
            taxTypes_.push_back(Trimmed(setup.GetName()));
            std::vector<std::string> codes;
            if (advanced) codes.emplace_back("Blank");
            for (const auto& rate : setup.rates)
                codes.push_back(rate->code);
            taxCodes_.push_back(std::move(codes));
            const int slot = s < static_cast<int>(item->taxSlots.size())
                                 ? item->taxSlots[static_cast<size_t>(s)]
                                 : -1;
            taxChoices_.push_back(slot >= -1 && slot < setup.rates.Count() ? slot : -1);
        }
    }

    if (const Money* opening = OpeningOf(const_cast<CBaseItem&>(*row), type, actual_);
        opening != nullptr && position_.year == 0) {
        showsOpening_ = true;
        opening_ = FormatHundredths(*opening);
    }

    columns_ = ColumnsFor(edition_, type, actual_);
    UpdateColumns();
    const auto* item = Item::As<CItem>(row);
    const auto* tax = Item::As<CTaxSum>(row);
    for (int k = 0; k < months_; ++k) {
        const int m = CalendarMonth(k);
        const auto mi = static_cast<size_t>(m);
        const auto ki = static_cast<size_t>(k);
        for (size_t c = 0; c < columns_.size(); ++c) {
            if (item != nullptr && !actual_) {
                entries_[ki] = MonthEntry(item->mode[mi], item->expected[mi], item->percent[mi]);
                grid_[ki][c] = entries_[ki].Text();
            } else {
                grid_[ki][c] =
                    FormatHundredths(ReadField(*row, type, columns_[c].field, actual_, m));
            }
        }
        if (tax != nullptr) actualFlags_[ki] = tax->useActualTax[mi];
    }
}
void ItemEditorState::SetName(std::string name) {
    if (name == name_) return;
    name_ = std::move(name);
    modified_ = true;
}

// Only notes the choice. The row keeps its type until Save turns the entry into a type and moves
// it.
void ItemEditorState::SetTypeChoice(int choice) {
    if (choice < 0 || choice >= static_cast<int>(typeChoices_.size()) || choice == typeChoice_)
        return;
    typeChoice_ = choice;
    modified_ = true;
}

void ItemEditorState::SetHidden(int box, bool checked) {
    if (box < 0 || box >= static_cast<int>(hideBoxes_.size())) return;
    auto& hide = hideBoxes_[static_cast<size_t>(box)];
    if (hide.checked == checked) return;
    hide.checked = checked;
    modified_ = true;
    // The columns follow the box at once, before anything is saved.
    UpdateColumns();
}

std::string ItemEditorState::ScenarioName() const {
    const auto* scenario = document_->Root().FindScenario(position_.view, position_.scenario);
    return scenario != nullptr ? Trimmed(scenario->GetName()) : std::string();
}

std::string ItemEditorState::CompanyName() const {
    const CCompany* company = Company();
    return company != nullptr ? Trimmed(company->GetName()) : std::string();
}

std::string ItemEditorState::YearName() const {
    const CYear* year = Year();
    return year != nullptr ? std::to_string(year->year) : std::string();
}

// Changes only which tax type's codes are shown, so it does not count as a modification.
void ItemEditorState::SelectTaxType(int taxType) {
    if (taxType >= 0 && taxType < static_cast<int>(taxTypes_.size())) taxType_ = taxType;
}

std::vector<std::string> ItemEditorState::TaxCodes() const {
    if (taxType_ >= static_cast<int>(taxCodes_.size())) return {};
    return taxCodes_[static_cast<size_t>(taxType_)];
}

// Turns the stored slot into a list entry. In Advanced slot -1 is entry 0 and slot 2 is entry 3;
// elsewhere slot and entry are equal and -1 means no entry is selected.
int ItemEditorState::TaxCode() const {
    if (taxType_ >= static_cast<int>(taxChoices_.size())) return -1;
    const int slot = taxChoices_[static_cast<size_t>(taxType_)];
    // The Advanced list leads with "Blank" for no code.
    return IsAdvanced() ? slot + 1 : slot;
}

// Makes the reverse shift, so entry 0 in Advanced stores -1 and clears the code. Elsewhere entries
// begin at slot 0 and -1 cannot be chosen.
void ItemEditorState::SetTaxCode(int entry) {
    if (taxType_ >= static_cast<int>(taxChoices_.size())) return;
    const int entries = static_cast<int>(taxCodes_[static_cast<size_t>(taxType_)].size());
    if (entry < 0 || entry >= entries) return;
    const int slot = IsAdvanced() ? entry - 1 : entry;
    int& choice = taxChoices_[static_cast<size_t>(taxType_)];
    if (choice == slot) return;
    choice = slot;
    modified_ = true;
}

// Keeps the text as typed; whether it is a number is checked only by Save.
void ItemEditorState::SetOpeningText(std::string text) {
    if (!showsOpening_ || text == opening_) return;
    opening_ = std::move(text);
    modified_ = true;
}
// ---- save and delete ----

EditResult ItemEditorState::Save() {
    // Nothing changed: nothing to write (the document stays as it is).
    if (!HasRow() || !modified_) return {};
    SavedRow saved;
    saved.at = position_;
    saved.actual = actual_;
    const std::string name = Trimmed(name_);
    saved.name = name.empty() ? " " : name;
    saved.rename = NameEditable();
    if (IsOrdinary()) {
        const int newType = TypeOfChoice(edition_, Type(), typeChoice_);
        if (newType != Type()) saved.newType = newType;
    }
    bool hideChanged = false;
    std::vector<bool> hide;
    for (size_t i = 0; i < hideBoxes_.size(); ++i) {
        hide.push_back(hideBoxes_[i].checked);
        hideChanged |= hideBoxes_[i].checked != loadedHideBoxes_[i].checked;
    }
    // Hidden flags are written only when changed, so that a save does not copy the flags of one
    // copy over those the Hide For command set in others.
    if (hideChanged) saved.hide = hide;
    if (showsOpening_) {
        const auto opening = ParseHundredths(opening_);
        if (!opening) return Refused(NumberEntryMessage(opening_));
        saved.opening = *opening;
    }
    for (const auto& column : columns_)
        saved.fields.push_back(column.field);
    for (int k = 0; k < months_; ++k) {
        const auto ki = static_cast<size_t>(k);
        saved.calendarMonths.push_back(CalendarMonth(k));
        for (size_t c = 0; c < columns_.size(); ++c) {
            const auto value = ParseHundredths(grid_[ki][c]);
            if (!value) return Refused(NumberEntryMessage(grid_[ki][c]));
            saved.values[ki][c] = *value;
        }
        saved.modes[ki] = HasModes() ? entries_[ki].Mode() : 0;
    }
    if (Type() == Item::Tax) saved.flags = actualFlags_;
    saved.taxChoices = taxChoices_;

    EditResult result = document_->Apply(SaveItem(std::move(saved)));
    if (!result.ok) return result;
    if (result.select) {
        position_.type = result.select->type;
        position_.item = result.select->item;
    }
    Load();
    return result;
}

bool ItemEditorState::CanDelete() const {
    if (!HasRow()) return false;
    // A year keeps its bank row: the calculation and the file need one.
    return !(Type() == Item::BankAC && Count(Item::BankAC) <= 1);
}

EditResult ItemEditorState::Delete() {
    if (!CanDelete()) return {};
    const int type = Type();
    const int item = position_.item;
    EditResult result = document_->Apply(DeleteEditedItem(type, item, name_));
    if (!result.ok) {
        Load();
        return result;
    }
    // Where the editor lands: the row now at the index, the new last row of the type, or the
    // first row of the nearest type in the stepping order that has rows, forwards then backwards.
    const int left = Count(type);
    if (left > 0) {
        position_.item = std::min(item, left - 1);
    } else {
        const std::vector<int> order = SteppingOrder(edition_);
        std::optional<int> found;
        for (const int t : order) {
            if (t > type && Count(t) > 0) {
                found = t;
                break;
            }
        }
        for (auto it = order.rbegin(); !found && it != order.rend(); ++it) {
            if (*it < type && Count(*it) > 0) found = *it;
        }
        position_.type = found ? *found : -1;
        position_.item = found ? 0 : EntityAddress::NoIndex;
    }
    Load();
    return result;
}
}  // namespace Doc
