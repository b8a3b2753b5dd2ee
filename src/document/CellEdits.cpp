/*
 * Decides which month cells and tax columns of the sheet can be edited, holds the state of the
 * editor over one cell, and builds the edits that change the data root. A CellEditState reads its
 * figure from the calculated forecast and converts it between entry modes. MakeWrite then packs
 * the box's text into a WriteCell, which touches nothing until Apply. Apply repeats the
 * CellEditable check against the root as it then stands. Both sides find a line's stored figure
 * through SlotOf, so reading, checking and writing agree on the field. The tax code box works the
 * same way: TaxCodeChoicesOf fills its list and also validates SetTaxCode.
 */
#include "document/CellEdits.h"

#include <cstdio>

#include "calc/Calculation.h"
#include "document/Document.h"
#include "document/NumberText.h"
#include "model/Company.h"
#include "model/Names.h"
#include "model/PERT.h"
#include "sheet/LineMap.h"
#include "sheet/Plan.h"

namespace Doc {

namespace {

using Database::CCompany;
using Database::CPERT;
using Database::CYear;
using Database::Money;
using Item::CBank;
using Item::CBaseItem;
using Item::CItem;
using Item::CLoan;
using Item::CTaxSum;
using Item::Months;

// Indexed by CellButton, so the order must stay that of the enum: "A->" is 6 and "E->" is 7.
constexpr std::array<const char*, kCellButtonCount> kCaptions = {"$",  "%I",  "%E",  "%A",
                                                                 "->", "->S", "A->", "E->"};

// The stored figure a cell of a row shows: a month of one of the row's arrays, or its opening
// balance; neither when the line shows a calculated figure.
struct Slot {
    // At most one of the two is set, as SlotOf fills either the opening balance or the months.
    Months<Money>* months = nullptr;
    Money* opening = nullptr;
    bool Exists() const { return months != nullptr || opening != nullptr; }
};

// Finds the field through the line map. The pointers lead into the row, so writing through them
// changes it, and they are good only as long as the row lives. A line that is unknown or not on
// the sheet gives an empty slot.
Slot SlotOf(CBaseItem& row, int type, int sub, bool actual) {
    const Sheet::LineSpec* line = Sheet::FindLine(row, type, sub);
    if (line == nullptr || !line->OnSheet()) return {};
    if (line->IsOpening())
        return Slot{nullptr, (actual ? line->openingActual : line->openingExpected).In(row)};
    return Slot{(actual ? line->storedActual : line->storedExpected).In(row)};
}

// The month is a calendar month, not a fiscal position, and is ignored for an opening balance. The
// const_cast only serves the lookup, as nothing is written here. A line without a stored figure
// reads as 0.
Money ReadSlot(const CBaseItem& row, int type, int sub, bool actual, int month) {
    const Slot slot = SlotOf(const_cast<CBaseItem&>(row), type, sub, actual);
    if (slot.opening != nullptr) return *slot.opening;
    if (slot.months != nullptr) return (*slot.months)[static_cast<size_t>(month)];
    return 0;
}

// Goes by the sub-row alone, for both the bank's opening line and that of a block.
bool IsOpening(int sub) {
    return sub == Sheet::kBankOpening || sub == Sheet::kBlockOpening;
}

// Strips spaces only, not tabs. For " Rent " the first kept index is 1 and the last 4, so 4 - 1 +
// 1 = 4 characters remain; a text of spaces alone gives an empty string.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The line as a user reads it: the row's name, and for a sub-row what it shows.
std::string LineNameOf(const CBaseItem& row, int type, int sub) {
    const std::string name = Trimmed(row.GetName());
    const Sheet::LineSpec* line = Sheet::FindLine(row, type, sub);
    return line != nullptr ? Sheet::LineNameOf(*line, name) : name;
}

// "May 24": the month's name and the last two digits of its calendar year.
std::string MonthNameOf(const CCompany& company, int year, int position) {
    const auto date = company.DateOf(year, position);
    char digits[8];
    // Adding 100 before the second remainder keeps the result in 0..99 even for a negative year:
    // 2024 gives 24, 2005 gives "05" and -1 gives 99. Two digits therefore fit the buffer.
    std::snprintf(digits, sizeof digits, "%02d", ((date.year % 100) + 100) % 100);
    return std::string(Database::kMonthAbbreviations[static_cast<size_t>(date.month % 12)]) + " " +
           digits;
}

struct Located {
    const CCompany* company = nullptr;
    const CYear* year = nullptr;
    const CBaseItem* row = nullptr;
};

// Searches from the outside in and stops at the first level that is missing. A row that is not
// null therefore proves that company and year are set too, which the callers rely on when they
// test the row alone.
Located Locate(const CPERT& root, const Database::EntityAddress& line) {
    Located found;
    const auto& a = line;
    found.company = root.FindCompany(a.view, a.scenario, a.company);
    if (found.company == nullptr) return found;
    found.year = found.company->FindYear(a.year);
    if (found.year == nullptr) return found;
    found.row = found.year->FindItem(a.type, a.item);
    return found;
}

bool ValidMode(int mode) {
    return ValidEntryMode(mode);
}

// The month is a calendar month. The mode matters only for an item row's Expected cell; other
// figures are plain amounts.
void WriteFigure(CBaseItem& row, int type, int sub, bool actual, int month, int mode, Money value) {
    auto* item = Item::As<CItem>(&row);
    if (item != nullptr && !actual) {
        // Only the field that the mode uses is written. With mode 1 and value 1250 the percentage
        // becomes 12.50 and the expected amount keeps its old value until the calculation derives
        // it anew.
        const auto m = static_cast<size_t>(month);
        item->mode[m] = mode;
        (mode == 0 ? item->expected[m] : item->percent[m]) = value;
        return;
    }
    // Reached by Actual cells and by rows that are not items. A line without a stored figure is
    // left alone.
    const Slot slot = SlotOf(row, type, sub, actual);
    if (slot.opening != nullptr) {
        *slot.opening = value;
    } else if (slot.months != nullptr) {
        (*slot.months)[static_cast<size_t>(month)] = value;
    }
}

}  // namespace

const char* CellButtonCaption(CellButton button) {
    return kCaptions[static_cast<size_t>(button)];
}

// Works because the first four buttons have the numbers of entry modes 0 to 3; a button inserted
// among them would break this and the casts from mode to button.
int ModeOfButton(CellButton button) {
    const int index = static_cast<int>(button);
    return index <= static_cast<int>(CellButton::PercentOfActual) ? index : -1;
}

// True also guarantees that Locate finds company, year and row and that the line has a slot. The
// editor and WriteCell dereference these without further tests on the strength of it.
bool CellEditable(const CPERT& root, Database::Edition edition, const SheetCell& cell) {
    const auto& a = cell.line;
    // Two kinds of twelve positions make 24 columns: column 14 is 14 / 12 = 1, an Expected cell,
    // at position 14 % 12 = 2.
    if (cell.column < 0 || cell.column >= 24) return false;
    // The Standard and Basic sheets show and edit the expected figures only.
    if (cell.IsActual() && edition != Database::Edition::Advanced) return false;
    // The combined scenario and the consolidated company are aggregates.
    if (a.scenario < 0 || a.company < 0 || a.year < 0) return false;
    if (a.type < Item::Income || a.type > Item::Loan) return false;
    const Located found = Locate(root, a);
    // A year can be shorter than twelve months. With 9 months the positions are 0 to 8, so column
    // 21 (Expected, position 9) is refused.
    if (found.row == nullptr || cell.Position() >= found.year->months) return false;
    Sheet::LineSource source;
    if (!Sheet::ResolveLine(*found.row, a.type, static_cast<Sheet::SubRow>(cell.subRow), edition,
                            Sheet::Form::Sheet, source))
        return false;  // a hidden line, or one the row does not have
    const Slot slot =
        SlotOf(const_cast<CBaseItem&>(*found.row), a.type, cell.subRow, cell.IsActual());
    // The line is on the sheet but shows a calculated figure, so there is no field to write.
    if (!slot.Exists()) return false;
    // An opening balance is entered in the first year; later years carry it forward.
    if (slot.opening != nullptr) return a.year == 0 && cell.Position() == 0;
    return true;
}

// ---- the cell editor's state ----

CellEditState::CellEditState(Document& document, const SheetCell& cell)
    : document_(&document), cell_(cell) {
    // The calculated forecast is read so that an amount derived from a percentage is up to date
    // when the editor opens.
    const CPERT& root = document.Calculated();
    const Database::Edition edition = document.GetEdition();
    editable_ = CellEditable(root, edition, cell);
    // A refused cell keeps its defaults: no button is offered and the names stay empty. The mode
    // change and both take-over methods then do nothing.
    if (!editable_) return;
    const auto& a = cell.line;
    const Located found = Locate(root, a);
    const CBaseItem& row = *found.row;
    const int position = cell.Position();
    // Stored figures are indexed by calendar month, so the fiscal position is translated once here
    // and the result kept for all later reads.
    calendarMonth_ = found.year->CalendarMonth(position);
    const auto m = static_cast<size_t>(calendarMonth_);
    // Without a year before, or without this row in it, previousRow stays null and the buttons
    // that draw on the previous year are not offered for that purpose.
    const CYear* previous = found.company->FindYear(a.year - 1);
    const CBaseItem* previousRow =
        previous != nullptr ? previous->FindItem(a.type, a.item) : nullptr;
    const auto* item = Item::As<CItem>(&row);
    itemRow_ = item != nullptr && !IsActual();
    const bool advanced = edition == Database::Edition::Advanced;
    const bool opening = IsOpening(cell.subRow);
    const auto offer = [this](CellButton button, bool on) {
        offered_[static_cast<size_t>(button)] = on;
    };

    offer(CellButton::Amount, true);
    // An opening balance is one figure for the year, so there are no later months to fill.
    offer(CellButton::FillRestOfYear, !opening);
    // An Actual cell gets none of these buttons: it is always an amount, and its value goes into
    // every scenario anyway.
    if (!IsActual()) {
        if (itemRow_) {
            // The base of this mode is the sum of the Income rows, so an Income row would be a
            // percentage of a sum that contains itself.
            offer(CellButton::PercentOfIncome, a.type != Item::Income);
            // The Standard and Basic editions have the amount and income modes only.
            offer(CellButton::PercentOfExpected, advanced && previousRow != nullptr);
            offer(CellButton::PercentOfActual, advanced && previousRow != nullptr);
        }
        const auto* view = root.FindView(a.view);
        offer(CellButton::CopyToScenarios, view != nullptr && view->GetScenarioCount() > 1);
        // The row existing a year before is not enough: a short previous year may lack this
        // calendar month.
        const bool monthBefore = previousRow != nullptr && previous->ContainsMonth(calendarMonth_);
        offer(CellButton::TakePreviousExpected, monthBefore && !opening);
        // Actual figures belong to the Advanced edition.
        offer(CellButton::TakePreviousActual, monthBefore && !opening && advanced);
    }

    if (itemRow_) {
        // The entry gets both the stored amount and the stored percentage, so that a mode change
        // without a usable base has a number to fall back on.
        entry_ = MonthEntry(item->mode[m], item->expected[m], item->percent[m]);
    } else {
        entry_ = MonthEntry(0, ReadSlot(row, a.type, cell.subRow, IsActual(), calendarMonth_), 0);
    }
    // The mode the number is in is always shown pressed.
    offer(static_cast<CellButton>(entry_.Mode()), true);
    lineName_ = LineNameOf(row, a.type, cell.subRow);
    monthName_ = MonthNameOf(*found.company, a.year, position);
}

std::vector<CellButton> CellEditState::Buttons() const {
    std::vector<CellButton> buttons;
    for (int i = 0; i < kCellButtonCount; ++i) {
        if (offered_[static_cast<size_t>(i)]) buttons.push_back(static_cast<CellButton>(i));
    }
    return buttons;
}

// Looks the rows up afresh on each call instead of keeping pointers from the constructor. An empty
// result means that there is no base, which differs from a base of zero.
std::optional<Money> CellEditState::Base(int mode) const {
    const CPERT& root = document_->Calculated();
    const Located found = Locate(root, cell_.line);
    if (found.year == nullptr) return std::nullopt;
    const auto m = static_cast<size_t>(calendarMonth_);
    if (mode == 1) {
        // The month's income: the expected amounts of the Income rows that are not hidden.
        Money income = 0;
        // The sum is taken over the edited cell's own year and calendar month. Two visible rows of
        // 100000 and 50000 cents give a base of 150000, and a hidden third adds nothing.
        for (const auto& row : found.year->Items(Item::Income)) {
            const auto* item = Item::As<CItem>(row.get());
            if (item != nullptr && !item->IsHidden()) income += item->expected[m];
        }
        return income;
    }
    const CYear* previous = found.company->FindYear(cell_.line.year - 1);
    const auto* before = previous != nullptr
                             ? previous->FindItemAs<CItem>(cell_.line.type, cell_.line.item)
                             : nullptr;
    if (before == nullptr) return std::nullopt;
    return mode == 2 ? before->expected[m] : before->actual[m];
}

std::optional<Message> CellEditState::ChangeMode(int mode, std::string_view boxText) {
    // The order of the tests matters: ValidMode must come before Offers, which uses the mode as an
    // array index.
    if (!editable_ || !itemRow_ || !ValidMode(mode) || !Offers(static_cast<CellButton>(mode)))
        return std::nullopt;
    return entry_.ChangeMode(mode, boxText, [this](int m) { return Base(m); });
}

// Requires an editable cell, since the company is used without a test. Both callers check this
// first.
const CBaseItem* CellEditState::PreviousYearRow() const {
    const Located found = Locate(document_->Calculated(), cell_.line);
    const CYear* previous = found.company->FindYear(cell_.line.year - 1);
    return previous != nullptr ? previous->FindItem(cell_.line.type, cell_.line.item) : nullptr;
}

void CellEditState::TakePreviousExpected(std::string_view boxText) {
    if (!editable_ || !Offers(CellButton::TakePreviousExpected)) return;
    const CBaseItem* before = PreviousYearRow();
    if (before == nullptr) return;
    // The entry takes the text now in the box before Set replaces the number.
    entry_.Leave(boxText);
    const auto m = static_cast<size_t>(calendarMonth_);
    // An item row brings its mode along: a month entered last year as 12.50% of income arrives as
    // mode 1 with 1250 hundredths, not as the amount it came to. A stored mode out of range is
    // taken as an amount.
    if (const auto* item = itemRow_ ? Item::As<CItem>(before) : nullptr) {
        const int mode = ValidMode(item->mode[m]) ? item->mode[m] : 0;
        // The mode brought along may be one this cell did not offer so far; its button has to
        // appear, as the current mode is always shown.
        offered_[static_cast<size_t>(mode)] = true;
        entry_.Set(mode, FormatHundredths(mode == 0 ? item->expected[m] : item->percent[m]));
    } else {
        entry_.Set(0, FormatHundredths(
                          ReadSlot(*before, cell_.line.type, cell_.subRow, false, calendarMonth_)));
    }
}

void CellEditState::TakePreviousActual(std::string_view boxText) {
    if (!editable_ || !Offers(CellButton::TakePreviousActual)) return;
    const CBaseItem* before = PreviousYearRow();
    if (before == nullptr) return;
    entry_.Leave(boxText);
    // Actual figures have no entry mode, so the box goes to mode 0 whatever it was in before. The
    // same calendar month is read, even if it stands at another fiscal position in that year.
    entry_.Set(0, FormatHundredths(
                      ReadSlot(*before, cell_.line.type, cell_.subRow, true, calendarMonth_)));
}

// The text is passed on unparsed, so a bad number is reported by Apply and not here.
std::unique_ptr<Edit> CellEditState::MakeWrite(std::string_view boxText, CellScope scope) const {
    return std::make_unique<WriteCell>(document_->Root(), document_->GetEdition(), cell_, Mode(),
                                       std::string(boxText), scope);
}

// ---- writing a cell ----

WriteCell::WriteCell(const CPERT& root, Database::Edition edition, const SheetCell& cell, int mode,
                     std::string text, CellScope scope)
    : cell_(cell), mode_(mode), text_(std::move(text)), scope_(scope) {
    // An Actual figure goes into every scenario whatever the scope.
    if (cell_.IsActual() && scope_ == CellScope::Scenarios) scope_ = CellScope::Month;
    // This plain name remains when the cell cannot be edited; Apply then refuses the edit.
    name_ = "Edit";
    if (!CellEditable(root, edition, cell_)) return;
    const Located found = Locate(root, cell_.line);
    const std::string line = LineNameOf(*found.row, cell_.line.type, cell_.subRow);
    const std::string kind = cell_.IsActual() ? "Actual" : "Expected";
    const int y = cell_.line.year;
    const std::string month = MonthNameOf(*found.company, y, cell_.Position());
    switch (scope_) {
        case CellScope::Month:
            name_ = "Edit " + line + ", " + kind + " " + month;
            break;
        case CellScope::RestOfYear:
            // The last month is the final position of the year, months - 1, which also holds for a
            // short year.
            name_ = "Fill " + line + ", " + kind + " " + month + " to " +
                    MonthNameOf(*found.company, y, found.year->months - 1);
            break;
        case CellScope::Scenarios:
            name_ = "Copy " + line + ", " + kind + " " + month + " to Scenarios";
            break;
    }
}

// The text and the cell are both checked before anything is marked or written, so a refused edit
// leaves the document as it was.
EditResult WriteCell::Apply(Document& document) const {
    EditResult result;
    // Amounts and percentages share one scale of hundredths: "12.5" becomes 1250, read as 12.50 or
    // as 12.50% depending on the mode.
    const auto value = ParseHundredths(text_);
    if (!value) {
        result.ok = false;
        result.messages.push_back(NumberEntryMessage(text_));
        return result;
    }
    CPERT& root = document.Root();
    if (!CellEditable(root, document.GetEdition(), cell_)) {
        result.ok = false;
        result.messages.push_back(FailureMessage());
        return result;
    }
    const auto& a = cell_.line;
    const bool actual = cell_.IsActual();
    // FindYear can be dereferenced here because CellEditable has just found this year in the same
    // root. For Actual cells and rows that are not items the mode falls back to 0.
    const bool modes =
        !actual &&
        root.FindYear(a.view, a.scenario, a.company, a.year)->FindItemAs<CItem>(a.type, a.item) !=
            nullptr;
    const int mode = modes && ValidMode(mode_) ? mode_ : 0;
    // The calendar months written: the cell's, or it and every later month of its year (the
    // years of a company are alike in every copy).
    const CYear& own = *root.FindYear(a.view, a.scenario, a.company, a.year);
    // At position 10 of a twelve-month year, filling the rest writes positions 10 and 11. An
    // opening balance stays a single write whatever the scope.
    std::vector<int> months{own.CalendarMonth(cell_.Position())};
    if (scope_ == CellScope::RestOfYear && !IsOpening(cell_.subRow)) {
        for (int k = cell_.Position() + 1; k < own.months; ++k)
            months.push_back(own.CalendarMonth(k));
    }
    const bool everyScenario = actual || scope_ == CellScope::Scenarios;
    // Only this company's figures change, from this year on.
    document.MarkFiguresChanged({a.company, a.year, everyScenario ? -1 : a.scenario});
    // The cell's own view is not singled out: the figure goes into each view, so that the copies
    // stay alike.
    for (int v = 0; v < root.GetViewCount(); ++v) {
        const int first = everyScenario ? 0 : a.scenario;
        const int last = everyScenario ? root.GetView(v).GetScenarioCount() - 1 : a.scenario;
        for (int s = first; s <= last; ++s) {
            CYear* year = root.FindYear(v, s, a.company, a.year);
            CBaseItem* row = year != nullptr ? year->FindItem(a.type, a.item) : nullptr;
            // A view or scenario that lacks the year or the row is skipped without failing the
            // edit.
            if (row == nullptr) continue;
            for (const int month : months)
                WriteFigure(*row, a.type, cell_.subRow, actual, month, mode, *value);
        }
    }
    result.changed = true;
    return result;
}

// Walks the same views and scenarios as Apply and must be kept in step with it, or years would be
// written that the edit does not announce.
std::optional<std::vector<YearPosition>> WriteCell::Scope(const Document& document) const {
    const CPERT& root = document.Root();
    const auto& a = cell_.line;
    const bool everyScenario = cell_.IsActual() || scope_ == CellScope::Scenarios;
    std::vector<YearPosition> years;
    for (int v = 0; v < root.GetViewCount(); ++v) {
        const Database::CTabView* view = root.FindView(v);
        if (view == nullptr) return std::nullopt;
        const int first = everyScenario ? 0 : a.scenario;
        const int last = everyScenario ? view->GetScenarioCount() - 1 : a.scenario;
        for (int s = first; s <= last; ++s) {
            // Only the year is looked up, not the row, so a year can be listed in which Apply
            // finds nothing to write.
            if (root.FindYear(v, s, a.company, a.year) != nullptr)
                years.push_back({v, s, a.company, a.year});
        }
    }
    return years;
}

// ---- the tax code box ----

TaxCodeChoices TaxCodeChoicesOf(const CPERT& root, const Database::EntityAddress& line, int setup) {
    // Each early return hands back this default: not editable and with an empty list.
    TaxCodeChoices choices;
    if (line.scenario < 0 || line.company < 0 || line.year < 0) return choices;
    if (line.type < Item::Income || line.type > Item::CapitalPayment) return choices;
    const Located found = Locate(root, line);
    const auto* item = Item::As<CItem>(found.row);
    if (item == nullptr || item->IsHidden()) return choices;
    // The setup must exist in the company and also have a slot in the row, since both are indexed
    // with it below.
    if (setup < 0 || setup >= found.company->GetTaxSetupCount() ||
        setup >= static_cast<int>(item->taxSlots.size()))
        return choices;
    choices.editable = true;
    // The leading entry shifts the rates by one, which makes the list position equal to choice +
    // 1.
    choices.entries.push_back("Blank");
    const auto& rates = found.company->GetTaxSetup(setup).rates;
    for (const auto& rate : rates)
        choices.entries.push_back(rate->code);
    const int choice = item->taxSlots[static_cast<size_t>(setup)];
    // With three rates, choice -1 selects 0 and choice 2 selects 3; a stored choice of 3 is out of
    // range and shows as "Blank".
    choices.selected = choice >= -1 && choice < rates.Count() ? choice + 1 : 0;
    return choices;
}

SetTaxCode::SetTaxCode(const CPERT& root, const Database::EntityAddress& line, int setup,
                       int choice)
    : line_(line), setup_(setup), choice_(choice), name_("Tax Code") {
    const Located found = Locate(root, line);
    // The constructor only composes the name. If row or setup is not found the plain one stays,
    // and the decision to refuse is left to Apply.
    if (found.row == nullptr || found.company->FindYear(0) == nullptr) return;
    const auto* taxSetup = found.company->taxSetups.Find(setup);
    if (taxSetup == nullptr) return;
    name_ = Trimmed(taxSetup->GetName()) + " Code of " + Trimmed(found.row->GetName());
}

std::optional<StructureScope> SetTaxCode::Structure(const Document&) const {
    // An address that cannot name a single row gives no structure scope.
    if (line_.type < 0 || line_.type >= Item::kTypeCount || line_.item < 0) return std::nullopt;
    return StructureScope{}.Touch(line_.type, line_.item, line_.item + 1);
}

EditResult SetTaxCode::Apply(Document& document) const {
    EditResult result;
    CPERT& root = document.Root();
    const TaxCodeChoices choices = TaxCodeChoicesOf(root, line_, setup_);
    // Leaves out the "Blank" entry: four entries mean three rates, so choices -1 to 2 are
    // accepted.
    const int rates = static_cast<int>(choices.entries.size()) - 1;
    if (!choices.editable || choice_ < -1 || choice_ >= rates) {
        result.ok = false;
        result.messages.push_back(FailureMessage());
        return result;
    }
    // The choice is the row's in every copy of the forecast.
    result.changed = true;
    // Any result but 0 counts as failure. Here changed stays true beside ok = false, unlike in the
    // refusal above, which returns before the root is touched.
    if (root.EditItem(line_.type, line_.item, "", setup_, choice_, -1) != 0) {
        result.ok = false;
        result.messages.push_back(FailureMessage());
    }
    return result;
}

}  // namespace Doc
