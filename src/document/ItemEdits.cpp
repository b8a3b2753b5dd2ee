#include "document/ItemEdits.h"

#include <algorithm>

#include "document/Document.h"
#include "model/Items.h"
#include "model/ModelError.h"

namespace Doc {

using Database::Edition;

namespace {

constexpr int kNo = EntityAddress::NoIndex;

// The text without blanks at either end.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The year of a position (view, scenario, company, year), or nullptr.
const Database::CYear* YearAt(const Database::CPERT& root, const EntityAddress& at) {
    if (at.year == kNo) return nullptr;
    return root.FindYear(at.view, at.scenario, at.company, at.year);
}

// "Item 'Rent'": a row as a change names it, by the row of its type and index in the first year
// of the first view's combined scenario (every copy has the same rows); "Item" alone when there
// is no such row.
std::string RowNamed(const Document& document, int type, int item) {
    const auto* year = document.Root().FindYear(0, -1, -1, 0);
    const auto* row = year != nullptr ? year->FindItem(type, item) : nullptr;
    if (row == nullptr) return "Item";
    return "Item '" + Trimmed(row->GetName()) + "'";
}

EditResult Refused() {
    EditResult result;
    result.ok = false;
    return result;
}

EditResult Failed(const Edit& edit, bool changed = false) {
    EditResult result;
    result.ok = false;
    result.changed = changed;
    result.messages.push_back(edit.FailureMessage());
    return result;
}

}  // namespace

bool IsEditableType(int type) {
    return (type >= Item::Income && type <= Item::CapitalPayment) || type == Item::Investment ||
           type == Item::Loan;
}

std::vector<int> AddableTypes(Edition edition) {
    std::vector<int> types{Item::Income, Item::DirectCost, Item::Expense};
    if (edition == Edition::Advanced) types.push_back(Item::OtherIncome);
    for (const int type : {Item::CapitalReceipt, Item::CapitalExpense, Item::CapitalPayment,
                           Item::Investment, Item::Loan})
        types.push_back(type);
    return types;
}

// ---- Add Item ----

bool AddItem::Enabled(const Document& document, const EntityAddress& position) {
    const int lastYear = document.Root().GetYearCount() - 1;
    if (document.GetEdition() == Edition::Basic) return position.year <= lastYear;
    return position.scenario >= 0 && position.company >= 0 && position.year != kNo &&
           position.year <= lastYear;
}

std::string AddItem::ChangeName(const Document&) const {
    return "Add Item '" + Trimmed(name_) + "'";
}

std::string DeleteItem::ChangeName(const Document& document) const {
    return "Delete " + RowNamed(document, type_, item_);
}

std::string MergeItems::ChangeName(const Document& document) const {
    return "Merge " + RowNamed(document, type_, source_);
}

EditResult AddItem::Apply(Document& document) const {
    const std::string name = Trimmed(name_);
    const auto types = AddableTypes(document.GetEdition());
    if (name.empty() || std::find(types.begin(), types.end(), type_) == types.end())
        return Refused();
    // The root takes the row back out of the copies it reached when one of them fails.
    if (document.Root().AddItem(name, type_) != 0) return Failed(*this);
    EditResult result;
    result.changed = true;
    return result;
}

std::optional<StructureScope> AddItem::Structure(const Document&) const {
    // A tax row gives every row a tax slot.
    if (type_ == Item::Tax) return StructureScope{}.TaxSlots();
    return StructureScope{}.Append(type_);
}

// ---- Delete Item ----

std::optional<StructureScope> DeleteItem::Structure(const Document& document) const {
    if (!IsEditableType(type_)) return std::nullopt;
    StructureScope scope;
    // The rows behind it move up unchanged.
    scope.Touch(type_, std::max(item_, 0), std::max(item_, 0) + 1).Links(document.Root(), type_);
    return scope;
}

EditResult DeleteItem::Apply(Document& document) const {
    auto& root = document.Root();
    if (!IsEditableType(type_) || item_ < 0 || item_ >= root.GetItemCount(type_))
        return Failed(*this);
    try {
        root.RemoveEntity(EntityAddress(kNo, kNo, kNo, kNo, type_, item_));
    } catch (const Database::ModelError&) {
        // Some copies may have lost the row already: the change is recorded either way.
        return Failed(*this, true);
    }
    EditResult result;
    result.changed = true;
    return result;
}

// ---- Merge Item ----

std::vector<std::string> MergeChoices(const Database::CPERT& root, const EntityAddress& row) {
    std::vector<std::string> names;
    const auto* year = YearAt(root, row);
    if (year == nullptr || year->FindItem(row.type, row.item) == nullptr) return names;
    const auto& rows = year->Items(row.type);
    for (int i = 0; i < rows.Count(); ++i) {
        if (i != row.item) names.push_back(rows.At(i).GetName());
    }
    return names;
}

bool MergeItems::Enabled(const Document& document, const EntityAddress& row) {
    if (!IsEditableType(row.type)) return false;
    const auto* year = YearAt(document.Root(), row);
    return year != nullptr && year->GetItemCount(row.type) > 1;
}

std::optional<StructureScope> MergeItems::Structure(const Document& document) const {
    if (!IsEditableType(type_)) return std::nullopt;
    StructureScope scope;
    scope.Touch(type_, std::max(std::min(source_, target_), 0), std::max(source_, target_) + 1)
        .Links(document.Root(), type_);
    return scope;
}

EditResult MergeItems::Apply(Document& document) const {
    auto& root = document.Root();
    const int count = root.GetItemCount(type_);
    const auto exists = [count](int i) { return i >= 0 && i < count; };
    if (!IsEditableType(type_) || !exists(source_) || !exists(target_) || source_ == target_)
        return Failed(*this);
    // Each copy checks its rows before it changes them; a copy that fails leaves the others
    // merged, so a failure is recorded as a change too.
    if (root.MergeItems(type_, source_, target_) != 0) return Failed(*this, true);
    EditResult result;
    result.changed = true;
    // The merged row moves up by one when the source stood before it.
    const int merged = target_ > source_ ? target_ - 1 : target_;
    result.select = EntityAddress(kNo, kNo, kNo, kNo, type_, merged);
    return result;
}

}  // namespace Doc
