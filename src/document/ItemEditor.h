#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/Edit.h"
#include "document/EntryModes.h"
#include "model/Base.h"
#include "model/EntityAddress.h"
#include "model/Names.h"

namespace Database {
class CCompany;
class CYear;
}  // namespace Database
namespace Item {
class CBaseItem;
}

// The item editor: one row of the forecast month by month, its name, type, hidden flags, tax
// codes and opening balance, with stepping through rows, years, companies and scenarios, the
// copies and the deletion. The state and its rules live here without widgets; the dialogs bind
// their controls to it.
namespace Doc {

class Document;

// The field of the row that a column of the editor reads and writes.
enum class EditorField : int {
    Value,                  // ordinary rows: Expected the amount or the percentage of the
                            // month's entry mode; Actual the actual amount
    TaxAdjustment,          // tax: the expected or actual adjustment
    BankCreditRate,         // bank, Expected: rate p.a. on a balance in credit
    BankOverdraftRate,      // rate p.a. on the overdrawn amount up to the limit
    BankExcessRate,         // rate p.a. on the overdrawn amount beyond the limit
    BankOverdraftLimit,     // expected or actual overdraft limit
    BankAdjustment,         // expected or actual adjustment
    BankCreditInterest,     // bank, Actual: the credit interest received
    BankOverdraftInterest,  // bank, Actual: the overdraft interest charged
    LoanAdvance,            // investment, loan: expected or actual advances
    LoanRate,               // Expected: rate p.a.
    LoanInterest,           // Actual: the interest
    LoanPayment,            // expected or actual payments
    LoanAdjustment,         // expected or actual adjustment
};

struct EditorColumn {
    std::string label;
    EditorField field = EditorField::Value;
    bool enabled = true;  // the Advanced editor disables the column of a hidden line
    // The sign the sheet shows the column's line with: -1 for payments, which the box holds as
    // entered and the sheet shows negated. A paste of figures copied from the sheet or a
    // spreadsheet turns them back by it.
    int sign = 1;
};

// A hide box of the row: "&Hide", or the Advanced bank row's three line boxes.
struct HideBox {
    std::string label;
    bool checked = false;
};

// The stepping buttons.
enum class Step : int {
    PreviousItem,
    NextItem,
    PreviousYear,
    NextYear,
    PreviousCompany,
    NextCompany,
    PreviousScenario,
    NextScenario,
};

// The copies from the previous year: Basic/Standard "Copy Prev Year"; Advanced "Prev Per
// Display", "Prev Actuals", "Prev Expected".
enum class PreviousCopy : int { Year, PerDisplay, Actuals, Expected };

// A value box of the grid: fiscal month position and column.
struct GridCell {
    int month = 0;
    int column = 0;
    bool operator==(const GridCell&) const = default;
};

inline constexpr int kEditorMonths = 12;
inline constexpr int kEditorColumns = 5;  // 4 in the Basic and Standard editions
// The question before the editor closes with unsaved changes (caption "Warning").
inline constexpr const char* kLoseChangesQuestion = "Are you sure you want to lose any changes?";
// The question before the row is deleted (caption "Warning").
inline constexpr const char* kDeleteItemQuestion = "Are you sure you want to delete this item?";

// The row types in the order the stepping buttons walk them.
std::vector<int> SteppingOrder(Database::Edition edition);
// The type box's entries for a row type and the row type of an entry: Basic/Standard ordinary rows
// "Income", "Direct Cost", "Expense", "Capital Receipt", "Capital Expense", "Capital Payment"
// (no Other Income: index = type for 0..2, type - 1 for 4..6), Advanced the seven ordinary types
// (index = type); any other row a single entry with its own type's name.
std::vector<std::string> TypeChoicesFor(Database::Edition edition, int type);
int TypeChoiceOf(Database::Edition edition, int type);
int TypeOfChoice(Database::Edition edition, int type, int choice);
// The columns of a row type in the edition and mode (labels and fields), before any line is
// hidden.
std::vector<EditorColumn> ColumnsFor(Database::Edition edition, int type, bool actual);

// A column's name for scripts: its label in lower case with hyphens, without its unit ("Cr
// Interest Rate (%)" is "cr-interest-rate", "OD Limit ($)" "od-limit", "Value" "value").
std::string ColumnKey(std::string_view label);

// Edit Item at the sheet's position: Basic when the year exists; Standard when the scenario and
// the company are user ones (0 or more) and the year exists; Advanced when the scenario, the
// company and the year are all 0 or more.
bool CanOpenItemEditor(const Document& document, const Database::EntityAddress& position);
// Where Edit Item opens the editor: the sheet's position with the selected row; in the Advanced
// edition with no row selected, the bank row (type 8, index 0); otherwise no row (type -1).
Database::EntityAddress ItemEditorTarget(Database::Edition edition,
                                         const Database::EntityAddress& position,
                                         const Database::EntityAddress& selection);

// The editor over one row. The position names the view, scenario and company (user ones, never
// the combined scenario or the consolidated company), the year, the type and the item; type -1
// shows no row. The grid holds the boxes' texts: loading formats the row's whole hundredths with
// two decimals, saving stores floor(value x 100 + 0.5).
class ItemEditorState {
  public:
    ItemEditorState(Document& document, const Database::EntityAddress& position);

