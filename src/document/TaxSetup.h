#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/Edit.h"
#include "model/Base.h"
#include "model/Names.h"

namespace Database {
class CTaxRate;
}

// The tax types of a forecast (GST, VAT, PST ...) with their periods and codes, as the Tax Setup
// and Tax Rate dialogs edit them: the working copy, its rules and the edits that write it back
// to every company of every scenario of every view. No widgets.
namespace Doc {

class Document;

inline constexpr const char* kSaveTaxChangesQuestion = "Do You Wish To Save Changes?";
inline constexpr const char* kRemoveTaxTypeQuestion =
    "Are You Sure You Wish To Remove The Selected Tax Type?";
inline constexpr const char* kAllCompanies = "All Companies";
inline constexpr int kMaxTaxCodeLength = 3;
inline constexpr int kFirstRateYear = 1950;
inline constexpr int kLastRateYear = 3000;
inline constexpr Database::Rate kMaxTaxRate = 9999;  // 99.99 %

// "Period Length:" entries ("1", "2", "3", "4", "6", "12" months) and the entry of a stored
// length (none when it is not one of them).
std::vector<std::string> PeriodLengthChoices();
std::optional<int> PeriodLengthChoiceOf(int months);
int PeriodLengthOfChoice(int choice);
// "Payment Delay:" entries "0" to "12".
std::vector<std::string> PaymentDelayChoices();
// "Period Start:" entries "January" to "December"; the entry is the setup's period end month value.
std::vector<std::string> PeriodStartChoices();

// A dated percentage of a code: from calendar month (0 = January) of the year, in hundredths of a
// percent.
struct DatedRate {
    int year = 0;
    int month = 0;
    Database::Rate rate = 0;
    bool operator==(const DatedRate&) const = default;
};

// A code of the working list: its text, its dated rates in list order and the position of the
// code it was copied from (none for a code added in the dialog).
struct TaxCode {
    std::string code;
    std::vector<DatedRate> rates;
    std::optional<int> origin;
    bool operator==(const TaxCode&) const = default;
};

TaxCode TaxCodeOf(const Database::CTaxRate& rate, std::optional<int> origin = std::nullopt);
// The model's rate with the code's text and dated rates in the code's order.
void FillTaxRate(const TaxCode& code, Database::CTaxRate& rate);

// ---- the edits ----

// Appends the tax type "TAX" (periods of one month ending in month 0, paid one month later, not
// compound) to every company; its tax row joins every year.
class AddTaxType final : public Edit {
  public:
    std::string Name() const override { return "Add Tax Type"; }
    // Every row's tax slots and codes, the companies' tax setups, the years' own values.
    std::optional<StructureScope> Structure(const Document& document) const override;
    EditResult Apply(Document& document) const override;
};

// Removes a tax type, its tax rows and every row's code for it from every company.
class RemoveTaxType final : public Edit {
  public:
    explicit RemoveTaxType(int setup) : setup_(setup) {}
    std::string Name() const override { return "Remove Tax Type"; }
    // Every row's tax slots and codes, the companies' tax setups, the years' own values.
    std::optional<StructureScope> Structure(const Document& document) const override;
    std::string Question() const override { return kRemoveTaxTypeQuestion; }
    std::string QuestionCaption() const override { return {}; }
    EditResult Apply(Document& document) const override;

  private:
    int setup_;
};

// Moves a tax type one place up or down in every company, with its tax rows and the rows' codes.
class MoveTaxType final : public Edit {
  public:
    MoveTaxType(int setup, bool down) : setup_(setup), down_(down) {}
    std::string Name() const override { return "Move Tax Type"; }
    // Every row's tax slots and codes, the companies' tax setups, the years' own values.
    std::optional<StructureScope> Structure(const Document& document) const override;
    EditResult Apply(Document& document) const override;

  private:
    int setup_;
    bool down_;
};

// What the Tax Setup dialog writes for one tax type.
struct TaxTypeValues {
    std::string name;  // as typed: stored trimmed, " " when empty
    bool compound = false;
    // The company whose periods are set (-1: every company, the consolidated one included).
    int company = -1;
    // -1 leaves each company's own value.
    int periodEndMonth = -1;
    int periodLength = -1;
    int paymentDelay = -1;
    // The working list: copied codes replace the code they came from, new ones are appended, and
    // the codes of the tax type that are no longer in the list are removed.
    std::vector<TaxCode> codes;
};

// Writes a tax type: name and compound flag in every company, the periods in the chosen ones,
// then the codes.
class ApplyTaxType final : public Edit {
  public:
    ApplyTaxType(int setup, TaxTypeValues values) : setup_(setup), values_(std::move(values)) {}
    std::string Name() const override { return "Save Tax Type"; }
    // Every row's tax slots and codes, the companies' tax setups, the years' own values.
    std::optional<StructureScope> Structure(const Document& document) const override;
    // "Edit Tax Type 'GST'".
    std::string ChangeName(const Document& document) const override;
    EditResult Apply(Document& document) const override;

