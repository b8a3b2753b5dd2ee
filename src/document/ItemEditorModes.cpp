#include "document/Document.h"
#include "document/ItemEditor.h"
#include "model/Company.h"

// The item editor's entry modes of an ordinary row's months, the tax row's "A" boxes, and the
// switch between Expected and Actual figures.
namespace Doc {

using Database::CYear;
using Database::Money;
using Item::CItem;

namespace {

bool HasPercentBox(int type) {
    return type == Item::DirectCost || type == Item::Expense || type == Item::CapitalReceipt ||
           type == Item::CapitalExpense || type == Item::CapitalPayment;
}

}  // namespace

bool ItemEditorState::HasModes() const {
    if (!IsOrdinary() || actual_) return false;
    return IsAdvanced() || HasPercentBox(Type());
}

bool ItemEditorState::OffersMode(int month, int mode) const {
    if (!HasModes() || month < 0 || month >= months_) return false;
    switch (mode) {
        case 0:
            return true;
        case 1:
            // A percentage of the income is not offered to an Income row.
            return Type() != Item::Income;
        case 2:
        case 3:
            return IsAdvanced() && PreviousYearRow() != nullptr;
        default:
            return false;
    }
}

int ItemEditorState::Mode(int month) const {
    if (!HasModes() || month < 0 || month >= months_) return 0;
    return entries_[static_cast<size_t>(month)].Mode();
}

std::optional<Database::Money> ItemEditorState::Base(int month, int mode) const {
    document_->Calculated();
    const CYear* year = Year();
    if (year == nullptr) return std::nullopt;
    const auto m = static_cast<size_t>(CalendarMonth(month));
    if (mode == 1) {
        // The month's income: the expected amounts of the Income rows that are not hidden.
        Money income = 0;
        for (const auto& row : year->Items(Item::Income)) {
            const auto* item = Item::As<CItem>(row.get());
            if (item != nullptr && !item->IsHidden()) income += item->expected[m];
        }
        return income;
    }
    const auto* before = Item::As<CItem>(PreviousYearRow());
    if (before == nullptr) return std::nullopt;
    return mode == 2 ? before->expected[m] : before->actual[m];
}

std::optional<Message> ItemEditorState::ChangeMode(int month, int mode) {
    if (!OffersMode(month, mode)) return std::nullopt;
    const auto k = static_cast<size_t>(month);
    MonthEntry& entry = entries_[k];
    if (entry.Mode() == mode) return std::nullopt;
    auto message =
        entry.ChangeMode(mode, grid_[k][0], [this, month](int m) { return Base(month, m); });
    if (message) return message;
    grid_[k][0] = entry.Text();
    modified_ = true;
    // The Basic and Standard editions mark the document modified at once; the forecast itself
    // does not change, so there is nothing to undo.
    if (!IsAdvanced()) document_->SetModifiedFlag(true, {});
    return std::nullopt;
}

bool ItemEditorState::HasActualFlags() const {
    return IsAdvanced() && actual_ && Type() == Item::Tax;
}

bool ItemEditorState::ActualFlag(int month) const {
    if (month < 0 || month >= kEditorMonths) return false;
    return actualFlags_[static_cast<size_t>(month)];
}

void ItemEditorState::SetActualFlag(int month, bool on) {
    if (!HasActualFlags() || month < 0 || month >= months_) return;
    bool& flag = actualFlags_[static_cast<size_t>(month)];
    if (flag == on) return;
    flag = on;
    modified_ = true;
}

bool ItemEditorState::ShowsScenarioControls() const {
    return edition_ != Database::Edition::Basic && !actual_;
}

bool ItemEditorState::ShowsCompanyControls() const {
    return edition_ != Database::Edition::Basic;
}

EditResult ItemEditorState::SwitchActuals() {
    if (!IsAdvanced()) return {};
    EditResult result = Save();
    if (!result.ok) return result;
    actual_ = !actual_;
    Load();
    return result;
}
}  // namespace Doc