    Database::Edition GetEdition() const { return edition_; }
    bool IsAdvanced() const { return edition_ == Database::Edition::Advanced; }
    // View, scenario, company, year, type and item of the row shown.
    const Database::EntityAddress& Position() const { return position_; }
    bool HasRow() const { return position_.type >= 0; }
    int Type() const { return position_.type; }
    bool IsOrdinary() const { return position_.type >= 0 && position_.type <= 6; }

    // ---- what the dialog shows ----
    const std::string& Name() const { return name_; }
    void SetName(std::string name);
    // The tax row's name is its tax type's: not edited here.
    bool NameEditable() const { return HasRow() && Type() != 7; }
    const std::vector<std::string>& TypeChoices() const { return typeChoices_; }
    int TypeChoice() const { return typeChoice_; }
    void SetTypeChoice(int choice);
    const std::vector<HideBox>& HideBoxes() const { return hideBoxes_; }
    void SetHidden(int box, bool checked);
    // The scenario, company and year of the row as captions.
    std::string ScenarioName() const;
    std::string CompanyName() const;
    std::string YearName() const;

    // Tax codes of an ordinary row. Basic/Standard: the codes of the first tax type; Advanced:
    // "Blank" followed by the codes of the tax type chosen in the list of the company's tax types.
    const std::vector<std::string>& TaxTypes() const { return taxTypes_; }
    int TaxType() const { return taxType_; }
    void SelectTaxType(int taxType);
    std::vector<std::string> TaxCodes() const;
    // The entry of the code box chosen for the selected tax type (-1: none).
    int TaxCode() const;
    void SetTaxCode(int entry);

    // The opening balance: Bank A/C, Investment and Loan rows in the first year.
    bool ShowsOpening() const { return showsOpening_; }
    const std::string& OpeningText() const { return opening_; }
    void SetOpeningText(std::string text);

    // Month rows in fiscal order: row k is calendar month (start month + k) mod 12.
    int MonthCount() const { return months_; }
    int CalendarMonth(int k) const;
    std::string MonthLabel(int k) const;

    const std::vector<EditorColumn>& Columns() const { return columns_; }
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    const std::string& Text(int month, int column) const;
    void SetText(int month, int column, std::string text);

    // Entry modes of an ordinary row's months (Expected figures only). Basic/Standard: the "%"
    // box, modes 0 and 1, on rows of types 1, 2, 4, 5 and 6. Advanced: "$", "%I" (not on Income
    // rows), and "%E" and "%A" when the row has a previous year.
    bool HasModes() const;
    bool OffersMode(int month, int mode) const;
    int Mode(int month) const;
    // Converts the month's number into the mode (see MonthEntry). A box that does not hold a
    // number changes nothing and gives the message. The Basic and Standard editions mark the
    // document modified at once.
    std::optional<Message> ChangeMode(int month, int mode);

