/*
 * Ties the editor's columns to a row's stored figures by way of the sheet's line map. A column
 * carries a field, SubRowOf turns the field into a line of the sheet, and that line supplies both
 * the month array that ReadField and WriteField use and the sign that ColumnsFor sets. The
 * expected value of an ordinary row is the exception: it has no single array, since the month's
 * mode decides between amount and percentage. The boxes hold plain text by fiscal position, and
 * CalendarMonth converts that position to the calendar index of the row's arrays.
 */
#include <cctype>

#include "document/ItemEditor.h"
#include "document/ItemEditorFields.h"
#include "model/Items.h"
#include "sheet/LineMap.h"

// The item editor's grid: its columns, the boxes' texts by month and column, and the fields of
// the row that the columns read and write.
namespace Doc {

namespace {

using Item::CBaseItem;
using Item::CItem;
using Item::Months;

// The line or input of a row that a column of the editor reads and writes.
constexpr int SubRowOf(EditorField field) {
    // There is no default case, so a compiler can warn when a new field is missing here; such a
    // field would end at the -1 below.
    switch (field) {
        case EditorField::Value:
            return Sheet::kItemRow;
        case EditorField::TaxAdjustment:
            return Sheet::kTaxAdjustments;
        case EditorField::BankCreditRate:
            return Sheet::kBankCreditRate;
        case EditorField::BankOverdraftRate:
            return Sheet::kBankOverdraftRate;
        case EditorField::BankExcessRate:
            return Sheet::kBankExcessRate;
        case EditorField::BankOverdraftLimit:
            return Sheet::kBankOverdraftLimit;
        case EditorField::BankAdjustment:
            return Sheet::kBankAdjustments;
        case EditorField::BankCreditInterest:
            return Sheet::kBankCreditInterest;
        case EditorField::BankOverdraftInterest:
            return Sheet::kBankOverdraftInterest;
        case EditorField::LoanAdvance:
            return Sheet::kBlockAdvances;
        case EditorField::LoanRate:
            return Sheet::kBlockRate;
        case EditorField::LoanInterest:
            return Sheet::kBlockInterest;
        case EditorField::LoanPayment:
            return Sheet::kBlockPayments;
        case EditorField::LoanAdjustment:
            return Sheet::kBlockAdjustments;
    }
    return -1;
}

// The month array of a row that a column reads and writes; nullptr for an ordinary row's
// Expected value (amount or percentage by the month's mode) and for a field the row has not.
// Rates exist as expected figures only and the interest columns as actual ones, whatever side
// is asked for.
Months<std::int64_t>* FieldArray(CBaseItem& row, int type, EditorField field, bool actual) {
    const Sheet::LineSpec* line = Sheet::FindLine(row, type, SubRowOf(field));
    // Null covers two situations, a field the row lacks and an expected figure with entry modes.
    // The callers tell them apart by checking whether the row is a CItem.
    if (line == nullptr || (line->modes && !actual)) return nullptr;
    const auto& own = actual ? line->storedActual : line->storedExpected;
    const auto& other = actual ? line->storedExpected : line->storedActual;
    return own ? own.In(row) : other.In(row);
}

}  // namespace

namespace ItemEditorFields {

using Database::Money;

std::int64_t ReadField(const CBaseItem& row, int type, EditorField field, bool actual, int month) {
    // The cast lets reading and writing share one lookup; the array is only read here. The month
    // must be a calendar index from 0 to 11, as nothing checks it.
    const auto* array = FieldArray(const_cast<CBaseItem&>(row), type, field, actual);
    if (array != nullptr) return (*array)[static_cast<size_t>(month)];
    if (const auto* item = Item::As<CItem>(&row)) {
        // This is the amount in every mode, never the percentage typed for the month. A row that
        // is not a CItem and lacks the field reads as 0.
        return item->expected[static_cast<size_t>(month)];
    }
    return 0;
}

void WriteField(CBaseItem& row, int type, EditorField field, bool actual, int month, int mode,
                std::int64_t value) {
    const auto m = static_cast<size_t>(month);
    // A field with its own array takes the value as it is, and the mode plays no part.
    if (auto* array = FieldArray(row, type, field, actual)) {
        (*array)[m] = value;
        return;
    }
    if (auto* item = Item::As<CItem>(&row); item != nullptr && field == EditorField::Value) {
        // The mode has to be stored first, because the next line picks its target by it. An
        // invalid mode becomes 0, so the value is then stored as an amount.
        item->mode[m] = ValidEntryMode(mode) ? mode : 0;
        (item->mode[m] == 0 ? item->expected[m] : item->percent[m]) = value;
    }
}

Money* OpeningOf(CBaseItem& row, int type, bool actual) {
    const Sheet::LineSpec* line = Sheet::FindOpening(row, type);
    // Types without an opening line give nullptr, so callers must test the result before using it.
    if (line == nullptr) return nullptr;
    return (actual ? line->openingActual : line->openingExpected).In(row);
}

EditResult Refused(Message message) {
    EditResult result;
    // Clearing ok is what makes callers such as SwitchActuals stop and pass the message on.
    result.ok = false;
    result.messages.push_back(std::move(message));
    return result;
}

}  // namespace ItemEditorFields

// ---- columns ----

namespace {

// The owner of the lines of a row type in the line map.
Sheet::LineOwner OwnerOfType(int type) {
    switch (type) {
        case Item::Tax:
            return Sheet::LineOwner::Tax;
        case Item::BankAC:
            return Sheet::LineOwner::Bank;
        case Item::Investment:
            return Sheet::LineOwner::Investment;
        case Item::Loan:
            return Sheet::LineOwner::Loan;
        default:
            return Sheet::LineOwner::Ordinary;
    }
}

// Declared ahead so that ColumnsFor can add the signs in one place to whichever list is returned.
std::vector<EditorColumn> ColumnsOfType(Database::Edition edition, int type, bool actual);

}  // namespace

std::vector<EditorColumn> ColumnsFor(Database::Edition edition, int type, bool actual) {
    std::vector<EditorColumn> columns = ColumnsOfType(edition, type, actual);
    const Sheet::LineOwner owner = OwnerOfType(type);
    for (EditorColumn& column : columns) {
        for (const Sheet::LineSpec& line : Sheet::LineTable()) {
            // The owner must match as well as the line, since investments and loans share the same
            // sub-row values. A column that matches no line keeps the default sign of 1.
            if (line.owner == owner && line.sub == SubRowOf(column.field)) column.sign = line.sign;
        }
    }
    return columns;
}

namespace {

std::vector<EditorColumn> ColumnsOfType(Database::Edition edition, int type, bool actual) {
    using F = EditorField;
    const bool advanced = edition == Database::Edition::Advanced;
    // Type -1, the editor without a row, ends here with no columns. The tests below rely on this
    // range check and on their order, so what passes them all is an investment or a loan.
    if (type < 0 || type > Item::Loan) return {};
    if (type <= Item::CapitalPayment) return {{"Value", F::Value}};
    if (type == Item::Tax) return {{"Adjustment ($)", F::TaxAdjustment}};
    if (type == Item::BankAC) {
        if (!advanced) {
            // These editions show the same columns for either value of actual. Go by the field and
            // not the label: "Interest Rate (%)" is the rate up to the limit and "OD Rate (%)" the
            // rate beyond it, which the Advanced list calls "Dr Interest Rate (%)" and "OD
            // Interest Rate (%)".
            return {{"OD Limit ($)", F::BankOverdraftLimit},
                    {"Interest Rate (%)", F::BankOverdraftRate},
                    {"OD Rate (%)", F::BankExcessRate},
                    {"Adjustment ($)", F::BankAdjustment}};
        }
        if (actual) {
            return {{"Cr Interest ($)", F::BankCreditInterest},
                    {"Dr Interest ($)", F::BankOverdraftInterest},
                    {"OD Limit ($)", F::BankOverdraftLimit},
                    {"Adjustment ($)", F::BankAdjustment}};
        }
        // These five columns fill the grid's whole width, so a sixth would need a larger
        // kEditorColumns.
        return {{"Cr Interest Rate (%)", F::BankCreditRate},
                {"Dr Interest Rate (%)", F::BankOverdraftRate},
                {"OD Limit ($)", F::BankOverdraftLimit},
                {"OD Interest Rate (%)", F::BankExcessRate},
                {"Adjustment ($)", F::BankAdjustment}};
    }
    // Investments and loans.
    if (advanced && actual) {
        // The interest amount takes the place the rate has in the other list, so the second column
        // means a different field in each mode.
        return {{"Advance ($)", F::LoanAdvance},
                {"Interest ($)", F::LoanInterest},
                {"Payments ($)", F::LoanPayment},
                {"Adjustment ($)", F::LoanAdjustment}};
    }
    return {{"Advance ($)", F::LoanAdvance},
            {"Interest Rate (%)", F::LoanRate},
            {"Payments ($)", F::LoanPayment},
            {"Adjustment ($)", F::LoanAdjustment}};
}

}  // namespace

std::string ColumnKey(std::string_view label) {
    std::string key;
    for (const char c : label) {
        if (c == '(') break;
        if (c == ' ') {
            // A run of spaces gives one hyphen and leading spaces give none. "Cr Interest ($)" has
            // become "cr-interest-" when the bracket ends the loop, and the trailing hyphen is cut
            // afterwards.
            if (!key.empty() && key.back() != '-') key += '-';
        } else {
            // The cast is needed because tolower is undefined for negative char values.
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    while (!key.empty() && key.back() == '-')
        key.pop_back();
    return key;
}
void ItemEditorState::UpdateColumns() {
    if (!IsAdvanced()) return;
    for (auto& column : columns_) {
        // Reset first, so that clearing a hide box enables its column again.
        column.enabled = true;
        if (Type() == Item::BankAC) {
            const bool credit = column.field == EditorField::BankCreditRate ||
                                column.field == EditorField::BankCreditInterest;
            const bool overdraft = column.field == EditorField::BankOverdraftRate ||
                                   column.field == EditorField::BankExcessRate ||
                                   column.field == EditorField::BankOverdraftInterest;
            // The bank row has three boxes: the first governs the credit columns and the second
            // the overdraft ones. The limit and adjustment columns stay enabled whatever is
            // checked.
            if (credit && hideBoxes_.size() == 3) column.enabled = !hideBoxes_[0].checked;
            if (overdraft && hideBoxes_.size() == 3) column.enabled = !hideBoxes_[1].checked;
        } else if (hideBoxes_.size() == 1) {
            // A single hide box covers the whole row and disables all its columns together.
            column.enabled = !hideBoxes_[0].checked;
        }
    }
}
// ---- the boxes ----

int ItemEditorState::CalendarMonth(int k) const {
    // The modulo wraps past December: with a start month of 9, k = 4 gives 13 mod 12 = 1.
    return (startMonth_ + k) % 12;
}

std::string ItemEditorState::MonthLabel(int k) const {
    return std::string(Database::kMonthNames[static_cast<size_t>(CalendarMonth(k))]);
}

const std::string& ItemEditorState::Text(int month, int column) const {
    // The function returns a reference, so the text for an invalid position has to outlive the
    // call.
    static const std::string empty;
    // Checked against the grid's full size, not the months and columns in use, whereas SetText
    // accepts only those in use.
    if (month < 0 || month >= kEditorMonths || column < 0 || column >= kEditorColumns) return empty;
    return grid_[static_cast<size_t>(month)][static_cast<size_t>(column)];
}

void ItemEditorState::SetText(int month, int column, std::string text) {
    if (month < 0 || month >= months_ || column < 0 || column >= ColumnCount()) return;
    std::string& box = grid_[static_cast<size_t>(month)][static_cast<size_t>(column)];
    // Setting a box to the text it already holds does not count as a change, so modified_ stays as
    // it was.
    if (box == text) return;
    // The text is kept as typed, without parsing. The month's entry is not updated either;
    // ChangeMode is handed the box's text when it needs the number.
    box = std::move(text);
    modified_ = true;
}
}  // namespace Doc
