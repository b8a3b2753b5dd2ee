/*
 * Holds the tax type edits and the state behind the Tax Setup and Tax Rate dialogs. TaxSetupState
 * copies one tax type out of the document in Load, lets the setters change that copy, and writes
 * it back in Save through ApplyTaxType. Blank fields travel as -1, and a code's origin, its
 * position in the stored list, tells the edit whether to replace or append it. Since positions
 * shift with each change to the document, the state loads again after an edit it has run.
 * TaxRateForm works on a single code and its dated rates, without touching the document.
 */
#include "document/TaxSetup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "document/Document.h"
#include "document/EntityForms.h"
#include "model/PERT.h"
#include "model/Tax.h"
#include "model/Year.h"

namespace Doc {

namespace {

using Database::CCompany;
using Database::CPERT;
using Database::CTaxRate;
using Database::CTaxSetup;

// The dialog state keeps a position in this list, not the months themselves: 6 months is choice 4.
constexpr int kPeriodLengths[] = {1, 2, 3, 4, 6, 12};
constexpr int kMaxPaymentDelay = 12;

EditResult Refused() {
    EditResult result;
    result.ok = false;
    return result;
}

// The outcome of an operation over every copy: a failure may have changed some of them.
EditResult Done(int status) {
    EditResult result;
    result.ok = status == 0;
    result.changed = true;
    return result;
}

// A user company of the forecast as the dialogs show it (view 0, combined scenario); -1 the
// consolidated company.
const CCompany* DialogCompany(const CPERT& root, int company) {
    return root.FindCompany(0, -1, company);
}

const CTaxSetup* SetupOf(const CCompany* company, int setup) {
    return company != nullptr ? company->taxSetups.Find(setup) : nullptr;
}

// A month outside 0 to 11 becomes nullopt, which the dialog state treats as a blank field.
std::optional<int> MonthValue(int month) {
    return month >= 0 && month < 12 ? std::optional<int>(month) : std::nullopt;
}

std::optional<int> DelayValue(int delay) {
    return delay >= 0 && delay <= kMaxPaymentDelay ? std::optional<int>(delay) : std::nullopt;
}

// Characters of a UTF-8 text.
size_t CharacterCount(std::string_view text) {
    // Continuation bytes have the form 10xxxxxx and are skipped, so "é", two bytes long, counts as
    // one character.
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace

// ---- choices ----

std::vector<std::string> PeriodLengthChoices() {
    std::vector<std::string> choices;
    for (const int months : kPeriodLengths)
        choices.push_back(std::to_string(months));
    return choices;
}

std::optional<int> PeriodLengthChoiceOf(int months) {
    // An unlisted length, such as 5, has no choice and leaves the field blank.
    const auto* found = std::find(std::begin(kPeriodLengths), std::end(kPeriodLengths), months);
    if (found == std::end(kPeriodLengths)) return std::nullopt;
    return static_cast<int>(found - std::begin(kPeriodLengths));
}

// The reverse of PeriodLengthChoiceOf: choice 5 gives 12 months, and a choice outside the list
// gives -1.
int PeriodLengthOfChoice(int choice) {
    return choice >= 0 && choice < static_cast<int>(std::size(kPeriodLengths))
               ? kPeriodLengths[choice]
               : -1;
}

// The list starts at 0 and has no gaps, so a choice's position is the delay itself.
std::vector<std::string> PaymentDelayChoices() {
    std::vector<std::string> choices;
    for (int months = 0; months <= kMaxPaymentDelay; ++months)
        choices.push_back(std::to_string(months));
    return choices;
}

std::vector<std::string> PeriodStartChoices() {
    return {Database::kMonthNames.begin(), Database::kMonthNames.end()};
}

// Copies the code with its dated rates, so that the dialogs can change them apart from the
// document. The origin is the position ApplyTaxType will replace.
TaxCode TaxCodeOf(const CTaxRate& rate, std::optional<int> origin) {
    TaxCode code;
    code.code = rate.code;
    for (const auto& sub : rate.subRates)
        code.rates.push_back({sub->effectiveYear, sub->effectiveMonth, sub->rate});
    code.origin = origin;
    return code;
}

void FillTaxRate(const TaxCode& code, CTaxRate& rate) {
    rate.code = code.code;
    // The rate may already hold lines; they go first, so that it ends with the lines of the code
    // alone.
    rate.subRates.Clear();
    for (const DatedRate& line : code.rates) {
        rate.subRates.Append(
            std::make_unique<Database::CTaxSubRate>(line.year, line.month, line.rate));
    }
}

// ---- edits ----

// A tax type's setup lives in every company, its tax row in every year, its slot and codes in
// every row: what each edit of tax types changes.
std::optional<StructureScope> AddTaxType::Structure(const Document&) const {
    return StructureScope{}.TaxSlots();
}
std::optional<StructureScope> RemoveTaxType::Structure(const Document&) const {
    return StructureScope{}.TaxSlots();
}
std::optional<StructureScope> MoveTaxType::Structure(const Document&) const {
    return StructureScope{}.TaxSlots();
}
std::optional<StructureScope> ApplyTaxType::Structure(const Document&) const {
    return StructureScope{}.TaxSlots();
}

EditResult AddTaxType::Apply(Document& document) const {
    // The add is transactional: a failure leaves every company as it was.
    if (document.Root().AddTaxSetup("TAX", 0, 1, 1, false) != 0) return Refused();
    return Done(0);
}

EditResult RemoveTaxType::Apply(Document& document) const {
    auto& root = document.Root();
    // An unknown setup is refused as no change; once the removal has been tried, even a failure
    // counts as a change.
    if (root.FindTaxSetup(setup_) == nullptr) return Refused();
    return Done(root.RemoveTaxSetup(setup_));
}

EditResult MoveTaxType::Apply(Document& document) const {
    auto& root = document.Root();
    const int count = root.GetTaxSetupCount();
    const int to = down_ ? setup_ + 1 : setup_ - 1;
    if (setup_ < 0 || setup_ >= count || to < 0 || to >= count) return Refused();
    // Behind the next one, or behind the one two places up (the front when there is none).
    return Done(root.MoveTaxSetup(setup_, down_ ? setup_ + 1 : setup_ - 2));
}

std::string ApplyTaxType::ChangeName(const Document&) const {
    const auto first = values_.name.find_first_not_of(" \t");
    const auto last = values_.name.find_last_not_of(" \t");
    // Spaces and tabs at the ends are dropped, and a name made of nothing else gives empty quotes.
    const std::string name =
        first == std::string::npos ? std::string() : values_.name.substr(first, last - first + 1);
    return "Edit Tax Type '" + name + "'";
}

EditResult ApplyTaxType::Apply(Document& document) const {
    auto& root = document.Root();
    if (root.FindTaxSetup(setup_) == nullptr) return Refused();
    const std::string name = DialogName(values_.name);
    int status = 0;
    // Name and compound flag everywhere; the periods in the chosen company of every scenario of
    // every view, or in every company.
    for (const auto& view : root.views) {
        for (const auto& scenario : view->scenarios) {
            for (int position = 0; position < scenario->companies.Count(); ++position) {
                CCompany& company = scenario->companies.At(position);
                // Position 0 in the list is the consolidated company, index -1, so user company 0
                // is at position 1. A negative company in the values means all of them. The others
                // get -1 for the three period fields but still receive the name and the compound
                // flag.
                const bool chosen = values_.company < 0 || values_.company == position - 1;
                // The status gathers failures without stopping the loops, so the remaining copies
                // are still edited when one fails.
                status |=
                    company.EditTaxSetup(setup_, name, chosen ? values_.periodEndMonth : -1,
                                         chosen ? values_.periodLength : -1,
                                         chosen ? values_.paymentDelay : -1, values_.compound) != 0
                        ? 1
                        : 0;
            }
        }
    }
    // The codes: replaced and appended in list order, then the codes no longer listed removed
    // from the last one back, so that each removal names the code it means.
    const int before = root.GetTaxRateCount(setup_);
    std::vector<bool> kept(static_cast<size_t>(before), false);
    for (const TaxCode& code : values_.codes) {
        CTaxRate rate;
        FillTaxRate(code, rate);
        // An origin outside the stored codes is treated like none, and the code is appended.
        if (code.origin && *code.origin >= 0 && *code.origin < before) {
            kept[static_cast<size_t>(*code.origin)] = true;
            status |= root.ReplaceTaxRate(setup_, *code.origin, rate);
        } else {
            status |= root.AddTaxRateCopy(setup_, rate);
        }
    }
    for (int r = before - 1; r >= 0; --r) {
        if (!kept[static_cast<size_t>(r)]) status |= root.RemoveTaxRate(setup_, r);
    }
    return Done(status);
}

// ---- the Tax Setup dialog ----

TaxSetupState::TaxSetupState(Document& document)
    : document_(document), edition_(document.GetEdition()) {
    // With no tax types, Load turns this into -1, no selection.
    selected_ = 0;
    Load();
}

// Reads the dialog's fields from the document again and drops changes not yet saved. Company
// choice 0 stands for all companies, and choice n for user company n - 1.
void TaxSetupState::Load() {
    const CPERT& root = document_.Root();
    taxTypes_.clear();
    for (int t = 0; t < root.GetTaxSetupCount(); ++t)
        taxTypes_.push_back(root.GetTaxSetup(t).GetName());
    companies_ = {kAllCompanies};
    const int companyCount = root.GetCompanyCount();
    for (int c = 0; c < companyCount; ++c)
        companies_.push_back(DialogCompany(root, c)->GetName());
    // The chosen company may no longer exist, or the choice may have come in unchecked from
    // ChooseCompany.
    if (companyChoice_ < 0 || companyChoice_ >= static_cast<int>(companies_.size()))
        companyChoice_ = 0;
    if (selected_ >= Count()) selected_ = -1;

    name_.clear();
    compound_ = false;
    periodStart_.reset();
    periodLength_.reset();
    paymentDelay_.reset();
    codes_.clear();
    modified_ = false;
    // Without a selection the fields stay blank, as cleared above.
    if (selected_ < 0) return;

    // The chosen company, or the first one with the fields that differ in another shown blank.
    std::vector<const CTaxSetup*> others;
    const CTaxSetup* source = nullptr;
    if (companyChoice_ > 0) {
        source = SetupOf(DialogCompany(root, companyChoice_ - 1), selected_);
    } else {
        source = SetupOf(DialogCompany(root, companyCount > 0 ? 0 : -1), selected_);
        for (int c = 1; c < companyCount; ++c) {
            if (const auto* other = SetupOf(DialogCompany(root, c), selected_))
                others.push_back(other);
        }
    }
    // Falls back on the root's setup when the chosen company has none, or there is no user
    // company.
    if (source == nullptr) source = root.FindTaxSetup(selected_);
    if (source == nullptr) return;
    name_ = source->GetName();
    compound_ = source->compound;
    periodStart_ = MonthValue(source->periodEndMonth);
    periodLength_ = PeriodLengthChoiceOf(source->periodLength);
    paymentDelay_ = DelayValue(source->paymentDelay);
    // Only the period fields are compared; name, compound flag and codes are taken from the
    // source. If the first company has a delay of 1 and another 2, the delay is blank, and Save
    // then passes -1 instead of forcing one value on both.
    for (const CTaxSetup* other : others) {
        if (other->periodEndMonth != source->periodEndMonth) periodStart_.reset();
        if (other->periodLength != source->periodLength) periodLength_.reset();
        if (other->paymentDelay != source->paymentDelay) paymentDelay_.reset();
    }
    // The position is kept as the origin, so that Save can match the edited list with the stored
    // codes even after entries were removed.
    for (int r = 0; r < source->rates.Count(); ++r)
        codes_.push_back(TaxCodeOf(source->rates.At(r), r));
}

void TaxSetupState::SetName(std::string name) {
    name_ = std::move(name);
    Touch();
}

void TaxSetupState::SetCompound(bool compound) {
    compound_ = compound;
    Touch();
}

void TaxSetupState::SetPeriodStart(int month) {
    periodStart_ = MonthValue(month);
    Touch();
}

void TaxSetupState::SetPeriodLengthChoice(int choice) {
    // Checks the choice by the length it stands for, but stores the choice: 5 is kept as 5, while
    // 6 gives -1 and blanks the field.
    periodLength_ = PeriodLengthOfChoice(choice) > 0 ? std::optional<int>(choice) : std::nullopt;
    Touch();
}

void TaxSetupState::SetPaymentDelay(int months) {
    paymentDelay_ = DelayValue(months);
    Touch();
}

void TaxSetupState::AddCode(TaxCode code) {
    // A code handed in may be a copy of an existing one; without its origin it is appended on
    // saving instead of replacing that one.
    code.origin.reset();
    codes_.push_back(std::move(code));
    Touch();
}

void TaxSetupState::ReplaceCode(int index, TaxCode code) {
    if (index < 0 || index >= static_cast<int>(codes_.size())) return;
    // The entry keeps the code it came from.
    code.origin = codes_[static_cast<size_t>(index)].origin;
    codes_[static_cast<size_t>(index)] = std::move(code);
    Touch();
}

void TaxSetupState::RemoveCode(int index) {
    if (index < 0 || index >= static_cast<int>(codes_.size())) return;
    // The removed entry's origin goes with it, and that is how ApplyTaxType learns which stored
    // code to remove.
    codes_.erase(codes_.begin() + index);
    Touch();
}

bool TaxSetupState::CanAdd() const {
    // Outside the Advanced edition a tax type can be added only while there is none.
    return edition_ == Database::Edition::Advanced || taxTypes_.empty();
}

void TaxSetupState::Select(int setup) {
    selected_ = setup >= 0 && setup < Count() ? setup : -1;
    Load();
}

void TaxSetupState::ChooseCompany(int choice) {
    // Stored as given, since Load replaces a choice out of range with 0. Edits not yet saved are
    // lost here, as in Select.
    companyChoice_ = choice;
    Load();
}

int TaxSetupState::RateYear() const {
    const Database::CYear* first = DocumentYear(document_.Root(), 0);
    // The document's first year, brought into the range that CheckYear accepts, or 2000 without a
    // year.
    return first != nullptr ? std::clamp(first->year, kFirstRateYear, kLastRateYear) : 2000;
}

EditResult TaxSetupState::Run(const Edit& edit) {
    EditResult result = document_.Apply(edit);
    // Follows changed and not ok, because an edit that failed may still have altered some copies.
    // Later edits that change nothing leave it set.
    if (result.changed) changed_ = true;
    return result;
}

EditResult TaxSetupState::Save() {
    if (!HasSelection() || taxTypes_.empty()) return {};
    TaxTypeValues values;
    values.name = name_;
    values.compound = compound_;
    // Choice 0 is all companies, so user companies are one lower than their choice; -1 makes
    // ApplyTaxType write the periods in all of them.
    values.company = ShowsCompany() ? companyChoice_ - 1 : -1;
    values.periodEndMonth = periodStart_.value_or(-1);
    values.periodLength = periodLength_ ? PeriodLengthOfChoice(*periodLength_) : -1;
    values.paymentDelay = paymentDelay_.value_or(-1);
    values.codes = codes_;
    const EditResult result = Run(ApplyTaxType(selected_, std::move(values)));
    // Needed also after a failure: the origins in codes_ name positions from before the save, and
    // a second save with them could replace or remove the wrong codes.
    Load();
    return result;
}

EditResult TaxSetupState::AddTaxType() {
    if (!CanAdd()) return Refused();
    // The name is qualified because this method hides the edit class of the same name.
    const EditResult result = Run(Doc::AddTaxType());
    // The new tax type is taken to be the last one. The selection is set ahead of Load, which
    // fills the fields from it.
    if (result.ok) selected_ = document_.Root().GetTaxSetupCount() - 1;
    Load();
    return result;
}

EditResult TaxSetupState::RemoveTaxType() {
    if (!CanRemove()) return Refused();
    const EditResult result = Run(Doc::RemoveTaxType(selected_));
    // The index now belongs to another tax type or to none, so nothing stays selected.
    if (result.ok) selected_ = -1;
    Load();
    return result;
}

EditResult TaxSetupState::Move(bool down) {
    if (!(down ? CanMoveDown() : CanMoveUp())) return Refused();
    const EditResult result = Run(MoveTaxType(selected_, down));
    // The selection follows the moved tax type to its new place.
    if (result.ok) selected_ += down ? 1 : -1;
    Load();
    return result;
}

// ---- the Tax Rate dialog ----

std::vector<std::string> TaxRateForm::LineTexts(const DatedRate& line) {
    const std::string month = line.month >= 0 && line.month < 12
                                  ? std::string(Database::kMonthAbbreviations[line.month])
                                  : std::to_string(line.month);
    char rate[48];
    // Rates are stored in hundredths of a percent: 1950 is shown as "19.50".
    std::snprintf(rate, sizeof rate, "%.2f", static_cast<double>(line.rate) / 100.0);
    return {month, std::to_string(line.year), rate};
}

std::string TaxRateForm::CheckCode(std::string_view text) {
    if (CharacterCount(text) > static_cast<size_t>(kMaxTaxCodeLength))
        return "Enter no more than " + std::to_string(kMaxTaxCodeLength) + " characters.";
    return {};
}

// An empty result means the text is accepted, as in the other checks. The range is tested before
// the fraction, so a fractional year out of range gets the range message.
std::string TaxRateForm::CheckYear(std::string_view text) {
    const BoxValue<double> read = ReadNumberBox(text);
    if (!read.Ok()) return read.message;
    if (*read.value < kFirstRateYear || *read.value > kLastRateYear)
        return "Enter a number between " + std::to_string(kFirstRateYear) + " and " +
               std::to_string(kLastRateYear) + ".";
    // A year is a whole number.
    if (*read.value != std::floor(*read.value)) return NumberMessage();
    return {};
}

std::string TaxRateForm::CheckRate(std::string_view text) {
    const BoxValue<double> read = ReadNumberBox(text);
    if (!read.Ok()) return read.message;
    if (*read.value < 0.0 || *read.value > 99.99) return "Enter a number between 0 and 99.99.";
    return {};
}

std::string TaxRateForm::Add(int month, std::string_view yearText, std::string_view rateText) {
    // Both checks come first, since the values are read again below without a test and code_ must
    // stay as it was when one fails.
    if (std::string message = CheckYear(yearText); !message.empty()) return message;
    if (std::string message = CheckRate(rateText); !message.empty()) return message;
    DatedRate line;
    line.month = std::clamp(month, 0, 11);
    line.year = static_cast<int>(*ReadNumberBox(yearText).value);
    // Adding a half before the floor rounds to the nearest hundredth. 0.29 * 100 is slightly under
    // 29 in a double and would be cut to 28; here it gives 29.
    line.rate = static_cast<Database::Rate>(std::floor(*ReadNumberBox(rateText).value * 100 + 0.5));
    code_.rates.push_back(line);
    // Keeps the lines in date order. The sort is stable, so a line with the year and month of an
    // existing one stays behind it.
    std::stable_sort(code_.rates.begin(), code_.rates.end(),
                     [](const DatedRate& a, const DatedRate& b) {
                         return a.year != b.year ? a.year < b.year : a.month < b.month;
                     });
    return {};
}

void TaxRateForm::Remove(std::vector<int> lines) {
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (*it >= 0 && *it < static_cast<int>(code_.rates.size()))
            code_.rates.erase(code_.rates.begin() + *it);
    }
}

std::string TaxRateForm::Finish(std::string_view codeText) {
    // The code is stored only when its length passes; otherwise the form keeps the one it had.
    if (std::string message = CheckCode(codeText); !message.empty()) return message;
    code_.code = std::string(codeText);
    return {};
}

}  // namespace Doc