    // The tax row's per-month "A" boxes (Advanced, Actual mode): the month's actual tax feeds the
    // payments and refunds.
    bool HasActualFlags() const;
    bool ActualFlag(int month) const;
    void SetActualFlag(int month, bool on);

    // ---- Expected and Actual (Advanced) ----
    bool EditingActuals() const { return actual_; }
    // "Edit Actuals" in Expected mode, "Edit Expected" in Actual mode.
    const char* SwitchCaption() const { return actual_ ? "Edit Expected" : "Edit Actuals"; }
    // Saves, then flips the mode and reloads; a failed save leaves the mode.
    EditResult SwitchActuals();
    // Scenario controls: not in the Basic edition, and not in Actual mode (actual figures are not
    // kept per scenario). Company controls: not in the Basic edition.
    bool ShowsScenarioControls() const;
    bool ShowsCompanyControls() const;
    bool ShowsPreviousYearCopies() const { return !actual_; }

    // ---- changes, focus and copies ----
    bool Modified() const { return modified_; }
    // The value box with the focus, or none.
    void SetFocusedCell(std::optional<GridCell> cell) { focused_ = cell; }
    const std::optional<GridCell>& FocusedCell() const { return focused_; }
    bool CanCopyDown() const;
    bool CanCopyToScenarios() const;
    // The focused box's value (and an ordinary row's entry mode) into the same column of every
    // later month of the year; saved only by Save.
    void CopyDown();
    // The focused month's value (and entry mode) into the same row of every scenario at once;
    // then the copy buttons are disabled until a box takes the focus again.
    EditResult CopyToScenarios();
    bool CanCopyPrevious() const;
    // The previous year's figures into the boxes (saved only by Save).
    void CopyPrevious(PreviousCopy kind);

    // ---- save, delete, stepping ----
    // Writes the boxes into the row through the data root; a box that does not hold a number
    // stops it and nothing is written. A retyped ordinary row moves to the end of its new type and
    // the editor follows it. On success the row is loaded again.
    EditResult Save();
    bool CanDelete() const;
    // Deletes the row in every copy and moves to the row now at its index, the new last row of
    // the type, or the first row of the nearest type in the stepping order that has rows
    // (forwards, then backwards); with none left the editor shows no row.
    EditResult Delete();
    bool CanStep(Step step) const;
    // Saves, then moves; a failed save stays on the row.
    EditResult StepTo(Step step);
    // Loads the row at the position again (discarding the boxes).
    void Load();

  private:
    const Database::CCompany* Company() const;
    const Database::CYear* Year() const;
    const Item::CBaseItem* Row() const;
    const Item::CBaseItem* PreviousYearRow() const;
    std::optional<Database::Money> Base(int month, int mode) const;
    int Count(int type) const;
    // The (type, item) the step lands on, if any.
    std::optional<std::pair<int, int>> StepTarget(Step step) const;
    void UpdateColumns();
    void Clear();

    Document* document_;
    Database::Edition edition_;
    Database::EntityAddress position_;
    bool actual_ = false;
    std::string name_;
    std::vector<std::string> typeChoices_;
    int typeChoice_ = 0;
    std::vector<HideBox> hideBoxes_;
    std::vector<HideBox> loadedHideBoxes_;
    std::vector<std::string> taxTypes_;
    int taxType_ = 0;
    std::vector<std::vector<std::string>> taxCodes_;  // per tax type, as the code box lists them
    std::vector<int> taxChoices_;                     // per tax type: the slot (-1 none)
    bool showsOpening_ = false;
    std::string opening_;
    int months_ = 0;
    int startMonth_ = 0;
    std::vector<EditorColumn> columns_;
    std::array<std::array<std::string, kEditorColumns>, kEditorMonths> grid_;
    std::array<MonthEntry, kEditorMonths> entries_;
    std::array<bool, kEditorMonths> actualFlags_{};
    bool modified_ = false;
    std::optional<GridCell> focused_;
};

}  // namespace Doc