  private:
    int setup_;
    TaxTypeValues values_;
};

// ---- the Tax Setup dialog's working state ----

// The selected tax type, the company choice and the edited fields over the document. Every
// change to the forecast runs through the document as one of the edits above. A field shown
// blank (none) leaves each company's own value when saved.
class TaxSetupState {
  public:
    // Opens on tax type 0 (when there is one) and "All Companies".
    explicit TaxSetupState(Document& document);

    Database::Edition GetEdition() const { return edition_; }
    // The company choice: not in the Basic edition.
    bool ShowsCompany() const { return edition_ != Database::Edition::Basic; }
    // The compound flag: the Advanced edition only.
    bool ShowsCompound() const { return edition_ == Database::Edition::Advanced; }

    const std::vector<std::string>& TaxTypes() const { return taxTypes_; }
    int Selected() const { return selected_; }
    bool HasSelection() const { return selected_ >= 0; }
    // "All Companies", then every company.
    const std::vector<std::string>& CompanyChoices() const { return companies_; }
    int CompanyChoice() const { return companyChoice_; }

    const std::string& Name() const { return name_; }
    bool Compound() const { return compound_; }
    std::optional<int> PeriodStart() const { return periodStart_; }
    std::optional<int> PeriodLengthChoice() const { return periodLength_; }
    std::optional<int> PaymentDelay() const { return paymentDelay_; }
    const std::vector<TaxCode>& Codes() const { return codes_; }

    void SetName(std::string name);
    void SetCompound(bool compound);
    void SetPeriodStart(int month);
    void SetPeriodLengthChoice(int choice);
    void SetPaymentDelay(int months);
    void AddCode(TaxCode code);
    void ReplaceCode(int index, TaxCode code);
    void RemoveCode(int index);

    // Pending changes (Revert and Save enabled).
    bool Modified() const { return modified_; }
    // Add: while there is no tax type, and always in the Advanced edition.
    bool CanAdd() const;
    bool CanRemove() const { return HasSelection(); }
    bool CanMoveUp() const { return selected_ > 0; }
    bool CanMoveDown() const { return HasSelection() && selected_ + 1 < Count(); }

    // The actions below discard pending changes; the dialog asks kSaveTaxChangesQuestion first
    // (selection, company, move and add) and saves on Yes.
    void Select(int setup);
    void ChooseCompany(int choice);
    // Reloads from the forecast.
    void Revert() { Load(); }
    // Writes the pending changes of the selected tax type and reloads; nothing without one.
    EditResult Save();
    EditResult AddTaxType();
    // After the question: removes the selected tax type; the selection goes.
    EditResult RemoveTaxType();
    EditResult MoveUp() { return Move(false); }
    EditResult MoveDown() { return Move(true); }

    // The year the Tax Rate dialog's "From" box starts on: the forecast's first year (2000 when
    // there is none).
    int RateYear() const;

    // The forecast changed while the dialog was open.
    bool Changed() const { return changed_; }

  private:
    int Count() const { return static_cast<int>(taxTypes_.size()); }
    void Load();
    void Touch() { modified_ = true; }
    EditResult Run(const Edit& edit);
    EditResult Move(bool down);

    Document& document_;
    Database::Edition edition_;
    std::vector<std::string> taxTypes_;
    std::vector<std::string> companies_;
    int selected_ = -1;
    int companyChoice_ = 0;
    std::string name_;
    bool compound_ = false;
    std::optional<int> periodStart_;
    std::optional<int> periodLength_;
    std::optional<int> paymentDelay_;
    std::vector<TaxCode> codes_;
    bool modified_ = false;
    bool changed_ = false;
};

// ---- the Tax Rate dialog's working state ----

// One code: its text and its dated rates, kept in date order as they are added.
class TaxRateForm {
  public:
    TaxRateForm() = default;  // a new code
    explicit TaxRateForm(TaxCode code) : code_(std::move(code)) {}

    const TaxCode& Code() const { return code_; }
    const std::vector<DatedRate>& Lines() const { return code_.rates; }
    // A line's texts: month name, year ("%d"), rate ("%.2f").
    static std::vector<std::string> LineTexts(const DatedRate& line);

    // "Add" with the From month (0 = January), year box and rate box: the message that keeps the
    // dialog open (the box's check failed), or empty when the line was added and the lines
    // sorted by year and month (a line of the same month goes behind the one already there).
    std::string Add(int month, std::string_view yearText, std::string_view rateText);
    // "Remove": drops the lines at these positions.
    void Remove(std::vector<int> lines);
    // OK: the code box's text becomes the code's; a message when it is too long.
    std::string Finish(std::string_view codeText);

    // The boxes' checks: the message, or empty.
    static std::string CheckCode(std::string_view text);
    static std::string CheckYear(std::string_view text);
    static std::string CheckRate(std::string_view text);

  private:
    TaxCode code_;
};

}  // namespace Doc
